#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <stdexcept>

namespace brimvale {

class BoxStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One named key-value box, kept as "<name>.box" (JSON) in the store's home.
class Box final {
public:
    Box(QString name, QString filePath);

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] QString filePath() const { return m_filePath; }
    [[nodiscard]] bool isEmpty() const { return m_values.empty(); }
    [[nodiscard]] nlohmann::ordered_json get(const std::string &key) const;
    bool put(const std::string &key, nlohmann::ordered_json value);
    /// Removes every entry; the file is rewritten empty.
    bool clear();

private:
    friend class BoxStore;
    void load();
    bool write();

    QString m_name;
    QString m_filePath;
    nlohmann::ordered_json m_values = nlohmann::ordered_json::object();
};

/// Key-value box store rooted in the data folder.
class BoxStore final {
public:
    /// Sets the store's home; nothing is created on disk yet.
    [[nodiscard]] static QCoro::Task<void> init(QString home);
    /// Opens (creating when needed) the box `name`. Creates the home folder,
    /// with any missing parents, when it does not exist. Throws BoxStoreError.
    [[nodiscard]] static QCoro::Task<std::shared_ptr<Box>> openBox(QString name);
    /// The already opened box `name`, or null.
    [[nodiscard]] static std::shared_ptr<Box> box(const QString &name);
    [[nodiscard]] static QString home();
    /// Forgets the home and every opened box (tests).
    static void reset();

private:
    static QString s_home;
    static std::map<QString, std::shared_ptr<Box>> s_boxes;
};

} // namespace brimvale
