#pragma once

#include "helper/screen_context.h"
#include "platform/online_status.h"
#include "provider/config_provider.h"
#include "provider/order_provider.h"
#include "provider/till_settings.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

#include <memory>

namespace brimvale {

class BillPrinter;
class PrintService;
struct BillModel;
struct OrderModel;

/// A bill card's texts: amounts as money text (PriceConverter::convertPrice), the date as
/// DateConverter's DayAndTime ("dd MMM yyyy, hh:mm a" in English), in local time.
struct BillCardTexts {
    [[nodiscard]] static QString amount(double value);
    /// The bill's tax (a text on the wire) as money text like its other
    /// amounts; a text that is no number as received, none as empty.
    [[nodiscard]] static QString tax(const std::optional<QString> &totalTaxAmount);
    [[nodiscard]] static QString date(const std::optional<QString> &createdAt);
};

/// A history card's texts.
struct HistoryCardTexts {
    /// "N item" / "N items": the order's line count (no lines: 0 items).
    [[nodiscard]] static QString items(const OrderModel &order);
    /// "Total: " + the amount as money text.
    [[nodiscard]] static QString total(const OrderModel &order);
    /// "Order date dd/MM/yy" (in local time; unreadable text as received).
    [[nodiscard]] static QString date(const OrderModel &order);
};

/// The rows of one of the order holder's paged lists, as loaded so far, in a
/// copy of its own: a further page appends rows, anything else (a new first
/// page, a cleared list) resets them. The two page kinds differ only in their
/// roles.
class PagedOrdersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
    /// The order holder whose list this shows (set by the page).
    Q_PROPERTY(brimvale::OrderProvider *orders READ orders WRITE setOrders NOTIFY ordersChanged REQUIRED)
public:
    [[nodiscard]] OrderProvider *orders() const { return m_orders; }
    void setOrders(OrderProvider *orders);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;

signals:
    void ordersChanged();

protected:
    PagedOrdersModel(OrderList list, OrderProvider *orders, QObject *parent);

    [[nodiscard]] bool hasRow(const QModelIndex &index) const;
    /// The rows shown (of the bills page, or of the history page).
    [[nodiscard]] const std::vector<BillModel> &billRows() const { return m_bills; }
    [[nodiscard]] const std::vector<OrderModel> &historyRows() const { return m_history; }

private:
    void sync();
    template <class Row> void follow(std::vector<Row> &rows, const std::vector<Row> &next);

    OrderList m_list;
    QPointer<OrderProvider> m_orders;
    std::vector<BillModel> m_bills;
    std::vector<OrderModel> m_history;
};

/// The bills loaded so far, for the bills page.
class BillListModel : public brimvale::PagedOrdersModel {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { CustomerNameRole = Qt::UserRole + 1, CustomerPhoneRole, OrderIdTextRole, AmountTextRole, TaxTextRole,
                VariantsTextRole, ItemsCountTextRole, DateTextRole };

    explicit BillListModel(QObject *parent = nullptr);
    explicit BillListModel(OrderProvider *orders, QObject *parent = nullptr);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
};

/// The history orders loaded so far, for the history page.
class HistoryListModel : public brimvale::PagedOrdersModel {
    Q_OBJECT
    QML_ELEMENT
    /// Where the thumbnails' address comes from (set by the page).
    Q_PROPERTY(brimvale::ConfigProvider *config READ config WRITE setConfig NOTIFY configChanged REQUIRED)
public:
    /// VoidedRole: the back office marks the order voided.
    enum Role { ItemsTextRole = Qt::UserRole + 1, TotalTextRole, DateTextRole, ThumbnailRole, VoidedRole };

    explicit HistoryListModel(QObject *parent = nullptr);
    HistoryListModel(OrderProvider *orders, ConfigProvider *config, QObject *parent = nullptr);

    [[nodiscard]] ConfigProvider *config() const { return m_config; }
    void setConfig(ConfigProvider *config);

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void configChanged();

private:
    QPointer<ConfigProvider> m_config;
};

