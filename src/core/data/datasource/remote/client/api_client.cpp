#include "api_client.h"

#include "data/datasource/remote/client/logging_interceptor.h"
#include "logging.h"
#include "platform/preference_store.h"
#include "utill/certificate_words.h"
#include "utill/http_connection_settings.h"

#include <QCoroNetworkReply>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

namespace brimvale {

// Only exact multiples are shortened, so no size is rounded: 10485760 gives "10 MiB", while
// 10485761 gives "10485761 bytes".
QString sizeText(qint64 bytes) {
    return bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
                                                              : QStringLiteral("%1 bytes").arg(bytes);
}

// Only the value is encoded, so path and key must already be fit for a URL and path must not hold
// a "?". "/find", "name" and "a b&c" give "/find?name=a%20b%26c".
QString queryPath(const char *path, const char *key, const QString &value) {
    return QString::fromLatin1(path) + QLatin1Char('?') + QLatin1String(key) + QLatin1Char('=') +
           QString::fromLatin1(QUrl::toPercentEncoding(value));
}


namespace {

// Lets send() own the reply on each way out, exceptions included. deleteLater() is used because
// the coroutine may resume from inside one of the reply's own signals, where deleting it at once
// would be unsafe.
struct ReplyDeleter {
    void operator()(QNetworkReply *reply) const {
        if (reply)
            reply->deleteLater();
    }
};

/// Whether the reply failed below HTTP (network or proxy layer) rather than
/// with a status the server sent.
bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt numbers network errors below 100 and proxy errors below 200; errors about content start
    // above that. Host not found (3) counts as transport, while 404 (ContentNotFoundError, 203)
    // comes with a status and does not.
    return error != QNetworkReply::NoError && int(error) < 200;
}

// send() consults this only when its own timers did not end the call, so Cancel here means an
// abort from somewhere else.
HttpError::Kind transportKind(QNetworkReply::NetworkError error, bool requestSent) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
        return HttpError::Kind::Cancel;
    case QNetworkReply::SslHandshakeFailedError:
        return HttpError::Kind::BadCertificate;
    default:
        // A failure before the request went out means the connection itself failed.
        return requestSent ? HttpError::Kind::Unknown : HttpError::Kind::ConnectionError;
    }
}

/// The server's answer that it no longer accepts the sign-in, in either of
/// its forms: an errors list whose first entry says "Unauthenticated.", or
/// {"message": "Unauthenticated."} with status 401 (what the error reading
/// takes as the end of a sign-in).
bool saysUnauthenticated(int status, const nlohmann::ordered_json &body) {
    if (!body.is_object())
        return false;
    const auto said = [](const nlohmann::ordered_json &object) {
        const auto message = object.find("message");
        return message != object.end() && message->is_string() && message->get<std::string>() == "Unauthenticated.";
    };
    const auto errors = body.find("errors");
    if (errors != body.end() && errors->is_array() && !errors->empty() && errors->front().is_object())
        return said(errors->front());
    return status == 401 && said(body);
}

// These words go to the interceptor and, for a time-out, also become the detail of the HttpError.
const char *kindName(HttpError::Kind kind) {
    switch (kind) {
    case HttpError::Kind::ConnectionTimeout:
        return "connect time-out";
    case HttpError::Kind::SendTimeout:
        return "send time-out";
    case HttpError::Kind::ReceiveTimeout:
        return "receive time-out";
    case HttpError::Kind::BadCertificate:
        return "bad certificate";
    case HttpError::Kind::BadResponse:
        return "bad response";
    case HttpError::Kind::Cancel:
        return "cancelled";
    case HttpError::Kind::ConnectionError:
        return "connection error";
    case HttpError::Kind::Unknown:
        break;
    }
    return "transport failure";
}

} // namespace

ApiClient::ApiClient(std::shared_ptr<QNetworkAccessManager> client, std::shared_ptr<LoggingInterceptor> interceptor,
                     std::shared_ptr<PreferenceStore> preferences, QString baseUrl, QObject *parent)
    : QObject(parent)
    , m_client(std::move(client))
    , m_interceptor(std::move(interceptor))
    , m_preferences(std::move(preferences))
    , m_baseUrl(std::move(baseUrl)) {
    while (m_baseUrl.endsWith(QLatin1Char('/')))
        m_baseUrl.chop(1);
}

