#pragma once

#include "api_routes.h"
#include "http_reply.h"

#include <QAbstractHttpServer>
#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace brimvale::backend {

class BackendStore;

/// What a server answers beyond the client's API.
struct ServerExtras {
    /// The demo account the configuration names; none leaves it out.
    std::optional<DemoAccount> announcedDemo;
    /// Whether the test control routes exist.
    bool testRoutes = false;
};

/// The HTTP(S) server: refuses requests addressed to another host, counts
/// requests, applies injected faults, answers the control routes (when they
/// are switched on) and hands everything else to ApiRoutes. Answers are
/// written on the connection directly, so that a fault can hold one back, cut
/// one short or drop the connection; a late answer is skipped when the client
/// has gone meanwhile.
class BackendServer final : public QAbstractHttpServer {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackendServer)

public:
    BackendServer(BackendStore &store, ServerExtras extras, QString storageRoot, QObject *parent = nullptr);

    /// Listens on 127.0.0.1 at `port` (0 picks a free one); with `tls` it
    /// speaks HTTPS only. False with `error` set when it cannot listen.
    bool listenOnLoopback(quint16 port, const std::optional<QSslConfiguration> &tls, QString *error);
    /// "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT" once listening.
    [[nodiscard]] QString baseUrl() const { return m_baseUrl; }
    [[nodiscard]] ControlState &state() { return m_state; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    [[nodiscard]] HttpReply answer(const QHttpServerRequest &request);
    void deliver(QTcpSocket *socket, const QHttpServerRequest &request,
                 const std::optional<FaultRule> &fault);

    BackendStore &m_store;
    ControlState m_state;
    ApiRoutes m_routes;
    bool m_testRoutes = false;
    quint16 m_port = 0;
    QString m_baseUrl;
};

} // namespace brimvale::backend
