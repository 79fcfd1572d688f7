#pragma once

#include "data/model/order_model.h"
#include "navigation/navigator.h"
#include "provider/order_provider.h"

#include "models/snapshot_list_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

namespace brimvale {

/// Today's orders of this counter, newest (highest id) first.
class TodayOrdersModel : public brimvale::SnapshotListModel {
    Q_OBJECT
    QML_ELEMENT
    /// What the page works with, passed down by the page.
    Q_PROPERTY(brimvale::OrderProvider *orders READ orders WRITE setOrders NOTIFY linksChanged REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator NOTIFY linksChanged REQUIRED)
public:
    enum Role {
        OrderIdRole = Qt::UserRole + 1,
        ItemsTextRole,
        TotalTextRole,
        PictureRole,
        VoidedRole,
        ReceiptNumberRole, ///< "000012" as on the receipt, or empty for an order without a payment row
        TimeTextRole,     ///< the local time it was placed, "HH:mm"
        CustomerTextRole, ///< the customer's name, else the phone, else empty
        UnreadableRole,   ///< a stored line of it cannot be read (and is not shown)
        UploadWaitingRole, ///< the back office has not confirmed it yet (not synced)
    };

    /// Empty until the page sets the links.
    explicit TodayOrdersModel(QObject *parent = nullptr);
    /// Without a navigator, open() opens nothing.
    explicit TodayOrdersModel(OrderProvider *orders, Navigator *navigator = nullptr, QObject *parent = nullptr);

    [[nodiscard]] OrderProvider *orders() const { return m_orders; }
    void setOrders(OrderProvider *orders);
    [[nodiscard]] Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator);

    /// The order of a row and its lines, in list order.
    [[nodiscard]] std::optional<std::pair<OrderModel, std::vector<OrderDetailsModel>>> orderAt(int row) const;
    /// Opens the details page of a row's order.
    Q_INVOKABLE void open(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void linksChanged();

private:
    void sync();

    QPointer<OrderProvider> m_orders;
    QPointer<Navigator> m_navigator;
    /// The notes of one of today's orders, as the holder last read them.
    [[nodiscard]] OrderNotes notesOf(const OrderModel &order) const;

    /// An order and its lines, in list order (grouped once per change of the holder).
    struct Row {
        OrderModel order;
        std::vector<OrderDetailsModel> lines;
        std::optional<OrderPayment> payment;
        bool unreadable = false;
        friend bool operator==(const Row &, const Row &) = default;
    };
    std::vector<Row> m_rows;
};

/// The today's orders page: reads the orders once when it opens.
class TodayOrdersController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    /// The order holder, passed down by the page.
    Q_PROPERTY(brimvale::OrderProvider *orders READ orders WRITE setOrders NOTIFY changed REQUIRED)
public:
    explicit TodayOrdersController(QObject *parent = nullptr);
    explicit TodayOrdersController(OrderProvider *orders, QObject *parent = nullptr);

    [[nodiscard]] OrderProvider *orders() const { return m_orders; }
    void setOrders(OrderProvider *orders);
    [[nodiscard]] bool loading() const;
    Q_INVOKABLE void start();

signals:
    void changed();

private:
    QPointer<OrderProvider> m_orders;
};

} // namespace brimvale