// The new base is stored before the comparison because origin() reads m_baseUrl. A change of path
// on the same scheme, host and port keeps the token; a change of origin drops it.
void ApiClient::setBaseUrl(QString baseUrl) {
    while (baseUrl.endsWith(QLatin1Char('/')))
        baseUrl.chop(1);
    m_baseUrl = std::move(baseUrl);
    if (m_token && m_tokenOrigin != origin()) {
        qCInfo(lcNet) << "the server changed; the sign-in of the previous one is forgotten";
        forgetToken();
    }
}

QString ApiClient::origin() const { return HttpConnectionSettings::originOf(QUrl(m_baseUrl)); }

ApiClient::~ApiClient() = default;

// Without a token, or for an address of another origin, the header still goes out, as "Bearer
// null". The emptiness check matters because two addresses without a usable origin would otherwise
// compare equal and get the token.
QByteArray ApiClient::authorizationFor(const QUrl &url) const {
    const bool issuedThere = m_token && !m_tokenOrigin.isEmpty() && m_tokenOrigin == HttpConnectionSettings::originOf(url);
    return "Bearer " + (issuedThere ? m_token->toUtf8() : QByteArray("null"));
}

// Binds the token to the server set at this moment. When both change, setBaseUrl() has to come
// first, or it would forget the token just stored.
void ApiClient::updateHeader(const QString &token) {
    m_token = token;
    m_tokenOrigin = origin();
}

void ApiClient::forgetToken() {
    m_token.reset();
    m_tokenOrigin.clear();
}

// The limits are read when a timer is started, so a call under way takes up a new receive limit at
// its next sign of an answer.
void ApiClient::setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive) {
    m_connectTimeout = connect;
    m_receiveTimeout = receive;
}

// uri is appended as it stands, so it must begin with "/" and already be encoded, as queryPath()
// does for a value.
QNetworkRequest ApiClient::request(const QString &uri) const {
    const QUrl url(m_baseUrl + uri);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=UTF-8"));
    request.setRawHeader("Accept", "application/json");
    request.setRawHeader("Authorization", authorizationFor(url));
    // Qt repeats every header of the request on a redirect, Authorization
    // included: a redirect is followed only within the same origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // The certificate authorities chosen for the back-end are trusted for
    // its own origin only.
    if (HttpConnectionSettings::hasExtraAuthoritiesFor(url))
        request.setSslConfiguration(HttpConnectionSettings::configurationFor(url));
    return request;
}

QCoro::Task<HttpResponse> ApiClient::get(QString uri) { return send("GET", std::move(uri), {}); }

// Not a coroutine itself: dump() throws on text that is not valid UTF-8, and that happens at the
// call, before any task exists. The QByteArray copies the bytes, so the local string may go.
QCoro::Task<HttpResponse> ApiClient::post(QString uri, nlohmann::ordered_json data) {
    const std::string body = data.dump();
    return send("POST", std::move(uri), QByteArray(body.data(), qsizetype(body.size())));
}

// As post(), but asks for the connection to be closed after the answer instead of kept for reuse.
QCoro::Task<HttpResponse> ApiClient::postClosing(QString uri, nlohmann::ordered_json data) {
    const std::string body = data.dump();
    return send("POST", std::move(uri), QByteArray(body.data(), qsizetype(body.size())), true);
}

QCoro::Task<HttpResponse> ApiClient::put(QString uri) { return send("PUT", std::move(uri), {}); }

