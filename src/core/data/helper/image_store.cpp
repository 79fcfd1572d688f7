#include "image_store.h"

#include "data/datasource/remote/client/http_types.h"

#include "logging.h"
#include "platform/data_folder.h"

#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brimvale {

ImageStore::ImageStore(QCoreApplication *application, QString dataFolder, QObject *parent)
    : QObject(parent)
    , m_dataFolder(std::move(dataFolder))
    , m_application(application) {
    // A store kept to the end of the process: its client must not outlive the application.
    if (m_application)
        connect(m_application, &QCoreApplication::aboutToQuit, this, [this] { m_client.reset(); });
}

ImageStore::~ImageStore() = default;

QUrl ImageStore::pictureUrl(const std::optional<QString> &path) {
    if (!path || path->isEmpty() || *path == QLatin1String(kPlaceholder) || !QFileInfo::exists(*path))
        return {};
    return QUrl::fromLocalFile(*path);
}

QString ImageStore::folder() const {
    return DataFolder::picturesFolder(m_dataFolder.isEmpty() ? DataFolder::path() : m_dataFolder);
}

QString ImageStore::fileStem(const QString &url) {
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString ImageStore::storedPicture(const QString &url) const {
    const QString pictures = folder();
    if (pictures != m_listedFolder) {
        // The folder is read once; from then on the store knows what it
        // wrote, and a picture it does not know needs no look at the disk
        // (a download of ten thousand new pictures would otherwise look for
        // each under every extension).
        m_listedFolder = pictures;
        m_known.clear();
        const QStringList extensions = PictureFetcher::pictureExtensions();
        for (const QFileInfo &file : QDir(pictures).entryInfoList(QDir::Files)) {
            if (extensions.contains(file.suffix()))
                m_known.insert(file.completeBaseName(), file.absoluteFilePath());
        }
    }
    const auto known = m_known.constFind(fileStem(url));
    if (known == m_known.constEnd())
        return {};
    if (QFileInfo::exists(*known))
        return *known;
    m_known.erase(known); // removed since: fetched again
    return {};
}

QCoro::Task<QString> ImageStore::saveImageLocally(QString url) {
    if (QString stored = storedPicture(url); !stored.isEmpty())
        co_return stored;

    if (m_inFlight.contains(url)) {
        // Another record fetches the same picture: share its outcome.
        QPointer<ImageStore> self(this);
        while (true) {
            const auto ended = co_await qCoro(this, &ImageStore::fetchEnded);
            if (!self)
                throw ImageDownloadError("Failed to download image: the picture store closed");
            const auto &[endedUrl, result, failed] = ended;
            if (endedUrl != url)
                continue;
            if (failed)
                throw ImageDownloadError((QStringLiteral("Failed to download image: ") + result).toStdString());
            co_return result;
        }
    }

    m_inFlight.insert(url, true);
    QPointer<ImageStore> self(this);
    QString result;
    QString error;
    try {
        result = co_await fetch(url, folder() + QLatin1Char('/') + fileStem(url));
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        throw ImageDownloadError("Failed to download image: the picture store closed");
    m_inFlight.remove(url);
    emit fetchEnded(url, error.isEmpty() ? result : error, !error.isEmpty());
    if (!error.isEmpty())
        throw ImageDownloadError((QStringLiteral("Failed to download image: ") + error).toStdString());
    co_return result;
}

QCoro::Task<QString> ImageStore::fetch(QString url, QString stem) {
    if (!m_application)
        throw ImageDownloadError("no event loop to fetch pictures in");
    if (!m_client)
        m_client = std::make_unique<PictureFetcher>(m_application);
    // A bounded number of pictures is handed to the fetcher at a time:
    // enough that its connections never wait for a busy UI thread, few
    // enough that ten thousand queued fetches do not all wait there at once.
    co_await m_gate.acquire();
    ++m_fetchCount;
    // The fetch may end after the store closed: nothing of it is touched then.
    QPointer<ImageStore> self(this);
    const PictureFetcher::Outcome outcome = co_await m_client->fetch(url, stem, m_maxPictureBytes);
    if (!self)
        throw ImageDownloadError("the picture store closed");
    m_gate.release();
    switch (outcome.kind) {
    case PictureFetcher::Outcome::Kind::Stored:
        if (QFileInfo(outcome.path).absolutePath() == QFileInfo(m_listedFolder).absoluteFilePath())
            m_known.insert(QFileInfo(outcome.path).completeBaseName(), outcome.path);
        co_return outcome.path;
    case PictureFetcher::Outcome::Kind::NotFound:
        qCDebug(lcNet) << "Image not found: " << url;
        co_return QString::fromLatin1(kPlaceholder);
    case PictureFetcher::Outcome::Kind::TooLarge:
        throw ImageDownloadError(QStringLiteral("the picture is larger than %1 and was refused")
                                     .arg(sizeText(m_maxPictureBytes))
                                     .toStdString());
    case PictureFetcher::Outcome::Kind::NotAPicture:
        // Nothing was written: the next download asks again.
        qCWarning(lcNet) << "the answer for" << url << "is not a picture and was not kept";
        throw ImageDownloadError("the answer is not a picture");
    case PictureFetcher::Outcome::Kind::Failed:
        break;
    }
    throw ImageDownloadError(outcome.error.toStdString());
}

} // namespace brimvale
