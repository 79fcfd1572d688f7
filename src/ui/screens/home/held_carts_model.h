#pragma once

#include "data/model/cart_snapshot.h"
#include "models/snapshot_list_model.h"
#include "provider/cart_keeper.h"

#include <QPointer>
#include <QQmlEngine>

#include <vector>

namespace brimvale {

/// The carts on hold, newest first, as CartKeeper last read them; follows
/// every hold, restore and delete row by row.
class HeldCartsModel : public brimvale::SnapshotListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    /// The keeper whose held carts are shown (set by the page).
    Q_PROPERTY(brimvale::CartKeeper *keeper READ keeper WRITE setKeeper NOTIFY linksChanged REQUIRED)
public:
    enum Role { HeldIdRole = Qt::UserRole + 1, HeldAtRole, CustomerNameRole, AmountTextRole, LineCountRole };

    /// Empty until the page sets the keeper.
    explicit HeldCartsModel(QObject *parent = nullptr);
    explicit HeldCartsModel(CartKeeper *keeper, QObject *parent = nullptr);

    [[nodiscard]] CartKeeper *keeper() const { return m_keeper; }
    void setKeeper(CartKeeper *keeper);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    /// heldId (the held cart's id), heldAt ("HH:mm"), customerName,
    /// amountText ("£12.50"), lineCount.
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
    [[nodiscard]] int count() const { return rowCount(); }

    /// "14:05" of a held_at text "yyyy-MM-dd HH:mm:ss"; the text as it is when it is not one.
    [[nodiscard]] static QString timeText(const QString &heldAt);

signals:
    void countChanged();
    void linksChanged();

private:
    void sync();

    QPointer<CartKeeper> m_keeper;
    std::vector<HeldCartSummary> m_rows;
};

} // namespace brimvale
