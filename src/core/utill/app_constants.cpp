/*
 * Holds the offered languages in one function-local list, built on the first call; callers get a
 * reference to that same list, which lasts until the process ends.
 */
#include "app_constants.h"

namespace brimvale {

const QList<LanguageModel> &AppConstants::languages() {
    static const QList<LanguageModel> list{
        {QStringLiteral("en"), QStringLiteral("US"), QStringLiteral("English")},
        {QStringLiteral("de"), QStringLiteral("DE"), QStringLiteral("Deutsch")},
        {QStringLiteral("fr"), QStringLiteral("FR"), QStringLiteral("Français")},
        {QStringLiteral("es"), QStringLiteral("ES"), QStringLiteral("Español")},
    };
    return list;
}

} // namespace brimvale
