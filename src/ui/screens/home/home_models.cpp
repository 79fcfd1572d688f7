/*
 * Feeds the selling page's three lists: product tiles, category bar and cart lines. Each model
 * keeps its own copy of the rows, takes a fresh list when its source signals a change, and
 * reconciles the two by id so that views keep their place. The product grid does more: it skips
 * signals that brought no new filter result, resets outright when another list is shown, and
 * tracks which tiles still wait for a picture. Sources can be replaced or null, and a null source
 * of rows gives an empty list.
 */
#include "home_models.h"

#include "data/helper/image_store.h"
#include "helper/price_converter.h"
#include "provider/cart_provider.h"
#include "provider/category_provider.h"
#include "provider/product_provider.h"
#include "logging.h"
#include "relink.h"

#include <QUrl>

#include <algorithm>

namespace brimvale {

QUrl pictureUrl(const std::optional<QString> &path) { return ImageStore::pictureUrl(path); }

// A missing discount type counts as "amount", and a missing price or discount as 0. Tiles and cart
// lines both take their unit price from here, so the two agree.
double discountedUnitPrice(const ProductModel &product) {
    return PriceConverter::convertWithDiscount(product.discountType.value_or(QStringLiteral("amount")),
                                               product.price.value_or(0), product.discount.value_or(0));
}

// Products

ProductGridModel::ProductGridModel(QObject *parent)
    : ProductGridModel(nullptr, nullptr, parent) {}

ProductGridModel::ProductGridModel(SellingState *selling, ProductProvider *products, QObject *parent)
    : SnapshotListModel(parent) {
    // Products go first, while there are no rows: the reset in setSelling then indexes the
    // pictures once, with their holder already known.
    setProducts(products);
    setSelling(selling);
}

void ProductGridModel::setSelling(SellingState *selling) {
    if (!relink(m_selling, selling, this, [this](SellingState *next) {
            connect(next, &SellingState::changed, this, &ProductGridModel::sync);
        }))
        return;
    // Not sync: the new state's generation could happen to equal the one remembered from the old
    // state, and sync would then keep the old rows.
    reset();
    emit linksChanged();
}

void ProductGridModel::setProducts(ProductProvider *products) {
    if (!relink(m_products, products, this, [this](ProductProvider *next) {
            connect(next, &ProductProvider::pictureReady, this, [this](const QString &path) {
                // Several products can share one picture file, so this walks the whole run of
                // entries under the path. With rows 3 and 7 both filed under it, each gets its own
                // dataChanged, limited to the image role.
                for (auto it = m_rowsByPicture.constFind(path); it != m_rowsByPicture.cend() && it.key() == path; ++it) {
                    --m_waitingPictures;
                    emit dataChanged(index(it.value()), index(it.value()), {ImageRole});
                }
                reportPictures();
            });
        }))
        return;
    // The pictures are looked up in the new holder.
    indexPictures();
    // Without rows, rowCount() - 1 would be -1 and give an invalid index.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {ImageRole});
    emit linksChanged();
}

// Runs on every change of the selling state, but acts only when the filter generation has moved,
// so other changes cost one comparison.
void ProductGridModel::sync() {
    if (!m_selling || m_selling->filterGeneration() == m_generation)
        return;
    reset();
}

// Takes the current filter result by one of three ways: the same view is reconciled row by row, a
// new search with the same products is too, and anything else resets the model.
void ProductGridModel::reset() {
    m_generation = m_selling ? m_selling->filterGeneration() : 0;
    const std::optional<qint64> category = m_selling ? m_selling->shownCategoryId() : std::nullopt;
    const QString search = m_selling ? m_selling->shownSearch() : QString();
    const size_t before = m_rows.size();
    if (category != m_viewCategoryId || search != m_viewSearch) {
        std::vector<ProductModel> next = m_selling ? m_selling->filteredProductList() : std::vector<ProductModel>{};
        // A result names its category only while searching, by the selected one.
        const bool sameNames = category == m_viewCategoryId && !search.isEmpty() && !m_viewSearch.isEmpty();
        // Set before the rows change, because data() reads m_viewSearch when views ask again
        // during the update.
        m_viewCategoryId = category;
        m_viewSearch = search;
        // Needs the same ids in the same order and number. Ids 4, 9, 12 before and after "te"
        // becomes "tea" keep the tiles; 4, 12 afterwards does not.
        const bool sameProducts =
            sameNames && std::equal(next.begin(), next.end(), m_rows.begin(), m_rows.end(),
                                    [](const ProductModel &a, const ProductModel &b) { return a.id == b.id; });
        if (sameProducts) {
            // A keystroke that leaves the same products (one more letter of
            // the same word) keeps the tiles; only a changed row is redrawn.
            syncRows(m_rows, std::move(next), [](const ProductModel &product) { return product.id.value_or(-1); });
        } else {
            // Another list: the tiles are made again (cheaper than matching
            // ten thousand rows per keystroke).
            beginResetModel();
            m_rows = std::move(next);
            endResetModel();
        }
    } else {
        // The same view read again (a download's re-read): row by row.
        syncRows(m_rows, m_selling ? m_selling->filteredProductList() : std::vector<ProductModel>{},
                 [](const ProductModel &product) { return product.id.value_or(-1); });
    }
    // Compared with the size taken at the start, so one test covers the reset and both reconciling
    // ways.
    if (m_rows.size() != before)
        emit countChanged();
    // Comes last because the index stores row numbers, which are valid only for the rows just put
    // in place.
    indexPictures();
}

// Rebuilds the map from picture path to waiting rows, and the count of those rows, from nothing.
// It has to run after any change to the rows or to the picture holder.
void ProductGridModel::indexPictures() {
    m_rowsByPicture.clear();
    m_waitingPictures = 0;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (!waitsForPicture(m_rows[row]))
            continue;
        // Only a picture not shown yet can arrive later.
        m_rowsByPicture.insert(*m_rows[row].imageLocalPath, int(row));
        ++m_waitingPictures;
    }
    reportPictures();
}

