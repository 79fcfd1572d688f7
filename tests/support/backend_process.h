#pragma once

// A brimvale-backend process for integration tests: started on a temporary
// data folder with --port 0, stopped with SIGTERM. The executable comes from
// the compile definition BRIMVALE_BACKEND_EXECUTABLE (CMake:
// brimvale_use_backend(target) in tests/CMakeLists.txt).

#include <QDateTime>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace brimvale::test {

/// How one request ended.
struct HttpResult {
    int status = 0; ///< 0 when no HTTP answer arrived
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorString;
    QByteArray contentType;
    QByteArray body;

    /// The body as JSON; a discarded value when it is not JSON.
    [[nodiscard]] nlohmann::ordered_json json() const {
        return nlohmann::ordered_json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    }
};

/// Sends `request` with `verb` and waits for its end. Without a transfer
/// time-out of its own the request gets 60 s, so a hung back-end fails the
/// test instead of blocking it.
inline HttpResult sendRequest(QNetworkRequest request, const QByteArray &verb, const QByteArray &body = {}) {
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(60000);
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    HttpResult out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.error = reply->error();
    out.errorString = reply->errorString();
    out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (reply->isOpen())
        out.body = reply->readAll();
    delete reply;
    return out;
}

/// One back-end process. Not copyable; stops the process when destroyed.
class BackendProcess {
public:
    static constexpr auto kDemoEmail = "demo@brimvale.test";
    static constexpr auto kDemoPassword = "brimvale-demo";

    /// What a test back-end is started with unless told otherwise: the test
    /// control routes, and the demo sign-in in the configuration answer.
    static QStringList testSwitches() { return {QStringLiteral("--test-routes"), QStringLiteral("--demo")}; }

    /// `switches`, then `extraArguments`, follow "--port 0 --data DIR". An
    /// empty `dataDir` means a temporary folder removed with the fixture.
    explicit BackendProcess(QStringList extraArguments = {}, QString dataDir = {},
                            const QStringList &switches = testSwitches())
        : m_arguments(switches + extraArguments)
        , m_dataDir(dataDir.isEmpty() ? m_tempDir.path() : std::move(dataDir)) {}
    BackendProcess(const BackendProcess &) = delete;
    BackendProcess &operator=(const BackendProcess &) = delete;
    ~BackendProcess() { stop(); }

