/*
 * Builds the light and dark colour sets by value; each brace list must follow the field order of
 * AppTheme, dark flag first.
 */
#include "app_theme.h"

namespace brimvale {

AppTheme AppTheme::light() {
    return {false, QColor::fromRgba(0xFFFF5210), QColor::fromRgba(0xFFF2C4B1), QColor::fromRgba(0xFF52575C),
            QColor::fromRgba(0xFF000000)};
}

AppTheme AppTheme::darkTheme() {
    return {true, QColor::fromRgba(0xFFAD370B), QColor::fromRgba(0xCCF2C4B1), QColor::fromRgba(0xFFBEBEBE),
            QColor::fromRgba(0xFFFFFFFF)};
}

} // namespace brimvale
