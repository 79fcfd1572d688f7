/*
 * Ties an app root to a QML engine through a dynamic property, so the singletons can find the root
 * from their engine alone.
 */
#include "engine_root.h"

#include "app_root.h"
#include "button_keys.h"
#include "path_icon_provider.h"

#include <QQmlEngine>
#include <QVariant>

namespace brimvale::ui {

namespace {
constexpr char kRootProperty[] = "_brimvale_app_root";
}

void attachRoot(QQmlEngine &engine, AppRoot &root, QCoreApplication &app) {
    // Stored as void *, the type rootOf() must ask for. The engine does not own the root.
    engine.setProperty(kRootProperty, QVariant::fromValue(static_cast<void *>(&root)));
    ButtonKeys::installFor(app, engine);
    // The engine takes ownership of the provider.
    if (!engine.imageProvider(QLatin1String(PathIconProvider::kName)))
        engine.addImageProvider(QLatin1String(PathIconProvider::kName), new PathIconProvider);
}

AppRoot &rootOf(QQmlEngine *engine) {
    void *root = engine ? engine->property(kRootProperty).value<void *>() : nullptr;
    if (!root)
        qFatal("the app root was not handed to the QML engine before its pages were created");
    return *static_cast<AppRoot *>(root);
}

} // namespace brimvale::ui
