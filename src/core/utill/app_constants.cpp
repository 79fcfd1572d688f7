#include "app_constants.h"

namespace brimvale {

const QList<LanguageModel> &AppConstants::languages() {
    static const QList<LanguageModel> list{{QStringLiteral("en"), QStringLiteral("US")}};
    return list;
}

} // namespace brimvale
