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

    [[nodiscard]] QString lastMessage() const { return m_lastMessage; }
    [[nodiscard]] bool lastIsError() const { return m_lastIsError; }

signals:
    void messageShown(const QString &message, bool isError);

private:
    QString m_lastMessage;
    bool m_lastIsError = true;
};

} // namespace brimvale
