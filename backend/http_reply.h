#pragma once

#include "backend_json.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

class QTcpSocket;

namespace brimvale::backend {

/// One entry of an error body: {"code": …, "message": …}.
struct ApiError {
    QString code;
    QString message;
};

/// A complete answer: status, content type and body.
struct HttpReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;

    [[nodiscard]] static HttpReply json(int status, const Json &body);
    /// {"errors":[{"code","message"}, …]} with `status`.
    [[nodiscard]] static HttpReply errors(int status, const std::vector<ApiError> &errors);
    [[nodiscard]] static HttpReply error(int status, const QString &code, const QString &message) {
        return errors(status, {{code, message}});
    }
    /// 401 with the message the client takes as the end of its login.
    [[nodiscard]] static HttpReply unauthenticated();
};

/// The reason phrase of a status line ("Not Found"); "Unknown" for others.
[[nodiscard]] QByteArray reasonPhrase(int status);

/// Writes the whole reply on `socket` (HTTP/1.1, Content-Length framing).
void writeReply(QTcpSocket *socket, const HttpReply &reply);

/// Writes the status line and headers announcing the full body, then only
/// part of the body, then closes the connection.
void writeTruncatedReply(QTcpSocket *socket, const HttpReply &reply);

} // namespace brimvale::backend
