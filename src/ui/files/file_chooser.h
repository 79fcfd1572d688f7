#pragma once

#include "navigation/messenger.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <memory>

class QFileDialog;

namespace brimvale {

/// The one file dialog of the counter: QtWidgets' own file dialog (never the
/// desktop's, never a QML one), so that it looks and works the same on every
/// till, saves under a typed new name from the mouse and the keyboard, and
/// shows every label, button and accessible name from the language table.
/// One dialog at a time per chooser; the answer comes as `chosen` (a local
/// path) or `cancelled`. Where no dialog can be shown, the cashier is told.
class FileChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(FileChooser)
    Q_PROPERTY(brimvale::Messenger *messenger READ messenger WRITE setMessenger)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
public:
    explicit FileChooser(QObject *parent = nullptr);
    ~FileChooser() override;

    [[nodiscard]] Messenger *messenger() const { return m_messenger; }
    void setMessenger(Messenger *messenger) { m_messenger = messenger; }
    [[nodiscard]] bool isOpen() const;

    /// Asks where to write a file, starting in the documents folder on
    /// `suggestedName`; `filters` as "CSV files (*.csv)".
    Q_INVOKABLE void chooseSaveFile(const QString &title, const QString &suggestedName, const QStringList &filters);
    /// Asks for an existing file to read.
    Q_INVOKABLE void chooseOpenFile(const QString &title, const QStringList &filters);

signals:
    void chosen(const QString &path);
    void cancelled();
    void openChanged();

private:
    void show(std::unique_ptr<QFileDialog> dialog);

    QPointer<Messenger> m_messenger;
    std::unique_ptr<QFileDialog> m_dialog;
};

} // namespace brimvale
