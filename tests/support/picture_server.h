#pragma once

// A picture server on the loopback for unit tests: answers every request with
// a small PNG, or with the body set for its path, and closes the connection.

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>

namespace brimvale::test {

class PictureServer : public QTcpServer {
public:
    /// A 4×3 PNG picture.
    static QByteArray pngPicture() {
        QImage image(4, 3, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return out;
    }

    PictureServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                    socket->setProperty("request", request);
                    if (!request.contains("\r\n\r\n"))
                        return;
                    ++m_served;
                    const QByteArray path = request.split(' ').value(1);
                    const QByteArray body = m_bodies.value(path, m_picture);
                    socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
        listen(QHostAddress::LocalHost);
    }

    /// The address of `path` (without its leading slash) on this server.
    [[nodiscard]] QString url(const QString &path) const {
        return QStringLiteral("http://127.0.0.1:%1/%2").arg(serverPort()).arg(path);
    }
    /// Answers the request for `path` (as sent, with its leading slash) with `body`.
    void setBody(const QByteArray &path, const QByteArray &body) { m_bodies.insert(path, body); }
    /// Requests answered so far.
    [[nodiscard]] int served() const { return m_served; }
    [[nodiscard]] const QByteArray &picture() const { return m_picture; }

private:
    QByteArray m_picture = pngPicture();
    QHash<QByteArray, QByteArray> m_bodies;
    int m_served = 0;
};

} // namespace brimvale::test
