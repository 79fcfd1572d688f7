#pragma once

#include <QObject>
#include <QString>

namespace brimvale {

/// One-line message bars at the bottom of the window: red for errors, green otherwise.
class Messenger final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Messenger)
    Q_PROPERTY(QString lastMessage READ lastMessage NOTIFY messageShown)
    Q_PROPERTY(bool lastIsError READ lastIsError NOTIFY messageShown)
public:
    using QObject::QObject;

    Q_INVOKABLE void showCustomSnackBar(const QString &message, bool isError = true);
    /// A green message with one action ("Undo") that `actionTriggered`
    /// reports with the returned id while the message shows.
    Q_INVOKABLE int showActionSnackBar(const QString &message, const QString &actionLabel);
    /// The message's action was chosen (its button, or the shortcut).
    Q_INVOKABLE void triggerAction(int id);

    [[nodiscard]] QString lastMessage() const { return m_lastMessage; }
    [[nodiscard]] bool lastIsError() const { return m_lastIsError; }

signals:
    void messageShown(const QString &message, bool isError);
    /// A message with an action; the bar shows `actionLabel` beside it.
    void actionMessageShown(const QString &message, const QString &actionLabel, int id);
    void actionTriggered(int id);

private:
    QString m_lastMessage;
    bool m_lastIsError = true;
    int m_lastActionId = 0;
};

} // namespace brimvale
