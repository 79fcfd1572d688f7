#include "file_chooser.h"

#include "localization/app_localization.h"
#include "logging.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>
#include <QWindow>

namespace brimvale {

namespace {

QString phrase(const char *key) { return getTranslated(QString::fromLatin1(key)); }

/// A label's text read out as a name: without its closing colon.
QString nameOf(const QString &label) {
    QString name = label.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name.trimmed();
}

/// The file list's column titles from the language table (the file system
/// model gives Qt's own English ones).
class TranslatedHeaders final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return QIdentityProxyModel::headerData(section, orientation, role);
        switch (section) {
        case 0: return phrase("file_dialog_column_name");
        case 1: return phrase("file_dialog_column_size");
        case 2: return phrase("file_dialog_column_type");
        case 3: return phrase("file_dialog_column_modified");
        default: return QIdentityProxyModel::headerData(section, orientation, role);
        }
    }
};

/// QFileDialog with the counter's own questions: replacing a file and a
/// missing file are asked and told in the chosen language.
class ChooserDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QString path = selectedFiles().value(0);
        const QFileInfo info(path);
        if (!path.isEmpty() && !info.isDir()) {
            if (acceptMode() == AcceptSave && info.exists() &&
                !ask(QMessageBox::Question, phrase("file_dialog_replace").arg(info.fileName()), true))
                return;
            if (acceptMode() == AcceptOpen && !info.exists()) {
                ask(QMessageBox::Warning, phrase("file_dialog_not_found").arg(info.fileName()), false);
                return;
            }
        }
        QFileDialog::accept();
    }

private:
    /// A question (yes/no, true for yes) or a notice (OK) over the dialog.
    bool ask(QMessageBox::Icon icon, const QString &text, bool question) {
        QMessageBox box(icon, windowTitle(), text, question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                        this);
        box.setObjectName(QStringLiteral("fileChooserQuestion"));
        box.setAccessibleName(windowTitle());
        box.setAccessibleDescription(text);
        const auto name = [&box](QMessageBox::StandardButton which, const QString &label) {
            if (QAbstractButton *button = box.button(which)) {
                button->setText(label);
                button->setAccessibleName(label);
            }
        };
        name(QMessageBox::Yes, phrase("yes"));
        name(QMessageBox::No, phrase("no"));
        name(QMessageBox::Ok, phrase("ok"));
        if (question)
            box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
};

/// Every label, button, tool tip and accessible name of the dialog's own
/// widgets from the language table. The widgets are Qt's, found by the
/// object names its form gives them.
void translate(QFileDialog &dialog, bool saving) {
    dialog.setLabelText(QFileDialog::LookIn, phrase("file_dialog_look_in"));
    dialog.setLabelText(QFileDialog::FileName, phrase("file_dialog_file_name"));
    dialog.setLabelText(QFileDialog::FileType, phrase("file_dialog_file_type"));
    dialog.setLabelText(QFileDialog::Accept, phrase(saving ? "save" : "open"));
    dialog.setLabelText(QFileDialog::Reject, phrase("cancel"));
    dialog.setAccessibleName(dialog.windowTitle());

    const auto name = [&dialog](const char *objectName, const QString &text, bool tip) {
        if (auto *widget = dialog.findChild<QWidget *>(QString::fromLatin1(objectName))) {
            widget->setAccessibleName(text);
            if (tip)
                widget->setToolTip(text);
        }
    };
    name("lookInCombo", nameOf(phrase("file_dialog_look_in")), false);
    name("backButton", phrase("file_dialog_back"), true);
    name("forwardButton", phrase("file_dialog_forward"), true);
    name("toParentButton", phrase("file_dialog_parent"), true);
    name("newFolderButton", phrase("file_dialog_new_folder"), true);
    name("listModeButton", phrase("file_dialog_list_view"), true);
    name("detailModeButton", phrase("file_dialog_detail_view"), true);
    name("sidebar", phrase("file_dialog_places"), false);
    name("listView", phrase("file_dialog_files"), false);
    name("treeView", phrase("file_dialog_files"), false);
    name("fileNameEdit", nameOf(phrase("file_dialog_file_name")), false);
    name("fileTypeCombo", nameOf(phrase("file_dialog_file_type")), false);
    if (auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
        for (QAbstractButton *button : buttons->buttons())
            button->setAccessibleName(button->text());

    // The file list's context menu.
    const auto action = [&dialog](const char *objectName, const QString &text) {
        if (auto *found = dialog.findChild<QAction *>(QString::fromLatin1(objectName)))
            found->setText(text);
    };
    action("qt_rename_action", phrase("file_dialog_rename"));
    action("qt_delete_action", phrase("file_dialog_delete"));
    action("qt_show_hidden_action", phrase("file_dialog_show_hidden"));
    action("qt_new_folder_action", phrase("file_dialog_new_folder"));
}

std::unique_ptr<QFileDialog> makeDialog(const QString &title, const QStringList &filters, bool saving) {
    auto dialog = std::make_unique<ChooserDialog>(nullptr, title);
    dialog->setObjectName(QStringLiteral("fileChooserDialog"));
    // The widgets of Qt's own dialog: the same everywhere, named and
    // translated here. Folders are not made, renamed or deleted from the
    // till; the dialog only names the file.
    dialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite | QFileDialog::ReadOnly);
    dialog->setProxyModel(new TranslatedHeaders(dialog.get()));
    dialog->setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setViewMode(QFileDialog::List);
    // Without filters of its own the dialog would offer Qt's English "All Files (*)".
    dialog->setNameFilters(filters.isEmpty() ? QStringList{phrase("all_files") + QStringLiteral(" (*)")} : filters);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString home = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    QList<QUrl> places{QUrl::fromLocalFile(home)};
    if (!documents.isEmpty() && documents != home)
        places.append(QUrl::fromLocalFile(documents));
    dialog->setSidebarUrls(places);
    dialog->setDirectory(QFileInfo::exists(documents) ? documents : home);
    translate(*dialog, saving);
    return dialog;
}

} // namespace

