#pragma once

#include "navigation/messenger.h"
#include "navigation/navigator.h"
#include "provider/splash_provider.h"

#include <QPointer>

namespace brimvale {

/// What an operation started from a screen may use of that screen: its
/// navigator (to close it), its message area, and the session wipe.
struct ScreenContext {
    QPointer<Navigator> navigator;
    QPointer<Messenger> messenger;
    QPointer<SplashProvider> splash;
};

} // namespace brimvale
