#pragma once

#include "data/model/reservation_model.h"
#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "page_link.h"
#include "platform/clock.h"
#include "provider/custom_auth_provider.h"
#include "provider/reservation_provider.h"
#include "provider/splash_provider.h"
#include "provider/theme_provider.h"

#include "models/snapshot_list_model.h"

#include <QAbstractListModel>
#include <QDate>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

#include <functional>

namespace brimvale {

/// A reservation's texts, as its card and its details sheet show them.
struct ReservationTexts {
    [[nodiscard]] static QString idText(const ReservationModel &reservation);
    [[nodiscard]] static QString statusLabel(const ReservationModel &reservation);
    [[nodiscard]] static QColor statusColor(const ReservationModel &reservation, bool darkTheme);
    [[nodiscard]] static QString timeText(const ReservationModel &reservation);
    [[nodiscard]] static bool isPending(const ReservationModel &reservation);
};

/// The links of the reservation list's pieces, set by their pages.
struct ReservationLinks {
    ReservationProvider *reservations = nullptr;
    Navigator *navigator = nullptr;
    Messenger *messenger = nullptr;
    CustomAuthProvider *auth = nullptr;
    ThemeProvider *theme = nullptr;
    /// Today's date for the "today" filter; the local date when unset.
    std::function<QDate()> today;
    /// Wiped when the server no longer accepts the sign-in.
    SplashProvider *session = nullptr;
};

/// The cards of the reservation list: the filtered reservations while a
/// filter day is set, else all of them.
class ReservationListModel : public brimvale::SnapshotListModel {
    Q_OBJECT
    QML_ELEMENT
    /// What the list shows and where a tap goes, passed down by the page.
    Q_PROPERTY(brimvale::ReservationProvider *reservations READ reservations WRITE setReservations REQUIRED)
    Q_PROPERTY(brimvale::ThemeProvider *theme READ theme WRITE setTheme REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
public:
    enum Role { IdTextRole = Qt::UserRole + 1, StatusLabelRole, StatusColorRole, NameRole, TimeTextRole, PendingRole };

    /// Nothing to show until the page sets the links.
    explicit ReservationListModel(QObject *parent = nullptr);
    explicit ReservationListModel(ReservationLinks links, QObject *parent = nullptr);

    [[nodiscard]] ReservationProvider *reservations() const { return m_links.reservations; }
    void setReservations(ReservationProvider *reservations);
    [[nodiscard]] ThemeProvider *theme() const { return m_links.theme; }
    void setTheme(ThemeProvider *theme);
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)

    /// Opens the details sheet of a card.
    Q_INVOKABLE void openDetails(int row) const;
    /// Opens the cancel confirmation of a card (closing only the dialog afterwards).
    Q_INVOKABLE void cancel(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    void sync();
    [[nodiscard]] const std::vector<ReservationModel> *shown() const;

    ReservationLinks m_links;
    std::vector<ReservationModel> m_rows;
};

/// The reservation list page: the load on opening, reload, the day filter
/// and which body to show.
class ReservationListController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool showCards READ showCards NOTIFY changed)
    /// Why the last load failed (shown with "Try again" instead of the list).
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
    Q_PROPERTY(bool hasControls READ hasControls NOTIFY changed)
    /// The filter picker's start, as "yyyy-MM-dd".
    Q_PROPERTY(QString filterInitialDate READ filterInitialDateText NOTIFY changed)
    /// What the page works with, passed down by the page.
    Q_PROPERTY(brimvale::ReservationProvider *reservations READ reservations WRITE setReservations REQUIRED)
    Q_PROPERTY(brimvale::CustomAuthProvider *auth READ auth WRITE setAuth REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger REQUIRED)
    Q_PROPERTY(brimvale::SplashProvider *session READ session WRITE setSession REQUIRED)
    /// The counter's clock, for the "today" filter.
    Q_PROPERTY(brimvale::Clock *clock READ clock WRITE setClock NOTIFY changed REQUIRED)
public:
    /// Nothing to work with until the page sets the links and the clock.
    explicit ReservationListController(QObject *parent = nullptr);
    explicit ReservationListController(ReservationLinks links, QObject *parent = nullptr);

