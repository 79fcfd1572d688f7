#pragma once

#include <QString>

namespace brimvale {

class PreferenceStore;

/// The back-end this counter talks to, as its settings keep it: the address
/// ("server_address") and an optional file of extra trusted certificate
/// authorities ("server_ca_file"). The command line and the environment still
/// choose over them (ApiBaseUrl, --ca-file). They are kept in a file of their
/// own beside the preferences, so that clearing the signed-in user's
/// preferences never leaves the counter without its server.
class ServerSettings final {
public:
    /// "server.json" in the preference store's folder.
    [[nodiscard]] static QString filePath();

    static constexpr const char *kAddressKey = "server_address";
    static constexpr const char *kCaFileKey = "server_ca_file";

    /// The CA file given on the command line; it replaces the stored one.
    static void setCaFileOverride(const QString &caFile);
    [[nodiscard]] static QString caFileOverride();

    /// Puts the stored address and CA file in force (at start). False when a
    /// CA file is in force but holds no certificate (the connections then
    /// trust the system's authorities only).
    static bool load(const PreferenceStore &preferences);

    [[nodiscard]] static QString storedAddress(const PreferenceStore &preferences);
    [[nodiscard]] static QString storedCaFile(const PreferenceStore &preferences);

    /// What is wrong with an address the cashier typed: "" when it can be
    /// used, else the translation key of the reason.
    [[nodiscard]] static QString addressProblem(const QString &address);
    /// What is wrong with a CA file: "" for none or a file with a
    /// certificate, else the translation key of the reason.
    [[nodiscard]] static QString caFileProblem(const QString &caFile);

    /// Keeps the address and CA file and puts them in force for every
    /// request from now on. False, with nothing changed, when one of them
    /// has a problem or the preference store cannot keep them.
    static bool save(PreferenceStore &preferences, const QString &address, const QString &caFile);
};

} // namespace brimvale
