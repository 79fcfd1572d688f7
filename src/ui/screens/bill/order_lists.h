#pragma once

#include "platform/online_status.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

#include <memory>

namespace brimvale {

class BillPrinter;
class ConfigProvider;
class Navigator;
class PrintService;
class OrderProvider;
struct BillModel;
struct OrderModel;

/// A bill card's texts: amounts as money text (PriceConverter::convertPrice), the date as
/// "dd MMM yyyy, hh:mm a" (a zoned time in UTC, an unzoned one as local).
struct BillCardTexts {
    [[nodiscard]] static QString amount(double value);
    [[nodiscard]] static QString date(const std::optional<QString> &createdAt);
};

/// A history card's texts.
struct HistoryCardTexts {
    /// "N item" / "N items": the order's line count (no lines: 0 items).
    [[nodiscard]] static QString items(const OrderModel &order);
    /// "Total: " + the amount as money text.
    [[nodiscard]] static QString total(const OrderModel &order);
    /// "Order date dd/MM/yy" (a zoned time in UTC, an unzoned one as local;
    /// unreadable text as received).
    [[nodiscard]] static QString date(const OrderModel &order);
};

/// The bills loaded so far, for the bills page.
class BillListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { CustomerNameRole = Qt::UserRole + 1, CustomerPhoneRole, OrderIdTextRole, AmountTextRole, TaxTextRole,
                VariantsTextRole, ItemsCountTextRole, DateTextRole };

    explicit BillListModel(QObject *parent = nullptr);
    explicit BillListModel(OrderProvider *orders, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    void sync();

    QPointer<OrderProvider> m_orders;
    int m_rows = 0;
};

/// The history orders loaded so far, for the history page.
class HistoryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { ItemsTextRole = Qt::UserRole + 1, TotalTextRole, DateTextRole, ThumbnailRole };

    explicit HistoryListModel(QObject *parent = nullptr);
    HistoryListModel(OrderProvider *orders, ConfigProvider *config, QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    void sync();

    QPointer<OrderProvider> m_orders;
    QPointer<ConfigProvider> m_config;
    int m_rows = 0;
};

/// The bills and history pages' logic: the first page on opening, the next
/// page at the very end of the list, and whether the counter is online.
class OrderListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// "bills" or "history".
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY changed)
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
    /// The app root's orders, online state and pages.
    explicit OrderListController(QObject *parent = nullptr);
    OrderListController(OrderProvider *orders, OnlineStatus *status, Navigator *navigator,
                        QObject *parent = nullptr);
    ~OrderListController() override;

    [[nodiscard]] QString kind() const { return m_kind; }
    void setKind(const QString &kind);
    /// Offline until the first connectivity answer is in.
    [[nodiscard]] bool online() const { return m_status->known() && m_status->online(); }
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

private:
    [[nodiscard]] bool isBills() const { return m_kind == QLatin1String("bills"); }

    QString m_kind = QStringLiteral("bills");
    QPointer<OrderProvider> m_orders;
    OnlineStatus *m_status = nullptr;
    QPointer<Navigator> m_navigator;
    std::unique_ptr<BillPrinter> m_printer; // the receipts of the bills page
};

} // namespace brimvale
