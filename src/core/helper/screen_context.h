#pragma once

#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "provider/splash_provider.h"

#include <QPointer>

namespace brimvale {

/// What an operation started from a screen may use of that screen: its
/// navigator, its message area, and the session holder (which ends a
/// rejected sign-in; the root, not the operation, then closes the screens).
struct ScreenContext {
    QPointer<Navigator> navigator;
    QPointer<Messenger> messenger;
    QPointer<SplashProvider> splash;
};

} // namespace brimvale
