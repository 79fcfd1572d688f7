#pragma once

#include "platform/preference_store.h"

#include <QTemporaryDir>

#include <memory>

namespace brimvale::test {

/// A preference store in a folder of its own, removed with the fixture.
struct TempPreferences {
    QTemporaryDir dir;
    [[nodiscard]] QString path() const { return dir.filePath(QStringLiteral("prefs/preferences.json")); }
    [[nodiscard]] std::shared_ptr<PreferenceStore> open() const { return std::make_shared<PreferenceStore>(path()); }
};

} // namespace brimvale::test
