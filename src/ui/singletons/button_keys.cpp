#include "button_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace brimvale::ui {

ButtonKeys::ButtonKeys(QObject *parent)
    : QObject(parent) {}

void ButtonKeys::installFor(QCoreApplication &app, QObject &owner) {
    app.installEventFilter(new ButtonKeys(&owner));
}

bool ButtonKeys::eventFilter(QObject *watched, QEvent *event) {
    // Only key presses: other events also reach windows still being made,
    // which must not be cast yet.
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *window = qobject_cast<QQuickWindow *>(watched);
    if (!window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat() ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // The button focused in the window the key went to (which need not be
    // the application's focus window while it is being activated).
    QQuickItem *item = window->activeFocusItem();
    if (!item || !item->inherits("QQuickAbstractButton") || !item->isEnabled() || !item->isVisible())
        return false;
    // As a press and release of Space does: a checkable button changes its
    // state first, then says it was clicked.
    if (item->property("checkable").toBool()) {
        QMetaObject::invokeMethod(item, "toggle");
        QMetaObject::invokeMethod(item, "toggled");
    }
    return QMetaObject::invokeMethod(item, "clicked");
}

} // namespace brimvale::ui
