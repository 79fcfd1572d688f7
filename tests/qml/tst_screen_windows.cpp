#include "../support/leak_check.h"
#include "../support/language_table.h"
#include "../support/mounted_root.h"
#include "provider/cart_provider.h"
#include "provider/main_provider.h"
#include "provider/order_provider.h"
#include "provider/category_provider.h"
#include "provider/product_provider.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"
#include "screens/order/order_details.h"

#include <QAccessible>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include "engine_root.h"
#include "file_chooser.h"
#include "localization/app_localization.h"

#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlProperty>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <tuple>
#include <functional>

Q_IMPORT_QML_PLUGIN(Brimvale_UiPlugin)

using namespace brimvale;

namespace {

/// A window holding one screen of the module, for its accessibility tree.
class ScreenWindow {
public:
    /// `screen` is a type of the module, or a whole object declaration.
    ScreenWindow(AppRoot &root, const QString &screen, QSize size) {
        ui::attachRoot(m_engine, root, *QCoreApplication::instance());
        m_engine.addImportPath(QStringLiteral("qrc:/"));
        const QString object = screen.contains(QLatin1Char('{'))
                                   ? screen
                                   : screen + QStringLiteral(" { objectName: \"screenUnderTest\"; anchors.fill: parent }");
        const QString qml = QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport Brimvale.Ui\n"
                                           "ApplicationWindow { visible: true; width: %1; height: %2\n"
                                           "  Item { anchors.fill: parent\n %3 } }\n")
                                .arg(size.width())
                                .arg(size.height())
                                .arg(object);
        m_engine.loadData(qml.toUtf8());
        if (!m_engine.rootObjects().isEmpty())
            m_window = qobject_cast<QQuickWindow *>(m_engine.rootObjects().constFirst());
        refreshAccessibility();
    }

    /// Tells the items made since the last call that a client listens (the
    /// offscreen platform has no bridge that would say so).
    static void refreshAccessibility() { QAccessible::setActive(true); }

    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    /// The item named `name` in the window's item tree.
    [[nodiscard]] QQuickItem *find(const QString &name) const {
        return m_window ? findIn(m_window->contentItem(), name) : nullptr;
    }

private:
    static QQuickItem *findIn(QQuickItem *item, const QString &name) {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = findIn(child, name))
                return found;
        return nullptr;
    }

public:

private:
    QQmlApplicationEngine m_engine;
    QQuickWindow *m_window = nullptr;
};

/// Whether `item` lies across the width of `frame`, in scene coordinates.
bool withinWidth(QQuickItem *item, QQuickItem *frame) {
    const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const QRectF bounds = frame->mapRectToScene(QRectF(0, 0, frame->width(), frame->height()));
    return box.left() >= bounds.left() - 0.5 && box.right() <= bounds.right() + 0.5 && box.width() > 0;
}

/// Every item below `item`, itself included.
void items(QQuickItem *item, QList<QQuickItem *> &all) {
    all << item;
    for (QQuickItem *child : item->childItems())
        items(child, all);
}

/// Whether `item` takes input: a button or other control, a text input, a
/// mouse area, or an item with a tap handler.
bool isInteractive(QQuickItem *item) {
    for (const char *kind : {"QQuickAbstractButton", "QQuickTextInput", "QQuickTextEdit", "QQuickComboBox",
                             "QQuickTumbler", "QQuickSlider", "QQuickSpinBox", "QQuickSwitch", "QQuickMouseArea"})
        if (item->inherits(kind))
            return true;
    const QObjectList children = item->children();
    return std::any_of(children.begin(), children.end(),
                       [](QObject *child) { return child->inherits("QQuickTapHandler"); });
}

/// A shown text: its item and the rectangle its letters take in the scene,
/// cut to the areas that clip it.
struct ShownText {
    QQuickItem *item;
    QRectF painted;
};

/// Whether `item` and all its ancestors are visible and not transparent.
bool effectivelyShown(QQuickItem *item) {
    for (QQuickItem *at = item; at; at = at->parentItem())
        if (!at->isVisible() || at->opacity() <= 0.01)
            return false;
    return true;
}

/// The visible texts below `root`, with what of them is in view.
QList<ShownText> shownTexts(QQuickItem *root) {
    QList<QQuickItem *> all;
    items(root, all);
    QList<ShownText> out;
    for (QQuickItem *item : all) {
        if (!item->inherits("QQuickText") || item->property("text").toString().trimmed().isEmpty() ||
            !effectivelyShown(item))
            continue;
        const qreal contentWidth = std::min(item->property("contentWidth").toReal(), item->width());
        const qreal contentHeight = std::min(item->property("contentHeight").toReal(), item->height());
        const int hAlign = item->property("horizontalAlignment").toInt();
        const int vAlign = item->property("verticalAlignment").toInt();
        const qreal x = hAlign == Qt::AlignRight ? item->width() - contentWidth
                        : hAlign == Qt::AlignHCenter ? (item->width() - contentWidth) / 2 : 0;
        const qreal y = vAlign == Qt::AlignBottom ? item->height() - contentHeight
                        : vAlign == Qt::AlignVCenter ? (item->height() - contentHeight) / 2 : 0;
        QRectF painted = item->mapRectToScene(QRectF(x, y, contentWidth, contentHeight));
        for (QQuickItem *at = item->parentItem(); at; at = at->parentItem())
            if (at->clip())
                painted &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
        if (painted.width() > 0.5 && painted.height() > 0.5)
            out.append({item, painted});
    }
    return out;
}

