#pragma once

#include "platform/online_status.h"
#include "provider/config_provider.h"

#include "data/model/cart_snapshot.h"
#include "data/model/order_model.h"
#include "data/model/order_payment.h"
#include "navigation/messenger.h"
#include "platform/clock.h"
#include "provider/order_provider.h"

#include "models/snapshot_list_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>
#include <QCoro/QCoroTask>

namespace brimvale {

class Navigator;

/// What the order details page is opened with: an order and its lines.
struct OrderDetailsInput {
    OrderDetailsInput() = default;
    OrderDetailsInput(OrderModel order, std::vector<OrderDetailsModel> lines, bool localSale = false,
                      std::optional<OrderPayment> payment = std::nullopt, OrderNotes notes = {})
        : order(std::move(order))
        , lines(std::move(lines))
        , localSale(localSale)
        , payment(std::move(payment))
        , notes(std::move(notes)) {}

    OrderModel order;
    std::vector<OrderDetailsModel> lines;
    /// A sale of this counter (from the local file): it can be reprinted and voided.
    bool localSale = false;
    std::optional<OrderPayment> payment;
    /// The notes stored with a sale of this counter (server orders have none).
    OrderNotes notes;

    /// The arguments that open the details page for this order.
    [[nodiscard]] QVariantMap arguments() const;
    /// Opens the details page on top of the current pages.
    static void open(Navigator *navigator, OrderDetailsInput input);
};

/// The texts of the order details page.
struct OrderDetailsTexts {
    /// Sum of price × quantity over the lines, less the stored line discounts
    /// (taken once per line); a missing price or discount counts as 0, a
    /// missing quantity as 1.
    [[nodiscard]] static double itemsPrice(const std::vector<OrderDetailsModel> &lines);
    /// The unit price after the line's discount, as money text.
    [[nodiscard]] static QString unitPriceText(const OrderDetailsModel &line);
    /// The struck-through undiscounted price; empty when the line has no discount.
    [[nodiscard]] static QString oldPriceText(const OrderDetailsModel &line);
    /// The chosen variants as [{heading, rows: [{label, price}]}]; empty
    /// unless the line has a variants price and at least one selection entry.
    [[nodiscard]] static QVariantList variants(const OrderDetailsModel &line);
    /// The line's product name; a line without product record is named by its product id.
    [[nodiscard]] static QString productName(const OrderDetailsModel &line);
    /// "N item" / "N items" with the translated word.
    [[nodiscard]] static QString itemCount(size_t lines);
};

/// The lines of the order shown on the details page.
class OrderLinesModel : public brimvale::SnapshotListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, UnitPriceTextRole, OldPriceTextRole, QuantityTextRole, PictureRole,
                LocalPictureRole, VariantsRole, NoteRole };

    explicit OrderLinesModel(QObject *parent = nullptr);

    /// The lines and their notes ("note": empty for a line without one).
    void setLines(std::vector<OrderDetailsModel> lines, OrderNotes notes = {});
    /// Online lines show the network picture, offline ones the local file.
    void setOnline(bool online);
    void setImageBaseUrl(QString url) { m_imageBaseUrl = std::move(url); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    std::vector<OrderDetailsModel> m_lines;
    OrderNotes m_notes;
    QString m_imageBaseUrl;
    bool m_online = false;
};

/// The order details page's logic: its texts, its lines and the
/// once-a-second connectivity check that picks network or local pictures.
class OrderDetailsController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    /// An OrderDetailsInput.
    Q_PROPERTY(QVariant order READ order WRITE setOrder NOTIFY changed)
    Q_PROPERTY(QString orderIdText READ orderIdText NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(bool showCustomer READ showCustomer NOTIFY changed)
    Q_PROPERTY(bool hasCustomerName READ hasCustomerName NOTIFY changed)
    Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
    Q_PROPERTY(bool hasCustomerPhone READ hasCustomerPhone NOTIFY changed)
    Q_PROPERTY(QString customerPhone READ customerPhone NOTIFY changed)
    /// The order's own note; empty when it has none.
    Q_PROPERTY(QString orderNote READ orderNote NOTIFY changed)
    Q_PROPERTY(QString itemsPriceText READ itemsPriceText NOTIFY changed)
    Q_PROPERTY(QString taxText READ taxText NOTIFY changed)
    Q_PROPERTY(QString extrasText READ extrasText NOTIFY changed)
    Q_PROPERTY(QString totalText READ totalText NOTIFY changed)
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    Q_PROPERTY(QAbstractItemModel *lines READ lines CONSTANT)
    /// What the page works with, passed down by the page.
    Q_PROPERTY(brimvale::OnlineStatus *onlineStatus READ onlineStatus WRITE setOnlineStatus NOTIFY linksChanged REQUIRED)
    Q_PROPERTY(brimvale::ConfigProvider *config READ config WRITE setConfig NOTIFY linksChanged REQUIRED)
    // A sale of this counter: its payment, reprint and void.
    Q_PROPERTY(bool localSale READ localSale NOTIFY changed)
    Q_PROPERTY(double orderId READ orderIdNumber NOTIFY changed)
    Q_PROPERTY(QString receiptText READ receiptText NOTIFY changed)
    Q_PROPERTY(QString paymentText READ paymentText NOTIFY changed)
    Q_PROPERTY(bool voided READ voided NOTIFY changed)
    Q_PROPERTY(QString voidText READ voidText NOTIFY changed)
    Q_PROPERTY(bool canVoid READ canVoid NOTIFY changed)
    Q_PROPERTY(bool voiding READ voiding NOTIFY changed)
    Q_PROPERTY(brimvale::OrderProvider *orders READ orders WRITE setOrders NOTIFY linksChanged)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger NOTIFY linksChanged)
    Q_PROPERTY(brimvale::Clock *clock READ clock WRITE setClock NOTIFY linksChanged)
