/*
 * Keeps named boxes of JSON values in memory, each backed by one file in the store's home folder.
 * init() must set the home before openBox(), which loads a box once and then hands the same shared
 * object to every caller. Each put() or clear() writes the whole box back to its file.
 */
#include "box_store.h"

#include "logging.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace brimvale {

QString BoxStore::s_home;
std::map<QString, std::shared_ptr<Box>> BoxStore::s_boxes;

Box::Box(QString name, QString filePath) : m_name(std::move(name)), m_filePath(std::move(filePath)) {}

void Box::load() {
    QFile file(m_filePath);
    // A box without a file is new and stays empty; its file appears with the first write.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw BoxStoreError("cannot read box " + m_name.toStdString() + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // With exceptions turned off, broken text yields a discarded value, which is not an object.
    // Valid JSON of another type, such as an array, is rejected by the same test.
    auto parsed = nlohmann::ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!parsed.is_object())
        throw BoxStoreError("box " + m_name.toStdString() + " is damaged");
    m_values = std::move(parsed);
}

// A missing key gives JSON null, so it looks the same as a key stored with null.
nlohmann::ordered_json Box::get(const std::string &key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? nlohmann::ordered_json() : *it;
}

bool Box::put(const std::string &key, nlohmann::ordered_json value) {
    // Memory changes before the file does: when write() returns false, get() still answers with
    // the new value.
    m_values[key] = std::move(value);
    return write();
}

bool Box::clear() {
    m_values = nlohmann::ordered_json::object();
    return write();
}

bool Box::write() {
    // QSaveFile writes to a temporary file and swaps it in at commit(), so a failed write leaves
    // the previous file whole.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPlatform) << "cannot write box" << m_name << file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::string text = m_values.dump();
    file.write(text.data(), qint64(text.size()));
    // Also fails when the write() before it failed, which is why that result is not tested on its
    // own.
    if (!file.commit()) {
        qCWarning(lcPlatform) << "cannot write box" << m_name << file.errorString();
        return false;
    }
    return true;
}

QCoro::Task<void> BoxStore::init(QString home) {
    s_home = std::move(home);
    // Boxes that callers still hold stay alive and keep their old file path.
    s_boxes.clear();
    co_return;
}

QCoro::Task<std::shared_ptr<Box>> BoxStore::openBox(QString name) {
    if (s_home.isEmpty())
        throw BoxStoreError("the box store has no home; call init() first");
    if (auto it = s_boxes.find(name); it != s_boxes.end())
        co_return it->second;
    QDir dir(s_home);
    if (!dir.exists() && !dir.mkpath(QStringLiteral(".")))
        throw BoxStoreError("cannot create the data folder " + s_home.toStdString());
    // The folder holds the orders, the box and the pictures: owner only, also
    // when an earlier run or another program made it.
    QFile::setPermissions(s_home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto box = std::make_shared<Box>(name, dir.filePath(name.toLower() + QStringLiteral(".box")));
    // Loaded before it is registered, so a box that throws here is not kept and the next openBox()
    // reads the file again.
    box->load();
    s_boxes.emplace(name, box);
    co_return box;
}

std::shared_ptr<Box> BoxStore::box(const QString &name) {
    const auto it = s_boxes.find(name);
    return it == s_boxes.end() ? nullptr : it->second;
}

QString BoxStore::home() { return s_home; }

void BoxStore::reset() {
    s_home.clear();
    s_boxes.clear();
}

} // namespace brimvale
