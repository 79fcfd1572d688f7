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

/// The picture cache in the data folder. Pictures are fetched with a client
/// of their own on a thread of its own (PictureFetcher: no base URL, no
/// default headers, no time limits) and kept
/// under their server file name; a file that exists is never fetched again,
/// and concurrent requests for one name share one fetch. A file appears only
/// once its whole body arrived (written under a temporary name, then renamed).
class ImageStore final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ImageStore)
public:
    /// What a screen is given for a picture the server does not have.
    static constexpr auto kPlaceholder = "path_to_placeholder_image";

    /// A store in `folder`; an empty folder means DataFolder::path() at each
    /// use. Fetches resume in the event loop of `application`, which also
    /// ends them when it quits; without one the store fetches nothing.
    explicit ImageStore(QCoreApplication *application, QString folder = {}, QObject *parent = nullptr);
    ~ImageStore() override;

    /// The full local path of the picture `fileName` at `url`, fetching it
    /// when the file is missing. A 404 answer gives kPlaceholder; any other
    /// failure throws ImageDownloadError("Failed to download image: " + cause).
    [[nodiscard]] QCoro::Task<QString> saveImageLocally(QString url, QString fileName);

    /// The name a server file name is stored under: itself when it is a plain
    /// file name, otherwise "img-" + a digest of it (+ its extension when that
    /// is plain), so that no server text can point outside the folder.
    [[nodiscard]] static QString localFileName(const QString &fileName);
    /// A stored picture path as a URL for an Image, or an empty URL (the
    /// placeholder) for no path, kPlaceholder or a file that is not there.
    /// Looks at the disk.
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
    /// One fetch for `path` ended: the path, kPlaceholder, or an error text.
    void fetchEnded(const QString &path, const QString &result, bool failed);

private:
    [[nodiscard]] QCoro::Task<QString> fetch(QString url, QString path);

    QString m_folder;
    /// The application the store was created in: its fetches end in its loop.
    QPointer<QCoreApplication> m_application;
    std::unique_ptr<PictureFetcher> m_client;
    QHash<QString, bool> m_inFlight;
    FifoGate m_gate{512};
    int m_fetchCount = 0;
    qint64 m_maxPictureBytes = kMaxPictureBytes;
};

} // namespace brimvale
