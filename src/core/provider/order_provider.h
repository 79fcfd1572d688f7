#pragma once

#include "helper/screen_context.h"
#include "provider/paged_list.h"

#include "data/model/cart_model.h"
#include "data/model/cart_snapshot.h"
#include "data/model/order_model.h"
#include "data/model/order_payment.h"
#include "sql/order_tables_state.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QObject>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace brimvale {

class DatabaseHelper;
class OrderRepo;

/// One order of this counter as stored: the order, its lines in line order
/// and its payment (none for orders stored before payments were kept).
struct StoredSale {
    OrderModel order;
    std::vector<OrderDetailsModel> lines;
    std::optional<OrderPayment> payment;
    /// The order's note and its lines' (by line id).
    OrderNotes notes;
};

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
    OrderProvider(std::shared_ptr<OrderRepo> repo, DatabaseHelper &database, Today today = {},
                  QObject *parent = nullptr);
    ~OrderProvider() override;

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
    [[nodiscard]] const PagedList<BillModel> &bills() const { return m_bills; }
    [[nodiscard]] const PagedList<OrderModel> &historyOrders() const { return m_history; }
    [[nodiscard]] bool isBillsLoading() const { return m_bills.isLoading; }
    [[nodiscard]] bool isBillsBottomLoading() const { return m_bills.isBottomLoading; }
    [[nodiscard]] bool isHistoryOrdersLoading() const { return m_history.isLoading; }
    [[nodiscard]] bool isHistoryOrdersBottomLoading() const { return m_history.isBottomLoading; }

    /// Asks for one page of bills (a page asked for before is not asked
    /// again until clearBillsOffset) and appends it; page "1" replaces the
    /// list. A failure goes through checkApi and is told as a notice.
    [[nodiscard]] QCoro::Task<void> getAllBills(ScreenContext context, QString offset);
    [[nodiscard]] QCoro::Task<void> getAllHistoryOrders(ScreenContext context, QString offset);
    /// Asks again for the page whose request failed last (bills().failedOffset):
    /// page "1" from an empty list, a later page after the rows loaded.
    [[nodiscard]] QCoro::Task<void> retryBills(ScreenContext context);
    [[nodiscard]] QCoro::Task<void> retryHistoryOrders(ScreenContext context);
    Q_INVOKABLE void showBottomBillsLoader();
    Q_INVOKABLE void showBottomHistoryOrdersLoader();
    Q_INVOKABLE void clearBillsOffset();
    Q_INVOKABLE void clearHistoryOrdersOffset();

    /// Today's orders are being read.
    [[nodiscard]] bool isLoading() const { return m_isLoading; }

    /// Reads every local order and line, the unsent ones apart, then removes
    /// synced orders of earlier days with their lines. The lists keep what was
    /// read before that purge. After the first read only the orders and lines
    /// added since are read and appended, as long as no stored order or line
    /// was changed or removed in place (then all is read again); the purge
    /// runs when the day or the orders' sync marks changed since the last
    /// one. Does not signal.
    [[nodiscard]] QCoro::Task<void> fetchAllOrdersAndDetails();
    /// Runs of fetchAllOrdersAndDetails that ended since creation (tests and benchmarks).
    [[nodiscard]] int fullReadCount() const { return m_fullReadCount; }
    /// Those of them that read every stored order and line again.
    [[nodiscard]] int wholeReadCount() const { return m_wholeReadCount; }
    /// Stores an order placed at this counter with its lines and their
    /// notes, all or nothing; the new order's id. Throws when it could not
    /// be stored.
    [[nodiscard]] QCoro::Task<qint64> saveOrder(OrderModel order, std::vector<CartModel> lines,
                                                QString orderNote = {});
    /// The same with how it was paid (see DatabaseHelper::insertOrder).
    [[nodiscard]] QCoro::Task<qint64> saveOrder(OrderModel order, std::vector<CartModel> lines,
                                                OrderPayment payment, QString orderNote = {});
    /// Reads the orders placed today (local date), their lines and payments.
    [[nodiscard]] QCoro::Task<void> getTodayOrders();

    /// Today's payments by order id, each with its sale's void (orders
    /// with neither a stored payment nor a void have none).
    [[nodiscard]] const std::map<qint64, OrderPayment> &todayPayments() const { return m_todayPayments; }
    /// The notes of today's orders by order id (orders without notes have none).
    [[nodiscard]] const std::map<qint64, OrderNotes> &todayNotes() const { return m_todayNotes; }
    /// Today's orders with a stored line that cannot be read: their other
    /// lines are listed, the line itself stays in the file as it is.
    [[nodiscard]] const std::set<qint64> &todayUnreadableOrders() const { return m_todayUnreadable; }
    /// The stored payments of `orderIds`, by order id; a voided sale's
    /// carries its void (voidedAt, voidReason) from the void's own row.
    [[nodiscard]] QCoro::Task<std::map<qint64, OrderPayment>> paymentsOf(std::vector<qint64> orderIds);

    /// The stored order `orderId` with its lines and payment; none when the
    /// file has no such order.
    [[nodiscard]] QCoro::Task<std::optional<StoredSale>> readSale(qint64 orderId);

    /// How a void ended: done, or refused with the reason.
    struct VoidResult {
        bool voided = false;
        QString message;
    };
    /// Voids an order of today that is not in a closed day's report, before
    /// or after its upload: the order, its lines and its payment stay as
    /// they are, and a void of its own (the moment, `reason`, a new key that
    /// goes to the back office with the sale's key) refers to it. Reads
    /// today's orders again when it was voided.
    [[nodiscard]] QCoro::Task<VoidResult> voidOrder(qint64 orderId, QString reason, QDateTime now);

