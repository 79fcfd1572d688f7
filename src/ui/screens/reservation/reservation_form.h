#pragma once

#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "platform/clock.h"
#include "platform/online_status.h"
#include "provider/localization_provider.h"
#include "provider/reservation_provider.h"
#include "provider/splash_provider.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>

namespace brimvale {

struct ReservationModel;

/// The new-reservation form's checks, in their order.
struct ReservationChecks {
    struct Entries {
        QString name;
        QString phone;
        QString guests;
        std::optional<QDate> day;
        std::optional<QTime> hour;
    };

    /// Shown when Save is pressed before a day was chosen.
    static inline const QString kNoDay = QStringLiteral("reservation_day_required");
    /// Shown for a guest count such as "2.5" or "two".
    static inline const QString kGuestsNotWhole = QStringLiteral("guests_not_whole");

    /// The first failed check's message key, empty when every check passes.
    [[nodiscard]] static QString firstProblem(const Entries &entries, const QDateTime &now);
};

/// The hour picker: twelve whole hours on a wheel and an AM/PM choice.
class HourPicker : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList openingHoursList READ openingHoursList CONSTANT)
    Q_PROPERTY(int selectedHour READ selectedHour NOTIFY changed)
    Q_PROPERTY(bool isAM READ isAM WRITE setAM NOTIFY changed)
public:
    using QObject::QObject;

    /// "12:00", "1:00", … "11:00".
    [[nodiscard]] static QStringList openingHoursList();
    /// The wheel index of an hour (its number taken modulo 12, 0 as 12).
    [[nodiscard]] static int _getInitialIndex(int hour);

    [[nodiscard]] int selectedHour() const { return m_selectedHour; }
    [[nodiscard]] bool isAM() const { return m_isAM; }
    void setAM(bool isAM);

    /// Starts on the hour of `now` (0 shown as 12) with AM before noon.
    void openAt(const QTime &now);
    /// Starts on the current hour.
    Q_INVOKABLE void open() { openAt(QTime::currentTime()); }
    /// The wheel index to start on.
    Q_INVOKABLE int initialIndex() const { return _getInitialIndex(m_selectedHour); }
    /// The wheel came to rest on `index`; AM or PM stays as chosen.
    Q_INVOKABLE void wheelStopped(int index);
    /// Starts on `hourOfDay` (0–23), as `openAt` does.
    Q_INVOKABLE void openAtHour(int hourOfDay) { openAt(QTime(hourOfDay, 0)); }
    /// The chosen hour of the day, 0–23.
    Q_INVOKABLE int hourOfDay() const;

signals:
    void changed();

private:
    int m_selectedHour = 12;
    bool m_isAM = true;
};

/// The new-reservation form's logic: the online state, the dial code,
/// the chosen day and hour, the checks and the booking.
class ReservationFormController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
    Q_PROPERTY(QString dialCode READ dialCode WRITE setDialCode NOTIFY changed)
    Q_PROPERTY(bool hasDay READ hasDay NOTIFY changed)
    Q_PROPERTY(QString dayText READ dayText NOTIFY changed)
    Q_PROPERTY(bool hasHour READ hasHour NOTIFY changed)
    Q_PROPERTY(QString hourText READ hourText NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    /// The day picker's range and start, as "yyyy-MM-dd".
    Q_PROPERTY(QString firstDate READ firstDateText NOTIFY changed)
    Q_PROPERTY(QString lastDate READ lastDateText NOTIFY changed)
    Q_PROPERTY(QString initialDate READ initialDateText NOTIFY changed)
    /// What the form works with, passed down by the page.
    Q_PROPERTY(brimvale::OnlineStatus *onlineStatus READ onlineStatus WRITE setOnlineStatus NOTIFY linksChanged REQUIRED)
    Q_PROPERTY(brimvale::ReservationProvider *reservations READ reservations WRITE setReservations NOTIFY linksChanged
                   REQUIRED)
    Q_PROPERTY(brimvale::Navigator *navigator READ navigator WRITE setNavigator NOTIFY linksChanged REQUIRED)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger NOTIFY linksChanged REQUIRED)
    /// Wiped when the server no longer accepts the sign-in.
    Q_PROPERTY(brimvale::SplashProvider *session READ session WRITE setSession NOTIFY linksChanged REQUIRED)
    /// The app's language and country, for the hour's text.
    Q_PROPERTY(brimvale::LocalizationProvider *localization READ localization WRITE setLocalization NOTIFY linksChanged
                   REQUIRED)
    /// The counter's clock: the day picker's range starts today.
    Q_PROPERTY(brimvale::Clock *clock READ clock WRITE setClock NOTIFY linksChanged REQUIRED)