// True for a product that names a real picture, not the placeholder, for which the holder has no
// address yet. The tests run left to right, so the path is read only once it is known to be there.
bool ProductGridModel::waitsForPicture(const ProductModel &product) const {
    return m_products && product.imageLocalPath && !product.imageLocalPath->isEmpty() &&
           *product.imageLocalPath != QLatin1String(ImageStore::kPlaceholder) && m_products->pictureUrl(product).isEmpty();
}

// Logs when the grid moves between waiting (2) and not waiting (1), not for each picture. Going
// from 40 waiting tiles to 12 stays at 2 and logs nothing; reaching 0 logs once. An empty grid
// leaves the last report as it was.
void ProductGridModel::reportPictures() {
    if (m_rows.empty())
        return;
    const int report = m_waitingPictures == 0 ? 1 : 2;
    if (report == m_pictureReport)
        return;
    m_pictureReport = report;
    if (report == 1)
        qCInfo(lcUi).noquote() << QStringLiteral("no tile of the grid waits for its picture (%1 tiles)").arg(m_rows.size());
    else
        qCInfo(lcUi).noquote()
            << QStringLiteral("%1 of %2 tiles wait for their picture").arg(m_waitingPictures).arg(m_rows.size());
}

int ProductGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ProductGridModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ProductModel &product = m_rows[size_t(index.row())];
    switch (role) {
    case ProductIdRole: return product.id.value_or(0);
    case NameRole: return product.name.value_or(QString());
    // Without a holder the role still gives a URL value, only an empty one.
    case ImageRole: return m_products ? QVariant(m_products->pictureUrl(product)) : QVariant(QUrl());
    case PriceTextRole:
        // A product that is not available shows no price at all.
        return product.hasUsablePrice() ? PriceConverter::convertPrice(discountedUnitPrice(product)) : QString();
    case OldPriceTextRole: {
        if (!product.hasUsablePrice())
            return QString();
        // Read without a fallback, relying on the usable-price test above. At a price of 10.00 and
        // a discounted 8.00 the old price is shown; with no discount the two are equal and the
        // text stays empty.
        const double price = *product.price;
        return price > discountedUnitPrice(product) ? PriceConverter::convertPrice(price) : QString();
    }
    case CategoryNameRole:
        return m_selling && !m_viewSearch.isEmpty() ? m_selling->categoryNameOf(product) : QString();
    case AvailableRole: return product.hasUsablePrice();
    default: return {};
    }
}

QHash<int, QByteArray> ProductGridModel::roleNames() const {
    return {{ProductIdRole, "productId"}, {NameRole, "name"}, {ImageRole, "image"},
            {PriceTextRole, "priceText"}, {OldPriceTextRole, "oldPriceText"}, {CategoryNameRole, "categoryName"},
            {AvailableRole, "available"}};
}

// Categories

CategoryBarModel::CategoryBarModel(QObject *parent)
    : CategoryBarModel(nullptr, nullptr, parent) {}

CategoryBarModel::CategoryBarModel(CategoryProvider *categories, SellingState *selling, QObject *parent)
    : SnapshotListModel(parent) {
    // The selection goes first, so the rows built by setCategories already carry the right
    // selected flag.
    setSelling(selling);
    setCategories(categories);
}

