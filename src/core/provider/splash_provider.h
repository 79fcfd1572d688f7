#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace brimvale {

class SplashRepo;

/// State holder of the splash flow; owns the wipe of the stored session.
class SplashProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SplashProvider)
public:
    explicit SplashProvider(std::shared_ptr<SplashRepo> repo, QObject *parent = nullptr)
        : QObject(parent)
        , m_repo(std::move(repo)) {}

    /// Empties the preference store and deletes the remembered password.
    [[nodiscard]] QCoro::Task<void> removeSharedData();

signals:
    void changed();

private:
    std::shared_ptr<SplashRepo> m_repo;
};

} // namespace brimvale
