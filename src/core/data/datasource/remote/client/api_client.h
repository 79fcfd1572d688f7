#pragma once

#include "data/datasource/remote/client/back_office_reach.h"
#include "data/datasource/remote/client/http_types.h"

#include <QCoro/QCoroTask>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace brimvale {

class LoggingInterceptor;
class PreferenceStore;

/// `path` followed by "?key=value", the value percent-encoded.
[[nodiscard]] QString queryPath(const char *path, const char *key, const QString &value);

/// The one client of the back-end: base URL, connect and receive limits,
/// the JSON content type and the bearer token on every request.
class ApiClient final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ApiClient)
public:
    /// Starts without a token: the sign-in or the kept session sets it.
    ApiClient(std::shared_ptr<QNetworkAccessManager> client, std::shared_ptr<LoggingInterceptor> interceptor,
              std::shared_ptr<PreferenceStore> preferences, QString baseUrl, QObject *parent = nullptr);
    ~ApiClient() override;

    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    /// Whether the back office answered the last call, and why not.
    [[nodiscard]] BackOfficeReach &reach() { return m_reach; }
    /// The origin (scheme, host, port) of the base URL.
    [[nodiscard]] QString origin() const;
    /// Sends every request from now on to `baseUrl` (a new server chosen in
    /// the settings); requests under way finish where they went. A token
    /// issued by another origin is forgotten.
    void setBaseUrl(QString baseUrl);
    [[nodiscard]] std::optional<QString> token() const { return m_token; }
    /// The value of the Authorization header of a request to the base URL:
    /// "Bearer " + token, or "Bearer null" when there is none for that origin.
    [[nodiscard]] QByteArray authorizationHeader() const { return authorizationFor(QUrl(m_baseUrl)); }

    /// Sets the token of every following request; it belongs to the origin
    /// of the base URL in force now and is sent nowhere else.
    void updateHeader(const QString &token);
    /// Drops the token from memory (sign-out, a rejected sign-in): the next
    /// request carries "Bearer null".
    void forgetToken();

    /// Limits of a request: from sending it until the server took it, and
    /// from then on without any byte of the answer arriving.
    void setTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds receive);

    /// The largest answer accepted; a larger one is abandoned as it arrives
    /// and fails with FormatError (64 MiB unless changed).
    static constexpr qint64 kMaxBodyBytes = qint64(64) * 1024 * 1024;
    void setMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }

    /// Each returns the response (status 200–299) or throws HttpError; a 2xx
    /// body that is not valid JSON throws FormatError("Unable to process the data").
    [[nodiscard]] QCoro::Task<HttpResponse> get(QString uri);
    [[nodiscard]] QCoro::Task<HttpResponse> post(QString uri, nlohmann::ordered_json data);
    [[nodiscard]] QCoro::Task<HttpResponse> put(QString uri);
    /// A POST whose connection closes after the answer. For large bodies
    /// sent back to back: on a kept connection Qt writes the body after the
    /// head, and the peer's delayed acknowledgement then holds the body
    /// about 40 ms (measured on loopback: 55 ms per call instead of 12).
    [[nodiscard]] QCoro::Task<HttpResponse> postClosing(QString uri, nlohmann::ordered_json data);

private:
    [[nodiscard]] QCoro::Task<HttpResponse> send(QByteArray method, QString uri, QByteArray body,
                                                 bool closing = false);
    [[nodiscard]] QNetworkRequest request(const QString &uri) const;
    [[nodiscard]] QByteArray authorizationFor(const QUrl &url) const;

    std::shared_ptr<QNetworkAccessManager> m_client;
    std::shared_ptr<LoggingInterceptor> m_interceptor;
    std::shared_ptr<PreferenceStore> m_preferences;
    QString m_baseUrl;
    std::optional<QString> m_token;
    /// The origin that issued m_token.
    QString m_tokenOrigin;
    std::chrono::milliseconds m_connectTimeout{30000};
    std::chrono::milliseconds m_receiveTimeout{30000};
    qint64 m_maxBodyBytes = kMaxBodyBytes;
    BackOfficeReach m_reach;
};

} // namespace brimvale
