#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>

namespace brimvale {

/// A response that arrived: status line and decoded body.
struct HttpResponse {
    int statusCode = 0;
    QString statusMessage;        ///< the reason phrase of the status line
    nlohmann::ordered_json body;  ///< decoded JSON; null when the body was empty or not JSON
    QByteArray rawBody;           ///< the bytes as received
    bool bodyIsJson = false;
};

/// A failed request, with the kind of failure the transport reported.
class HttpError : public std::runtime_error {
public:
    enum class Kind {
        ConnectionTimeout, ///< no connection within the connect limit
        SendTimeout,
        ReceiveTimeout,    ///< connected, but no answer within the receive limit
        BadCertificate,    ///< the server's certificate did not verify
        BadResponse,       ///< an answer with a status outside 200–299; `response` holds it
        Cancel,
        ConnectionError,   ///< the connection could not be made (refused, no route, unknown host)
        Unknown,           ///< any other transport failure (closed mid-answer, …)
    };

    HttpError(Kind kind, const QString &detail, std::optional<HttpResponse> response = std::nullopt)
        : std::runtime_error(detail.toStdString())
        , m_kind(kind)
        , m_response(std::move(response)) {}

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] const std::optional<HttpResponse> &response() const { return m_response; }
    /// The transport's own error code (QNetworkReply::NetworkError); 0 when
    /// the failure came from an answer or a limit of ours.
    [[nodiscard]] int networkError() const { return m_networkError; }
    HttpError &withNetworkError(int error) {
        m_networkError = error;
        return *this;
    }

private:
    Kind m_kind;
    int m_networkError = 0;
    std::optional<HttpResponse> m_response;
};

/// A body that could not be decoded.
/// "64 MiB" for whole mebibytes, else "N bytes".
[[nodiscard]] QString sizeText(qint64 bytes);

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace brimvale
