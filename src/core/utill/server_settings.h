#pragma once

#include <QByteArray>
#include <QString>

namespace brimvale {

class PreferenceStore;

/// The back-end this counter talks to, as its settings keep it: the address
/// ("server_address") and, optionally, the certificate authorities that
/// signed its certificate, kept as PEM text ("server_ca_pem"; trusted for
/// that server's origin only). The command line and the environment still
/// choose over them (ApiBaseUrl, --ca-file). They are kept in a file of their
/// own beside the preferences, so that clearing the signed-in user's
/// preferences never leaves the counter without its server.
class ServerSettings final {
public:
    /// "server.json" in the preference store's folder.
    [[nodiscard]] static QString filePath();

    static constexpr const char *kAddressKey = "server_address";
    static constexpr const char *kCaPemKey = "server_ca_pem";
    /// The path of a CA file, as older versions kept it: read once into
    /// kCaPemKey, then removed.
    static constexpr const char *kCaFileKey = "server_ca_file";

    /// The authorities given on the command line for this run (PEM text);
    /// they replace the stored ones.
    static void setCaOverride(const QByteArray &pem);
    [[nodiscard]] static QByteArray caOverride();

    /// Puts the stored address and authorities in force (at start), after
    /// moving a CA file path of an older version into the file as its text.
    /// False when authorities are in force but hold no certificate, or the
    /// kept file of an older version held none (the connections then trust
    /// the system's authorities only).
    static bool load(PreferenceStore &preferences);

    [[nodiscard]] static QString storedAddress(const PreferenceStore &preferences);
    [[nodiscard]] static QByteArray storedCaPem(const PreferenceStore &preferences);

    /// What is wrong with an address the cashier typed: "" when it can be
    /// used, else the translation key of the reason.
    [[nodiscard]] static QString addressProblem(const QString &address);
    /// What is wrong with a CA file: "" for none or a readable file holding
    /// at least one certificate, else the translation key of the reason.
    [[nodiscard]] static QString caFileProblem(const QString &caFile);
    /// The text of a CA file ("" when it cannot be read).
    [[nodiscard]] static QByteArray readCaFile(const QString &caFile);
    /// "Subject (and N more)": how a kept certificate is named on screen.
    [[nodiscard]] static QString describeCa(const QByteArray &pem);

    /// Keeps the address and the authorities' PEM text ("" for none) and
    /// puts them in force for every request from now on. False, with nothing
    /// changed, when one of them has a problem or the preference store cannot
    /// keep them.
    static bool save(PreferenceStore &preferences, const QString &address, const QByteArray &caPem);
};

} // namespace brimvale
