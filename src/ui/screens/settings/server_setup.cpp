/*
 * Lets the user view, test and save the server address and the certificate authorities that go
 * with it. Kept values are read into the form first, and values from an override take precedence
 * over them. Testing and saving share one validation, which also turns the chosen file into PEM
 * data. A test runs as a detached coroutine, and a round number decides whether its answer may
 * still be shown. Saving writes the settings, then points the shared client at the current address
 * and requests that server's configuration.
 */
#include "server_setup.h"

#include "data/datasource/remote/client/api_client.h"
#include "di_container.h"
#include "localization/app_localization.h"
#include "logging.h"
#include "platform/preference_store.h"
#include "engine_root.h"
#include "app_root.h"
#include "provider/config_provider.h"
#include "utill/api_base_url.h"
#include "utill/detach.h"
#include "utill/server_probe.h"
#include "utill/server_settings.h"

#include <QPointer>

#include <functional>

namespace brimvale {

namespace {

// A missing or failing translation falls back to the key itself, so there is still something to
// show.
QString translated(const QString &key, const QStringList &arguments = {}) {
    QString text;
    try {
        text = getTranslated(key);
    } catch (const LocalizationError &e) {
        qCCritical(lcUi) << e.what();
    }
    if (text.isEmpty())
        text = key;
    // One pass over the placeholders, so an argument holding "%2" stays as it is.
    switch (arguments.size()) {
    case 0:
        return text;
    case 1:
        return text.arg(arguments[0]);
    default:
        return text.arg(arguments[0], arguments[1]);
    }
}

// A free function with its parameters by value, because they must outlive the suspension while the
// ServerSetup may not. The QPointer turns null when the object is destroyed, and the answer is
// then dropped.
QCoro::Task<void> runTest(QPointer<ServerSetup> setup, QString address, QByteArray caPem, int round,
                          std::function<void(ServerSetup &, const ServerProbeResult &, int)> done) {
    const ServerProbeResult found = co_await probeServer(address, caPem);
    if (setup)
        done(*setup, found, round);
}

} // namespace

ServerSetup::ServerSetup(QObject *parent) : QObject(parent) { readKept(); }

void ServerSetup::reload() {
    readKept();
    emit changed();
}

void ServerSetup::readKept() {
    const PreferenceStore kept(ServerSettings::filePath());
    const QString storedAddress = ServerSettings::storedAddress(kept);
    // An override wins, then the stored address; without either, the address in use is shown.
    m_address = ApiBaseUrl::overridden() || storedAddress.isEmpty() ? ApiBaseUrl::get() : storedAddress;
    m_keptPem = ServerSettings::caOverride().isEmpty() ? ServerSettings::storedCaPem(kept) : ServerSettings::caOverride();
    const QString name = ServerSettings::describeCa(m_keptPem);
    // This is a label for display, not a path. problemOf and save compare the form's text with it
    // to see that no other file was chosen.
    m_caFile = name.isEmpty() ? QString() : translated(QStringLiteral("server_ca_kept"), {name});
}

bool ServerSetup::overridden() const {
    return ApiBaseUrl::overridden() || !ServerSettings::caOverride().isEmpty();
}

QString ServerSetup::hostOf(const QString &address) {
    const QUrl url(address.trimmed());
    // Text without a scheme parses with no host, so it is returned trimmed but otherwise
    // unchanged.
    return url.host().isEmpty() ? address.trimmed() : url.host();
}

void ServerSetup::tell(const QString &text, bool isError) {
    m_result = text;
    m_resultIsError = isError;
    emit resultChanged();
}

// Returns a translation key, or an empty string when the input is usable, and in that case fills
// pem.
QString ServerSetup::problemOf(const QString &address, const QString &caFile, QByteArray &pem) const {
    if (const QString addressProblem = ServerSettings::addressProblem(address); !addressProblem.isEmpty())
        return addressProblem;
    // Has to come before the file checks, since the label of the kept authorities is not a
    // readable path.
    if (!caFile.isEmpty() && caFile == m_caFile) {
        pem = m_keptPem;
        return {};
    }
    if (const QString caProblem = ServerSettings::caFileProblem(caFile); !caProblem.isEmpty())
        return caProblem;
    pem = caFile.isEmpty() ? QByteArray() : ServerSettings::readCaFile(caFile);
    return {};
}

void ServerSetup::test(const QString &address, const QString &caFile) {
    // Raised even when the input turns out invalid, so an older test cannot overwrite the new
    // problem text.
    const int round = ++m_testRound;
    QByteArray pem;
    if (const QString problem = problemOf(address, caFile, pem); !problem.isEmpty()) {
        tell(translated(problem), true);
        return;
    }
    ++m_testing;
    tell(translated(QStringLiteral("server_testing")), false);
    detach(runTest(QPointer<ServerSetup>(this), address.trimmed(), pem, round,
            [](ServerSetup &setup, const ServerProbeResult &found, int testRound) {
                --setup.m_testing;
                // If test 1 answers after test 2 has started, 1 differs from 2: its result is
                // dropped and just the lowered count is announced. Test 2 still shows its own.
                if (testRound == setup.m_testRound)
                    setup.tell(translated(found.key, found.arguments), !found.reached);
                else
                    emit setup.resultChanged();
            }),
           "the server test");
}

bool ServerSetup::save(const QString &address, const QString &caFile) {
    ++m_testRound; // a test still under way no longer speaks for the form
    QByteArray pem;
    if (const QString problem = problemOf(address, caFile, pem); !problem.isEmpty()) {
        tell(translated(problem), true);
        return false;
    }
    PreferenceStore kept(ServerSettings::filePath());
    // The command line's authorities are in force for this run; the kept
    // ones stay what they were unless another file was chosen.
    if (caFile == m_caFile && !ServerSettings::caOverride().isEmpty())
        pem = ServerSettings::storedCaPem(kept);
    // Written before the client is touched, so a failed save leaves the running connection as it
    // was.
    if (!ServerSettings::save(kept, address, pem)) {
        tell(translated(QStringLiteral("server_not_saved")), true);
        return false;
    }
    // Every repository shares the one client: the next request goes there,
    // and a sign-in of another server is not sent with it.
    if (sl().isRegistered<ApiClient>())
        sl().get<ApiClient>()->setBaseUrl(ApiBaseUrl::get());
    // The sign-in page shows what the new server publishes (its demo sign-in).
    if (QQmlEngine *engine = qmlEngine(this))
        detach(ui::rootOf(engine).providers().get<ConfigProvider>()->getConfigInfoGeneral(),
               "the configuration of the new server");
    // Refreshes the label and the kept PEM before changed is emitted, so listeners read the saved
    // state.
    readKept();
    emit changed();
    // While an override is in force, the message says the values are for later instead of naming a
    // host.
    tell(overridden() ? translated(QStringLiteral("server_saved_for_later"))
                      : translated(QStringLiteral("server_saved"), {hostOf(ApiBaseUrl::get())}),
         false);
    emit saved();
    return true;
}

} // namespace brimvale
