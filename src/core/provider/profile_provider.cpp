/*
 * Fetches the signed-in user's record, checks that it has an id, stores that id in the preferences
 * and keeps the record in memory for the getters.
 */
#include "profile_provider.h"

#include "data/model/record_error.h"
#include "data/repository/profile_repo.h"
#include "logging.h"
#include "platform/preference_store.h"

#include <QPointer>

namespace brimvale {

ProfileProvider::ProfileProvider(std::shared_ptr<ProfileRepo> repo, std::shared_ptr<PreferenceStore> preferences,
                                 QObject *parent)
    : QObject(parent)
    , m_repo(std::move(repo))
    , m_preferences(std::move(preferences)) {}

// Empty both before a record is loaded and when the record has no branch name.
QString ProfileProvider::branchName() const {
    return m_userInfoModel ? m_userInfoModel->branchName.value_or(QString()) : QString();
}

QCoro::Task<ResponseModel> ProfileProvider::getUserInfo() {
    ResponseModel result;
    QPointer<ProfileProvider> self(this);
    const ApiResponse response = co_await m_repo->getUserInfo();
    if (!self)
        co_return result;
    if (response.isOk()) {
        try {
            UserInfoModel user = UserInfoModel::fromJson(response.response->body);
            // Checked before anything is stored, so a record without an id leaves the previous
            // user and the stored id as they were.
            if (!user.id)
                throw RecordError("UserInfoModel", "id", "is missing");
            m_preferences->setInt("my_defined_user_id", *user.id);
            m_userInfoModel = std::move(user);
            result.isSuccess = true;
        } catch (const RecordError &e) {
            // The error ends here: the caller gets a result not marked as success and without a
            // message.
            qCWarning(lcNet) << "user record unreadable:" << e.what();
        }
    }
    emit changed();
    co_return result;
}

} // namespace brimvale
