#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace brimvale {

class SplashRepo;

/// State holder of the splash flow; owns the wipe of the stored session and
/// reports when the sign-in ended.
class SplashProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplashProvider)
public:
    /// Why a sign-in ended without the cashier asking for it.
    enum class SessionEnd {
        Rejected, ///< the server no longer accepts the sign-in ("Unauthenticated.")
    };
    Q_ENUM(SessionEnd)

    explicit SplashProvider(std::shared_ptr<SplashRepo> repo, QObject *parent = nullptr)
        : QObject(parent)
        , m_repo(std::move(repo)) {}

    /// Empties the preference store and deletes the remembered password.
    [[nodiscard]] QCoro::Task<void> removeSharedData();
    /// The server rejected the sign-in: wipes the stored session
    /// (removeSharedData), then reports sessionEnded. Whoever shows the
    /// screens decides what follows; a page, dialog or background task
    /// that met the answer only calls this. A call while the wipe runs returns
    /// at once and reports nothing more: answers met together end it once.
    [[nodiscard]] QCoro::Task<void> endRejectedSession();

signals:
    void changed();
    /// The sign-in ended; the stored session is already wiped.
    void sessionEnded(brimvale::SplashProvider::SessionEnd reason);

private:
    std::shared_ptr<SplashRepo> m_repo;
    bool m_ending = false;
};

} // namespace brimvale
