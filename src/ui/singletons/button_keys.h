#pragma once

#include <QObject>

class QCoreApplication;

namespace brimvale::ui {

/// Enter presses the focused button, as Space does. Qt Quick's buttons
/// answer only Space, and a counter worked from the keyboard presses Enter
/// on a focused "Place order" or "Add item" without thinking. Installed on
/// the application, for every window and dialog of the engine.
class ButtonKeys final : public QObject {
    Q_OBJECT
public:
    explicit ButtonKeys(QObject *parent = nullptr);

    /// Installs one filter on `app` for as long as `owner` lives.
    static void installFor(QCoreApplication &app, QObject &owner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace brimvale::ui
