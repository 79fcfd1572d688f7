#pragma once

#include <QCoro/QCoroTask>

#include <memory>

namespace brimvale {

class PreferenceStore;

/// The stored session of the splash flow.
class SplashRepo final {
public:
    explicit SplashRepo(std::shared_ptr<PreferenceStore> preferences) : m_preferences(std::move(preferences)) {}

    /// Empties the whole preference store and deletes the remembered password.
    [[nodiscard]] QCoro::Task<void> removeSharedData();

private:
    std::shared_ptr<PreferenceStore> m_preferences;
};

} // namespace brimvale
