/*
 * Checks a table booking, turns the wheel's twelve-hour choice into an hour of the day, and sends
 * the reservation. The chosen day and hour live in the reservation provider, not in the form, so
 * the form passes on the provider's changed() and reads them back when needed. save() runs the
 * checks, builds the reservation and starts book(), which clears the entries once the provider
 * reports success. The page sets the links first and then calls start(), which begins following
 * the online state.
 */
#include "reservation_form.h"

#include "data/model/reservation_model.h"
#include "helper/date_converter.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "navigation/messenger.h"
#include "platform/clock.h"
#include "provider/localization_provider.h"
#include "provider/reservation_provider.h"
#include "utill/detach.h"
#include "relink.h"

#include <QLocale>

namespace brimvale {

// Checks

QString ReservationChecks::firstProblem(const Entries &entries, const QDateTime &now) {
    // The order matters: the first failure is the one message the cashier sees, and later checks
    // rely on earlier ones, such as a day being present before it is read.
    if (entries.name.isEmpty())
        return QStringLiteral("name_required");
    if (entries.phone.isEmpty())
        return QStringLiteral("phone_required");
    // The length is that of the entry without the dial code: 9 or 16 characters fail, 10 to 15
    // pass.
    if (entries.phone.size() < 10 || entries.phone.size() > 15)
        return QStringLiteral("enter_valid_phone_no");
    if (entries.guests.isEmpty())
        return QStringLiteral("capacity_field_required");
    bool whole = false;
    // The conversion also fails for a number too large for 64 bits, which then gets the same
    // message as "2.5".
    const qint64 guests = entries.guests.toLongLong(&whole);
    if (!whole)
        return kGuestsNotWhole;
    // "0" and "-3" are whole numbers, so they get this far and are refused here.
    if (guests <= 0)
        return QStringLiteral("capacity_should_more_than_zero");
    if (!entries.day)
        return kNoDay;
    const QDate today = now.date();
    if (*entries.day < today)
        return QStringLiteral("selected_date_should_not_be_in_past");
    if (!entries.hour)
        return QStringLiteral("selected_reservation_time_required");
    // A later day needs no hour check. Today the hour counts from its start: at 18:20 a choice of
    // 18 means 18:00 and is refused, while 19 passes.
    if (*entries.day == today && QDateTime(*entries.day, QTime(entries.hour->hour(), 0)) < now)
        return QStringLiteral("selected_time_should_not_be_in_past");
    return {};
}

// Hour picker

QStringList HourPicker::openingHoursList() {
    QStringList hours;
    // Running from 12 to 23 puts 12 first: 12 gives "12:00", 13 gives "1:00" and 23 gives "11:00".
    for (int hour = 12; hour <= 23; ++hour)
        hours << QStringLiteral("%1:00").arg(hour % 12 == 0 ? 12 : hour % 12);
    return hours;
}

// Hour 15 becomes 3 and is found at index 3; hours 0 and 12 both become 12, at index 0. Searching
// the list keeps this right if its order changes.
int HourPicker::_getInitialIndex(int hour) {
    const int wanted = hour % 12 == 0 ? 12 : hour % 12;
    const QStringList hours = openingHoursList();
    for (int i = 0; i < hours.size(); ++i)
        if (hours[i].section(QLatin1Char(':'), 0, 0).toInt() == wanted)
            return i;
    return 0;
}

void HourPicker::setAM(bool isAM) {
    if (isAM == m_isAM)
        return;
    m_isAM = isAM;
    emit changed();
}

void HourPicker::openAt(const QTime &now) {
    // The hour and the half of the day are set together: 0 gives 12 AM, 12 gives 12 PM and 15
    // gives 3 PM.
    m_selectedHour = now.hour() % 12 == 0 ? 12 : now.hour() % 12;
    m_isAM = now.hour() < 12;
    emit changed();
}

void HourPicker::wheelStopped(int index) {
    const QStringList hours = openingHoursList();
    // An index outside the list, such as -1 for no selection, keeps the hour chosen before.
    if (index < 0 || index >= hours.size())
        return;
    // Only the hour moves: the half of the day stays what the cashier chose.
    m_selectedHour = hours[index].section(QLatin1Char(':'), 0, 0).toInt();
    emit changed();
}

// The modulo turns 12 into 0 before the half day is added: 12 AM gives 0, 12 PM gives 12 and 3 PM
// gives 15.
int HourPicker::hourOfDay() const { return m_isAM ? m_selectedHour % 12 : m_selectedHour % 12 + 12; }

// Form

ReservationFormController::ReservationFormController(QObject *parent)
    : ReservationFormController(Links{}, {}, parent) {}

ReservationFormController::ReservationFormController(Links links, Clock clock, QObject *parent)
    : QObject(parent)
    , m_clock(std::move(clock)) {
    m_links.online = links.online;
    m_links.messenger = links.messenger;
    m_links.navigator = links.navigator;
    m_links.session = links.session;
    m_links.localization = links.localization;
    // Goes through the setter because this link needs its signal connected; the ones above are
    // only stored.
    setReservations(links.reservations);
}

// Inside this class plain `Clock` is the function type, so the counter's clock needs its full
// name. The date range and the start day depend on the time, hence changed() as well.
void ReservationFormController::setClock(brimvale::Clock *clock) {
    if (m_counterClock == clock)
        return;
    m_counterClock = clock;
    m_clock = brimvale::Clock::nowOf(clock);
    emit linksChanged();
    emit changed();
}

void ReservationFormController::setOnlineStatus(OnlineStatus *status) {
    // The form follows the new state from its next start().
    if (!relink(m_links.online, status, this, [](OnlineStatus *) {}))
        return;
    emit linksChanged();
}

void ReservationFormController::setReservations(ReservationProvider *reservations) {
    // The day, hour and loading state are the provider's, so its changed() has to be passed on or
    // the page would show old values.
    if (!relink(m_links.reservations, reservations, this, [this](ReservationProvider *next) {
            connect(next, &ReservationProvider::changed, this, &ReservationFormController::changed);
        }))
        return;
    emit linksChanged();
    emit changed();
}

void ReservationFormController::setNavigator(Navigator *navigator) {
    m_links.navigator = navigator;
    emit linksChanged();
}

void ReservationFormController::setMessenger(Messenger *messenger) {
    m_links.messenger = messenger;
    emit linksChanged();
}

void ReservationFormController::setSession(SplashProvider *session) {
    m_links.session = session;
    emit linksChanged();
}

void ReservationFormController::setLocalization(LocalizationProvider *localization) {
    m_links.localization = localization;
    emit linksChanged();
    // The hour's text is written in the app's locale, so it must be read again.
    emit changed();
}

void ReservationFormController::setDialCode(const QString &dialCode) {
    if (dialCode == m_dialCode)
        return;
    m_dialCode = dialCode;
    emit changed();
}

bool ReservationFormController::hasDay() const {
    return m_links.reservations && m_links.reservations->reservationDay().has_value();
}

QString ReservationFormController::dayText() const {
    if (!m_links.reservations)
        return {};
    const auto &day = m_links.reservations->reservationDay();
    // The provider keeps a date alone; midnight only completes it for the converter.
    return day ? DateConverter::estimatedDate(QDateTime(*day, QTime(0, 0))) : QString();
}

bool ReservationFormController::hasHour() const {
    return m_links.reservations && m_links.reservations->reservationHour().has_value();
}

QString ReservationFormController::hourText() const {
    if (!m_links.reservations)
        return {};
    const auto &hour = m_links.reservations->reservationHour();
    if (!hour)
        return {};
    QLocale locale(QStringLiteral("en_US"));
    if (m_links.localization) {
        const auto &appLocale = m_links.localization->locale();
        // Joins the two codes into a name such as "de_DE", which decides between a 12-hour and a
        // 24-hour text.
        locale = QLocale(appLocale.languageCode + QLatin1Char('_') + appLocale.countryCode);
    }
    return locale.toString(*hour, QLocale::ShortFormat);
}

bool ReservationFormController::loading() const { return m_links.reservations && m_links.reservations->isLoading(); }

QDate ReservationFormController::initialDate() const {
    if (!m_links.reservations)
        return now().date();
    return m_links.reservations->reservationDay().value_or(now().date());
}

// May be called again each time the form opens: unique connections keep the slot from running
// twice per signal. An hour left from before is cleared, but a chosen day stays.
void ReservationFormController::start() {
    if (m_links.online) {
        connect(m_links.online, &OnlineStatus::onlineChanged, this, &ReservationFormController::_followOnline,
                Qt::UniqueConnection);
        connect(m_links.online, &OnlineStatus::knownChanged, this, &ReservationFormController::_followOnline,
                Qt::UniqueConnection);
        // Takes over the present state at once, since a signal sent before the connection was made
        // is missed.
        _followOnline();
    }
    if (m_links.reservations)
        m_links.reservations->clearReservationTime();
}

void ReservationFormController::chooseDay(QDate day) {
    // An impossible date, such as 30 February from chooseDate(), is dropped and the earlier choice
    // stays.
    if (day.isValid() && m_links.reservations)
        m_links.reservations->setReservationDay(day);
}

void ReservationFormController::chooseHour(int hourOfDay) {
    if (hourOfDay >= 0 && hourOfDay < 24 && m_links.reservations)
        m_links.reservations->setReservationTime(QTime(hourOfDay, 0));
}

// Reads the day and hour from the provider, so the reservations link must be set; save() makes
// sure of that before calling.
ReservationModel ReservationFormController::buildReservation(const QString &name, const QString &phone,
                                                             qint64 guests, const QString &requests) const {
    ReservationModel reservation;
    reservation.customerName = name;
    // Spaces around the number are cut so that it follows the dial code directly: "+44" and "
    // 0123456789" give "+440123456789".
    reservation.customerContactPhone = m_dialCode + phone.trimmed();
    const QDate day = m_links.reservations->reservationDay().value_or(QDate());
    const QTime hour = m_links.reservations->reservationHour().value_or(QTime(0, 0));
    // Minutes are dropped, as in the past-time check, so the time sent is the one that was
    // checked.
    reservation.reservationTime = QDateTime(day, QTime(hour.hour(), 0));
    reservation.guestCount = guests;
    reservation.specialRequests = requests;
    reservation.posUser = true;
    return reservation;
}

bool ReservationFormController::save(const QString &name, const QString &phone, const QString &guests,
                                     const QString &requests) {
    if (!m_links.reservations)
        return false;
    const ReservationChecks::Entries entries{name, phone, guests, m_links.reservations->reservationDay(),
                                             m_links.reservations->reservationHour()};
    const QString problem = ReservationChecks::firstProblem(entries, now());
    if (!problem.isEmpty()) {
        if (m_links.messenger)
            m_links.messenger->showCustomSnackBar(getTranslated(problem), true);
        return false;
    }
    // The checks have already shown that this text is a whole number above zero.
    const qint64 count = guests.toLongLong();
    m_links.reservations->setCapacity(count);
    ReservationModel reservation = buildReservation(name, phone, count, requests);
    // Never the customer's name, phone or requests: the log is no place for them.
    qCDebug(lcUi) << "booking a table for" << count << "on" << reservation.reservationTime;
    detach(book(std::move(reservation)), "a new reservation");
    // True means that the booking has started, not that it succeeded; success is announced by
    // fieldsCleared().
    return true;
}

// The reservation is taken by value so that it lives in the coroutine while save() has long
// returned.
QCoro::Task<void> ReservationFormController::book(ReservationModel reservation) {
    QPointer<ReservationFormController> self(this);
    ReservationProvider *reservations = m_links.reservations;
    const ScreenContext context{m_links.navigator, m_links.messenger, m_links.session};
    const ResponseModel result = co_await reservations->addNewReservation(context, std::move(reservation));
    // After a failure nothing is cleared, so the cashier can correct the entries and save again.
    if (!self || !result.isSuccess)
        co_return;
    emit fieldsCleared();
    reservations->clearReservationDay();
    reservations->clearReservationTime();
    if (m_links.messenger)
        m_links.messenger->showCustomSnackBar(getTranslated(QStringLiteral("reservation_added_success")), false);
}

void ReservationFormController::_followOnline() {
    // Offline until the first connectivity answer is in.
    const bool online = m_links.online && m_links.online->known() && m_links.online->online();
    // Two signals lead here, so the page is told only when the combined answer differs from the
    // last one.
    if (online != m_online) {
        m_online = online;
        emit onlineChanged();
    }
}

} // namespace brimvale