/// "objectName 'text'" of a text item, for a message.
QString describeText(QQuickItem *item) {
    QString name = item->objectName();
    for (QQuickItem *at = item->parentItem(); name.isEmpty() && at; at = at->parentItem())
        if (!at->objectName().isEmpty())
            name = QStringLiteral("in ") + at->objectName();
    return name + QStringLiteral(" '") + item->property("text").toString() + QLatin1Char('\'');
}

/// Whether `item` lies inside `ancestor`.
bool isBelow(QQuickItem *item, QQuickItem *ancestor) {
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem())
        if (at == ancestor)
            return true;
    return false;
}

/// Texts that must show whole: what a button says, and amounts, prices and
/// names of the cart, the totals, the tender and the success view. A long
/// product or customer name elsewhere may end in "…" by design.
bool mustShowWhole(QQuickItem *item) {
    static const QStringList whole{
        QStringLiteral("itemsPriceText"), QStringLiteral("extrasText"), QStringLiteral("discountText"),
        QStringLiteral("taxText"), QStringLiteral("totalAmountText"), QStringLiteral("changeText"),
        QStringLiteral("changeLabel"), QStringLiteral("linePriceText"), QStringLiteral("lineNameText"),
        QStringLiteral("successTotal"), QStringLiteral("successChange"), QStringLiteral("successReceiptNumber"),
        QStringLiteral("successItemsPrice"), QStringLiteral("successTax"), QStringLiteral("priceText"),
        QStringLiteral("onlineBadgeText"), QStringLiteral("clockText")};
    if (whole.contains(item->objectName()))
        return true;
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem())
        if (at->inherits("QQuickAbstractButton") && !at->inherits("QQuickItemDelegate"))
            return !at->objectName().startsWith(QLatin1String("productTile")) &&
                   !at->objectName().startsWith(QLatin1String("cartLine")) &&
                   !at->objectName().startsWith(QLatin1String("category"));
    return false;
}

/// The texts of `root` that are cut where they must show whole, and the
/// pairs of texts drawn over each other.
QStringList layoutFaults(QQuickItem *root) {
    QStringList faults;
    const QList<ShownText> texts = shownTexts(root);
    for (const ShownText &text : texts)
        if (text.item->property("truncated").toBool() && mustShowWhole(text.item))
            faults << QStringLiteral("cut: ") + describeText(text.item);
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const ShownText &a = texts[i];
            const ShownText &b = texts[j];
            if (isBelow(a.item, b.item) || isBelow(b.item, a.item))
                continue;
            const QRectF both = a.painted & b.painted;
            if (both.width() > 1 && both.height() > 1)
                faults << QStringLiteral("over each other: ") + describeText(a.item) + QStringLiteral(" and ") +
                              describeText(b.item);
        }
    return faults;
}

/// The items of `root` and of every popup found below it, open or not.
void itemsWithPopups(QQuickItem *root, QList<QQuickItem *> &all) {
    QList<QQuickItem *> own;
    items(root, own);
    for (QQuickItem *item : own) {
        if (all.contains(item))
            continue;
        all << item;
        for (QObject *child : item->children()) {
            if (!child->inherits("QQuickPopup"))
                continue;
            auto *content = child->property("contentItem").value<QQuickItem *>();
            if (content)
                itemsWithPopups(content->parentItem() ? content->parentItem() : content, all);
        }
    }
}

/// "objectName (Class)" of an item and its named ancestors, for a failure.
QString describe(QQuickItem *item) {
    QStringList path;
    for (QQuickItem *at = item; at; at = at->parentItem())
        if (!at->objectName().isEmpty() || at == item)
            path.prepend(at->objectName() + QStringLiteral(" (") + QString::fromLatin1(at->metaObject()->className()) +
                         QLatin1Char(')'));
    return path.join(QStringLiteral(" > "));
}

/// The interactive items below `root` (popups included) that an
/// accessibility client would find without a name.
QStringList unnamedControls(QQuickItem *root) {
    QList<QQuickItem *> all;
    itemsWithPopups(root, all);
    QStringList unnamed;
    for (QQuickItem *item : all) {
        if (!isInteractive(item))
            continue;
        QQmlContext *context = qmlContext(item);
        if (context && QQmlProperty::read(item, QStringLiteral("Accessible.ignored"), context).toBool())
            continue;
        QString name = context ? QQmlProperty::read(item, QStringLiteral("Accessible.name"), context).toString()
                               : QString();
        // A button without a name of its own is named by its text once a
        // client listens (Qt Quick Controls do that).
        if (name.trimmed().isEmpty() && item->inherits("QQuickAbstractButton"))
            name = item->property("text").toString();
        if (name.trimmed().isEmpty())
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item)) {
                name = iface->text(QAccessible::Name);
                // A text field's hint is read out as its description.
                if (name.trimmed().isEmpty() && iface->role() == QAccessible::EditableText)
                    name = iface->text(QAccessible::Description);
            }
        // A glyph such as "‹" or "+" alone says nothing when read out.
        static const QRegularExpression words(QStringLiteral("[\\p{L}\\p{N}]"));
        if (!name.contains(words))
            unnamed << describe(item);
    }
    return unnamed;
}

