/*
 * Fetches the configuration and keeps it in two separate members. getConfigInfo parses the answer,
 * hands its body to the upload ledger, saves a reduced copy and reads that back into
 * m_configModel; getConfigInfoGeneral puts the parsed answer straight into m_generalConfigModel.
 * Both pass through rememberUploadCapability. The object can be destroyed while a coroutine is
 * suspended, so those that touch members after an await hold a QPointer and test it first.
 */
#include "config_provider.h"

#include "data/repository/config_repo.h"
#include "helper/api_checker.h"
#include "logging.h"
#include "sql/database_helper.h"
#include "sql/upload_ledger.h"

#include <QPointer>

namespace brimvale {

ConfigProvider::ConfigProvider(std::shared_ptr<ConfigRepo> repo, DatabaseHelper &database, QObject *parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_database(database) {}

QString ConfigProvider::branchName() const {
    return m_configModel ? m_configModel->branchName.value_or(QString()) : QString();
}

QString ConfigProvider::posTestEmail() const {
    return m_generalConfigModel ? m_generalConfigModel->posTestEmail.value_or(QString()) : QString();
}

QString ConfigProvider::posTestPassword() const {
    return m_generalConfigModel ? m_generalConfigModel->posTestPassword.value_or(QString()) : QString();
}

QCoro::Task<ResponseModel> ConfigProvider::getConfigInfo(ScreenContext context, QString branch) {
    emit changed();
    ResponseModel result;
    QPointer<ConfigProvider> self(this);
    const ApiResponse response = co_await m_repo->getConfigInfo();
    if (!self)
        co_return result;
    if (response.isOk()) {
        const ConfigModel fetched = ConfigModel::fromJson(response.response->body);
        // This comes before the save, but a ledger write that fails is caught inside the call, so
        // it does not keep the configuration from being stored.
        co_await rememberUploadCapability(response.response->body);
        if (!self)
            co_return result;
        ConfigModel stored;
        // Only the fields copied here reach the database; posTestEmail and posTestPassword are
        // left out, so the credentials stay in the general copy.
        stored.appVersion = fetched.appVersion;
        stored.hasUpdate = fetched.hasUpdate;
        stored.subscriptionDone = fetched.subscriptionDone;
        stored.baseUrls = fetched.baseUrls;
        stored.branchName = branch; // the user's branch, whatever the answer named
        co_await saveConfigToDatabase(std::move(stored));
        if (!self)
            co_return result;
        co_await getConfigFromDatabase();
        if (!self)
            co_return result;
        result.isSuccess = true;
    } else {
        co_await ApiChecker::checkApi(context, response);
        if (!self)
            co_return result;
    }
    emit changed();
    co_return result;
}

QCoro::Task<ResponseModel> ConfigProvider::getConfigInfoGeneral() {
    ResponseModel result;
    QPointer<ConfigProvider> self(this);
    const ApiResponse response = co_await m_repo->getConfigInfo();
    if (!self)
        co_return result;
    if (response.isOk()) {
        // Unlike getConfigInfo, an unreadable answer does not throw out of this method: it is
        // logged and isSuccess stays false. The assignment happens after parsing, so a general
        // model read earlier survives the failure.
        try {
            m_generalConfigModel = ConfigModel::fromJson(response.response->body);
            result.isSuccess = true;
        } catch (const std::exception &e) {
            qCWarning(lcNet) << "configuration unreadable:" << e.what();
        }
        if (result.isSuccess) {
            co_await rememberUploadCapability(response.response->body);
            if (!self)
                co_return result;
        }
    }
    emit changed();
    co_return result;
}

QCoro::Task<void> ConfigProvider::rememberUploadCapability(nlohmann::ordered_json config) {
    QPointer<ConfigProvider> self(this);
    UploadLedger ledger(m_database);
    std::optional<UploadCapability> offered = UploadCapability::fromConfig(config);
    // An answer without an offer has no server to fill in, but the empty optional is still passed
    // to the ledger below.
    if (offered)
        offered->server = m_repo->server();
    try {
        co_await ledger.rememberCapability(std::move(offered));
    } catch (const std::exception &e) {
        // The counter sells on; the next configuration answer tries again.
        qCWarning(lcDb) << "the upload offer could not be kept:" << e.what();
        co_return;
    }
    // The signal is reached only after the ledger write succeeded, and only while the provider
    // still exists.
    if (self)
        emit uploadCapabilityRead();
}

QCoro::Task<void> ConfigProvider::saveConfigToDatabase(ConfigModel model) {
    co_await m_database.insertConfig(std::move(model));
}

QCoro::Task<void> ConfigProvider::getConfigFromDatabase() {
    QPointer<ConfigProvider> self(this);
    std::optional<ConfigModel> stored = co_await m_database.getConfig();
    if (!self)
        co_return;
    m_configModel = std::move(stored);
    if (m_configModel)
        emit changed();
}

} // namespace brimvale
