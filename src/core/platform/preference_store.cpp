/*
 * Keeps the preferences in memory as one JSON object, read once at construction and written out
 * whole after each change. Getters answer from memory and give nothing for an absent key or a
 * value of another type. Setters change memory first and then call write(), so after a failed
 * write memory is ahead of the file.
 */
#include "preference_store.h"

#include "logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace brimvale {

namespace {
QString &defaultPathOverride() {
    static QString path;
    return path;
}
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

PreferenceStore::PreferenceStore(QString filePath) : m_filePath(std::move(filePath)) {
    QFile file(m_filePath);
    // No file is the normal first run: the store stays an empty object and the file appears with
    // the first change.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform) << "preference file cannot be read:" << file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // With exceptions off, broken text yields a discarded value that is not an object, so it takes
    // the same path below as valid JSON of another shape, such as [1].
    auto parsed = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr,
                                                /*allow_exceptions=*/false);
    if (parsed.is_object()) {
        m_values = std::move(parsed);
        return;
    }
    // Keep the unreadable file for inspection rather than silently overwriting it.
    const QString aside = m_filePath + QStringLiteral(".corrupt");
    // QFile::rename() does not replace an existing file, so an earlier ".corrupt" copy has to go
    // first; the latest one is kept.
    QFile::remove(aside);
    QFile::rename(m_filePath, aside);
    qCWarning(lcPlatform) << "preference file was not a JSON object; moved aside to" << aside;
}

QCoro::Task<std::shared_ptr<PreferenceStore>> PreferenceStore::getInstance() {
    static std::shared_ptr<PreferenceStore> instance;
    // The path is read on this first request; a later setDefaultFilePath() does not move the store
    // already open.
    if (!instance)
        instance = std::make_shared<PreferenceStore>(defaultFilePath());
    co_return instance;
}

void PreferenceStore::setDefaultFilePath(const QString &path) { defaultPathOverride() = path; }

QString PreferenceStore::defaultFilePath() {
    if (!defaultPathOverride().isEmpty())
        return defaultPathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

std::optional<bool> PreferenceStore::getBool(const std::string &key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_boolean())
        return std::nullopt;
    return it->get<bool>();
}

std::optional<qint64> PreferenceStore::getInt(const std::string &key) const {
    const auto it = m_values.find(key);
    // The stored number must be an integer in the JSON: 1 is returned, while 1.0 was parsed as a
    // floating-point value and gives nothing.
    if (it == m_values.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

std::optional<QString> PreferenceStore::getString(const std::string &key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

bool PreferenceStore::containsKey(const std::string &key) const { return m_values.contains(key); }

bool PreferenceStore::setBool(const std::string &key, bool value) {
    m_values[key] = value;
    return write();
}

bool PreferenceStore::setInt(const std::string &key, qint64 value) {
    m_values[key] = value;
    return write();
}

bool PreferenceStore::setString(const std::string &key, const QString &value) {
    m_values[key] = value.toStdString();
    return write();
}

bool PreferenceStore::remove(const std::string &key) {
    m_values.erase(key);
    return write();
}

bool PreferenceStore::clear() {
    // An empty object rather than a null value: null would be written as "null", and the next
    // start would move that file aside as not being an object.
    m_values = nlohmann::ordered_json::object();
    return write();
}

bool PreferenceStore::write() {
    const QFileInfo info(m_filePath);
    QDir dir = info.dir();
    if (!dir.exists()) {
        // mkpath(".") creates the folder itself together with its absent parents.
        if (!dir.mkpath(QStringLiteral("."))) {
            qCWarning(lcPlatform) << "cannot create the preference folder" << dir.path();
            return false;
        }
        // Narrowed just for a folder created here; one that already existed keeps its permissions.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // The text goes to a temporary file that replaces the real one in commit(), so leaving early
    // keeps the previous preferences intact.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPlatform) << "cannot write the preference file:" << file.errorString();
        return false;
    }
    // Set before the text is written, so the temporary file is already owner-only when the values
    // reach it.
    file.setPermissions(kOwnerOnly);
    const std::string text = m_values.dump(2);
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit()) {
        qCWarning(lcPlatform) << "cannot write the preference file:" << file.errorString();
        return false;
    }
    QFile::setPermissions(m_filePath, kOwnerOnly);
    return true;
}

} // namespace brimvale
