#pragma once

#include <QCoro/QCoroTask>
#include <QString>

namespace brimvale {

/// Where the app keeps its files: the user's documents folder + "/Brimvale",
/// unless the command line chose another folder (--data-dir).
class DataFolder final {
public:
    /// The user's documents directory.
    [[nodiscard]] static QCoro::Task<QString> documentsDirectory();
    /// Makes `path` the data folder instead of the documents-based one.
    static void setOverride(const QString &path);
    /// The data folder for a documents directory (or the override when set).
    [[nodiscard]] static QString forDocuments(const QString &documentsDirectory);
    /// The folder of the downloaded pictures inside the data folder
    /// `dataFolder`: a folder of its own, so that no picture ever lands
    /// beside the database or the box store.
    [[nodiscard]] static QString picturesFolder(const QString &dataFolder);
    /// The data folder in force; empty before start-up decided it.
    [[nodiscard]] static QString path();
    static void setPath(const QString &path);
};

} // namespace brimvale
