#pragma once

class QCoreApplication;
class QQmlEngine;

namespace brimvale {
class AppRoot;
}

namespace brimvale::ui {

/// Hands `root` to the singletons of `engine`: the state holders and
/// services the pages read come from it. Also sets up what every window of
/// the engine shares: Enter on buttons (a filter on `app`) and the line
/// icons. Call before the engine loads its first component; the root must
/// outlive the engine's objects.
void attachRoot(QQmlEngine &engine, AppRoot &root, QCoreApplication &app);

/// The root handed to `engine`. Aborts when none was: a page without its
/// holders cannot work.
[[nodiscard]] AppRoot &rootOf(QQmlEngine *engine);

} // namespace brimvale::ui
