#pragma once

namespace brimvale {

/// Window-width classes, in logical pixels.
struct ResponsiveHelper {
    [[nodiscard]] static constexpr bool isDesktop(double width) { return width >= 900 && width < 1440; }
    [[nodiscard]] static constexpr bool isWideDesktop(double width) { return width >= 1440; }
};

} // namespace brimvale
