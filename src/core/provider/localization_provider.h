#pragma once

#include "localization/app_localization.h"

#include <QObject>

#include <memory>

namespace brimvale {

class PreferenceStore;

/// The current locale, kept in "language_code" and "country_code": read at
/// start, changed by choosing an offered language.
class LocalizationProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocalizationProvider)
    Q_PROPERTY(QString languageCode READ languageCode NOTIFY changed)
    Q_PROPERTY(QString countryCode READ countryCode NOTIFY changed)
public:
    explicit LocalizationProvider(std::shared_ptr<PreferenceStore> preferences, QObject *parent = nullptr);

    [[nodiscard]] const AppLocalization::Locale &locale() const { return m_locale; }
    [[nodiscard]] QString languageCode() const { return m_locale.languageCode; }
    [[nodiscard]] QString countryCode() const { return m_locale.countryCode; }

    /// Makes the offered language `languageCode` the stored one; the stored
    /// country stays. False for a language not offered or a choice the
    /// preference store could not keep.
    bool choose(const QString &languageCode);

signals:
    void changed();

private:
    void _loadCurrentLanguage();

    std::shared_ptr<PreferenceStore> m_preferences;
    AppLocalization::Locale m_locale{QStringLiteral("en"), QStringLiteral("US")};
};

} // namespace brimvale