/// The bills and history pages' logic: the first page on opening, the next
/// page at the very end of the list, and whether the counter is online.
class OrderListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// Which list the page shows.
    Q_PROPERTY(List list READ list WRITE setList NOTIFY changed)
    /// What the page works with, passed down by the page.
    Q_PROPERTY(brimvale::OrderProvider *orders READ orders WRITE setOrders NOTIFY linksChanged REQUIRED)
    Q_PROPERTY(brimvale::OnlineStatus *onlineStatus READ onlineStatus WRITE setOnlineStatus NOTIFY linksChanged REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator NOTIFY linksChanged REQUIRED)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger NOTIFY linksChanged REQUIRED)
    /// Wiped when the server no longer accepts the sign-in.
    Q_PROPERTY(brimvale::SplashProvider *session READ session WRITE setSession NOTIFY linksChanged REQUIRED)
    /// The till whose thermal printer takes the bills' receipts when one is set.
    Q_PROPERTY(brimvale::TillSettings *till READ till WRITE setTill NOTIFY linksChanged)
    Q_PROPERTY(bool online READ online NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool bottomLoading READ bottomLoading NOTIFY changed)
    Q_PROPERTY(int count READ count NOTIFY changed)
    /// Fewer records are loaded than the server has.
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    /// Why the last page failed (the first: instead of the list; a later
    /// one: after the loaded rows), with "Try again".
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
public:
    enum List { Bills, History };
    Q_ENUM(List)

    /// Nothing to work with until the page sets the links.
    explicit OrderListController(QObject *parent = nullptr);
    OrderListController(OrderProvider *orders, OnlineStatus *status, ScreenContext context, QObject *parent = nullptr);
    ~OrderListController() override;

    [[nodiscard]] List list() const { return m_list; }
    void setList(List list);
    [[nodiscard]] OrderProvider *orders() const { return m_orders; }
    void setOrders(OrderProvider *orders);
    [[nodiscard]] OnlineStatus *onlineStatus() const { return m_status; }
    void setOnlineStatus(OnlineStatus *status);
    [[nodiscard]] Navigator *navigator() const { return m_context.navigator; }
    void setNavigator(Navigator *navigator);
    [[nodiscard]] Messenger *messenger() const { return m_context.messenger; }
    void setMessenger(Messenger *messenger);
    [[nodiscard]] SplashProvider *session() const { return m_context.splash; }
    void setSession(SplashProvider *session);
    [[nodiscard]] TillSettings *till() const;
    void setTill(TillSettings *till);

    /// Offline until the first connectivity answer is in.
    [[nodiscard]] bool online() const { return m_status && m_status->known() && m_status->online(); }
    [[nodiscard]] bool loading() const;
    [[nodiscard]] bool bottomLoading() const;
    [[nodiscard]] int count() const;
    [[nodiscard]] bool hasMore() const;
    [[nodiscard]] QString loadError() const;

    /// Asks for page "1".
    Q_INVOKABLE void start();
    /// The list was scrolled to its very end: asks for the next page, if any.
    Q_INVOKABLE void scrolledToEnd();
    /// Asks again for the page that failed.
    Q_INVOKABLE void retry();
    /// Prints a loaded bill as a receipt (bills page).
    Q_INVOKABLE void printBill(int row);
    /// Opens the details page of a loaded history order (history page).
    Q_INVOKABLE void openOrder(int row);

    /// Where receipts go; the desktop's print dialog unless replaced.
    void setPrintService(std::shared_ptr<PrintService> service);

signals:
    void changed();
    void linksChanged();

private:
    [[nodiscard]] bool isBills() const { return m_list == Bills; }
    [[nodiscard]] const char *pageName() const;
    [[nodiscard]] OrderList coreList() const { return isBills() ? OrderList::Bills : OrderList::History; }

    List m_list = Bills;
    QPointer<OrderProvider> m_orders;
    QPointer<OnlineStatus> m_status;
    ScreenContext m_context;
    std::unique_ptr<BillPrinter> m_printer; // the receipts of the bills page
};

} // namespace brimvale
