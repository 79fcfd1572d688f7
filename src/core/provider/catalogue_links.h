#pragma once

#include <functional>

namespace brimvale {

class CategoryProvider;
class ConfigProvider;
class DatabaseHelper;
class ImageStore;
class LocalizationProvider;
class ProductProvider;
class ProfileProvider;

/// What the catalogue holders reach of the rest of the app. The other state
/// holders are looked up when needed (the root builds them lazily, and the
/// product and category holders need each other).
struct CatalogueLinks {
    DatabaseHelper *database = nullptr;
    ImageStore *images = nullptr;
    std::function<ProfileProvider *()> profile;
    std::function<ConfigProvider *()> config;
    std::function<LocalizationProvider *()> localization;
    std::function<ProductProvider *()> products;
    std::function<CategoryProvider *()> categories;
};

} // namespace brimvale