    [[nodiscard]] ReservationProvider *reservations() const { return m_links.reservations; }
    void setReservations(ReservationProvider *reservations);
    BRIMVALE_PAGE_LINK(CustomAuthProvider, auth, setAuth)
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)
    BRIMVALE_PAGE_LINK(Messenger, messenger, setMessenger)
    BRIMVALE_PAGE_LINK(SplashProvider, session, setSession)
    [[nodiscard]] brimvale::Clock *clock() const { return m_counterClock; }
    void setClock(brimvale::Clock *clock);

    [[nodiscard]] bool signedIn() const;
    /// A progress indicator: loading, or nothing loaded and nothing failed yet.
    [[nodiscard]] bool loading() const;
    [[nodiscard]] QString loadError() const;
    [[nodiscard]] bool showCards() const;
    /// The reload button and the filter menu: once a non-empty list was loaded.
    [[nodiscard]] bool hasControls() const;
    [[nodiscard]] QDate filterInitialDate() const;
    [[nodiscard]] QString filterInitialDateText() const { return filterInitialDate().toString(Qt::ISODate); }
    [[nodiscard]] QDate today() const;

    Q_INVOKABLE void start();
    Q_INVOKABLE void reload();
    /// Runs the failed load again.
    Q_INVOKABLE void retry() { reload(); }
    Q_INVOKABLE void filterToday();
    Q_INVOKABLE void filterDay(QDate day);
    Q_INVOKABLE void filterDate(int year, int month, int day) { filterDay(QDate(year, month, day)); }

signals:
    void changed();

private:
    ReservationLinks m_links;
    brimvale::Clock *m_counterClock = nullptr;
};

/// The details sheet and the cancel confirmation: one reservation each.
class ReservationController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant reservation READ reservation WRITE setReservation NOTIFY changed)
    Q_PROPERTY(bool openedFromList READ openedFromList WRITE setOpenedFromList NOTIFY changed)
    Q_PROPERTY(QString idText READ idText NOTIFY changed)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString phone READ phone NOTIFY changed)
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)
    Q_PROPERTY(QString guestsText READ guestsText NOTIFY changed)
    Q_PROPERTY(QString specialRequests READ specialRequests NOTIFY changed)
    Q_PROPERTY(bool isPending READ isPending NOTIFY changed)
    Q_PROPERTY(bool cancelling READ cancelling NOTIFY changed)
    /// What the sheet or dialog works with, passed down by it.
    Q_PROPERTY(brimvale::ReservationProvider *reservations READ reservations WRITE setReservations REQUIRED)
    Q_PROPERTY(brimvale::ThemeProvider *theme READ theme WRITE setTheme REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator REQUIRED)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger REQUIRED)
    Q_PROPERTY(brimvale::SplashProvider *session READ session WRITE setSession REQUIRED)
public:
    /// Nothing to work with until the sheet or dialog sets the links.
    explicit ReservationController(QObject *parent = nullptr);
    explicit ReservationController(ReservationLinks links, QObject *parent = nullptr);

    [[nodiscard]] ReservationProvider *reservations() const { return m_links.reservations; }
    void setReservations(ReservationProvider *reservations);
    [[nodiscard]] ThemeProvider *theme() const { return m_links.theme; }
    void setTheme(ThemeProvider *theme);
    BRIMVALE_PAGE_LINK(Navigator, navigator, setNavigator)
    BRIMVALE_PAGE_LINK(Messenger, messenger, setMessenger)
    BRIMVALE_PAGE_LINK(SplashProvider, session, setSession)

    [[nodiscard]] QVariant reservation() const { return QVariant::fromValue(m_reservation); }
    void setReservation(const QVariant &reservation);
    [[nodiscard]] bool openedFromList() const { return m_openedFromList; }
    void setOpenedFromList(bool fromList);

    [[nodiscard]] QString idText() const { return ReservationTexts::idText(m_reservation); }
    [[nodiscard]] QString statusLabel() const { return ReservationTexts::statusLabel(m_reservation); }
    [[nodiscard]] QColor statusColor() const;
    [[nodiscard]] QString name() const { return m_reservation.customerName; }
    [[nodiscard]] QString phone() const { return m_reservation.customerContactPhone; }
    [[nodiscard]] QString timeText() const { return ReservationTexts::timeText(m_reservation); }
    [[nodiscard]] QString guestsText() const { return QString::number(m_reservation.guestCount); }
    [[nodiscard]] QString specialRequests() const { return m_reservation.specialRequests; }
    [[nodiscard]] bool isPending() const { return ReservationTexts::isPending(m_reservation); }
    [[nodiscard]] bool cancelling() const;

    /// The sheet's cancel button: the confirmation, closing sheet and dialog afterwards.
    Q_INVOKABLE void askToCancel() const;
    /// The confirmation's "yes".
    Q_INVOKABLE void confirmCancel();

signals:
    void changed();

private:
    [[nodiscard]] QCoro::Task<void> _handleCancelConfirmation();

    ReservationLinks m_links;
    ReservationModel m_reservation;
    bool m_openedFromList = false;
};

} // namespace brimvale

Q_DECLARE_METATYPE(brimvale::ReservationModel)