/// Every text an accessibility client can read from `iface`.
QStringList readableTexts(QAccessibleInterface *iface) {
    QStringList texts;
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value, QAccessible::Help})
        texts << iface->text(kind);
    if (QAccessibleTextInterface *text = iface->textInterface())
        texts << text->text(0, text->characterCount());
    if (QAccessibleValueInterface *value = iface->valueInterface())
        texts << value->currentValue().toString();
    return texts;
}

/// Walks the accessibility tree below `iface`.
void walk(QAccessibleInterface *iface, const std::function<void(QAccessibleInterface *)> &visit, int depth = 0) {
    if (!iface || !iface->isValid() || depth > 200)
        return;
    visit(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        walk(iface->child(i), visit, depth + 1);
}

/// What assistive technology reads as the name of `item`.
QString accessibleName(QQuickItem *item) {
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

/// The popups below `root` (open or not, popups inside popups included) and
/// the tab lists among its items, each described when it has no name.
QStringList unnamedPopupsAndTabLists(QQuickItem *root) {
    QList<QQuickItem *> all;
    itemsWithPopups(root, all);
    QStringList unnamed;
    QList<QObject *> popups;
    for (QQuickItem *item : all) {
        for (QObject *child : item->children())
            if (child->inherits("QQuickPopup") && !popups.contains(child))
                popups << child;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        // A tab bar, or a row of page tabs of our own (a dialog's button box
        // also reports itself as a tab list: it is not one).
        const bool tabList = item->inherits("QQuickTabBar") ||
                             (!item->inherits("QQuickControl") && iface && iface->role() == QAccessible::PageTabList);
        if (tabList && accessibleName(item).trimmed().isEmpty())
            unnamed << QStringLiteral("tab list ") + describe(item);
    }
    for (QObject *popup : popups) {
        auto *content = popup->property("contentItem").value<QQuickItem *>();
        QQuickItem *popupItem = content ? content->parentItem() : nullptr;
        if (!popupItem || accessibleName(popupItem).trimmed().isEmpty())
            unnamed << QStringLiteral("popup ") + popup->objectName() + QStringLiteral(" (") +
                           QString::fromLatin1(popup->metaObject()->className()) + QLatin1Char(')');
    }
    return unnamed;
}

/// The QML files of the module whose root is a popup: every dialog and sheet.
QStringList popupTypesOfTheModule() {
    QStringList types;
    static const QRegularExpression root(QStringLiteral("^(RoutePopup|AppDialog|Popup|Dialog|Menu|Drawer)\\s*\\{"),
                                         QRegularExpression::MultilineOption);
    QDirIterator files(QStringLiteral(BRIMVALE_SOURCE_DIR "/src/ui"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && root.match(QString::fromUtf8(file.readAll())).hasMatch() &&
            file.fileName() != QStringLiteral(BRIMVALE_SOURCE_DIR "/src/ui/base/RoutePopup.qml") &&
            file.fileName() != QStringLiteral(BRIMVALE_SOURCE_DIR "/src/ui/base/AppDialog.qml"))
            types << QFileInfo(file.fileName()).baseName();
    }
    types.sort();
    return types;
}

/// The file dialog a FileChooser shows, once it is up.
QFileDialog *shownFileDialog() {
    QFileDialog *dialog = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        return dialog && dialog->isVisible();
    }, 5000);
    return shown ? dialog : nullptr;
}

/// The dialog's button that accepts (Save or Open).
QAbstractButton *acceptButton(QFileDialog *dialog) {
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    if (!box)
        return nullptr;
    for (QAbstractButton *button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            return button;
    return nullptr;
}

/// The dialog's parts that take input and have no accessible name.
QStringList unnamedParts(QWidget *dialog) {
    QStringList unnamed;
    for (QWidget *widget : dialog->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(dialog) || !(qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLineEdit *>(widget) ||
                                              qobject_cast<QComboBox *>(widget) ||
                                              qobject_cast<QAbstractItemView *>(widget)))
            continue;
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
        if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << widget->objectName() + QStringLiteral(" (") + QString::fromLatin1(widget->metaObject()->className()) +
                           QLatin1Char(')');
    }
    QAccessibleInterface *own = QAccessible::queryAccessibleInterface(dialog);
    if (!own || own->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << QStringLiteral("the dialog itself");
    return unnamed;
}

} // namespace