void CategoryBarModel::setCategories(CategoryProvider *categories) {
    if (!relink(m_categories, categories, this, [this](CategoryProvider *next) {
            connect(next, &CategoryProvider::changed, this, &CategoryBarModel::sync);
        }))
        return;
    sync();
    emit linksChanged();
}

void CategoryBarModel::setSelling(SellingState *selling) {
    if (!relink(m_selling, selling, this, [this](SellingState *next) {
            connect(next, &SellingState::changed, this, &CategoryBarModel::sync);
        }))
        return;
    sync();
    emit linksChanged();
}

void CategoryBarModel::sync() {
    const std::optional<qint64> selected = m_selling ? m_selling->selectedCategoryId() : std::nullopt;
    std::vector<Row> next;
    if (m_categories) {
        next.reserve(m_categories->categoryList().size());
        // The has_value test matters: two empty optionals compare equal, so with nothing selected
        // a category without an id would otherwise show as selected.
        for (const CategoryModel &category : m_categories->categoryList())
            next.push_back(Row{category, category.id.has_value() && category.id == selected});
    }
    // A new selection changes the two rows it moves between.
    syncRows(m_rows, std::move(next), [](const Row &row) { return row.category.id.value_or(-1); });
}

int CategoryBarModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant CategoryBarModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const Row &row = m_rows[size_t(index.row())];
    switch (role) {
    case CategoryIdRole: return row.category.id.value_or(0);
    case NameRole: return row.category.name.value_or(QString());
    case IconRole: return pictureUrl(row.category.icon);
    case SelectedRole: return row.selected;
    default: return {};
    }
}

QHash<int, QByteArray> CategoryBarModel::roleNames() const {
    return {{CategoryIdRole, "categoryId"}, {NameRole, "name"}, {IconRole, "iconUrl"}, {SelectedRole, "selected"}};
}

// Cart lines

CartLinesModel::CartLinesModel(QObject *parent)
    : CartLinesModel(nullptr, parent) {}

CartLinesModel::CartLinesModel(CartProvider *cart, QObject *parent)
    : SnapshotListModel(parent) {
    setCart(cart);
}

void CartLinesModel::setCart(CartProvider *cart) {
    if (!relink(m_cart, cart, this, [this](CartProvider *next) {
            connect(next, &CartProvider::changed, this, &CartLinesModel::sync);
        }))
        return;
    sync();
    emit linksChanged();
}

void CartLinesModel::sync() {
    if (syncRows(m_rows, m_cart ? m_cart->cartList() : std::vector<CartModel>{},
                 [](const CartModel &line) { return line.id; }))
        emit countChanged();
}

int CartLinesModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant CartLinesModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const CartModel &line = m_rows[size_t(index.row())];
    switch (role) {
    case LineIdRole: return line.id;
    case NameRole: return line.product.name.value_or(QString());
    case ImageRole: return pictureUrl(line.product.imageLocalPath);
    case PriceTextRole:
        // The variants' price is added once for the line, not per piece: a unit price of 4.00,
        // quantity 3 and variants at 1.50 give 13.50.
        return PriceConverter::convertPrice(discountedUnitPrice(line.product) * double(line.quantity) +
                                            readNumber(line.variantsPrice));
    case QuantityRole: return line.quantity;
    case OptionsTextRole: return optionsText(line);
    case NoteRole: return line.note;
    default: return {};
    }
}

QHash<int, QByteArray> CartLinesModel::roleNames() const {
    return {{LineIdRole, "lineId"}, {NameRole, "name"}, {ImageRole, "image"}, {PriceTextRole, "priceText"},
            {QuantityRole, "quantity"}, {OptionsTextRole, "optionsText"}, {NoteRole, "note"}};
}

// Joins the chosen labels of all entries in their stored order, such as "Large · Oat milk"; a line
// without variants gives an empty text.
QString CartLinesModel::optionsText(const CartModel &line) {
    QStringList labels;
    for (const SelectionEntry &entry : line.variants)
        for (const ChosenVariant &chosen : entry.selectedVariants)
            labels << chosen.variant;
    return labels.join(QStringLiteral(" \u00B7 "));
}

// The id travels as a double, the number type of QML, which is exact for whole numbers up to 2^53.
// A row outside the list gives 0.
double CartLinesModel::lineIdAt(int row) const {
    return row >= 0 && size_t(row) < m_rows.size() ? double(m_rows[size_t(row)].id) : 0;
}

// Compares as doubles, matching what lineIdAt hands out, and gives -1 when no line has the id.
int CartLinesModel::rowOf(double lineId) const {
    for (size_t row = 0; row < m_rows.size(); ++row)
        if (double(m_rows[row].id) == lineId)
            return int(row);
    return -1;
}

} // namespace brimvale
