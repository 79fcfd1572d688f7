/*
 * Backs the reservation list, its cards, the details sheet and the cancel confirmation, fed by a
 * linked ReservationProvider. Setters for links whose signals matter go through relink, so
 * connecting happens in one place per link. When the provider reports a change, the list model
 * brings its own rows up to date, while the controllers just emit changed and work their values
 * out again when read. Cards open the sheet or the dialog through the navigator, passing the
 * reservation along as an argument. A confirmed cancellation runs through the provider, closes
 * what was opened and then loads the list again.
 */
#include "reservation_list.h"

#include "data/helper/helpers.h"
#include "helper/date_converter.h"
#include "helper/screen_context.h"
#include "localization/app_localization.h"
#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "platform/clock.h"
#include "provider/custom_auth_provider.h"
#include "provider/reservation_provider.h"
#include "provider/theme_provider.h"
#include "relink.h"
#include "utill/detach.h"

namespace brimvale {

namespace {

// Serves both to open the sheet and to recognise it as the top route after a cancellation, so both
// uses must keep the same name.
const QString kSheet = QStringLiteral("ReservationDetailsBottomSheet");
const QString kDialog = QStringLiteral("CancelReservationConfirmationDialog");

// The keys match the reservation and openedFromList properties of ReservationController. The flag
// decides later whether the details sheet is closed together with the dialog.
QVariantMap dialogArguments(const ReservationModel &reservation, bool fromList) {
    return {{QStringLiteral("reservation"), QVariant::fromValue(reservation)},
            {QStringLiteral("openedFromList"), fromList}};
}

// The members are filled by position, so the order navigator, messenger, session has to follow the
// declaration of ScreenContext.
ScreenContext contextOf(const ReservationLinks &links) {
    return ScreenContext{links.navigator, links.messenger, links.session};
}

} // namespace

// Texts

QString ReservationTexts::idText(const ReservationModel &reservation) {
    // An id of 42 gives "#42"; a reservation without an id gives an empty text.
    return reservation.id ? QStringLiteral("#%1").arg(*reservation.id) : QString();
}

QString ReservationTexts::statusLabel(const ReservationModel &reservation) {
    // A reservation the server sent without a status is shown as such; a
    // status the language table does not know is shown as the server wrote it.
    if (!reservation.status)
        return getTranslated(QStringLiteral("status_unknown"));
    // The status becomes part of the key: "pending" looks up "reservation_status_pending". An
    // empty translation is the sign that the table lacks the status.
    const QString known = getTranslated(QStringLiteral("reservation_status_%1").arg(*reservation.status));
    return known.isEmpty() ? Helpers::formatTextStatus(*reservation.status) : known;
}

QColor ReservationTexts::statusColor(const ReservationModel &reservation, bool darkTheme) {
    // A missing status is passed on as an empty string, so the helper picks the colour for that
    // case too.
    return Helpers::statusColor(darkTheme, reservation.status.value_or(QString()));
}

QString ReservationTexts::timeText(const ReservationModel &reservation) {
    return DateConverter::formatDateTimeCustom(reservation.reservationTime);
}

bool ReservationTexts::isPending(const ReservationModel &reservation) {
    // The comparison is exact and case-sensitive, and a reservation without a status does not
    // count as pending.
    return reservation.status == QLatin1String("pending");
}

// List model

ReservationListModel::ReservationListModel(QObject *parent)
    : ReservationListModel(ReservationLinks{}, parent) {}

// The provider and the theme go through their setters, because storing the pointers directly would
// leave their changed signals unconnected. Setting the reservations last fills the rows once the
// other links are in place.
ReservationListModel::ReservationListModel(ReservationLinks links, QObject *parent)
    : SnapshotListModel(parent) {
    m_links.navigator = links.navigator;
    m_links.messenger = links.messenger;
    setTheme(links.theme);
    setReservations(links.reservations);
}

void ReservationListModel::setReservations(ReservationProvider *reservations) {
    relink(m_links.reservations, reservations, this, [this](ReservationProvider *next) {
        connect(next, &ReservationProvider::changed, this, &ReservationListModel::sync);
    });
    // Runs outside the relink callback so that a null provider also takes effect: shown() then
    // returns null and the rows become empty.
    sync();
}

// Of the roles, just the status colour depends on the theme, so a theme change refreshes that role
// and leaves the rows alone. An empty model is skipped because it has no first and last index to
// report.
void ReservationListModel::setTheme(ThemeProvider *theme) {
    relink(m_links.theme, theme, this, [this](ThemeProvider *next) {
        connect(next, &ThemeProvider::changed, this, [this] {
            if (!m_rows.empty())
                emit dataChanged(index(0), index(int(m_rows.size()) - 1), {StatusColorRole});
        });
    });
}

// Returns a pointer into the provider's own data, or null while there is no provider or no loaded
// list. With a filter day set, an empty filtered list is returned as it is, so a day without
// reservations shows no cards rather than all of them.
const std::vector<ReservationModel> *ReservationListModel::shown() const {
    if (!m_links.reservations)
        return nullptr;
    const auto &all = m_links.reservations->reservationList();
    if (!all)
        return nullptr;
    return m_links.reservations->selectedFilterDate() ? &m_links.reservations->filteredReservationList() : &*all;
}

void ReservationListModel::sync() {
    const auto *list = shown();
    // The conditional yields a value, so syncRows gets a copy and not a reference into the
    // provider. Rows are keyed by id, with -1 standing in for a missing one.
    syncRows(m_rows, list ? *list : std::vector<ReservationModel>{},
             [](const ReservationModel &reservation) { return reservation.id.value_or(-1); });
}

// The row comes from QML, so one out of range is ignored, as is a tap while no navigator is set.
// The sheet receives a copy of the reservation and does not follow later changes of the row.
void ReservationListModel::openDetails(int row) const {
    if (row >= 0 && size_t(row) < m_rows.size() && m_links.navigator)
        m_links.navigator->showBottomSheet(
            kSheet, {{QStringLiteral("reservation"), QVariant::fromValue(m_rows[size_t(row)])}});
}

void ReservationListModel::cancel(int row) const {
    if (row >= 0 && size_t(row) < m_rows.size() && m_links.navigator)
        m_links.navigator->showDialog(kDialog, dialogArguments(m_rows[size_t(row)], true));
}

// A flat list: a valid parent is a card, and cards have no children.
int ReservationListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

QVariant ReservationListModel::data(const QModelIndex &index, int role) const {
    // Rejects an invalid index, a row beyond the current count and an index of another model,
    // which is what lets the row be used on m_rows directly.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const ReservationModel &reservation = m_rows[size_t(index.row())];
    switch (role) {
    case IdTextRole: return ReservationTexts::idText(reservation);
    case StatusLabelRole: return ReservationTexts::statusLabel(reservation);
    case StatusColorRole:
        return ReservationTexts::statusColor(reservation, m_links.theme && m_links.theme->darkTheme());
    case NameRole: return reservation.customerName;
    case TimeTextRole: return ReservationTexts::timeText(reservation);
    case PendingRole: return ReservationTexts::isPending(reservation);
    default: return {};
    }
}

QHash<int, QByteArray> ReservationListModel::roleNames() const {
    // QML delegates reach the roles by these names, so renaming one here means renaming it there.
    return {{IdTextRole, "idText"},     {StatusLabelRole, "statusLabel"}, {StatusColorRole, "statusColor"},
            {NameRole, "customerName"}, {TimeTextRole, "timeText"},       {PendingRole, "isPending"}};
}

// List page

ReservationListController::ReservationListController(QObject *parent)
    : ReservationListController(ReservationLinks{}, parent) {}

ReservationListController::ReservationListController(ReservationLinks links, QObject *parent)
    : QObject(parent) {
    // The provider is taken out before the links are stored. Otherwise relink would find the same
    // pointer as old and new, and could not tell that the changed signal still has to be
    // connected.
    ReservationProvider *reservations = links.reservations;
    links.reservations = nullptr;
    m_links = std::move(links);
    setReservations(reservations);
}

void ReservationListController::setReservations(ReservationProvider *reservations) {
    if (relink(m_links.reservations, reservations, this, [this](ReservationProvider *next) {
            connect(next, &ReservationProvider::changed, this, &ReservationListController::changed);
        }))
        emit changed();
}

// Without an auth provider the page counts as signed in.
bool ReservationListController::signedIn() const { return !m_links.auth || m_links.auth->isLoggedIn(); }

bool ReservationListController::loading() const {
    if (!m_links.reservations)
        return true;
    // The second part covers the time before the first load has started: no list and no error yet
    // still means loading.
    return m_links.reservations->isListLoading() ||
           (!m_links.reservations->reservationList() && m_links.reservations->listError().isEmpty());
}

QString ReservationListController::loadError() const {
    // loading() is true without a provider, so the pointer is used just when it is set.
    return loading() ? QString() : m_links.reservations->listError();
}

bool ReservationListController::showCards() const {
    if (loading() || !loadError().isEmpty())
        return false;
    // The list is present here: not loading and no error together leave a loaded list as the one
    // remaining case.
    const auto &all = *m_links.reservations->reservationList();
    return !all.empty() &&
           (!m_links.reservations->selectedFilterDate() || !m_links.reservations->filteredReservationList().empty());
}

bool ReservationListController::hasControls() const {
    if (!m_links.reservations)
        return false;
    // Looks at the full list and not the filtered one, so the filter menu stays available on a day
    // without reservations.
    const auto &all = m_links.reservations->reservationList();
    return all && !all->empty();
}

QDate ReservationListController::filterInitialDate() const {
    if (!m_links.reservations)
        return today();
    return m_links.reservations->selectedFilterDate().value_or(today());
}

// Does nothing when signed out. Otherwise the provider link must already be set. The filter day is
// cleared first, so opening the page starts with all reservations.
void ReservationListController::start() {
    if (!signedIn())
        return;
    m_links.reservations->clearSelectFilterDate();
    detach(m_links.reservations->getAllReservations(contextOf(m_links)), "the reservations");
}

void ReservationListController::reload() {
    m_links.reservations->clearSelectFilterDate();
    detach(m_links.reservations->getAllReservations(contextOf(m_links)), "the reservations");
}

// Replaces the source of today() and emits changed because filterInitialDate may depend on it.
// Passing null while no clock was set returns early and keeps a today function given through the
// links.
void ReservationListController::setClock(brimvale::Clock *clock) {
    if (m_counterClock == clock)
        return;
    m_counterClock = clock;
    m_links.today = brimvale::Clock::todayOf(clock);
    emit changed();
}

void ReservationListController::filterToday() { filterDay(today()); }

QDate ReservationListController::today() const { return m_links.today ? m_links.today() : QDate::currentDate(); }

// An impossible date is ignored: filterDate(2023, 2, 30) builds an invalid QDate and stops here.
void ReservationListController::filterDay(QDate day) {
    if (!day.isValid())
        return;
    // The day has to be stored first, since the call after it takes no argument and has no other
    // way to learn the day from here.
    m_links.reservations->setSelectFilterDate(day);
    m_links.reservations->getFilterDateReservation();
}

// One reservation

ReservationController::ReservationController(QObject *parent)
    : ReservationController(ReservationLinks{}, parent) {}

ReservationController::ReservationController(ReservationLinks links, QObject *parent)
    : QObject(parent) {
    // Both links with a changed signal are held back and set through their setters, for the same
    // reason as in the list controller.
    ReservationProvider *reservations = links.reservations;
    ThemeProvider *theme = links.theme;
    links.reservations = nullptr;
    links.theme = nullptr;
    m_links = std::move(links);
    setReservations(reservations);
    setTheme(theme);
}

void ReservationController::setReservations(ReservationProvider *reservations) {
    if (relink(m_links.reservations, reservations, this, [this](ReservationProvider *next) {
            connect(next, &ReservationProvider::changed, this, &ReservationController::changed);
        }))
        emit changed();
}

void ReservationController::setTheme(ThemeProvider *theme) {
    if (relink(m_links.theme, theme, this, [this](ThemeProvider *next) {
            connect(next, &ThemeProvider::changed, this, &ReservationController::changed);
        }))
        emit changed();
}

void ReservationController::setReservation(const QVariant &reservation) {
    // A variant that holds no reservation and cannot be converted to one yields a
    // default-constructed model, not an error.
    m_reservation = reservation.value<ReservationModel>();
    emit changed();
}

void ReservationController::setOpenedFromList(bool fromList) {
    m_openedFromList = fromList;
    emit changed();
}

QColor ReservationController::statusColor() const {
    return ReservationTexts::statusColor(m_reservation, m_links.theme && m_links.theme->darkTheme());
}

bool ReservationController::cancelling() const {
    // The flag belongs to the provider and not to this reservation, so controllers sharing a
    // provider all report a running cancellation.
    return m_links.reservations && m_links.reservations->isCancelLoading();
}

void ReservationController::askToCancel() const {
    // Passes false because the request comes from the sheet, which should close along with the
    // dialog.
    if (m_links.navigator)
        m_links.navigator->showDialog(kDialog, dialogArguments(m_reservation, false));
}

void ReservationController::confirmCancel() {
    // The coroutine dereferences the id and the provider without checking them again, so both are
    // checked here. A second "yes" during a running cancellation is dropped.
    if (!m_reservation.id || !m_links.reservations || m_links.reservations->isCancelLoading())
        return;
    detach(_handleCancelConfirmation(), "cancelling a reservation");
}

QCoro::Task<void> ReservationController::_handleCancelConfirmation() {
    // Everything the rest needs is copied: closing the dialog destroys this controller.
    const ReservationLinks links = m_links;
    const bool fromList = m_openedFromList;
    const ScreenContext context = contextOf(links);
    // The id is read before the coroutine suspends. After this point just the local copies may be
    // used, never a member.
    const ResponseModel result = co_await links.reservations->cancelReservation(context, *m_reservation.id);
    if (!result.isSuccess)
        co_return; // the dialog shows its buttons again; the error was told
    // _onReservationCanceled
    if (links.navigator) {
        // The first pop closes the dialog. Coming from the sheet, the sheet is now on top and is
        // closed too; the route check keeps a different page from being popped in its place.
        links.navigator->pop();
        if (!fromList && links.navigator->topRoute() == kSheet)
            links.navigator->pop();
    }
    // The list is loaded again before the message appears. Its result is ignored, because a failed
    // reload does not undo the cancellation. Unlike reload(), this does not clear the filter day.
    const ResponseModel reloaded = co_await links.reservations->getAllReservations(context);
    Q_UNUSED(reloaded);
    if (links.messenger)
        links.messenger->showCustomSnackBar(getTranslated(QStringLiteral("reservation_cancel_success")), false);
}

} // namespace brimvale
