#include "image_store.h"

#include "data/datasource/remote/client/http_types.h"

#include "logging.h"
#include "platform/data_folder.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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

ImageStore::ImageStore(QString folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder)) {
    // A store kept to the end of the process: its client must not outlive the application.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { m_client.reset(); });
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
    QString result;
    QString error;
    try {
        result = co_await fetch(url, path);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    m_inFlight.remove(path);
    emit fetchEnded(path, error.isEmpty() ? result : error, !error.isEmpty());
    if (!error.isEmpty())
        throw ImageDownloadError((QStringLiteral("Failed to download image: ") + error).toStdString());
    co_return result;
}

QCoro::Task<QString> ImageStore::fetch(QString url, QString path) {
    if (!m_client)
        m_client = std::make_unique<QNetworkAccessManager>();
    // Only a few requests at a time are handed to the client: ten thousand
    // queued replies would keep the UI thread busy for the whole download.
    co_await m_gate.acquire();
    struct Release {
        FifoGate &gate;
        ~Release() { gate.release(); }
    } release{m_gate};
    ++m_fetchCount;
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(0);
    QNetworkReply *reply = m_client->get(request);
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owner(reply, [](QNetworkReply *r) { r->deleteLater(); });
    // A picture larger than the limit is abandoned as soon as that shows.
    auto tooLarge = std::make_shared<bool>(false);
    const qint64 maxBytes = m_maxPictureBytes;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, tooLarge, maxBytes](qint64 got, qint64 total) {
        if (!*tooLarge && (got > maxBytes || total > maxBytes)) {
            *tooLarge = true;
            reply->abort();
        }
    });
    co_await qCoro(reply).waitForFinished();
    if (*tooLarge)
        throw ImageDownloadError(
            QStringLiteral("the picture is larger than %1 and was refused").arg(sizeText(maxBytes)).toStdString());

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 404) {
        qCDebug(lcNet) << "Image not found: " << url;
        co_return QString::fromLatin1(kPlaceholder);
    }
    if (reply->error() != QNetworkReply::NoError)
        throw ImageDownloadError(reply->errorString().toStdString());
    if (status < 200 || status > 299)
        throw ImageDownloadError(QStringLiteral("status %1").arg(status).toStdString());

    // Written under a temporary name and renamed once complete, so the file
    // exists only whole. No sync to disk: a picture lost in a power cut is
    // simply fetched again.
    const QByteArray body = reply->readAll();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(body) == body.size();
    const QString writeError = file.errorString();
    file.close();
    if (!written || std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString why = written ? QString::fromLocal8Bit(std::strerror(errno)) : writeError;
        QFile::remove(part);
        throw ImageDownloadError(QStringLiteral("cannot write %1: %2").arg(path, why).toStdString());
    }
    co_return path;
}

} // namespace brimvale
