#pragma once

// A network receipt printer on 127.0.0.1 for tests: it keeps the bytes of
// each connection, or misbehaves the way real printers do (closes the
// connection after a few bytes, or accepts and then never reads).
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brimvale::test {

class FakeEscPosPrinter final {
public:
    enum class Mode {
        Prints,      ///< reads everything until the sender closes
        ClosesEarly, ///< drops the connection (reset) after `closeAfter` bytes
        Silent,      ///< accepts, then never reads
    };

    explicit FakeEscPosPrinter(Mode mode = Mode::Prints)
        : m_mode(mode) {
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    [[nodiscard]] quint16 port() const { return m_server.serverPort(); }
    [[nodiscard]] QString address() const { return QStringLiteral("tcp:127.0.0.1:%1").arg(port()); }
    /// The bytes of every connection that ended, in order.
    [[nodiscard]] const QList<QByteArray> &jobs() const { return m_jobs; }
    qsizetype closeAfter = 64;

    /// A port on 127.0.0.1 where nothing listens.
    [[nodiscard]] static quint16 closedPort() {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        const quint16 port = server.serverPort();
        server.close();
        return port;
    }

private:
    void accept() {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            if (m_mode == Mode::Silent) {
                socket->setReadBufferSize(1); // takes one byte and then nothing more
                continue;
            }
            auto bytes = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::readyRead, &m_server, [this, socket, bytes] {
                *bytes += socket->readAll();
                if (m_mode == Mode::ClosesEarly && bytes->size() >= closeAfter) {
                    // A reset rather than an orderly close, as a printer that gives up does.
                    const int fd = int(socket->socketDescriptor());
                    linger hard{1, 0};
                    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
                    m_jobs << *bytes;
                    socket->abort();
                }
            });
            QObject::connect(socket, &QTcpSocket::disconnected, &m_server, [this, socket, bytes] {
                if (m_mode == Mode::ClosesEarly)
                    return; // kept when it gave up
                *bytes += socket->readAll();
                m_jobs << *bytes;
                socket->deleteLater();
            });
        }
    }

    Mode m_mode;
    QTcpServer m_server;
    QList<QByteArray> m_jobs;
};

/// A port on 127.0.0.1 whose listener has no room left in its queue: the
/// system drops further connection requests unanswered, as with a printer
/// that is switched off or off the network.
class UnansweringPort final {
public:
    UnansweringPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in where{};
        where.sin_family = AF_INET;
        where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof where;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&where), length) != 0 || ::listen(m_fd, 0) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&where), &length) != 0)
            return;
        m_port = ntohs(where.sin_port);
        // One connection fills a queue of length 0.
        m_filler.connectToHost(QHostAddress::LocalHost, m_port);
        if (!m_filler.waitForConnected(5000))
            m_port = 0;
    }
    ~UnansweringPort() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    UnansweringPort(const UnansweringPort &) = delete;
    UnansweringPort &operator=(const UnansweringPort &) = delete;

    /// 0 when the listener could not be set up.
    [[nodiscard]] quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    QTcpSocket m_filler;
};

} // namespace brimvale::test
