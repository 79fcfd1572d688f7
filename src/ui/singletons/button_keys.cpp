#include "button_keys.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QQuickItem>
#include <QWindow>

namespace brimvale::ui {

ButtonKeys::ButtonKeys(QObject *parent)
    : QObject(parent) {}

void ButtonKeys::installFor(QObject &owner) {
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(new ButtonKeys(&owner));
}

bool ButtonKeys::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !qobject_cast<QWindow *>(watched))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat() ||
        (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto *item = qobject_cast<QQuickItem *>(QGuiApplication::focusObject());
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
