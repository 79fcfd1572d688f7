#pragma once

#include "picture_fetcher.h"
#include "utill/fifo_gate.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <stdexcept>

namespace brimvale {

/// A picture that could not be fetched (other than a 404).
class ImageDownloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The picture cache: a folder of its own inside the data folder
/// (DataFolder::picturesFolder). Pictures are fetched with a client of their
/// own on a thread of its own (PictureFetcher: no base URL, no default
/// headers, no time limits) and kept under names made here: a digest of the
/// picture's address and the extension of what the bytes turned out to be.
/// No text from the server takes part in a file name, and an answer that is
/// not a picture is never written. A picture that exists is never fetched
/// again, and concurrent requests for one address share one fetch. A file
/// appears only once its whole body arrived (written under a temporary name,
/// then renamed).
class ImageStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageStore)
public:
    /// What a screen is given for a picture the server does not have.
    static constexpr auto kPlaceholder = "path_to_placeholder_image";

    /// A store for the data folder `dataFolder`; an empty folder means
    /// DataFolder::path() at each use. Fetches resume in the event loop of
    /// `application`, which also ends them when it quits; without one the
    /// store fetches nothing.
    explicit ImageStore(QCoreApplication *application, QString dataFolder = {}, QObject *parent = nullptr);
    ~ImageStore() override;

    /// The full local path of the picture at `url`, fetching it when no file
    /// holds it yet. A 404 answer gives kPlaceholder; an answer that is not a
    /// picture, and any other failure, throws
    /// ImageDownloadError("Failed to download image: " + cause) and leaves no
    /// file, so that the next download tries again.
    [[nodiscard]] QCoro::Task<QString> saveImageLocally(QString url);

    /// The file name of the picture at `url` without its extension: the
    /// SHA-256 digest of the address, in hexadecimal.
    [[nodiscard]] static QString fileStem(const QString &url);
    /// The file holding the picture at `url` in this store, or an empty text.
    /// Looks at the disk.
    [[nodiscard]] QString storedPicture(const QString &url) const;
    /// A stored picture path as a URL for an Image, or an empty URL (the
    /// placeholder) for no path, kPlaceholder or a file that is not there.
    /// Looks at the disk. A path an earlier version stored (a picture under
    /// its server name, beside the database) is shown as well.
    [[nodiscard]] static QUrl pictureUrl(const std::optional<QString> &path);
    /// The folder pictures go to.
    [[nodiscard]] QString folder() const;
    /// Fetches started since creation (tests and benchmarks).
    [[nodiscard]] int fetchCount() const { return m_fetchCount; }

    /// The largest picture accepted (20 MiB unless changed); a larger one is
    /// abandoned as it arrives and its fetch fails.
    static constexpr qint64 kMaxPictureBytes = qint64(20) * 1024 * 1024;
    void setMaxPictureBytes(qint64 bytes) { m_maxPictureBytes = bytes; }

signals:
    /// One fetch of `url` ended: the stored path, kPlaceholder, or an error text.
    void fetchEnded(const QString &url, const QString &result, bool failed);

private:
    [[nodiscard]] QCoro::Task<QString> fetch(QString url, QString stem);

    QString m_dataFolder;
    /// The pictures folder as last read, and the pictures known in it:
    /// file stem → path.
    mutable QString m_listedFolder;
    mutable QHash<QString, QString> m_known;
    /// The application the store was created in: its fetches end in its loop.
    QPointer<QCoreApplication> m_application;
    std::unique_ptr<PictureFetcher> m_client;
    QHash<QString, bool> m_inFlight;
    FifoGate m_gate{512};
    int m_fetchCount = 0;
    qint64 m_maxPictureBytes = kMaxPictureBytes;
};

} // namespace brimvale
