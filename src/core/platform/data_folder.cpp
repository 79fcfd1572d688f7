/*
 * Works out the data folder from the documents directory or an override, and holds the path in
 * force for the rest of the program.
 */
#include "data_folder.h"

#include <QDir>
#include <QStandardPaths>

namespace brimvale {

namespace {
QString g_override;
QString g_path;
} // namespace

QCoro::Task<QString> DataFolder::documentsDirectory() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the system names no documents location.
    if (dir.isEmpty())
        dir = QDir::homePath();
    co_return dir;
}

// A relative path is resolved now, so a later change of working directory does not move the
// folder; an empty path removes the override.
void DataFolder::setOverride(const QString &path) { g_override = path.isEmpty() ? QString() : QDir(path).absolutePath(); }

QString DataFolder::forDocuments(const QString &documentsDirectory) {
    if (!g_override.isEmpty())
        return g_override;
    return documentsDirectory + QStringLiteral("/Brimvale");
}

QString DataFolder::picturesFolder(const QString &dataFolder) { return dataFolder + QStringLiteral("/pictures"); }

QString DataFolder::path() { return g_path; }

void DataFolder::setPath(const QString &path) { g_path = path; }

} // namespace brimvale
