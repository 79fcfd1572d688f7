#pragma once

namespace brimvale {

class ConfigProvider;
class DatabaseHelper;
class ImageStore;
class LocalizationProvider;
class ProfileProvider;

/// What the catalogue holders work with besides their repository. A null
/// holder reads as "not known" (no branch, no picture address, English).
struct CatalogueLinks {
    DatabaseHelper *database = nullptr;
    ImageStore *images = nullptr;
    ProfileProvider *profile = nullptr;
    ConfigProvider *config = nullptr;
    LocalizationProvider *localization = nullptr;
};

} // namespace brimvale
