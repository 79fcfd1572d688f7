#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <stdexcept>

namespace brimvale {

/// A call arriving from the host shell: a method name and its argument.
struct MethodCall {
    QString method;
    QVariant arguments;
};

/// Failure of a handler, handed back to the native caller.
class MethodChannelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The native method channel between the host shell and the app. The host
/// side calls invokeFromHost(); the app side installs one handler per channel.
class MethodChannel final {
public:
    using Handler = std::function<QVariant(const MethodCall &)>;

    struct Result {
        QVariant value;        ///< what the handler returned (invalid: no value)
        QString error;         ///< set when the handler failed
        [[nodiscard]] bool ok() const { return error.isEmpty(); }
    };

    explicit MethodChannel(QString name) : m_name(std::move(name)) {}

    [[nodiscard]] QString name() const { return m_name; }
    void setMethodCallHandler(Handler handler);

    /// Delivers a call from the host shell. A call on a channel without a
    /// handler, or a handler that throws, becomes an error result.
    [[nodiscard]] static Result invokeFromHost(const QString &channel, const MethodCall &call);

private:
    QString m_name;
};

/// The app's answer to calls on "com.example.brimvale_pos_system".
[[nodiscard]] QVariant handleAppChannelCall(const MethodCall &call);

} // namespace brimvale
