/*
 * Delivers a finished PDF to a CUPS queue or a file and reports the ending as a PrintResult.
 * layoutPdf() shows the dialog and asks the caller's layout function for the document only once
 * the user has accepted. printTo() skips the dialog but insists on a printer the system knows.
 * Both hand over to submitToCups(), except when the dialog chose PDF output, which goes to
 * saveToFile().
 */
#include "print_service.h"

#include "localization/app_localization.h"
#include "logging.h"

#include <QCoro/QCoroSignal>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cups/cups.h>

#include <memory>

namespace brimvale {

// The default for a service that prints only through a dialog: it fails at once and ignores the
// job name and the document.
QCoro::Task<PrintResult> PrintService::printTo(QString printer, QString, QByteArray) {
    co_return PrintResult{PrintResult::Outcome::Failed, printer,
                          getTranslated(QStringLiteral("print_needs_dialog"))};
}

QCoro::Task<PrintResult> DialogPrintService::printTo(QString printer, QString jobName, QByteArray pdf) {
    if (!QPrinterInfo::availablePrinterNames().contains(printer))
        co_return PrintResult{PrintResult::Outcome::Failed, printer,
                              getTranslated(QStringLiteral("print_printer_unknown")).arg(printer)};
    co_return submitToCups(printer, jobName, pdf, 1);
}

QStringList DialogPrintService::printerNames() const { return QPrinterInfo::availablePrinterNames(); }

QCoro::Task<PrintResult> DialogPrintService::layoutPdf(QString jobName, Layout layout) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    // The proposed format: A4 with 2 cm margins.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                       QPageLayout::Millimeter));

    // The dialog keeps a pointer to the printer, so it is declared second and destroyed first.
    // Both live in the coroutine while it waits.
    auto dialog = std::make_unique<QPrintDialog>(printer.get());
    dialog->setObjectName(QStringLiteral("receiptPrintDialog"));
    dialog->setWindowTitle(getTranslated(QStringLiteral("print_receipt")));
    dialog->setWindowModality(Qt::ApplicationModal);
    // Pages, copies collation and colour have no meaning for a one-page receipt.
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    // open() returns at once, so the event loop keeps running while the coroutine waits for the
    // answer.
    dialog->open();
    const int answer = co_await qCoro(dialog.get(), &QDialog::finished);
    if (answer != QDialog::Accepted)
        co_return PrintResult{
            PrintResult::Outcome::Cancelled, {}, getTranslated(QStringLiteral("print_cancelled_reason"))};

    // Read after the dialog has closed, so the layout is the one the user settled on.
    const QByteArray pdf = layout(printer->pageLayout());
    if (pdf.isEmpty())
        co_return PrintResult{
            PrintResult::Outcome::Failed, {}, getTranslated(QStringLiteral("print_document_not_made"))};
    if (printer->outputFormat() == QPrinter::PdfFormat)
        co_return saveToFile(printer->outputFileName(), pdf);
    co_return submitToCups(printer->printerName(), jobName, pdf, printer->copyCount());
}

PrintResult DialogPrintService::submitToCups(const QString &printer, const QString &jobName, const QByteArray &pdf,
                                             int copies) {
    if (printer.isEmpty())
        return {PrintResult::Outcome::Failed, {}, getTranslated(QStringLiteral("print_no_printer_chosen"))};
    QTemporaryFile file;
    // CUPS reads the file by its name, so bytes still in the buffer would be missing without the
    // flush. The file is removed when this function returns.
    if (!file.open() || file.write(pdf) != pdf.size() || !file.flush())
        return {PrintResult::Outcome::Failed, printer,
                getTranslated(QStringLiteral("print_document_not_written")).arg(file.errorString())};
    cups_option_t *options = nullptr;
    int count = 0;
    // CUPS allocates the option array here; it is freed right after the call, before the result is
    // looked at, so both endings release it.
    count = cupsAddOption("copies", QByteArray::number(std::max(1, copies)).constData(), count, &options);
    const int job = cupsPrintFile(printer.toLocal8Bit().constData(), file.fileName().toLocal8Bit().constData(),
                                  jobName.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    // CUPS returns 0 for a failure. Any other number means the queue took the job, not that the
    // paper is out.
    if (job == 0) {
        const QString reason = QString::fromUtf8(cupsLastErrorString());
        qCWarning(lcApp) << "printing to" << printer << "failed:" << reason;
        return {PrintResult::Outcome::Failed, printer, reason};
    }
    return {PrintResult::Outcome::Printed, printer, {}};
}

PrintResult DialogPrintService::saveToFile(const QString &path, const QByteArray &pdf) {
    if (path.isEmpty())
        return {PrintResult::Outcome::Failed, {}, getTranslated(QStringLiteral("print_no_file_chosen"))};
    QSaveFile file(path);
    // A short write stops before commit(), so a file already at `path` keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        return {PrintResult::Outcome::Failed, path, file.errorString()};
    return {PrintResult::Outcome::SavedToFile, path, {}};
}

} // namespace brimvale
