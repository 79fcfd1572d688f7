/*
 * Listens on loopback, plain or with TLS, and answers each request in stages. handleRequest first
 * turns away a foreign Host, then serves the control routes if they are on, and otherwise counts
 * the request, takes a fault for its path and passes both to deliver. deliver settles the reply at
 * once and sends it immediately, after a delay, or when a held answer is released.
 * listenOnLoopback must have succeeded first, because the Host check relies on the port and base
 * URL it stores. Counters, faults and held answers live in the ControlState that the control
 * routes also work on.
 */
#include "backend_server.h"

#include "backend_store.h"
#include "control_routes.h"

#include <QHttpServerRequest>
#include <QLoggingCategory>
#include <QPointer>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <exception>
#include <memory>

namespace brimvale::backend {

namespace {

Q_LOGGING_CATEGORY(lcServer, "brimvale.backend")

enum class Delivery { Whole, Truncated, Closed };

/// Whether the client asked to close the connection after this answer.
bool wantsClose(const QHttpServerRequest &request) {
    // The first Connection header decides; its value is compared as a whole, ignoring case and
    // outer spaces.
    for (const auto &[name, value] : request.headers())
        if (name.compare("connection", Qt::CaseInsensitive) == 0)
            return value.trimmed().compare("close", Qt::CaseInsensitive) == 0;
    return false;
}

/// Whether `host`, a Host header, names this loopback server: 127.0.0.1,
/// [::1] or localhost, with `port`. A missing port means the scheme's own.
/// A web page on this machine reaches the server only under another name
/// (its own, rebound to 127.0.0.1), so it is turned away here.
bool addressedHere(const QByteArray &host, quint16 port, bool tls) {
    QByteArray name = host.trimmed().toLower();
    // Used when the header names no port: a bare "localhost" over HTTP means 80 and matches only a
    // server listening there.
    quint16 namedPort = tls ? 443 : 80;
    const qsizetype colon = name.lastIndexOf(':');
    // A colon counts as the port separator only after a closing bracket. In "[::1]" the last colon
    // lies inside the brackets, so there is no port; in "[::1]:8080" it comes after them. Without
    // brackets the second search gives -1.
    if (colon >= 0 && colon > name.lastIndexOf(']')) {
        const QByteArray digits = name.mid(colon + 1);
        // Checked by hand because toUInt would also accept signs and surrounding spaces.
        // "localhost:" fails for having no digits, and five digits can still reach 99999, hence
        // the range check before the cast.
        bool ok = !digits.isEmpty() && digits.size() <= 5;
        for (const char c : digits)
            ok = ok && c >= '0' && c <= '9';
        const uint value = ok ? digits.toUInt(&ok) : 0;
        if (!ok || value > 65535)
            return false;
        namedPort = quint16(value);
        name.truncate(colon);
    }
    const bool loopbackName = name == "127.0.0.1" || name == "[::1]" || name == "localhost";
    return loopbackName && namedPort == port;
}

/// The Host header of `request`; empty when it has none or more than one.
QByteArray hostOf(const QHttpServerRequest &request) {
    QByteArray out;
    int seen = 0;
    for (const auto &[name, value] : request.headers())
        if (name.compare("host", Qt::CaseInsensitive) == 0) {
            out = value;
            ++seen;
        }
    // With two Host headers it is unclear which one counts. The empty result matches no loopback
    // name, so addressedHere refuses the request.
    return seen == 1 ? out : QByteArray();
}

/// The answer `work` makes; a 500 when it fails (a store error).
template <typename Work> HttpReply guarded(const QHttpServerRequest &request, Work &&work) {
    try {
        return work();
    } catch (const std::exception &error) {
        // The detail goes to the log only; the client gets a general text without the store's
        // message.
        qCWarning(lcServer) << "request failed:" << request.url().path() << error.what();
        return HttpReply::error(500, QStringLiteral("server-error"),
                                QStringLiteral("The request could not be answered."));
    }
}

} // namespace

// m_routes is handed m_state, so m_state must stay declared before it in the class: members are
// built in declaration order, whatever the order written here.
BackendServer::BackendServer(BackendStore &store, ServerExtras extras, QString storageRoot, QObject *parent)
    : QAbstractHttpServer(parent)
    , m_store(store)
    , m_routes(store, m_state, std::move(extras.announcedDemo), std::move(storageRoot))
    , m_testRoutes(extras.testRoutes) {}

bool BackendServer::listenOnLoopback(quint16 port, const std::optional<QSslConfiguration> &tls,
                                     QString *error) {
    std::unique_ptr<QTcpServer> server;
    if (tls) {
        // The configuration is set before listening starts, so the first connection already speaks
        // TLS.
        auto secure = std::make_unique<QSslServer>();
        secure->setSslConfiguration(*tls);
        server = std::move(secure);
    } else {
        server = std::make_unique<QTcpServer>();
    }
    if (!server->listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = server->errorString();
        return false;
    }
    // Read after listen(), because a requested port of 0 becomes a real number only then. The base
    // URL, and the routes that receive it, depend on that number.
    m_port = server->serverPort();
    m_baseUrl = QStringLiteral("%1://127.0.0.1:%2")
                    .arg(tls ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(m_port);
    m_routes.setBaseUrl(m_baseUrl);
    // bind() expects a server that is already listening and becomes its parent, so ownership is
    // released to it here.
    bind(server.release());
    return true;
}

bool BackendServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    // Comes before everything else, so a refused request reaches no route, changes no count and
    // uses up no fault.
    if (!addressedHere(hostOf(request), m_port, m_baseUrl.startsWith(QLatin1String("https:")))) {
        writeReply(socket, HttpReply::error(421, QStringLiteral("misdirected"),
                                            QStringLiteral("This server answers only requests addressed to "
                                                           "127.0.0.1, [::1] or localhost on port %1.")
                                                .arg(m_port)));
        socket->disconnectFromHost();
        return true;
    }
    const QString path = request.url().path();
    // Control requests are answered before the counting and the faults, so a test can read the
    // counts without changing them. With the switch off, such a path goes on like any other.
    if (m_testRoutes && path.startsWith(QLatin1String(kControlPrefix))) {
        writeReply(socket, guarded(request, [&] { return handleControl(m_state, m_store, request); }));
        if (wantsClose(request))
            socket->disconnectFromHost();
        return true;
    }
    // Counted before a fault is taken, so requests that a fault leaves unanswered are in the count
    // too.
    ++m_state.requestCounts[path];
    QByteArray authorization;
    for (const auto &[name, value] : request.headers())
        if (name.compare("authorization", Qt::CaseInsensitive) == 0)
            authorization = value.trimmed();
    // "Bearer null" carries no token and counts like a missing header.
    if (authorization.isEmpty() || authorization.compare("Bearer null", Qt::CaseInsensitive) == 0)
        ++m_state.requestsWithoutToken[path];
    deliver(socket, request, m_state.faults.take(path));
    // True even when a fault leaves the request unanswered; otherwise Qt would call
    // missingHandler, which writes a 404.
    return true;
}

void BackendServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) {
    writeReply(socket, HttpReply::error(
                           404, QStringLiteral("not-found"),
                           QStringLiteral("The route %1 could not be found.").arg(request.url().path())));
}