signals:
    void changed();
    /// An order placed at this counter was stored.
    void orderSaved(qint64 orderId);
    /// An order of this counter was voided.
    void orderVoided(qint64 orderId);

private:
    [[nodiscard]] QString _today() const;
    /// The lines of `orderIds` in table order. A line that cannot be read
    /// throws, unless `unreadable` is given: then it is left out and its
    /// order's id added there.
    [[nodiscard]] QCoro::Task<std::vector<OrderDetailsModel>> _linesOf(std::vector<qint64> orderIds,
                                                                       std::set<qint64> *unreadable = nullptr);

    DatabaseHelper &m_database;
    Today m_today;
    std::vector<OrderModel> m_orderList;
    std::vector<OrderModel> m_unsentOrderList;
    std::vector<OrderDetailsModel> m_orderDetailsList;
    std::vector<OrderDetailsModel> m_unsentOrderDetailsList;
    std::vector<OrderModel> m_todayOrderList;
    std::vector<OrderDetailsModel> m_todayOrderDetailsList;
    std::map<qint64, OrderPayment> m_todayPayments;
    std::map<qint64, OrderNotes> m_todayNotes;
    std::set<qint64> m_todayUnreadable;
    bool m_isLoading = false;
    int m_fullReadCount = 0;
    int m_wholeReadCount = 0;
    // The order tables as of the last read, and as the last purge left them.
    std::optional<OrderTablesState> m_readState;
    std::optional<OrderTablesState> m_purgedState;
    QString m_purgedDay;
    std::shared_ptr<OrderRepo> m_repo;
    PagedList<BillModel> m_bills;
    PagedList<OrderModel> m_history;
};

/// The two server-side lists of OrderProvider.
enum class OrderList { Bills, History };

/// A list was scrolled to its very end: shows its bottom loader and asks for
/// the page after the loaded ones. None when every record is loaded or the
/// next page is already on its way (PagedList::nextPageAtEnd).
[[nodiscard]] std::optional<QCoro::Task<void>> pageAtEnd(OrderProvider &orders, OrderList list,
                                                         ScreenContext context);

} // namespace brimvale
