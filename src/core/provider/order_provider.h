#pragma once

#include "data/model/order_model.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>

#include <functional>
#include <vector>

namespace brimvale {

class DatabaseHelper;

/// Orders and order lines: the ones placed at this counter, read from the
/// local database.
class OrderProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OrderProvider)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
public:
    /// Today's local date; tests put the counter at any day.
    using Today = std::function<QDate()>;

    explicit OrderProvider(DatabaseHelper &database, Today today = {}, QObject *parent = nullptr);

    [[nodiscard]] const std::vector<OrderModel> &orderList() const { return m_orderList; }
    [[nodiscard]] const std::vector<OrderModel> &unsentOrderList() const { return m_unsentOrderList; }
    [[nodiscard]] const std::vector<OrderDetailsModel> &orderDetailsList() const {
        return m_orderDetailsList;
    }
    [[nodiscard]] const std::vector<OrderDetailsModel> &unsentOrderDetailsList() const {
        return m_unsentOrderDetailsList;
    }
    [[nodiscard]] const std::vector<OrderModel> &todayOrderList() const { return m_todayOrderList; }
    [[nodiscard]] const std::vector<OrderDetailsModel> &todayOrderDetailsList() const {
        return m_todayOrderDetailsList;
    }
    /// Today's orders are being read.
    [[nodiscard]] bool isLoading() const { return m_isLoading; }

    /// Reads every local order and line, the unsent ones apart, then removes
    /// synced orders of earlier days with their lines. The lists keep what was
    /// read before that purge. Does not signal.
    [[nodiscard]] QCoro::Task<void> fetchAllOrdersAndDetails();
    /// Reads the orders placed today (local date) and their lines.
    [[nodiscard]] QCoro::Task<void> getTodayOrders();

signals:
    void changed();

private:
    [[nodiscard]] QString _today() const;
    [[nodiscard]] QCoro::Task<std::vector<OrderDetailsModel>> _linesOf(std::vector<qint64> orderIds);

    DatabaseHelper &m_database;
    Today m_today;
    std::vector<OrderModel> m_orderList;
    std::vector<OrderModel> m_unsentOrderList;
    std::vector<OrderDetailsModel> m_orderDetailsList;
    std::vector<OrderDetailsModel> m_unsentOrderDetailsList;
    std::vector<OrderModel> m_todayOrderList;
    std::vector<OrderDetailsModel> m_todayOrderDetailsList;
    bool m_isLoading = false;
};

} // namespace brimvale
