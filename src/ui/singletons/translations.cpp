/*
 * Looks up page texts in the active language table and changes that table on request. A change
 * runs as a detached coroutine that awaits the app root, then either signals the pages or shows a
 * snack bar. Lookup failures are logged, not thrown into QML.
 */
#include "translations.h"

#include "app_root.h"
#include "engine_root.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "utill/app_constants.h"
#include "utill/detach.h"

#include <QLocale>
#include <QPointer>
#include <QVariantMap>

namespace brimvale::ui {

namespace {

// Code and guard are held by value because the coroutine outlives the call that starts it; `root`
// must outlive the wait.
QCoro::Task<void> switchLanguage(AppRoot *root, QPointer<Translations> texts, QString code) {
    bool chosen = false;
    try {
        chosen = co_await root->chooseLanguage(code);
    } catch (const LocalizationError &e) {
        qCCritical(lcUi) << e.what();
    }
    // The singleton may have been destroyed during the wait.
    if (!texts)
        co_return;
    if (chosen)
        emit texts->reloaded();
    else
        root->messenger().showCustomSnackBar(texts->get(QStringLiteral("language_not_changed")), true);
}

} // namespace

QString Translations::get(const QString &key) const {
    try {
        return getTranslated(key);
    } catch (const LocalizationError &e) {
        qCCritical(lcUi) << e.what();
        return {};
    }
}

QString Translations::languageCode() const {
    const AppLocalization *active = AppLocalization::of();
    return active ? active->locale().languageCode : QString();
}

QString Translations::localeName() const {
    const QString code = languageCode();
    // On a British system "en" gives "en_GB"; "de" gives "de_DE" on any system.
    if (code.isEmpty() || code == QLatin1String("en"))
        return QLocale().name();
    return QLocale(code).name();
}

QVariantList Translations::languages() const {
    QVariantList list;
    for (const auto &language : AppConstants::languages())
        list.append(QVariantMap{{QStringLiteral("code"), language.languageCode},
                                {QStringLiteral("name"), language.name}});
    return list;
}

void Translations::choose(const QString &code) {
    // Picking the active language again must not remake the pages.
    if (code == languageCode())
        return;
    detach(switchLanguage(&rootOf(qmlEngine(this)), QPointer<Translations>(this), code), "the language change");
}

} // namespace brimvale::ui
