/*
 * Builds replies and writes them to a socket as raw HTTP/1.1 bytes. The error builders all pass
 * through errors and then json, so they share one body shape and content type. Both writers take
 * their status line and headers from head and differ in the length they announce, the part of the
 * body they send and whether they close the connection.
 */
#include "http_reply.h"

#include <QTcpSocket>

#include <map>

namespace brimvale::backend {

namespace {

// The length is a parameter and not read from the reply, so that a truncated reply can announce
// more than it sends.
QByteArray head(const HttpReply &reply, qint64 contentLength) {
    QByteArray out =
        "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    out += "Cache-Control: no-store\r\n\r\n";
    return out;
}

} // namespace

HttpReply HttpReply::json(int status, const Json &body) {
    return {status, "application/json", QByteArray::fromStdString(body.dump())};
}

HttpReply HttpReply::errors(int status, const std::vector<ApiError> &errors) {
    Json list = Json::array();
    for (const ApiError &error : errors)
        list.push_back(Json{{"code", text(error.code)}, {"message", text(error.message)}});
    return json(status, Json{{"errors", std::move(list)}});
}

HttpReply HttpReply::unauthenticated() {
    return error(401, QStringLiteral("auth-001"), QStringLiteral("Unauthenticated."));
}

QByteArray reasonPhrase(int status) {
    static const std::map<int, QByteArray> phrases = {
        {200, "OK"},
        {201, "Created"},
        {204, "No Content"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {413, "Payload Too Large"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Entity"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    const auto it = phrases.find(status);
    return it == phrases.end() ? QByteArray("Unknown") : it->second;
}

// Leaves the connection open; the client finds the end of the body by Content-Length.
void writeReply(QTcpSocket *socket, const HttpReply &reply) {
    socket->write(head(reply, reply.body.size()) + reply.body);
}

void writeTruncatedReply(QTcpSocket *socket, const HttpReply &reply) {
    const QByteArray sent = reply.body.left(reply.body.size() / 2);
    // A 10-byte body is announced as 10 and 5 bytes are sent. An empty body is announced as 1 with
    // none sent, so even then the client is left waiting for a byte.
    socket->write(head(reply, qMax(reply.body.size(), sent.size() + 1)) + sent);
    // Closes only after the pending bytes are written, so the client does get the first half.
    socket->disconnectFromHost();
}

} // namespace brimvale::backend
