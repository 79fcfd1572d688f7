#pragma once

#include <QColor>

namespace brimvale {

/// Theme-dependent colours of the screens, looked up by the dark flag.
struct ColorResources {
    [[nodiscard]] static QColor getPrimaryColor(bool dark) { return rgba(dark ? 0xFFAD370B : 0xFFFF5210); }
    [[nodiscard]] static QColor getScaffoldBackgroundColor(bool dark) { return rgba(dark ? 0xFF252525 : 0xFFFFFFFF); }
    [[nodiscard]] static QColor getSecondaryScaffoldBackgroundColor(bool dark) {
        return rgba(dark ? 0xFF1A1B1F : 0xFFF8F9FD);
    }
    [[nodiscard]] static QColor getTextColor(bool dark) { return rgba(dark ? 0xFFFFFFFF : 0xFF000000); }
    [[nodiscard]] static QColor getCardColor(bool dark) { return rgba(dark ? 0xFF191919 : 0xFFFFFFFF); }
    [[nodiscard]] static QColor getTextFieldFillColor(bool dark) { return rgba(dark ? 0xFF191919 : 0xFFEEEEEE); }
    [[nodiscard]] static QColor getBoxShadowColor(bool dark) { return rgba(dark ? 0x66000000 : 0xFFE0E0E0); }
    [[nodiscard]] static QColor getBorderColor(bool dark) { return rgba(dark ? 0x33FFFFFF : 0x33000000); }
    [[nodiscard]] static QColor getIconColor(bool dark) { return rgba(dark ? 0xFFFFFFFF : 0x8A000000); }
    [[nodiscard]] static QColor getHintColor(bool dark) { return rgba(dark ? 0xFF98A1AB : 0xFF52575C); }

private:
    static QColor rgba(QRgb value) { return QColor::fromRgba(value); }
};

} // namespace brimvale
