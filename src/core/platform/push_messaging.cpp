/*
 * Answers push messaging calls without a push service behind them: the coroutines finish without
 * waiting, and the initialised flag and topic list live in memory for the life of the process.
 */
#include "push_messaging.h"

#include "logging.h"

#include <QStringList>

namespace brimvale {

namespace {
bool g_initialized = false;
QStringList &topics() {
    static QStringList list;
    return list;
}
} // namespace

QCoro::Task<void> PushMessaging::initializeApp() {
    g_initialized = true;
    qCDebug(lcPlatform) << "push messaging initialised (no push service on this platform)";
    co_return;
}

bool PushMessaging::isInitialized() { return g_initialized; }

QCoro::Task<PushMessaging::Permission> PushMessaging::requestPermission() { co_return Permission::Denied; }

QCoro::Task<std::optional<QString>> PushMessaging::getToken() { co_return std::nullopt; }

QCoro::Task<void> PushMessaging::subscribeToTopic(QString topic) {
    // Subscribing twice lists a topic once, at the place of its first subscription.
    if (!topics().contains(topic))
        topics().append(topic);
    co_return;
}

QStringList PushMessaging::subscribedTopics() { return topics(); }

} // namespace brimvale
