/*
 * Checks a currency sign and puts it in force through PriceConverter's static setting. No copy is
 * held here, so sign() reads it back from there; the constructor restores the kept sign and
 * choose() replaces it.
 */
#include "currency_setting.h"

#include "helper/price_converter.h"
#include "logging.h"
#include "platform/preference_store.h"

namespace brimvale {

CurrencySetting::CurrencySetting(std::shared_ptr<PreferenceStore> preferences, QObject *parent)
    : QObject(parent)
    , m_preferences(std::move(preferences)) {
    const std::optional<QString> kept = m_preferences ? m_preferences->getString(kKey) : std::nullopt;
    PriceConverter::setCurrencySign(kept && isAcceptable(*kept)
                                        ? *kept
                                        : QString::fromUtf16(PriceConverter::kDefaultCurrencySign));
}

QString CurrencySetting::sign() const { return PriceConverter::currencySign(); }

bool CurrencySetting::isAcceptable(const QString &sign) {
    if (sign.isEmpty() || sign.size() > kMaxLength)
        return false;
    // Amounts follow the sign at once: anything that could read as part of
    // the number, or a blank that splits it from its sign, is refused.
    for (const QChar c : sign)
        if (c.isDigit() || c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('+') ||
            c == QLatin1Char('.') || c == QLatin1Char(','))
            return false;
    return true;
}

bool CurrencySetting::choose(const QString &sign) {
    // Trimming comes before the check because a blank is refused: " kr " becomes "kr" and passes,
    // while "Rs." fails on its point.
    const QString chosen = sign.trimmed();
    if (!isAcceptable(chosen))
        return false;
    // Choosing the sign already in force succeeds without a write or a signal.
    if (chosen == PriceConverter::currencySign())
        return true;
    // The sign takes effect before it is written, so a failed write still returns true.
    PriceConverter::setCurrencySign(chosen);
    if (m_preferences && !m_preferences->setString(kKey, chosen))
        qCWarning(lcApp) << "the currency sign could not be kept; it holds until the program ends";
    emit changed();
    return true;
}

} // namespace brimvale
