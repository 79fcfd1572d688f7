#pragma once

class QQmlEngine;

namespace brimvale {
class AppRoot;
}

namespace brimvale::ui {

/// Hands `root` to the singletons of `engine`: the state holders and
/// services the pages read come from it. Call before the engine loads its
/// first component; the root must outlive the engine's objects.
void attachRoot(QQmlEngine &engine, AppRoot &root);

/// The root handed to `engine`. Aborts when none was: a page without its
/// holders cannot work.
[[nodiscard]] AppRoot &rootOf(QQmlEngine *engine);

} // namespace brimvale::ui
