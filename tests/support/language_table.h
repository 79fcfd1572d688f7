#pragma once

#include "localization/app_localization.h"
#include "utill/block_on.h"

#include <memory>

namespace brimvale::test {

/// Makes the packaged table of `languageCode` the app's texts, as the app
/// root does at its start.
inline void installLanguage(const QString &languageCode = QStringLiteral("en")) {
    AppLocalization::setAssetFolder(QStringLiteral(":/assets/language"));
    auto table = std::make_shared<AppLocalization>(AppLocalization::Locale{languageCode, QString()});
    blockOn(table->load());
    AppLocalization::install(std::move(table));
}

} // namespace brimvale::test