namespace {

/// A QFileDialog needs the process to run a QApplication: a property of the
/// program, not of any collaborator, so it is asked of the application itself.
bool widgetsRun() { return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr; }

} // namespace

FileChooser::FileChooser(QObject *parent)
    : QObject(parent) {}

FileChooser::~FileChooser() = default;

bool FileChooser::isOpen() const { return m_dialog && m_dialog->isVisible(); }

void FileChooser::chooseSaveFile(const QString &title, const QString &suggestedName, const QStringList &filters) {
    if (!widgetsRun()) {
        show(nullptr);
        return;
    }
    auto dialog = makeDialog(title, filters, true);
    const QString suffix = QFileInfo(suggestedName).suffix();
    if (!suffix.isEmpty())
        dialog->setDefaultSuffix(suffix);
    if (!suggestedName.isEmpty())
        dialog->selectFile(suggestedName);
    show(std::move(dialog));
}

void FileChooser::chooseOpenFile(const QString &title, const QStringList &filters) {
    if (!widgetsRun()) {
        show(nullptr);
        return;
    }
    show(makeDialog(title, filters, false));
}

void FileChooser::show(std::unique_ptr<QFileDialog> dialog) {
    if (m_dialog) {
        // One question at a time: the open dialog comes to the front.
        m_dialog->raise();
        m_dialog->activateWindow();
        return;
    }
    if (!dialog) {
        // A program without widgets (or a platform without windows) cannot
        // show the dialog: say so rather than fail.
        const QString message = getTranslated(QStringLiteral("file_dialog_unavailable"));
        qCWarning(lcUi).noquote() << "The file dialog cannot be shown: the program runs without QApplication.";
        if (m_messenger)
            m_messenger->showCustomSnackBar(message, true);
        emit cancelled();
        return;
    }
    m_dialog = std::move(dialog);
    connect(m_dialog.get(), &QDialog::finished, this, [this](int result) {
        const QString path = result == QDialog::Accepted ? m_dialog->selectedFiles().value(0) : QString();
        // The dialog is inside its own signal: it goes once that returns.
        m_dialog.release()->deleteLater();
        emit openChanged();
        if (path.isEmpty())
            emit cancelled();
        else
            emit chosen(path);
    });
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // Kept above the counter's window.
    m_dialog->winId();
    if (QWindow *counter = QGuiApplication::focusWindow(); counter && m_dialog->windowHandle())
        m_dialog->windowHandle()->setTransientParent(counter);
    m_dialog->show();
    emit openChanged();
}

} // namespace brimvale
