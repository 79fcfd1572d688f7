/*
 * Mirrors the keeper's held carts as list rows: its heldChanged signal leads to sync, which takes
 * the whole list afresh and reconciles it with the rows by cart id. Times and amounts become text
 * only when a view asks for them. The keeper can be replaced or null, and the rows follow at once.
 */
#include "held_carts_model.h"

#include "helper/price_converter.h"
#include "relink.h"

#include <QDateTime>

namespace brimvale {

HeldCartsModel::HeldCartsModel(QObject *parent)
    : HeldCartsModel(nullptr, parent) {}

HeldCartsModel::HeldCartsModel(CartKeeper *keeper, QObject *parent)
    : SnapshotListModel(parent) {
    setKeeper(keeper);
}

void HeldCartsModel::setKeeper(CartKeeper *keeper) {
    if (!relink(m_keeper, keeper, this, [this](CartKeeper *next) {
            connect(next, &CartKeeper::heldChanged, this, &HeldCartsModel::sync);
        }))
        return;
    // Read now, since the signal reports only later changes; with a null keeper this empties the
    // rows.
    sync();
    emit linksChanged();
}

void HeldCartsModel::sync() {
    if (syncRows(m_rows, m_keeper ? m_keeper->held() : std::vector<HeldCartSummary>{},
                 [](const HeldCartSummary &held) { return held.id; }))
        emit countChanged();
}

QString HeldCartsModel::timeText(const QString &heldAt) {
    const QDateTime at = QDateTime::fromString(heldAt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A text of the right shape that names an impossible time, such as hour 25, is invalid too and
    // comes back unchanged.
    return at.isValid() ? at.toString(QStringLiteral("HH:mm")) : heldAt;
}

int HeldCartsModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant HeldCartsModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const HeldCartSummary &held = m_rows[size_t(index.row())];
    switch (role) {
    case HeldIdRole: return held.id;
    case HeldAtRole: return timeText(held.heldAt);
    case CustomerNameRole: return held.customerName;
    case AmountTextRole: return PriceConverter::money(held.amount);
    case LineCountRole: return held.lineCount;
    default: return {};
    }
}

QHash<int, QByteArray> HeldCartsModel::roleNames() const {
    return {{HeldIdRole, "heldId"}, {HeldAtRole, "heldAt"}, {CustomerNameRole, "customerName"},
            {AmountTextRole, "amountText"}, {LineCountRole, "lineCount"}};
}

} // namespace brimvale
