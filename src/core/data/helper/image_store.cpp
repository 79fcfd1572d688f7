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
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brimvale {

namespace {

bool isPlainFileName(const QString &name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1String("..")))
        return false;
    if (name.toUtf8().size() > 200 || name.startsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')) ||
        name.endsWith(QLatin1Char('.')))
        return false;
    for (const QChar c : name) {
        // Separators, NUL and control characters, and what Windows file systems refuse.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
        switch (c.unicode()) {
        case '/': case '\\': case ':': case '*': case '?': case '"': case '<': case '>': case '|':
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

ImageStore::ImageStore(QCoreApplication *application, QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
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

QString ImageStore::folder() const { return m_folder.isEmpty() ? DataFolder::path() : m_folder; }

QString ImageStore::localFileName(const QString &fileName) {
    if (isPlainFileName(fileName))
        return fileName;
    const QByteArray digest =
        QCryptographicHash::hash(fileName.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    QString out = QStringLiteral("img-") + QString::fromLatin1(digest);
    static const QRegularExpression plainExtension(QStringLiteral("\\.([A-Za-z0-9]{1,8})$"));
    const auto match = plainExtension.match(fileName);
    if (match.hasMatch())
        out += QLatin1Char('.') + match.captured(1);
    return out;
}

QCoro::Task<QString> ImageStore::saveImageLocally(QString url, QString fileName) {
    const QString localName = localFileName(fileName);
    if (localName != fileName)
        qCWarning(lcNet) << "picture name from the server is not a plain file name; stored as" << localName;
    const QString path = folder() + QLatin1Char('/') + localName;
    if (QFileInfo::exists(path))
        co_return path;

    if (m_inFlight.contains(path)) {
        // Another record fetches the same picture: share its outcome.
        QPointer<ImageStore> self(this);
        while (true) {
            const auto ended = co_await qCoro(this, &ImageStore::fetchEnded);
            if (!self)
                throw ImageDownloadError("Failed to download image: the picture store closed");
            const auto &[endedPath, result, failed] = ended;
            if (endedPath != path)
                continue;
            if (failed)
                throw ImageDownloadError((QStringLiteral("Failed to download image: ") + result).toStdString());
            co_return result;
        }
    }

    m_inFlight.insert(path, true);
    QPointer<ImageStore> self(this);
    QString result;
    QString error;
    try {
        result = co_await fetch(url, path);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!self)
        throw ImageDownloadError("Failed to download image: the picture store closed");
    m_inFlight.remove(path);
    emit fetchEnded(path, error.isEmpty() ? result : error, !error.isEmpty());
    if (!error.isEmpty())
        throw ImageDownloadError((QStringLiteral("Failed to download image: ") + error).toStdString());
    co_return result;
}

QCoro::Task<QString> ImageStore::fetch(QString url, QString path) {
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
    const PictureFetcher::Outcome outcome = co_await m_client->fetch(url, path, m_maxPictureBytes);
    if (!self)
        throw ImageDownloadError("the picture store closed");
    m_gate.release();
    switch (outcome.kind) {
    case PictureFetcher::Outcome::Kind::Stored:
        co_return path;
    case PictureFetcher::Outcome::Kind::NotFound:
        qCDebug(lcNet) << "Image not found: " << url;
        co_return QString::fromLatin1(kPlaceholder);
    case PictureFetcher::Outcome::Kind::TooLarge:
        throw ImageDownloadError(QStringLiteral("the picture is larger than %1 and was refused")
                                     .arg(sizeText(m_maxPictureBytes))
                                     .toStdString());
    case PictureFetcher::Outcome::Kind::Failed:
        break;
    }
    throw ImageDownloadError(outcome.error.toStdString());
}

} // namespace brimvale
