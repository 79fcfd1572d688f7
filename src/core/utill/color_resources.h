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

    // Text variants. The primary colour above stays the fill and icon colour;
    // text in the primary hue uses these, which keep 4.5:1 on the scaffold,
    // secondary scaffold, card and text-field fill of their theme.
    [[nodiscard]] static QColor getPrimaryTextColor(bool dark) { return rgba(dark ? 0xFFFF6B33 : 0xFFB93A0A); }
    /// Labels drawn on a primary-coloured fill (filled buttons, loading screen).
    [[nodiscard]] static QColor getOnPrimaryTextColor(bool dark) { return rgba(dark ? 0xFFFFFFFF : 0xFF000000); }
    /// The dashboard's selected page label (red) and grey text such as the
    /// other page labels and struck-through old prices.
    [[nodiscard]] static QColor getSelectedPageTextColor(bool dark) { return rgba(dark ? 0xFFFF8A80 : 0xFFC62828); }
    [[nodiscard]] static QColor getGreyTextColor(bool dark) { return rgba(dark ? 0xFFA6A6A6 : 0xFF666666); }
    /// Green text ("Online", "order placed") on the screen, a card, or the
    /// online badge, which is the success fill at 20 % opacity.
    [[nodiscard]] static QColor getSuccessTextColor(bool dark) { return rgba(dark ? 0xFF81C784 : 0xFF256D29); }
    [[nodiscard]] static QColor getOnlineBadgeColor() { return rgba(0x334CAF50); }
    /// The snack bar's and splash notice's fills, and the label drawn on them.
    [[nodiscard]] static QColor getSuccessFillColor() { return rgba(0xFF4CAF50); }
    [[nodiscard]] static QColor getErrorFillColor() { return rgba(0xFFF44336); }
    [[nodiscard]] static QColor getOnStatusFillTextColor() { return rgba(0xFF000000); }

private:
    static QColor rgba(QRgb value) { return QColor::fromRgba(value); }
};

} // namespace brimvale
