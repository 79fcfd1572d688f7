#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QLocale>
#include <QString>

#include <memory>
#include <stdexcept>

namespace brimvale {

/// A language file that is missing or not a JSON object.
class LocalizationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The translation table of one locale, read from "assets/language/<code>.json".
class AppLocalization final {
public:
    /// A locale as the app keeps it: language code and country code.
    struct Locale {
        QString languageCode;
        QString countryCode;
        friend bool operator==(const Locale &, const Locale &) = default;
    };

    explicit AppLocalization(Locale locale) : m_locale(std::move(locale)) {}

    [[nodiscard]] const Locale &locale() const { return m_locale; }
    /// Fills the table from the packaged language file of the locale.
    /// Throws LocalizationError when the file is missing or malformed.
    [[nodiscard]] QCoro::Task<void> load();
    /// The text under `key`, or an empty text when the table has none.
    [[nodiscard]] QString translate(const QString &key) const { return m_table.value(key); }
    [[nodiscard]] qsizetype size() const { return m_table.size(); }

    /// The folder the language files are read from (default ":/assets/language").
    static void setAssetFolder(const QString &folder);
    [[nodiscard]] static QString assetFolder();

    /// The active table, installed by the app root; null before that.
    [[nodiscard]] static const AppLocalization *of();
    static void install(std::shared_ptr<const AppLocalization> localization);

    /// The app's translation delegate.
    struct Delegate {
        [[nodiscard]] static bool isSupported(const Locale &locale);
        [[nodiscard]] static QCoro::Task<std::shared_ptr<AppLocalization>> load(Locale locale);
        [[nodiscard]] static bool shouldReload() { return false; }
        /// The supported locale a requested one resolves to: itself when its
        /// language is offered, else the first offered locale.
        [[nodiscard]] static Locale resolve(const Locale &requested);
    };

private:
    Locale m_locale;
    QHash<QString, QString> m_table;
};

/// The table of a language file's bytes: every member of its JSON object,
/// texts as they are and other values as their JSON text. `name` is the file,
/// for the messages. Throws LocalizationError when the bytes are not JSON or
/// do not hold an object.
[[nodiscard]] QHash<QString, QString> parseLanguageFile(const QByteArray &bytes, const QString &name);

/// The text of a translation key in the active table. Throws
/// LocalizationError when no table is installed.
[[nodiscard]] QString getTranslated(const QString &key);

/// The text of a translation key in the active table, or `fallback` (the
/// English text) before a table is installed: for the messages of the
/// network and certificate layers, which also run in tools and tests that
/// load no table.
[[nodiscard]] QString getTranslatedOr(const QString &key, const QString &fallback);

} // namespace brimvale
