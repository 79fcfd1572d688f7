/*
 * Takes the back-end from parsed options to an exit code: it prepares the data folder, opens the
 * store and seeds it when empty, sets the demo account, loads the TLS files, configures the server
 * and enters the Qt event loop. The order matters: old data goes before the store is opened, and
 * the fault rules and upload switches are in place before listening starts. The helpers report
 * failure by throwing, and runBackend turns a std::exception into a message on standard error and
 * exit code 1.
 */
#include "backend_app.h"

#include "backend_server.h"
#include "backend_store.h"
#include "quit_on_signals.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace brimvale::backend {

namespace {

void printError(const QString &message) {
    std::fprintf(stderr, "brimvale-backend: %s\n", qUtf8Printable(message));
    std::fflush(stderr);
}

// Throws only when the file cannot be opened. An empty file comes back as empty bytes, which
// loadTls then rejects because no certificate or key can be decoded from them.
QByteArray readFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString() + ": " +
                                 file.errorString().toStdString());
    return file.readAll();
}

QSslConfiguration loadTls(const QString &certificatePath, const QString &keyPath) {
    if (!QSslSocket::supportsSsl())
        throw std::runtime_error("TLS is not available (no TLS backend)");
    const QList<QSslCertificate> chain = QSslCertificate::fromData(readFile(certificatePath), QSsl::Pem);
    if (chain.isEmpty())
        throw std::runtime_error("no PEM certificate in " + certificatePath.toStdString());
    const QByteArray keyData = readFile(keyPath);
    QSslKey key;
    // QSslKey has to be told the algorithm, so each one is tried and the first that decodes wins.
    // No passphrase is passed, so an encrypted key stays null after all three.
    for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
        key = QSslKey(keyData, algorithm, QSsl::Pem, QSsl::PrivateKey);
        if (!key.isNull())
            break;
    }
    if (key.isNull())
        throw std::runtime_error("no unencrypted PEM private key in " + keyPath.toStdString());
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain(chain);
    configuration.setPrivateKey(key);
    // A server that asks its clients for no certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

void removeStore(const QString &storePath, const QString &storageRoot) {
    // The first suffix is empty and stands for the database itself. The other two are SQLite's
    // side files in WAL mode, which BackendStore switches on; a leftover log must not meet a new
    // database of the same name.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(storePath + suffix) && !QFile::remove(storePath + suffix))
            throw std::runtime_error("cannot remove " + (storePath + suffix).toStdString());
    }
    if (QFileInfo::exists(storageRoot) && !QDir(storageRoot).removeRecursively())
        throw std::runtime_error("cannot remove " + storageRoot.toStdString());
}

} // namespace

int runBackend(const BackendOptions &options) {
    try {
        const QDir dataDir(options.dataDir);
        if (!QDir().mkpath(dataDir.absolutePath()))
            throw std::runtime_error("cannot create the data folder " + options.dataDir.toStdString());
        const QString storePath = dataDir.absoluteFilePath(QString::fromLatin1(BackendStore::kFileName));
        const QString storageRoot = dataDir.absoluteFilePath(QStringLiteral("storage"));
        // Has to happen before BackendStore opens the file, or the files would be deleted from
        // under an open connection.
        if (options.seed)
            removeStore(storePath, storageRoot);

        BackendStore store(storePath);
        // True for a new folder and for one just cleared, so seeding happens without --seed as
        // well.
        if (store.isEmpty()) {
            seedStore(store, options.counts, storageRoot, QDateTime::currentDateTime());
        } else if (!(options.counts == SeedCounts{})) {
            // Only a notice: the run goes on with the data already there. Counts equal to the
            // defaults pass silently, even when they were typed out.
            printError(
                QStringLiteral("the data folder already holds a store; the seed counts apply with --seed"));
        }
        // The account follows the command line, so the demo credentials
        // announced with --demo always sign in.
        applyDemoAccount(store, options.demo);

        // Testing the certificate alone is enough, since parseCommandLine refuses a certificate
        // without a key and the reverse.
        std::optional<QSslConfiguration> tls;
        if (!options.tlsCertificate.isEmpty())
            tls = loadTls(options.tlsCertificate, options.tlsKey);

        ServerExtras extras;
        if (options.publishDemo)
            extras.announcedDemo = options.demo;
        extras.testRoutes = options.testRoutes;
        // The server is given the store by reference. Declared after it, the server is destroyed
        // first.
        BackendServer server(store, std::move(extras), storageRoot);
        for (const FaultRule &rule : options.faults)
            server.state().faults.add(rule);
        server.state().orderUpload = options.orderUpload;
        server.state().uploadVoids = options.uploadVoids;
        // Set up before the LISTENING line goes out, so a program that waits for that line and
        // then sends SIGTERM meets the handlers.
        const QuitOnSignals quitOnSignals;
        if (!quitOnSignals.isActive())
            throw std::runtime_error("cannot install the SIGTERM and SIGINT handlers");
        QString error;
        if (!server.listenOnLoopback(options.port, tls, &error))
            throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options.port) + ": " +
                                     error.toStdString());

        std::printf("LISTENING %s\n", qUtf8Printable(server.baseUrl()));
        // Standard output is usually fully buffered when it is a pipe; without the flush a waiting
        // parent process would not see the address.
        std::fflush(stdout);
        return QCoreApplication::exec() == 0 ? 0 : 1;
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        return 1;
    }
}

} // namespace brimvale::backend
