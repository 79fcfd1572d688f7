#pragma once

#include "data/model/response/base/api_response.h"
#include "helper/screen_context.h"

#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>

namespace brimvale {

class CategoryProvider;
class ConfigProvider;
class OrderProvider;
class ProductProvider;

/// The other state holders the first-run load drives (orders may be null).
struct MainLinks {
    ConfigProvider *config = nullptr;
    ProductProvider *products = nullptr;
    CategoryProvider *categories = nullptr;
    OrderProvider *orders = nullptr;
};

/// Brings the signed-in user's configuration and catalogue into memory (from
/// the local file at every start, from the back-end on the loading page) and
/// holds the dashboard's page index.
class MainProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainProvider)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(int dashboardPageIndex READ dashboardPageIndex WRITE setDashboardPageIndex NOTIFY changed)
    Q_PROPERTY(int progress READ progress NOTIFY changed)
    Q_PROPERTY(QString loadError READ loadError NOTIFY changed)
public:
    explicit MainProvider(MainLinks links, QObject *parent = nullptr);

    [[nodiscard]] bool isLoading() const { return m_isLoading; }
    [[nodiscard]] int dashboardPageIndex() const { return m_dashboardPageIndex; }
    [[nodiscard]] int progress() const { return m_progress; }
    /// Why the last load stopped before 100 %; empty otherwise.
    [[nodiscard]] QString loadError() const { return m_loadError; }
    /// What the last load that reached 100 % could not bring (options that
    /// failed to download, records that could not be stored); empty when
    /// everything arrived. The cashier is told the same through the messenger.
    [[nodiscard]] QString incompleteReason() const { return m_incomplete; }
    /// A load reached 100 % and its records are still being stored; the
    /// incomplete reason is known once this is false.
    [[nodiscard]] bool isCheckingCatalogue() const { return m_checkingCatalogue; }

    /// Starts the local reads (configuration, products, categories,
    /// attributes, variants, orders) and returns without waiting for them.
    void getAppDataFromSql();
    /// Completes once every read started by getAppDataFromSql has ended.
    [[nodiscard]] QCoro::Task<void> waitForLocalReads();
    [[nodiscard]] bool localReadsPending() const { return m_pendingLocalReads > 0; }
    /// A stored configuration, categories and products are in memory.
    [[nodiscard]] bool checkAppInstallation() const;

    /// Downloads the configuration (stored with `branch`) and the catalogue,
    /// moving the progress through 0, 25, 50, 75 and 100. When the catalogue
    /// cannot arrive (a failed fetch with nothing stored, an empty branch, or
    /// no lists after the wait limit) or a step throws, it ends below 100
    /// with loadError() saying why.
    [[nodiscard]] QCoro::Task<void> loadAndCacheData(ScreenContext context, QString branch);

    Q_INVOKABLE void setDashboardPageIndex(int index);

    /// The catalogue wait's poll interval and limit (1 s and 60 s).
    void setCatalogueWait(std::chrono::milliseconds poll, std::chrono::milliseconds limit);

signals:
    void changed();
    void localReadsEnded();

private:
    void _updateProgress(int value, const char *message);
    void _setLoading(bool value);
    void _fail(const QString &reason);
    /// Why the products and categories can no longer arrive, or empty.
    [[nodiscard]] QString _catalogueBlocker(const ResponseModel &products, const ResponseModel &categories) const;
    [[nodiscard]] QCoro::Task<void> _localRead(QCoro::Task<void> read);
    struct FailedSteps {
        int products = 0;
        int categories = 0;
        int attributes = 0;
        int variants = 0;
    };
    [[nodiscard]] QCoro::Task<void> _reportIncomplete(ScreenContext context, QStringList missing, FailedSteps before);

    MainLinks m_links;
    bool m_isLoading = false;
    int m_dashboardPageIndex = 0;
    int m_progress = 0;
    QString m_loadError;
    QString m_incomplete;
    bool m_checkingCatalogue = false;
    int m_pendingLocalReads = 0;
    QElapsedTimer m_localReadsClock; // since the reads in flight began
    std::chrono::milliseconds m_poll{1000};
    std::chrono::milliseconds m_limit{60000};
};

} // namespace brimvale
