/*
 * Collects the bytes of each connection until a whole request is in, records its method, path and
 * headers, then writes one answer and closes. The work runs from Qt signals, so client and server
 * can share a thread as long as an event loop turns. The answer function is looked up at each
 * request and may be changed between two of them.
 */
#pragma once

// A plain-HTTP loopback server that keeps the head of every request it is
// sent and answers each with what the test chose for its path: what the
// client sends where (its Authorization header above all) can be read back.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

namespace brimvale::test {

class RecordingServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; ///< names in lower case
    };
    /// A whole HTTP answer for a request.
    using Answer = std::function<QByteArray(const Request &)>;

    RecordingServer() {
        // Port 0 lets the system pick a free port, which url() reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // On the heap because both handlers below share it beyond this loop; the
                // disconnected handler frees it.
                auto *buffer = new QByteArray;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    const qsizetype end = buffer->indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    const Request request = parse(buffer->left(end));
                    // A missing header reads as 0, so the request is whole at its blank line. With
                    // the head ending at 100 and a length of 5, it waits for 109 bytes.
                    const qsizetype length = request.headers.value("content-length").toLongLong();
                    if (buffer->size() < end + 4 + length)
                        return;
                    buffer->clear();
                    // Recorded before the answer is made, so the answer function already finds
                    // this request in requests().
                    m_requests.append(request);
                    socket->write(m_answer ? m_answer(request) : answer(200, R"({"ok":true})"));
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                    delete buffer;
                    socket->deleteLater();
                });
            }
        });
    }

    /// "http://127.0.0.1:port"
    [[nodiscard]] QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    void setAnswer(Answer answer) { m_answer = std::move(answer); }
    [[nodiscard]] const QList<Request> &requests() const { return m_requests; }
    void clear() { m_requests.clear(); }

    /// A JSON answer with `status`.
    static QByteArray answer(int status, const QByteArray &json) {
        return "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: application/json\r\n"
               "Content-Length: " + QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json;
    }
    /// A redirect to `location`.
    static QByteArray redirect(const QString &location) {
        return "HTTP/1.1 302 Found\r\nLocation: " + location.toUtf8()
               + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }

private:
    static Request parse(const QByteArray &head) {
        Request request;
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        return request;
    }

    QTcpServer m_server;
    Answer m_answer;
    QList<Request> m_requests;
};

} // namespace brimvale::test