class TstScreenWindows final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QQuickStyle::setStyle(QStringLiteral("Material"));
        QAccessible::setActive(true);
    }

    // A password, typed or filled in from the remembered one, is read only
    // as dots: from the field's own item, from any item inside it, and from
    // anywhere in the window's accessibility tree.
    void passwordIsReadOnlyAsDots_data() {
        QTest::addColumn<bool>("typed");
        QTest::newRow("typed") << true;
        QTest::newRow("remembered") << false;
    }
    void passwordIsReadOnlyAsDots() {
        QFETCH(bool, typed);
        test::MountedRoot mounted;
        ScreenWindow screen(mounted.root(), QStringLiteral("LoginScreen"), {1024, 768});
        QVERIFY(screen.window());
        QVERIFY(QTest::qWaitForWindowExposed(screen.window()));
        QQuickItem *field = screen.find(QStringLiteral("passwordField"));
        QVERIFY(field);
        const QString secret = QStringLiteral("Hunter2-secret");
        if (typed) {
            field->forceActiveFocus();
            for (const QChar c : secret)
                QTest::keyClick(screen.window(), c.toLatin1());
        } else {
            field->setProperty("text", secret);
        }
        QCOMPARE(field->property("text").toString(), secret);

        QList<QQuickItem *> inside;
        items(field, inside);
        for (QQuickItem *item : inside) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
            if (!iface)
                continue; // not exposed at all
            for (const QString &text : readableTexts(iface))
                QVERIFY2(!text.contains(QStringLiteral("Hunter")),
                         qPrintable(item->objectName() + QStringLiteral(" reads ") + text));
        }

        QAccessibleInterface *face = nullptr;
        walk(QAccessible::queryAccessibleInterface(screen.window()), [&](QAccessibleInterface *iface) {
            for (const QString &text : readableTexts(iface))
                QVERIFY2(!text.contains(QStringLiteral("Hunter")), qPrintable(text));
            if (iface->role() == QAccessible::EditableText && iface->object() &&
                iface->object()->objectName() == QLatin1String("editor") &&
                qobject_cast<QQuickItem *>(iface->object())->parentItem() &&
                inside.contains(qobject_cast<QQuickItem *>(iface->object())))
                face = iface;
        });
        // The field's editor, as assistive technology reaches it.
        QVERIFY(face);
        // Named by its hint while masked, not only described by it.
        const QString hint = field->property("hintText").toString();
        QVERIFY(!hint.isEmpty());
        QCOMPARE(face->text(QAccessible::Name), hint);
        const QString dots(secret.size(), QChar(0x2022));
        QCOMPARE(face->text(QAccessible::Value), dots);
        QVERIFY(face->textInterface());
        QCOMPARE(face->textInterface()->text(0, face->textInterface()->characterCount()), dots);
        QCOMPARE(face->state().focused, field->hasActiveFocus());
    }

    // Every control of every screen and dialog has a name for assistive
    // technology: buttons, fields, the calendar's days, the hour wheel and
    // its AM/PM chips, tappable cards and links.
    void everyControlHasAName_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("page"); // dashboard page, -1 for others
        QTest::newRow("login") << QStringLiteral("LoginScreen") << -1;
        // The history and bills pages (2 and 3) ask the server as they open
        // and show their cards only with one; here they would only wait.
        for (int page : {0, 1, 4})
            QTest::newRow(qPrintable(QStringLiteral("dashboard page %1").arg(page)))
                << QStringLiteral("DashboardScreen") << page;
        QTest::newRow("order details") << QStringLiteral("OrderDetailsScreen") << -1;
        QTest::newRow("reservations") << QStringLiteral("AllReservationScreen") << -1;
        QTest::newRow("day report") << QStringLiteral("DayReportScreen") << -1;
        QTest::newRow("void dialog") << QStringLiteral("VoidOrderDialog { Component.onCompleted: open() }") << -1;
        QTest::newRow("success view")
            << QStringLiteral("OrderSuccessDialog { orderId: 1; methodText: \"Cash\"; tenderedText: \"£20\"; "
                              "changeText: \"£2\"; Component.onCompleted: open() }")
            << -1;
        QTest::newRow("hour picker") << QStringLiteral("HourPickerDialog { Component.onCompleted: openNow() }") << -1;
        QTest::newRow("date picker") << QStringLiteral("DatePickerDialog { firstDate: \"2026-12-10\"; "
                                                       "lastDate: \"2027-05-10\"; initialDate: \"2026-12-15\"; "
                                                       "Component.onCompleted: openOn() }")
                                     << -1;
        QTest::newRow("product details") << QStringLiteral("ProductDetailsDialog { Component.onCompleted: open() }") << -1;
        QTest::newRow("sign out") << QStringLiteral("SignOutConfirmationDialog { Component.onCompleted: open() }") << -1;
    }
    void everyControlHasAName() {
        QFETCH(QString, screen);
        QFETCH(int, page);
        test::MountedRoot mounted;
        if (page >= 0)
            mounted.root().providers().get<MainProvider>()->setDashboardPageIndex(page);
        ScreenWindow window(mounted.root(), screen, {1280, 800});
        QVERIFY(window.window());
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        if (QQuickItem *tabs = window.find(QStringLiteral("panelTabs")))
            tabs->setProperty("currentIndex", 1); // the reservation form is built when shown
        ScreenWindow::refreshAccessibility();
        const QStringList unnamed = unnamedControls(window.window()->contentItem());
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("\n") + unnamed.join(QLatin1Char('\n'))));
        // A page's own read (today's orders, the day report) ends before the
        // window and the root go, so that nothing is left waiting on them.
        QTRY_VERIFY(!mounted.root().providers().get<OrderProvider>()->isLoading());
        if (QObject *report = window.window()->findChild<QObject *>(QStringLiteral("dayReportController")))
            QTRY_VERIFY(!report->property("loading").toBool());
    }

    // In every language, at every till size, no text the cashier must read
    // whole is cut (amounts, prices, the cart's names, what a button says),
    // and no two texts are drawn over each other.
    void textsFitInEveryLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("page");
        const QList<QPair<QString, int>> screens{
            {QStringLiteral("DashboardScreen"), 0},
            {QStringLiteral("DashboardScreen"), 4},
            {QStringLiteral("DayReportScreen"), -1},
            {QStringLiteral("OrderSuccessDialog { orderId: 1; receiptText: \"000128\"; itemsPriceText: \"£1,234.50\"; "
                            "extrasText: \"(+) £12.00\"; discountText: \"(-) £3.50\"; taxText: \"(+) £205.75\"; "
                            "totalText: \"£1,243.00\"; methodText: \"Cash\"; tenderedText: \"£1,250.00\"; "
                            "changeText: \"£7.00\"; Component.onCompleted: open() }"),
             -1}};
        for (const char *language : {"en", "de", "fr", "es"})
            for (const QSize size : {QSize(1024, 768), QSize(1280, 800), QSize(1440, 900), QSize(1920, 1080)})
                for (const auto &[screen, page] : screens)
                    QTest::newRow(qPrintable(QStringLiteral("%1 %2x%3 %4%5")
                                                 .arg(QLatin1String(language))
                                                 .arg(size.width())
                                                 .arg(size.height())
                                                 .arg(screen.section(QLatin1Char(' '), 0, 0))
                                                 .arg(page >= 0 ? QStringLiteral(" page %1").arg(page) : QString())))
                        << QString::fromLatin1(language) << size << screen << page;
    }
    void textsFitInEveryLanguage() {
        QFETCH(QString, language);
        QFETCH(QSize, size);
        QFETCH(QString, screen);
        QFETCH(int, page);
        test::MountedRoot mounted;
        test::installLanguage(language);
        if (page >= 0)
            mounted.root().providers().get<MainProvider>()->setDashboardPageIndex(page);
        auto *cart = mounted.root().providers().get<CartProvider>();
        cart->resetCartList();
        if (page == 0) {
            // A cart of long names and large amounts, paid in cash.
            for (const auto &[id, name, price] :
                 {std::tuple{9001, "Pepperoni Pizza with Extra Cheese", 1234.5}, std::tuple{9002, "Tea", 4.0},
                  std::tuple{9003, "Smoked Hot Dog with Onions", 17.25}}) {
                ProductModel product;
                product.id = id;
                product.name = QString::fromLatin1(name);
                product.price = price;
                product.tax = 10;
                cart->saveToCartList(cart->lineForProduct(product));
            }
        }
        ScreenWindow window(mounted.root(), screen, size);
        QVERIFY(window.window());
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        if (page == 0) {
            QObject *checkout = window.window()->findChild<QObject *>(QStringLiteral("checkoutController"));
            QVERIFY(checkout);
            QMetaObject::invokeMethod(checkout, "chooseMethod", Q_ARG(QString, QStringLiteral("cash")));
            checkout->setProperty("tenderedText", QStringLiteral("2000"));
        }
        QTRY_VERIFY(!mounted.root().providers().get<OrderProvider>()->isLoading());
        if (QObject *report = window.window()->findChild<QObject *>(QStringLiteral("dayReportController")))
            QTRY_VERIFY(!report->property("loading").toBool());
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        window.window()->contentItem()->polish();
        QTest::qWait(0); // the layouts settle with the tender open
        QCoreApplication::processEvents();
        QList<QQuickItem *> roots{window.window()->contentItem()};
        if (QQuickItem *overlay = window.window()->property("overlay").value<QQuickItem *>())
            roots << overlay;
        QStringList faults;
        for (QQuickItem *root : roots)
            faults += layoutFaults(root);
        faults.removeDuplicates();
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n") + faults.join(QLatin1Char('\n'))));
        cart->resetCartList();
    }

    // The reservation form's notices are alerts, announced when they show.
    void formNoticesAreAlerts() {
        test::MountedRoot mounted;
        ScreenWindow window(mounted.root(), QStringLiteral("ReservationView"), {400, 800});
        QVERIFY(window.window());
        QQuickItem *notice = window.find(QStringLiteral("reservationNameLimitText"));
        QVERIFY(notice);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(notice);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::AlertMessage);
        QCOMPARE(iface->text(QAccessible::Name), notice->property("text").toString());
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    }

    // A very long customer name, phone or product name is cut or wrapped on
    // its own side of the page; every amount stays whole inside the card.
    void longTextsLeaveTheAmountsInView_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024x768") << QSize(1024, 768);
        QTest::newRow("1280x800") << QSize(1280, 800);
        QTest::newRow("1920x1080") << QSize(1920, 1080);
    }
    void longTextsLeaveTheAmountsInView() {
        QFETCH(QSize, size);
        test::MountedRoot mounted;
        ScreenWindow screen(mounted.root(), QStringLiteral("OrderDetailsScreen"), size);
        QVERIFY(screen.window());
        OrderDetailsInput input;
        input.order.id = 7;
        input.order.orderAmount = 12.5;
        input.order.totalTaxAmount = QStringLiteral("1.5");
        input.order.totalVariantAmount = 1;
        input.order.customerName = QString(314, QLatin1Char('W'));
        input.order.customerPhone = QStringLiteral("+44") + QString(60, QLatin1Char('7'));
        OrderDetailsModel line;
        line.productId = 1;
        line.quantity = 2;
        ProductModel product;
        product.id = 1;
        product.name = QStringLiteral("Very long product ").repeated(12);
        product.price = 5.75;
        line.productDetails = product;
        input.lines = {line};
        screen.find(QStringLiteral("screenUnderTest"))->setProperty("order", QVariant::fromValue(input));
        QVERIFY(QTest::qWaitForWindowExposed(screen.window()));

        QQuickItem *card = screen.find(QStringLiteral("orderDetailsCard"));
        QVERIFY(card);
        for (const char *name : {"summary_items_price", "summary_total_tax", "summary_extras", "summary_total_amount",
                                 "orderLineUnitPrice", "orderLineQuantity", "customerNameText", "customerPhoneText",
                                 "orderLineName"}) {
            QQuickItem *item = screen.find(QString::fromLatin1(name));
            QVERIFY2(item, name);
            QVERIFY2(withinWidth(item, card), name);
        }
        for (const char *name : {"summary_total_amount", "orderLineUnitPrice"}) {
            QQuickItem *amount = screen.find(QString::fromLatin1(name));
            QVERIFY2(!amount->property("truncated").toBool(), name);
        }
        // The name takes three lines at most.
        QVERIFY(screen.find(QStringLiteral("customerNameText"))->property("lineCount").toInt() <= 3);
    }

    // A read of the product table over a catalogue already shown (a download
    // reads the table back every fraction of a second) leaves the tiles in
    // place: no placeholders unless the read lasts, and the same tiles after.
    void aReadOverAShownCatalogueDoesNotBlink() {
        test::MountedRoot mounted;
        DatabaseHelper &db = *sl().get<DatabaseHelper>();
        ProductProvider &products = *mounted.root().providers().get<ProductProvider>();
        for (qint64 id = 1; id <= 3; ++id) {
            ProductModel product;
            product.id = id;
            product.name = QStringLiteral("Product %1").arg(id);
            product.price = 2;
            product.categoryIds = {1};
            blockOn(db.insertProduct(product));
        }
        CategoryModel category;
        category.id = 1;
        category.name = QStringLiteral("Mains");
        blockOn(db.insertCategory(category));
        (void)blockOn(products.getProductsSQL());
        (void)blockOn(mounted.root().providers().get<CategoryProvider>()->getCategoriesSQL());

        ScreenWindow screen(mounted.root(), QStringLiteral("HomeScreen"), QSize(1280, 800));
        QVERIFY(screen.window());
        QVERIFY(QTest::qWaitForWindowExposed(screen.window()));
        QTRY_VERIFY(screen.find(QStringLiteral("productTile_1")));
        const QPointer<QQuickItem> tile = screen.find(QStringLiteral("productTile_1"));
        QQuickItem *grid = screen.find(QStringLiteral("productGrid"));
        QQuickItem *shimmer = screen.find(QStringLiteral("productShimmer"));
        QVERIFY(grid && shimmer);

        std::optional<QCoro::Task<std::vector<ProductModel>>> read;
        {
            // The database is held: the read waits, as a slow one would.
            // The placeholders wait 400 ms: a short read never shows them.
            // When they come is measured, so a slow machine cannot hide an
            // early blink behind a late check.
            QElapsedTimer sinceRead;
            qint64 shownAfter = -1;
            const auto watch = QObject::connect(shimmer, &QQuickItem::visibleChanged, shimmer, [&] {
                if (shimmer->isVisible() && shownAfter < 0)
                    shownAfter = sinceRead.elapsed();
            });
            const auto hold = db.holdQueue();
            sinceRead.start();
            read.emplace(products.getProductsSQL());
            QVERIFY(products.isLoading());
            QVERIFY(grid->isVisible());
            QVERIFY(!shimmer->isVisible());
            // A read that lasts shows the placeholders, not before their time.
            QTRY_VERIFY_WITH_TIMEOUT(shimmer->isVisible(), 5000);
            QObject::disconnect(watch);
            QVERIFY2(shownAfter >= 400, qPrintable(QStringLiteral("shown after %1 ms").arg(shownAfter)));
            QVERIFY(!grid->isVisible());
        }
        (void)blockOn(std::move(*read));
        QTRY_VERIFY(grid->isVisible());
        QVERIFY(!shimmer->isVisible());
        QCOMPARE(screen.find(QStringLiteral("productTile_1")), tile.data());
    }

    // Every dialog and sheet of the module, and the pages with popups or tab
    // lists inside: each popup and each tab list has a name, and so has every
    // control in them.
    void everyPopupAndTabListHasAName_data() {
        QTest::addColumn<QString>("screen");
        // Dialogs that need more than open() to show their content.
        const QHash<QString, QString> declarations{
            {QStringLiteral("DatePickerDialog"),
             QStringLiteral("DatePickerDialog { firstDate: \"2026-12-10\"; lastDate: \"2027-05-10\"; "
                            "initialDate: \"2026-12-15\"; Component.onCompleted: openOn() }")},
            {QStringLiteral("HourPickerDialog"), QStringLiteral("HourPickerDialog { Component.onCompleted: openNow() }")},
        };
        const QStringList popups = popupTypesOfTheModule();
        QVERIFY(popups.contains(QStringLiteral("ServerDialog")));
        for (const QString &type : popups)
            QTest::newRow(qPrintable(type))
                << declarations.value(type, type + QStringLiteral(" { Component.onCompleted: open() }"));
        for (const char *screen : {"HomeScreen", "DashboardScreen", "DayReportScreen", "AllReservationScreen"})
            QTest::newRow(screen) << QString::fromLatin1(screen);
    }
    void everyPopupAndTabListHasAName() {
        QFETCH(QString, screen);
        test::MountedRoot mounted;
        ScreenWindow window(mounted.root(), screen, {1280, 800});
        QVERIFY(window.window());
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        // A page's read is let to end before the root closes, so none is left waiting on the file.
        if (QObject *report = window.window()->findChild<QObject *>(QStringLiteral("dayReportController")))
            QTRY_VERIFY(!report->property("loading").toBool());
        ScreenWindow::refreshAccessibility();
        const QStringList unnamed = unnamedPopupsAndTabLists(window.window()->contentItem()) +
                                    unnamedControls(window.window()->contentItem());
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("\n") + unnamed.join(QLatin1Char('\n'))));
        QTRY_VERIFY(!mounted.root().providers().get<OrderProvider>()->isLoading());
        if (QObject *report = window.window()->findChild<QObject *>(QStringLiteral("dayReportController")))
            QTRY_VERIFY(!report->property("loading").toBool());
    }

    // The calendar names its month, its days and the chosen day in the
    // counter's language.
    void datePickerSpeaksTheChosenLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("selection");
        QTest::newRow("de") << "de" << "Dezember 2026" << "Di., 15 Dez. 2026";
        QTest::newRow("fr") << "fr" << "décembre 2026" << "mar., 15 déc. 2026";
        QTest::newRow("es") << "es" << "diciembre 2026" << "mar, 15 dic 2026";
    }
    void datePickerSpeaksTheChosenLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, month);
        QFETCH(QString, selection);
        test::MountedRoot mounted;
        AppLocalization::install(blockOn(AppLocalization::Delegate::load({language, language.toUpper()})));
        const auto english = qScopeGuard([] {
            AppLocalization::install(
                blockOn(AppLocalization::Delegate::load({QStringLiteral("en"), QStringLiteral("US")})));
        });
        ScreenWindow window(mounted.root(),
                            QStringLiteral("DatePickerDialog { firstDate: \"2026-12-10\"; lastDate: \"2027-05-10\"; "
                                           "initialDate: \"2026-12-15\"; Component.onCompleted: openOn() }"),
                            {1280, 800});
        QVERIFY(window.window());
        QObject *shown = window.window()->findChild<QObject *>(QStringLiteral("datePickerMonth"));
        QObject *chosen = window.window()->findChild<QObject *>(QStringLiteral("datePickerSelection"));
        QObject *grid = window.window()->findChild<QObject *>(QStringLiteral("datePickerGrid"));
        QVERIFY(shown && chosen && grid);
        QCOMPARE(shown->property("text").toString(), month);
        QCOMPARE(chosen->property("text").toString(), selection);
        QCOMPARE(grid->property("locale").value<QLocale>().language(), QLocale(language).language());
    }

    // A bill's print button names its bill; two bills never share a name.
    void eachBillsPrintButtonNamesItsBill() {
        test::MountedRoot mounted;
        ScreenWindow window(mounted.root(),
                            QStringLiteral("Column { BillCard { objectName: \"first\"; width: 300; orderIdText: \"#123\" }\n"
                                           "BillCard { objectName: \"second\"; width: 300; orderIdText: \"#124\" } }"),
                            {640, 800});
        QVERIFY(window.window());
        ScreenWindow::refreshAccessibility();
        QList<QQuickItem *> first;
        QList<QQuickItem *> second;
        items(window.find(QStringLiteral("first")), first);
        items(window.find(QStringLiteral("second")), second);
        const auto button = [](const QList<QQuickItem *> &in) {
            const auto found = std::find_if(in.begin(), in.end(), [](QQuickItem *item) {
                return item->objectName() == QLatin1String("printButton");
            });
            return found == in.end() ? nullptr : *found;
        };
        QVERIFY(button(first) && button(second));
        QCOMPARE(accessibleName(button(first)), QStringLiteral("Print receipt of order 123"));
        QCOMPARE(accessibleName(button(second)), QStringLiteral("Print receipt of order 124"));
    }

    // Check boxes are check boxes to assistive technology, whether the
    // style's own (full screen) or drawn here (remember me).
    void checkBoxesHaveOneRole_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("control");
        QTest::newRow("remember me") << QStringLiteral("LoginScreen") << QStringLiteral("rememberMeRow");
        QTest::newRow("full screen") << QStringLiteral("SettingsScreen") << QStringLiteral("fullScreenSwitch");
    }
    void checkBoxesHaveOneRole() {
        QFETCH(QString, screen);
        QFETCH(QString, control);
        test::MountedRoot mounted;
        ScreenWindow window(mounted.root(), screen, {1280, 800});
        QVERIFY(window.window());
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        QQuickItem *item = window.find(control);
        QVERIFY(item);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::CheckBox);
        QVERIFY(iface->state().checkable);
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    }

    // "Export CSV" asks where with the counter's own file dialog, which takes
    // a new name typed in and saved with Enter or with the mouse.
    void csvExportSavesUnderANewName_data() {
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("keyboard") << true;
        QTest::newRow("mouse") << false;
    }
    void csvExportSavesUnderANewName() {
        QFETCH(bool, keyboard);
        test::MountedRoot mounted;
        ScreenWindow window(mounted.root(), QStringLiteral("DayReportScreen"), {1280, 800});
        QVERIFY(window.window());
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        QObject *report = window.window()->findChild<QObject *>(QStringLiteral("dayReportController"));
        QVERIFY(report);
        QTRY_VERIFY(!report->property("loading").toBool());
        QQuickItem *exportButton = window.find(QStringLiteral("exportCsvButton"));
        QVERIFY(exportButton && exportButton->isEnabled());
        const QPointF centre = exportButton->mapToScene(QPointF(exportButton->width() / 2, exportButton->height() / 2));
        QTest::mouseClick(window.window(), Qt::LeftButton, {}, centre.toPoint());

        QFileDialog *dialog = shownFileDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->windowTitle(), getTranslated(QStringLiteral("export_csv")));
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        QVERIFY(name->text().startsWith(QLatin1String("day-report-"))); // the suggested name
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("till report.csv"));
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, path);
        if (keyboard) {
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            QAbstractButton *save = acceptButton(dialog);
            QVERIFY(save && save->isEnabled());
            QCOMPARE(save->text(), getTranslated(QStringLiteral("save")));
            QTest::mouseClick(save, Qt::LeftButton);
        }
        QTRY_VERIFY(QFile::exists(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("\xEF\xBB\xBF" "section,name,count,quantity,amount\r\n"));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // The file dialog in German: its title, labels, buttons, tool tips and
    // column titles from the language table, and a name on every part.
    void fileDialogSpeaksTheChosenLanguage_data() {
        QTest::addColumn<bool>("saving");
        QTest::newRow("save") << true;
        QTest::newRow("open") << false;
    }
    void fileDialogSpeaksTheChosenLanguage() {
        QFETCH(bool, saving);
        test::MountedRoot mounted;
        AppLocalization::install(blockOn(AppLocalization::Delegate::load({QStringLiteral("de"), QStringLiteral("DE")})));
        const auto english = qScopeGuard([] {
            AppLocalization::install(
                blockOn(AppLocalization::Delegate::load({QStringLiteral("en"), QStringLiteral("US")})));
        });
        FileChooser chooser;
        QSignalSpy cancelled(&chooser, &FileChooser::cancelled);
        if (saving)
            chooser.chooseSaveFile(QStringLiteral("CSV exportieren"), QStringLiteral("tag.csv"),
                                   {getTranslated(QStringLiteral("csv_files")) + QStringLiteral(" (*.csv)")});
        else
            chooser.chooseOpenFile(QStringLiteral("Zertifikat"), {});
        QFileDialog *dialog = shownFileDialog();
        QVERIFY(dialog);
        QVERIFY(chooser.isOpen());
        QCOMPARE(dialog->windowTitle(), saving ? QStringLiteral("CSV exportieren") : QStringLiteral("Zertifikat"));
        const auto label = [dialog](const char *name) {
            auto *found = dialog->findChild<QLabel *>(QString::fromLatin1(name));
            return found ? found->text() : QStringLiteral("(none)");
        };
        QCOMPARE(label("lookInLabel"), QStringLiteral("Suchen in:"));
        QCOMPARE(label("fileNameLabel"), QStringLiteral("Dateiname:"));
        QCOMPARE(label("fileTypeLabel"), QStringLiteral("Dateityp:"));
        QAbstractButton *accept = acceptButton(dialog);
        QVERIFY(accept);
        QCOMPARE(accept->text(), saving ? QStringLiteral("Speichern") : QStringLiteral("Öffnen"));
        auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QVERIFY(box && box->button(QDialogButtonBox::Cancel));
        QCOMPARE(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        auto *back = dialog->findChild<QWidget *>(QStringLiteral("backButton"));
        QVERIFY(back);
        QCOMPARE(back->toolTip(), QStringLiteral("Zurück"));
        auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        QVERIFY(details && details->model());
        QCOMPARE(details->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Größe"));
        const QStringList unnamed = unnamedParts(dialog);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));

        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_COMPARE(cancelled.count(), 1);
        QVERIFY(!chooser.isOpen());
    }
};

BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TstScreenWindows)
#include "tst_screen_windows.moc"