    /// Starts the process and waits for its "LISTENING <url>" line. False,
    /// with errorString() saying why, when it ends or stays silent instead.
    bool start(int timeoutMs = 120000) {
        m_baseUrl.clear();
        m_stdout.clear();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(BRIMVALE_BACKEND_EXECUTABLE));
        m_process.setArguments(
            QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), m_dataDir} +
            m_arguments);
        m_process.start();
        if (!m_process.waitForStarted()) {
            m_error = m_process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (m_process.canReadLine()) {
                const QByteArray line = m_process.readLine();
                m_stdout += line;
                if (line.startsWith("LISTENING ")) {
                    m_baseUrl = QUrl(QString::fromUtf8(line.mid(10).trimmed()));
                    return true;
                }
            }
            if (m_process.state() == QProcess::NotRunning)
                break;
            m_process.waitForReadyRead(int(qMin<qint64>(deadline.remainingTime(), 1000)));
        }
        m_error = m_process.state() == QProcess::NotRunning
                      ? QStringLiteral("the back-end ended with code %1: %2")
                            .arg(m_process.exitCode())
                            .arg(QString::fromUtf8(m_process.readAllStandardError()))
                      : QStringLiteral("the back-end printed no LISTENING line in time");
        stop();
        return false;
    }

    /// Sends SIGTERM and waits. The exit code, or -1 when the process crashed
    /// or had to be killed; 0 when it was not running.
    int stop() {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
        m_process.terminate();
        if (!m_process.waitForFinished(60000)) {
            m_process.kill();
            m_process.waitForFinished();
            return -1;
        }
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }

    [[nodiscard]] QUrl baseUrl() const { return m_baseUrl; }
    [[nodiscard]] QString dataDir() const { return m_dataDir; }
    [[nodiscard]] QString errorString() const { return m_error; }
    [[nodiscard]] QProcess &process() { return m_process; }

    /// A request to `pathAndQuery` with the client's headers: JSON content
    /// and "Authorization: Bearer " followed by `token` ("null" when empty).
    [[nodiscard]] QNetworkRequest request(const QString &pathAndQuery, const QString &token = {}) const {
        QNetworkRequest out(QUrl(m_baseUrl.toString() + pathAndQuery));
        out.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        out.setRawHeader("Authorization",
                         "Bearer " + (token.isEmpty() ? QByteArrayLiteral("null") : token.toUtf8()));
        return out;
    }
    HttpResult get(const QString &pathAndQuery, const QString &token = {}) const {
        return sendRequest(request(pathAndQuery, token), "GET");
    }
    HttpResult post(const QString &path, const nlohmann::ordered_json &body,
                    const QString &token = {}) const {
        return sendRequest(request(path, token), "POST", QByteArray::fromStdString(body.dump()));
    }
    HttpResult put(const QString &pathAndQuery, const QString &token = {}) const {
        return sendRequest(request(pathAndQuery, token), "PUT");
    }

    /// Signs in (the demo account by default); the token, or empty.
    QString login(const QString &email = QString::fromLatin1(kDemoEmail),
                  const QString &password = QString::fromLatin1(kDemoPassword)) const {
        const HttpResult result =
            post(QStringLiteral("/api/v1/pos-system/auth/login"),
                 {{"email", email.toStdString()}, {"password", password.toStdString()}});
        const auto body = result.json();
        if (result.status != 200 || !body.is_object() || !body.contains("token") ||
            !body["token"].is_string())
            return {};
        return QString::fromStdString(body["token"].get<std::string>());
    }

    // Test control routes of the back-end.

    /// Adds a fault: {"path", "kind", "ms", "status", "times", "message"}.
    bool addFault(const nlohmann::ordered_json &fault) const {
        return post(QStringLiteral("/__test/faults"), fault).status == 200;
    }
    bool clearFaults() const {
        return sendRequest(request(QStringLiteral("/__test/faults")), "DELETE").status == 200;
    }
    /// Answers a "hold" fault keeps back; -1 when the back-end did not say.
    [[nodiscard]] qint64 heldAnswers() const {
        return get(QStringLiteral("/__test/held")).json().value("held", qint64(-1));
    }
    /// Sends the held answers.
    bool releaseHeld() const { return post(QStringLiteral("/__test/held"), nlohmann::ordered_json::object()).status == 200; }
    /// {"device_token_received", "device_token", "device_token_updates", "requests": {path: count},
    /// "faults"}.
    [[nodiscard]] nlohmann::ordered_json state() const { return get(QStringLiteral("/__test/state")).json(); }
    /// Forgets the recorded device token and the request counts.
    bool clearState() const {
        return sendRequest(request(QStringLiteral("/__test/state")), "DELETE").status == 200;
    }
    /// Requests received so far for `path` (no query).
    [[nodiscard]] qint64 requestCount(const QString &path) const {
        const auto requests = state().value("requests", nlohmann::ordered_json::object());
        return requests.value(path.toStdString(), qint64(0));
    }

    /// Requests received so far for `path` that carried no bearer token.
    [[nodiscard]] qint64 requestWithoutTokenCount(const QString &path) const {
        const auto requests = state().value("requests_without_token", nlohmann::ordered_json::object());
        return requests.value(path.toStdString(), qint64(0));
    }

    /// Offers the order upload or withdraws it; false when the back-end refused.
    bool setOrderUpload(bool enabled) const {
        const QByteArray body = enabled ? QByteArrayLiteral(R"({"enabled":true})")
                                        : QByteArrayLiteral(R"({"enabled":false})");
        return sendRequest(request(QStringLiteral("/__test/order-upload")), "PUT", body).status == 200;
    }
    /// Whether the order upload is offered (GET /__test/order-upload).
    [[nodiscard]] bool orderUploadOffered() const {
        const auto answer = get(QStringLiteral("/__test/order-upload")).json();
        return answer.is_object() && answer.value("enabled", nlohmann::ordered_json()) == true;
    }
    /// Every stored upload, by order id: [{"idempotency_key", "order_id", "local_id", "order_amount",
    /// "line_count", "voided"}].
    [[nodiscard]] nlohmann::ordered_json uploadedOrders() const {
        return get(QStringLiteral("/__test/uploaded-orders")).json();
    }

