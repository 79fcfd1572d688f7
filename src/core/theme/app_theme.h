#pragma once

#include <QColor>

namespace brimvale {

/// The colours one theme gives the toolkit. The two themes differ only in
/// these; the rest of the dark look comes from ColorResources.
struct AppTheme {
    bool dark = false;
    QColor primaryColor;
    QColor focusColor;
    QColor hintColor;
    QColor textButtonColor;

    [[nodiscard]] static AppTheme light();
    [[nodiscard]] static AppTheme darkTheme();
};

} // namespace brimvale
