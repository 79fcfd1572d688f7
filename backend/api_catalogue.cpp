// The catalogue calls and the picture files.

#include "api_routes.h"

#include "backend_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <limits>

namespace brimvale::backend {

namespace {

// The id has no ceiling of its own: in practice only the lower bound of 1 trips the range check,
// because a larger number already fails to parse as qint64.
constexpr qint64 kMaxId = std::numeric_limits<qint64>::max();

/// A single file name: no folder separators, no dot files, no "..".
bool isPlainFileName(const QString &name) {
    if (name.isEmpty() || name.size() > 255 || name.startsWith(QLatin1Char('.')))
        return false;
    // The name arrives already percent-decoded, so an encoded %2F shows up here as a real slash.
    // The ".." test also refuses a name such as "a..b.png".
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QStringLiteral("..")))
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QByteArray contentTypeOf(const QString &name) {
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QStringLiteral("png"))
        return "image/png";
    if (suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg"))
        return "image/jpeg";
    return "application/octet-stream";
}

HttpReply fileNotFound() {
    return HttpReply::error(404, QStringLiteral("not-found"), QStringLiteral("File not found."));
}

} // namespace

// Runs before the route table and so without a token check. None means the path is not under
// /storage/ and routing goes on; a reply, even a 404, ends the request.
std::optional<HttpReply> ApiRoutes::picture(const QHttpServerRequest &request) {
    static const QString storagePrefix = QStringLiteral("/storage/");
    // Most specific first: thumbnails live inside the product folder.
    static const std::array<QString, 3> folders = {QStringLiteral("product/thumbnail/"),
                                                   QStringLiteral("product/"), QStringLiteral("category/")};
    // Kept encoded so the folder match sees the path as sent; the name is decoded once, after the
    // folder is cut off.
    const QString path = request.url().path(QUrl::FullyEncoded);
    if (!path.startsWith(storagePrefix))
        return std::nullopt;
    if (request.method() != QHttpServerRequest::Method::Get)
        return HttpReply::error(405, QStringLiteral("method"), QStringLiteral("Pictures can only be read."));
    const QString inStorage = path.mid(storagePrefix.size());
    // With "product/" tried first, "product/thumbnail/a.png" would leave the name
    // "thumbnail/a.png", which is refused for its slash.
    for (const QString &folder : folders) {
        if (!inStorage.startsWith(folder))
            continue;
        const QString name = QUrl::fromPercentEncoding(inStorage.mid(folder.size()).toUtf8());
        if (!isPlainFileName(name))
            return fileNotFound();
        const QDir root(m_storageRoot);
        const QFileInfo file(root.filePath(folder + name));
        // The canonical path has links resolved, so a link leading out of the storage root gives a
        // 404. The added slash keeps a root "/data/pics" from matching "/data/pics-old/a.png".
        if (!file.isFile() || !file.canonicalFilePath().startsWith(root.canonicalPath() + QLatin1Char('/')))
            return fileNotFound();
        QFile content(file.filePath());
        if (!content.open(QIODevice::ReadOnly))
            return fileNotFound();
        return HttpReply{200, contentTypeOf(name), content.readAll()};
    }
    return fileNotFound();
}

HttpReply ApiRoutes::categories(const Call &) {
    // Names come in one language; any language code gets them.
    return HttpReply::json(200, m_store.categories());
}

HttpReply ApiRoutes::products(const Call &call) {
    std::optional<HttpReply> error;
    const auto branchId = integerParameter(call.query, QStringLiteral("branch_id"), 1, kMaxId, error);
    // integerParameter fills the error whenever it returns none, which is what makes *error valid
    // here; attributes and variants rely on the same.
    return branchId ? HttpReply::json(200, m_store.products(*branchId)) : *error;
}

HttpReply ApiRoutes::attributes(const Call &call) {
    std::optional<HttpReply> error;
    const auto branchId = integerParameter(call.query, QStringLiteral("branch_id"), 1, kMaxId, error);
    return branchId ? HttpReply::json(200, m_store.attributes(*branchId)) : *error;
}

HttpReply ApiRoutes::variants(const Call &call) {
    std::optional<HttpReply> error;
    const auto branchId = integerParameter(call.query, QStringLiteral("branch_id"), 1, kMaxId, error);
    return branchId ? HttpReply::json(200, m_store.variants(*branchId)) : *error;
}

} // namespace brimvale::backend
