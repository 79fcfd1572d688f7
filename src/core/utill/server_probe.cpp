/*
 * Sends one GET for the public configuration to a candidate address and turns the outcome into a
 * translation key with its arguments. A completed exchange goes to readAnswer(), which judges
 * status and body; a failed one is sorted by its network error, and TLS failures are explained
 * from the errors collected on the way. The coroutine takes its parameters by value because they
 * must outlive the caller's expression while it is suspended.
 */
#include "server_probe.h"

#include "certificate_words.h"
#include "data/model/config_model.h"
#include "http_connection_settings.h"
#include "logging.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>

namespace brimvale {

namespace {

// The flag defaults to false, so a finding counts as a success only where true is passed
// explicitly.
ServerProbeResult finding(QString key, QStringList arguments = {}, bool reached = false) {
    return ServerProbeResult{reached, std::move(key), std::move(arguments)};
}

/// The configuration's answer, or what is wrong with it.
ServerProbeResult readAnswer(QNetworkReply &reply, const QString &host) {
    // Without a status attribute toInt() gives 0, which the range test below turns away as well.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300)
        return finding(QStringLiteral("server_test_not_ours_status"), {host, QString::number(status)});
    const QByteArray body = reply.readAll();
    // The last argument switches parse exceptions off: malformed text yields a discarded value,
    // tested next.
    const auto json = nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return finding(QStringLiteral("server_test_not_ours"), {host});
    ConfigModel config;
    try {
        config = ConfigModel::fromJson(json);
    } catch (const std::exception &e) {
        qCInfo(lcNet) << "server test: the configuration could not be read:" << e.what();
        return finding(QStringLiteral("server_test_not_ours"), {host});
    }
    // Another service's JSON object can be read without an error and leave all three unset; one of
    // them has to be present before the answer counts as a configuration.
    if (!config.branchName && !config.baseUrls && !config.appVersion)
        return finding(QStringLiteral("server_test_not_ours"), {host});
    // A missing or empty branch name is still a success, reported with the host instead.
    if (config.branchName && !config.branchName->isEmpty())
        return finding(QStringLiteral("server_test_reached"), {*config.branchName}, true);
    return finding(QStringLiteral("server_test_reached_no_branch"), {host}, true);
}

} // namespace

QCoro::Task<ServerProbeResult> probeServer(QString address, QByteArray caPem, std::chrono::milliseconds timeout) {
    // The path added below starts with a slash, so "a//" is cut to "a" first to avoid a doubled
    // one.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    const QUrl url(address + QStringLiteral("/api/v1/config"));
    const QString host = url.host();
    // Needed for the messages only; the request takes its port from the URL itself.
    const int port = url.port(url.scheme() == QLatin1String("https") ? 443 : 80);

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // The chosen authorities are trusted for this address only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Qt aborts the transfer when no data moves for this long, and the reply then ends with
    // OperationCanceledError, which is why that code is reported as no answer.
    request.setTransferTimeout(int(timeout.count()));
    request.setSslConfiguration(
        HttpConnectionSettings::configurationWith(HttpConnectionSettings::certificatesOf(caPem)));

    QNetworkAccessManager network;
    // Declared after the manager and so destroyed before it; the reply is the manager's child and
    // would otherwise be deleted twice.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QList<QSslError> sslErrors;
    // The errors are only recorded. Nothing asks the reply to ignore them, so a refused
    // certificate still ends the request.
    QObject::connect(reply.get(), &QNetworkReply::sslErrors, reply.get(),
                     [&sslErrors](const QList<QSslError> &errors) { sslErrors += errors; });
    // This wait sets no limit of its own, since the transfer timeout ends a silent request.
    if (!reply->isFinished())
        co_await qCoro(reply.get()).waitForFinished(std::chrono::milliseconds(-1));

    const auto error = reply->error();
    qCInfo(lcNet) << "server test of" << host << "ended with" << error;
    switch (error) {
    case QNetworkReply::NoError:
        co_return readAnswer(*reply, host);
    case QNetworkReply::HostNotFoundError:
        co_return finding(QStringLiteral("server_test_host_not_found"), {host});
    case QNetworkReply::ConnectionRefusedError:
        co_return finding(QStringLiteral("server_test_refused"), {host, QString::number(port)});
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        // The message counts whole seconds: the default shows 10, and 1500 ms would show 1.
        co_return finding(QStringLiteral("server_test_no_answer"),
                          {host, QString::number(std::chrono::duration_cast<std::chrono::seconds>(timeout).count())});
    case QNetworkReply::SslHandshakeFailedError:
        // No certificate came back and none was refused: what answered the
        // handshake was not TLS (a plain-HTTP server on that port).
        if (sslErrors.isEmpty() && reply->sslConfiguration().peerCertificate().isNull())
            co_return finding(QStringLiteral("server_test_not_tls"), {host, QString::number(port)});
        co_return finding(QStringLiteral("server_test_untrusted"),
                          {sslErrors.isEmpty() ? reply->errorString() : certificateProblem(sslErrors)});
    // Qt reports a status such as 404 as an error too; it leaves the switch here, still has its
    // status attribute, and comes back from readAnswer() as server_test_not_ours_status with 404.
    default:
        break;
    }
    // An HTTP status outside 2xx still says something answered.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        co_return readAnswer(*reply, host);
    co_return finding(QStringLiteral("server_test_failed"), {host, reply->errorString()});
}

} // namespace brimvale
