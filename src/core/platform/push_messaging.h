#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

namespace brimvale {

/// Push messaging on the desktop. There is no push service for this platform:
/// initialisation succeeds, notification permission is never granted, no
/// device token exists and topic subscriptions are only remembered.
class PushMessaging final {
public:
    enum class Permission { NotDetermined, Denied, Authorized };

    [[nodiscard]] static QCoro::Task<void> initializeApp();
    [[nodiscard]] static bool isInitialized();
    [[nodiscard]] static QCoro::Task<Permission> requestPermission();
    /// The device's push token; none on this platform.
    [[nodiscard]] static QCoro::Task<std::optional<QString>> getToken();
    [[nodiscard]] static QCoro::Task<void> subscribeToTopic(QString topic);
    [[nodiscard]] static QStringList subscribedTopics();
};

} // namespace brimvale
