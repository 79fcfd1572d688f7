#pragma once

#include <functional>

namespace brimvale {

class ConfigProvider;
class DatabaseHelper;
class ImageStore;
class LocalizationProvider;
class ProfileProvider;

/// What the catalogue holders reach of the rest of the app. The other state
/// holders are looked up when needed (the root builds them lazily).
struct CatalogueLinks {
    DatabaseHelper *database = nullptr;
    ImageStore *images = nullptr;
    std::function<ProfileProvider *()> profile;
    std::function<ConfigProvider *()> config;
    std::function<LocalizationProvider *()> localization;
};

} // namespace brimvale
