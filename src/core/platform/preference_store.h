#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace brimvale {

/// Typed key-value store kept in one JSON file. Booleans, integers and texts
/// stay what they were written as; every change rewrites the file atomically
/// (temporary file, then rename) with owner-only permissions.
class PreferenceStore final {
public:
    /// Opens (or starts) the store kept at `filePath`. A file that cannot be
    /// parsed is set aside under a ".corrupt" suffix and the store starts empty.
    explicit PreferenceStore(QString filePath);

    /// The process-wide store at defaultFilePath(), opened on first request.
    [[nodiscard]] static QCoro::Task<std::shared_ptr<PreferenceStore>> getInstance();
    /// Replaces the location the process-wide store opens (before its first request).
    static void setDefaultFilePath(const QString &path);
    [[nodiscard]] static QString defaultFilePath();

    [[nodiscard]] QString filePath() const { return m_filePath; }

    [[nodiscard]] std::optional<bool> getBool(const std::string &key) const;
    [[nodiscard]] std::optional<qint64> getInt(const std::string &key) const;
    [[nodiscard]] std::optional<QString> getString(const std::string &key) const;
    [[nodiscard]] bool containsKey(const std::string &key) const;

    /// Each setter changes the value in memory at once and returns whether
    /// the file write succeeded.
    bool setBool(const std::string &key, bool value);
    bool setInt(const std::string &key, qint64 value);
    bool setString(const std::string &key, const QString &value);
    bool remove(const std::string &key);
    bool clear();

private:
    bool write();

    QString m_filePath;
    nlohmann::ordered_json m_values = nlohmann::ordered_json::object();
};

} // namespace brimvale