HttpReply BackendServer::answer(const QHttpServerRequest &request) {
    return guarded(request, [&] { return m_routes.handle(request); });
}

// Works in two steps: the switch settles the reply and how it is delivered, then the lambda sends
// it. The request is read only in the first step, since it need not exist any more when a delayed
// answer goes out.
void BackendServer::deliver(QTcpSocket *socket, const QHttpServerRequest &request,
                            const std::optional<FaultRule> &fault) {
    HttpReply reply;
    Delivery delivery = Delivery::Whole;
    const int delayMs = fault ? fault->ms : 0;
    // Without a fault this takes the Latency branch with a delay of 0, which is the ordinary
    // answer.
    switch (fault ? fault->kind : FaultKind::Latency) {
    case FaultKind::Latency:
        reply = answer(request);
        break;
    case FaultKind::Stall:
        if (delayMs == 0)
            return; // hold the connection open and never answer
        reply = answer(request);
        break;
    case FaultKind::Status:
        reply = HttpReply::error(fault->status, QStringLiteral("fault"),
                                 fault->message.isEmpty() ? QString::fromLatin1(reasonPhrase(fault->status))
                                                          : fault->message);
        break;
    case FaultKind::Unauthenticated:
        reply = HttpReply::unauthenticated();
        break;
    case FaultKind::Malformed:
        reply = HttpReply{200, "application/json", QByteArrayLiteral("{\"data\": [1, 2, ")};
        break;
    case FaultKind::Body:
        reply = HttpReply{200, "application/json", fault->message.toUtf8()};
        break;
    case FaultKind::Truncate:
        reply = answer(request);
        delivery = Delivery::Truncated;
        break;
    // The request is not carried out at all, unlike Drop, which does the work and then closes the
    // connection the same way.
    case FaultKind::Close:
        delivery = Delivery::Closed;
        break;
    case FaultKind::Drop:
        // Carried out like any request; only the answer is lost.
        static_cast<void>(answer(request));
        delivery = Delivery::Closed;
        break;
    // The work is done now and its effects are already in the store; only the sending waits.
    case FaultKind::Hold:
        reply = answer(request);
        break;
    }

    // The socket may be destroyed during a delay, and the QPointer then turns null. The state
    // check catches one that still exists but is no longer connected.
    const QPointer<QTcpSocket> connection(socket);
    auto send = [connection, reply = std::move(reply), delivery, close = wantsClose(request)] {
        if (!connection || connection->state() != QAbstractSocket::ConnectedState)
            return; // the client gave up meanwhile
        switch (delivery) {
        case Delivery::Whole:
            writeReply(connection, reply);
            if (close)
                connection->disconnectFromHost();
            break;
        case Delivery::Truncated:
            writeTruncatedReply(connection, reply);
            break;
        case Delivery::Closed:
            connection->disconnectFromHost();
            break;
        }
    };
    // Tested before the delay, so a held answer ignores the milliseconds and waits in m_state
    // until it is called. The timer has this server as its context, so a pending answer is dropped
    // when the server is destroyed.
    if (fault && fault->kind == FaultKind::Hold)
        m_state.heldAnswers.push_back(std::move(send));
    else if (delayMs > 0)
        QTimer::singleShot(delayMs, this, std::move(send));
    else
        send();
}

} // namespace brimvale::backend
