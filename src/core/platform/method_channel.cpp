/*
 * Routes calls from the host shell to the one handler installed per channel name, through a
 * process-wide table, and turns a std::exception thrown by a handler into an error result. The
 * app's own handler checks the nested maps of a background message and throws on a malformed one,
 * so the host receives the reason as error text. The table has no lock of its own.
 */
#include "method_channel.h"

#include "logging.h"

#include <QVariantMap>

namespace brimvale {

namespace {
std::map<QString, MethodChannel::Handler> &handlers() {
    static std::map<QString, MethodChannel::Handler> map;
    return map;
}

QVariantMap requireMap(const QVariant &value, const char *what) {
    if (value.typeId() != QMetaType::QVariantMap)
        throw MethodChannelError(std::string("handleMessageBackground: missing ") + what);
    return value.toMap();
}

std::optional<QString> optionalText(const QVariantMap &map, const QString &key) {
    const QVariant value = map.value(key);
    // An absent key and an explicit null both count as no text; a present value of another type,
    // such as the number 5, throws instead.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.typeId() != QMetaType::QString)
        throw MethodChannelError("handleMessageBackground: " + key.toStdString() + " is not text");
    return value.toString();
}
} // namespace

void MethodChannel::setMethodCallHandler(Handler handler) { handlers()[m_name] = std::move(handler); }

MethodChannel::Result MethodChannel::invokeFromHost(const QString &channel, const MethodCall &call) {
    // Looked up with find(), since operator[] would leave an empty entry behind for an unknown
    // channel.
    const auto it = handlers().find(channel);
    if (it == handlers().end() || !it->second)
        return {{}, QStringLiteral("no handler on channel ") + channel};
    try {
        return {it->second(call), {}};
    } catch (const std::exception &e) {
        return {{}, QString::fromUtf8(e.what())};
    }
}

QVariant handleAppChannelCall(const MethodCall &call) {
    if (call.method != QLatin1String("handleMessageBackground"))
        return {};
    // value() gives an invalid QVariant for an absent key, so an absent "aps" and one of the wrong
    // type end in the same throw.
    const QVariantMap aps = requireMap(requireMap(call.arguments, "arguments").value(QStringLiteral("aps")), "aps");
    const QVariantMap alert = requireMap(aps.value(QStringLiteral("alert")), "aps.alert");
    // A background message carries a title and a body; the app takes no action on it.
    [[maybe_unused]] const auto title = optionalText(alert, QStringLiteral("title"));
    [[maybe_unused]] const auto body = optionalText(alert, QStringLiteral("body"));
    return {};
}

} // namespace brimvale
