#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <optional>

namespace brimvale {

/// The signed-in user's record.
struct UserInfoModel {
    std::optional<qint64> id;
    std::optional<QString> fName;      ///< "f_name"
    std::optional<QString> lName;      ///< "l_name"
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<qint64> branchId;    ///< "branch_id"
    std::optional<QString> branchName; ///< "branch_name"

    /// Throws RecordError on a member of the wrong type.
    [[nodiscard]] static UserInfoModel fromJson(const nlohmann::ordered_json &json);
    [[nodiscard]] nlohmann::ordered_json toJson() const;

    friend bool operator==(const UserInfoModel &, const UserInfoModel &) = default;
};

} // namespace brimvale