QCoro::Task<HttpResponse> ApiClient::send(QByteArray method, QString uri, QByteArray body, bool closing) {
    m_interceptor->onRequest(method, uri);
    QElapsedTimer clock;
    clock.start();
    // GET and POST go through their own calls: only those report when the
    // request went out (a body-less custom request does not, so a PUT's
    // whole wait counts against the connect limit).
    QNetworkRequest outgoing = request(uri);
    if (closing)
        outgoing.setRawHeader("Connection", "close");
    const QByteArray sentAuthorization = outgoing.rawHeader("Authorization");
    std::unique_ptr<QNetworkReply, ReplyDeleter> reply(
        method == "GET"    ? m_client->get(outgoing)
        : method == "POST" ? m_client->post(outgoing, body)
                           : m_client->sendCustomRequest(outgoing, method, body));

    // The connect limit runs from now until the request went out (a request
    // queued behind another one to the same host emits no connecting signal);
    // the receive limit then runs between any two signs of the answer.
    bool requestSent = false;
    std::optional<HttpError::Kind> timedOut;
    QTimer connectTimer;
    QTimer receiveTimer;
    connectTimer.setSingleShot(true);
    receiveTimer.setSingleShot(true);
    QNetworkReply *raw = reply.get();
    connect(&connectTimer, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = HttpError::Kind::ConnectionTimeout;
        raw->abort();
    });
    connect(&receiveTimer, &QTimer::timeout, raw, [raw, &timedOut] {
        timedOut = HttpError::Kind::ReceiveTimeout;
        raw->abort();
    });
    connect(raw, &QNetworkReply::requestSent, raw, [&] {
        requestSent = true;
        connectTimer.stop();
        receiveTimer.start(m_receiveTimeout);
    });
    const auto answerProgress = [&] {
        if (requestSent)
            receiveTimer.start(m_receiveTimeout);
    };
    connect(raw, &QNetworkReply::metaDataChanged, raw, answerProgress);
    connect(raw, &QNetworkReply::readyRead, raw, answerProgress);
    // An answer larger than the limit is abandoned as soon as that shows
    // (announced length or bytes received), before it fills memory.
    bool tooLarge = false;
    const qint64 maxBytes = m_maxBodyBytes;
    const auto checkSize = [raw, maxBytes, &tooLarge](qint64 received, qint64 total) {
        if (!tooLarge && (received > maxBytes || total > maxBytes)) {
            tooLarge = true;
            raw->abort();
        }
    };
    connect(raw, &QNetworkReply::downloadProgress, raw, checkSize);
    // Why a certificate was refused, to be told in words.
    QList<QSslError> sslErrors;
    connect(raw, &QNetworkReply::sslErrors, raw, [&sslErrors](const QList<QSslError> &errors) { sslErrors += errors; });
    connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, checkSize] {
        const QVariant length = raw->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            checkSize(0, length.toLongLong());
    });
    connectTimer.start(m_connectTimeout);

    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished(std::chrono::milliseconds(-1));
    connectTimer.stop();
    receiveTimer.stop();

    const qint64 elapsed = clock.elapsed();
    if (tooLarge) {
        m_interceptor->onError(method, uri, QStringLiteral("answer too large"), elapsed);
        throw FormatError(
            QStringLiteral("The server's answer is larger than %1 and was refused").arg(sizeText(maxBytes)).toStdString());
    }
    const auto error = raw->error();
    if (timedOut || isTransportError(error)) {
        const HttpError::Kind kind = timedOut ? *timedOut : transportKind(error, requestSent);
        m_interceptor->onError(method, uri, QString::fromLatin1(kindName(kind)), elapsed);
        QString detail = timedOut ? QString::fromLatin1(kindName(kind)) : raw->errorString();
        if (kind == HttpError::Kind::BadCertificate && !sslErrors.isEmpty())
            detail = certificateProblem(sslErrors);
        HttpError failure(kind, detail);
        failure.withNetworkError(timedOut ? 0 : int(error));
        m_reach.notAnswered(failure);
        throw failure;
    }

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        m_interceptor->onError(method, uri, QStringLiteral("no status"), elapsed);
        HttpError failure(transportKind(error, requestSent), raw->errorString());
        failure.withNetworkError(int(error));
        m_reach.notAnswered(failure);
        throw failure;
    }
    HttpResponse response;
    response.statusCode = status.toInt();
    response.statusMessage = raw->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    response.rawBody = raw->readAll();
    m_interceptor->onResponse(method, uri, response.statusCode, elapsed);
    m_reach.answered(response.statusCode, response.statusMessage);

    const bool success = response.statusCode >= 200 && response.statusCode < 300;
    const QString contentType = raw->header(QNetworkRequest::ContentTypeHeader).toString();
    if (contentType.contains(QLatin1String("json"), Qt::CaseInsensitive) && !response.rawBody.isEmpty()) {
        auto parsed = nlohmann::ordered_json::parse(response.rawBody.constBegin(), response.rawBody.constEnd(), nullptr,
                                                    /*allow_exceptions=*/false);
        if (parsed.is_discarded()) {
            if (success)
                throw FormatError("Unable to process the data");
        } else {
            response.body = std::move(parsed);
            response.bodyIsJson = true;
        }
    }
    // A rejected token is not sent again; a newer one, set while this
    // request was under way, stays.
    if (!success && m_token && response.bodyIsJson && saysUnauthenticated(response.statusCode, response.body)
        && sentAuthorization == authorizationHeader()) {
        qCInfo(lcNet) << "the server no longer accepts this sign-in; its token is forgotten";
        forgetToken();
    }
    if (!success)
        throw HttpError(HttpError::Kind::BadResponse,
                        QStringLiteral("status %1").arg(response.statusCode), std::move(response));
    co_return response;
}

} // namespace brimvale
