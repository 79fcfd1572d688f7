#pragma once

#include "data/model/config_model.h"
#include "data/model/response/base/api_response.h"
#include "helper/screen_context.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace brimvale {

class ConfigRepo;
class DatabaseHelper;

/// The branch configuration: the general copy fetched at every start (kept in
/// memory only, with the demonstration credentials) and the stored copy (in
/// the local database, with the signed-in user's branch name).
class ConfigProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigProvider)
    Q_PROPERTY(QString branchName READ branchName NOTIFY changed)
    Q_PROPERTY(QString posTestEmail READ posTestEmail NOTIFY changed)
    Q_PROPERTY(QString posTestPassword READ posTestPassword NOTIFY changed)
public:
    ConfigProvider(std::shared_ptr<ConfigRepo> repo, DatabaseHelper &database, QObject *parent = nullptr);

    [[nodiscard]] const std::optional<ConfigModel> &configModel() const { return m_configModel; }
    [[nodiscard]] const std::optional<ConfigModel> &generalConfigModel() const { return m_generalConfigModel; }
    [[nodiscard]] QString branchName() const;
    [[nodiscard]] QString posTestEmail() const;
    [[nodiscard]] QString posTestPassword() const;

    /// Fetches the configuration, stores it with `branch` as its branch name
    /// and reads the stored copy back. Throws when the answer is unreadable
    /// or the database write fails; nothing is stored then.
    [[nodiscard]] QCoro::Task<ResponseModel> getConfigInfo(ScreenContext context, QString branch);
    /// Fetches the configuration into memory only.
    [[nodiscard]] QCoro::Task<ResponseModel> getConfigInfoGeneral();
    [[nodiscard]] QCoro::Task<void> saveConfigToDatabase(ConfigModel model);
    [[nodiscard]] QCoro::Task<void> getConfigFromDatabase();

signals:
    void changed();
    /// A configuration answer arrived and what it offers for uploads is kept.
    void uploadCapabilityRead();

private:
    QCoro::Task<void> rememberUploadCapability(nlohmann::ordered_json config);

    std::shared_ptr<ConfigRepo> m_repo;
    DatabaseHelper &m_database;
    std::optional<ConfigModel> m_configModel;
    std::optional<ConfigModel> m_generalConfigModel;
};

} // namespace brimvale