private:
    QTemporaryDir m_tempDir;
    QStringList m_arguments;
    QString m_dataDir;
    QProcess m_process;
    QUrl m_baseUrl;
    QByteArray m_stdout;
    QString m_error;
};

// JSON checks for the back-end's answers.

using Json = nlohmann::ordered_json;

/// The member names of `object`, in order.
/// A self-signed certificate for 127.0.0.1 and its key, written to
/// `certFile` and `keyFile` by the openssl tool; false when that failed.
inline bool makeLoopbackCertificate(const QString &certFile, const QString &keyFile,
                                    const QStringList &keyArguments = {QStringLiteral("-newkey"),
                                                                       QStringLiteral("rsa:2048")}) {
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + keyArguments +
                      QStringList{QStringLiteral("-nodes"), QStringLiteral("-keyout"), keyFile, QStringLiteral("-out"),
                                  certFile, QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                                  QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                                  QStringLiteral("subjectAltName=IP:127.0.0.1")});
    return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
}

inline QStringList keysOf(const Json &object) {
    QStringList out;
    if (object.is_object())
        for (auto it = object.begin(); it != object.end(); ++it)
            out << QString::fromStdString(it.key());
    return out;
}

inline QString textOf(const Json &value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

/// The codes of an {"errors":[{"code","message"}]} body, in order; empty
/// when the body is not of that form or an entry lacks a text code or message.
inline QStringList errorCodes(const Json &body) {
    QStringList out;
    if (!body.is_object() || !body.contains("errors") || !body["errors"].is_array())
        return out;
    for (const Json &entry : body["errors"]) {
        if (!entry.is_object() || !entry.value("code", Json()).is_string() ||
            !entry.value("message", Json()).is_string())
            return {};
        out << textOf(entry["code"]);
    }
    return out;
}

inline QString firstErrorMessage(const Json &body) {
    return errorCodes(body).isEmpty() ? QString() : textOf(body["errors"][0]["message"]);
}

inline bool isTextOrNull(const Json &value) {
    return value.is_string() || value.is_null();
}

/// A JSON number, or a text that reads as one.
inline bool readsAsNumber(const Json &value, double *number = nullptr) {
    double parsed = 0;
    bool ok = value.is_number();
    if (ok)
        parsed = value.get<double>();
    else if (value.is_string())
        parsed = textOf(value).toDouble(&ok);
    if (ok && number)
        *number = parsed;
    return ok;
}

inline double numberOf(const Json &value) {
    double out = 0;
    readsAsNumber(value, &out);
    return out;
}

inline bool isIsoDateTime(const Json &value) {
    return value.is_string() && QDateTime::fromString(textOf(value), Qt::ISODateWithMs).isValid();
}

/// Whether an ISO text carries a zone designator ("Z" or an offset).
inline bool hasZone(const QString &iso) {
    return iso.endsWith(QLatin1Char('Z')) || iso.mid(19).contains(QLatin1Char('+')) ||
           iso.mid(19).contains(QLatin1Char('-'));
}

} // namespace brimvale::test
