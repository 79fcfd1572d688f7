#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QUrl>

namespace brimvale {

/// The server form of the login page's "Server" dialog and of the settings:
/// the back-end address and an optional CA file, tried with "Test
/// connection" and kept with "Save" (its text is kept, not its path). What
/// the test found, or why a value cannot be kept, is `result` in the
/// counter's language.
class ServerSetup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString address READ address NOTIFY changed)
    Q_PROPERTY(QString caFile READ caFile NOTIFY changed)
    Q_PROPERTY(bool overridden READ overridden CONSTANT)
    Q_PROPERTY(bool testing READ testing NOTIFY resultChanged)
    Q_PROPERTY(QString result READ result NOTIFY resultChanged)
    Q_PROPERTY(bool resultIsError READ resultIsError NOTIFY resultChanged)
public:
    explicit ServerSetup(QObject *parent = nullptr);

    /// The address in force (the kept one, else the one given at start or built in).
    [[nodiscard]] QString address() const { return m_address; }
    /// The kept certificate authority as the form shows it ("" for none);
    /// handed back unchanged to test or save, it stands for the kept one.
    [[nodiscard]] QString caFile() const { return m_caFile; }
    /// The command line or the environment chose the server of this run.
    [[nodiscard]] bool overridden() const;
    [[nodiscard]] bool testing() const { return m_testing > 0; }
    [[nodiscard]] QString result() const { return m_result; }
    [[nodiscard]] bool resultIsError() const { return m_resultIsError; }

    /// Asks `address` for its public configuration, trusting `caFile` (a
    /// chosen file, or `caFile` as read for the kept one) for it too.
    Q_INVOKABLE void test(const QString &address, const QString &caFile);
    /// Keeps the address and CA file for every request from now on; false
    /// (and `result` says why) when one of them cannot be used.
    Q_INVOKABLE bool save(const QString &address, const QString &caFile);
    /// The local path of a file chosen in a file dialog.
    Q_INVOKABLE static QString localPath(const QUrl &url) { return url.toLocalFile(); }
    /// Reads the kept server again (after another form saved one).
    Q_INVOKABLE void reload();
    /// The host of an address, for short mentions ("pos.example.com").
    Q_INVOKABLE static QString hostOf(const QString &address);

signals:
    void changed();
    void resultChanged();
    void saved();

private:
    /// Reads the kept (or given at start) address and CA file.
    void readKept();
    void tell(const QString &text, bool isError);
    /// The problem key of the address or CA file, "" when both can be used;
    /// `pem` is then the CA file's text ("" for none).
    [[nodiscard]] QString problemOf(const QString &address, const QString &caFile, QByteArray &pem) const;

    QString m_address;
    QString m_caFile;
    /// The authorities in force, behind m_caFile.
    QByteArray m_keptPem;
    int m_testing = 0;
    QString m_result;
    bool m_resultIsError = false;
    /// Which test's answer is the one to show (an older one arriving late is dropped).
    int m_testRound = 0;
};

} // namespace brimvale
