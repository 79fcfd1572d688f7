#pragma once

#include "platform/data_folder.h"

#include "app_root.h"
#include "di_container.h"
#include "localization/app_localization.h"
#include "platform/box_store.h"
#include "platform/clock.h"
#include "platform/preference_store.h"
#include "utill/app_constants.h"
#include "utill/block_on.h"

#include <QStandardPaths>
#include <QTemporaryDir>

#include <memory>

namespace brimvale::test {

/// The registry filled by init() on a preference store of its own, and the
/// app root mounted above it with its texts loaded, and the box store in the
/// data folder: what main() sets up before the window.
class MountedRoot {
public:
    /// `folder` holds the preference file and the data folder; a fresh
    /// temporary one when empty (a restart passes the same folder again).
    /// `clock`, when given, is the counter's clock from the start.
    explicit MountedRoot(const QString &folder = {}, std::shared_ptr<Clock> clock = nullptr) {
        QStandardPaths::setTestModeEnabled(true);
        const QString path = folder.isEmpty() ? m_dir.path() : folder;
        PreferenceStore::setDefaultFilePath(path + QStringLiteral("/preferences.json"));
        DataFolder::setPath(path);
        sl().reset();
        BoxStore::reset();
        blockOn(BoxStore::init(path));
        (void)blockOn(BoxStore::openBox(QString::fromLatin1(AppConstants::kBoxName)));
        blockOn(init());
        if (clock)
            sl().setInstance<Clock>(std::move(clock));
        m_root = std::make_unique<AppRoot>(sl());
        blockOn(m_root->loadTranslations());
    }
    ~MountedRoot() {
        m_root.reset();
        AppLocalization::install(nullptr);
        sl().reset();
        BoxStore::reset();
    }

    [[nodiscard]] AppRoot &root() { return *m_root; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppRoot> m_root;
};

} // namespace brimvale::test