public:
    /// Offline and without pictures until the page sets the links.
    explicit OrderDetailsController(QObject *parent = nullptr);
    OrderDetailsController(OnlineStatus *status, ConfigProvider *config, QObject *parent = nullptr);

    [[nodiscard]] QVariant order() const { return QVariant::fromValue(m_input); }
    void setOrder(const QVariant &order);

    [[nodiscard]] QString orderIdText() const;
    [[nodiscard]] QString dateText() const;
    [[nodiscard]] int itemCount() const { return int(m_input.lines.size()); }
    [[nodiscard]] bool showCustomer() const;
    [[nodiscard]] bool hasCustomerName() const { return m_input.order.customerName.has_value(); }
    [[nodiscard]] QString customerName() const { return m_input.order.customerName.value_or(QString()); }
    [[nodiscard]] bool hasCustomerPhone() const { return m_input.order.customerPhone.has_value(); }
    [[nodiscard]] QString customerPhone() const { return m_input.order.customerPhone.value_or(QString()); }
    [[nodiscard]] QString orderNote() const { return m_input.notes.orderNote; }
    [[nodiscard]] QString itemsPriceText() const;
    [[nodiscard]] QString taxText() const;
    [[nodiscard]] QString extrasText() const;
    [[nodiscard]] QString totalText() const;
    [[nodiscard]] bool online() const { return m_online; }
    [[nodiscard]] QAbstractItemModel *lines() { return &m_lines; }
    [[nodiscard]] OnlineStatus *onlineStatus() const { return m_status; }
    void setOnlineStatus(OnlineStatus *status);
    [[nodiscard]] ConfigProvider *config() const { return m_config; }
    void setConfig(ConfigProvider *config);

    /// Takes the picture address and follows the online state while the
    /// page lives.
    Q_INVOKABLE void start();

    [[nodiscard]] bool localSale() const { return m_input.localSale; }
    [[nodiscard]] qint64 orderId() const { return m_input.order.id.value_or(0); }
    [[nodiscard]] double orderIdNumber() const { return double(orderId()); }
    /// "Receipt 000042"; empty when the sale has no receipt number.
    [[nodiscard]] QString receiptText() const;
    /// "Cash · tendered £10 · change £3.40"; empty when not recorded.
    [[nodiscard]] QString paymentText() const;
    /// A sale of this counter with a void, or a history order the back
    /// office marks voided.
    [[nodiscard]] bool voided() const;
    /// "Voided: <reason>" ("Voided" when no reason is known).
    [[nodiscard]] QString voidText() const;
    /// A sale of this counter not voided yet, before or after its upload
    /// (the file decides the rest: its day, a closed day).
    [[nodiscard]] bool canVoid() const;
    [[nodiscard]] bool voiding() const { return m_voiding; }
    [[nodiscard]] OrderProvider *orders() const { return m_orders; }
    void setOrders(OrderProvider *orders);
    [[nodiscard]] Messenger *messenger() const { return m_messenger; }
    void setMessenger(Messenger *messenger);
    [[nodiscard]] Clock *clock() const { return m_clock; }
    void setClock(Clock *clock);
    /// Voids this sale with `reason`; the cashier is told how it went.
    Q_INVOKABLE void voidOrder(const QString &reason);
    [[nodiscard]] QCoro::Task<bool> voidOrderAsync(QString reason);

signals:
    void changed();
    void onlineChanged();
    void linksChanged();

private:
    void _followOnline();

    OrderDetailsInput m_input;
    OrderLinesModel m_lines;
    bool m_online = false;
    QPointer<OnlineStatus> m_status;
    QPointer<ConfigProvider> m_config;
    QPointer<OrderProvider> m_orders;
    QPointer<Messenger> m_messenger;
    QPointer<Clock> m_clock;
    bool m_voiding = false;
};

} // namespace brimvale

Q_DECLARE_METATYPE(brimvale::OrderDetailsInput)
