#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <coroutine>
#include <memory>

namespace brimvale {

/// Fetches pictures over HTTP(S) on a thread of its own and writes each one
/// whole to its file (under a temporary name, renamed once complete), so that
/// a catalogue of ten thousand pictures neither keeps the UI thread busy nor
/// pays a full request object per picture. A few connections per server are
/// kept open and reused. Certificates are checked against the system's
/// authorities and the extra file the connection settings trust; redirects
/// are followed but never from https to http; no proxy is used.
class PictureFetcher final {
public:
    struct Outcome {
        enum class Kind { Stored, NotFound, TooLarge, NotAPicture, Failed };
        Kind kind = Kind::Failed;
        QString error; ///< why, for Failed
        QString path;  ///< the file written, for Stored
    };

    /// Fetches resume in the thread of `resumeIn` (the application object
    /// the picture store was created with).
    explicit PictureFetcher(QObject *resumeIn);
    /// Stops the transfers under way; fetches not ended yet end as Failed.
    ~PictureFetcher();
    PictureFetcher(const PictureFetcher &) = delete;
    PictureFetcher &operator=(const PictureFetcher &) = delete;

    /// Fetches `url` into the file `stem` + "." + the extension of the
    /// picture's format (pictureExtension). A body above `maxBytes` is
    /// abandoned as it arrives; a body that is not a picture is never
    /// written (NotAPicture). Resumes in the event loop of `resumeIn`'s thread.
    [[nodiscard]] QCoro::Task<Outcome> fetch(QString url, QString stem, qint64 maxBytes);

    /// The file extension a picture is kept under, from what its bytes are
    /// (read from its header: a known format whose size can be read), or an
    /// empty text when the bytes are not a picture. "jpg", "png", "gif",
    /// "webp", "bmp", "svg", "ico", or "img" for the other formats Qt reads.
    [[nodiscard]] static QString pictureExtension(const QByteArray &body);
    /// Every extension pictureExtension can give, the usual ones first.
    [[nodiscard]] static const QStringList &pictureExtensions();

    struct Job;
    class Worker;

private:
    std::unique_ptr<Worker> m_worker;
};

} // namespace brimvale