public:
    using Clock = std::function<QDateTime()>;
    struct Links {
        OnlineStatus *online = nullptr;
        ReservationProvider *reservations = nullptr;
        Messenger *messenger = nullptr;
        Navigator *navigator = nullptr;
        SplashProvider *session = nullptr;
        /// The hour reads "en_US" without it.
        LocalizationProvider *localization = nullptr;
    };

    /// Nothing to work with until the page sets the links and the clock.
    explicit ReservationFormController(QObject *parent = nullptr);
    ReservationFormController(Links links, Clock clock = {}, QObject *parent = nullptr);

    [[nodiscard]] bool online() const { return m_online; }
    [[nodiscard]] OnlineStatus *onlineStatus() const { return m_links.online; }
    void setOnlineStatus(OnlineStatus *status);
    [[nodiscard]] ReservationProvider *reservations() const { return m_links.reservations; }
    void setReservations(ReservationProvider *reservations);
    [[nodiscard]] Navigator *navigator() const { return m_links.navigator; }
    void setNavigator(Navigator *navigator);
    [[nodiscard]] Messenger *messenger() const { return m_links.messenger; }
    void setMessenger(Messenger *messenger);
    [[nodiscard]] SplashProvider *session() const { return m_links.session; }
    void setSession(SplashProvider *session);
    [[nodiscard]] LocalizationProvider *localization() const { return m_links.localization; }
    void setLocalization(LocalizationProvider *localization);
    [[nodiscard]] brimvale::Clock *clock() const { return m_counterClock; }
    void setClock(brimvale::Clock *clock);
    [[nodiscard]] QString dialCode() const { return m_dialCode; }
    void setDialCode(const QString &dialCode);
    [[nodiscard]] bool hasDay() const;
    [[nodiscard]] QString dayText() const;
    [[nodiscard]] bool hasHour() const;
    [[nodiscard]] QString hourText() const;
    [[nodiscard]] bool loading() const;
    /// The day picker's range: today to the same day five months ahead.
    [[nodiscard]] QDate firstDate() const { return now().date(); }
    [[nodiscard]] QDate lastDate() const { return now().date().addMonths(5); }
    [[nodiscard]] QDate initialDate() const;
    [[nodiscard]] QString firstDateText() const { return firstDate().toString(Qt::ISODate); }
    [[nodiscard]] QString lastDateText() const { return lastDate().toString(Qt::ISODate); }
    [[nodiscard]] QString initialDateText() const { return initialDate().toString(Qt::ISODate); }

    /// Follows the online state while the form lives; clears the chosen hour.
    Q_INVOKABLE void start();
    Q_INVOKABLE void chooseDay(QDate day);
    Q_INVOKABLE void chooseDate(int year, int month, int day) { chooseDay(QDate(year, month, day)); }
    Q_INVOKABLE void chooseHour(int hourOfDay);
    /// Checks the entries and books the table; false when a check failed.
    Q_INVOKABLE bool save(const QString &name, const QString &phone, const QString &guests, const QString &requests);

    /// The reservation the form sends for these entries (the checks passed).
    [[nodiscard]] ReservationModel buildReservation(const QString &name, const QString &phone, qint64 guests,
                                                    const QString &requests) const;

signals:
    void changed();
    void onlineChanged();
    void linksChanged();
    /// The booking was saved: the form empties its fields.
    void fieldsCleared();

private:
    [[nodiscard]] QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }
    void _followOnline();
    [[nodiscard]] QCoro::Task<void> book(ReservationModel reservation);

    Links m_links;
    Clock m_clock;
    brimvale::Clock *m_counterClock = nullptr;
    QString m_dialCode = QStringLiteral("+44");
    bool m_online = false;
};

} // namespace brimvale
