/*
 * Holds the user record that other providers read, for instance for the branch id, and reloads it
 * on request.
 */
#pragma once

#include "data/model/response/base/api_response.h"
#include "data/model/response/user_info_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>
#include <optional>

namespace brimvale {

// A declaration is enough, as both classes are held only through shared_ptr.
class PreferenceStore;
class ProfileRepo;

/// The signed-in user's record.
class ProfileProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProfileProvider)
    Q_PROPERTY(QString branchName READ branchName NOTIFY changed)
public:
    ProfileProvider(std::shared_ptr<ProfileRepo> repo, std::shared_ptr<PreferenceStore> preferences,
                    QObject *parent = nullptr);

    // Empty until a load succeeds; a failed reload keeps the earlier record.
    [[nodiscard]] const std::optional<UserInfoModel> &userInfoModel() const { return m_userInfoModel; }
    [[nodiscard]] QString branchName() const;

    /// Loads the record and keeps the user's id under "my_defined_user_id".
    [[nodiscard]] QCoro::Task<ResponseModel> getUserInfo();

signals:
    // Emitted after a failed load too, so it does not prove that the record is new.
    void changed();

private:
    std::shared_ptr<ProfileRepo> m_repo;
    std::shared_ptr<PreferenceStore> m_preferences;
    std::optional<UserInfoModel> m_userInfoModel;
};

} // namespace brimvale
