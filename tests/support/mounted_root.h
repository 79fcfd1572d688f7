#pragma once

#include "language_table.h"

#include "app_root.h"
#include "localization/app_localization.h"
#include "platform/clock.h"
#include "platform/preference_store.h"
#include "provider/cart_keeper.h"
#include "provider/order_uploader.h"
#include "service_locator.h"
#include "startup/startup.h"
#include "utill/block_on.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace brimvale::test {

/// How a test starts the client.
struct MountOptions {
    /// The data folder (and the preference file, unless `preferencesFile` is
    /// given); a fresh temporary one when empty. A restart passes the same
    /// folder again.
    QString folder;
    QString preferencesFile;
    /// Puts fakes in the registry (ServiceLocator::setInstance) after it is
    /// filled and before anything is looked up.
    std::function<void(ServiceLocator &)> fakes;
    /// Loads the texts of the preferred language, as main() does.
    bool loadTexts = true;
};

/// The client started as main() starts it (the same start-up steps fill the
/// registry, decide the data folder and open the box store), with the app
/// root mounted above it: everything but the window.
class MountedRoot {
public:
    explicit MountedRoot(MountOptions options) {
        QStandardPaths::setTestModeEnabled(true);
        const QString path = options.folder.isEmpty() ? m_dir.path() : options.folder;
        PreferenceStore::setDefaultFilePath(options.preferencesFile.isEmpty()
                                                ? path + QStringLiteral("/preferences.json")
                                                : options.preferencesFile);
        releaseStartupSteps(); // whatever an earlier case of this process left
        blockOn(runStartupSteps(StartupOptions{path, {}}));
        if (options.fakes)
            options.fakes(sl());
        m_root = std::make_unique<AppRoot>(sl());
        if (const AppLocalization *before = AppLocalization::of())
            m_textsBefore = before->locale().languageCode;
        if (options.loadTexts) {
            blockOn(m_root->loadTranslations());
            m_loadedTexts = true;
        }
    }
    /// `clock`, when given, is the counter's clock from the start.
    explicit MountedRoot(const QString &folder = {}, std::shared_ptr<Clock> clock = nullptr)
        : MountedRoot(MountOptions{folder, {}, [clock](ServiceLocator &locator) {
                                       if (clock)
                                           locator.setInstance<Clock>(clock);
                                   }}) {}
    ~MountedRoot() {
        // An upload under way is let end (a few seconds at most), so no
        // operation is left half-way when the root goes.
        if (const OrderUploader *uploader = m_root ? m_root->madeUploader() : nullptr) {
            QDeadlineTimer deadline(10000);
            while (!uploader->isIdle() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // So does a save of the cart.
        if (const CartKeeper *keeper = m_root ? m_root->madeCartKeeper() : nullptr) {
            QDeadlineTimer deadline(10000);
            while (!keeper->isIdle() && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        m_root.reset();
        // The texts a test installed before this root go back in place.
        if (m_loadedTexts && m_textsBefore.isEmpty())
            AppLocalization::install(nullptr);
        else if (m_loadedTexts)
            installLanguage(m_textsBefore);
        releaseStartupSteps();
    }
    MountedRoot(const MountedRoot &) = delete;
    MountedRoot &operator=(const MountedRoot &) = delete;

    [[nodiscard]] AppRoot &root() { return *m_root; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<AppRoot> m_root;
    bool m_loadedTexts = false;
    QString m_textsBefore;
};

} // namespace brimvale::test
