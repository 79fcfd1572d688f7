#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>

namespace brimvale {

/// How a print request ended.
struct PrintResult {
    enum class Outcome { Printed, SavedToFile, Cancelled, Failed };
    Outcome outcome = Outcome::Failed;
    /// The printer or the file the document went to.
    QString destination;
    /// Why it failed, for the message.
    QString error;
};

/// The system's print service: one layout-and-print operation. It proposes
/// a page format, takes the finished PDF document and lets the user choose
/// where it goes.
class PrintService {
public:
    /// Given the proposed page format, returns the finished PDF document.
    using Layout = std::function<QByteArray(const QPageLayout &proposed)>;

    virtual ~PrintService() = default;
    /// The printers the system knows of.
    [[nodiscard]] virtual QStringList printerNames() const = 0;
    [[nodiscard]] virtual QCoro::Task<PrintResult> layoutPdf(QString jobName, Layout layout) = 0;
    /// Sends a finished document straight to `printer`, without a dialog.
    [[nodiscard]] virtual QCoro::Task<PrintResult> printTo(QString printer, QString jobName, QByteArray pdf);
};

/// The print dialog of the desktop (QPrintDialog): the document goes as it is
/// to the chosen CUPS queue, or to the chosen PDF file.
class DialogPrintService final : public PrintService {
public:
    [[nodiscard]] QStringList printerNames() const override;
    [[nodiscard]] QCoro::Task<PrintResult> layoutPdf(QString jobName, Layout layout) override;
    [[nodiscard]] QCoro::Task<PrintResult> printTo(QString printer, QString jobName, QByteArray pdf) override;

    /// Hands a PDF document to a CUPS queue.
    [[nodiscard]] static PrintResult submitToCups(const QString &printer, const QString &jobName,
                                                  const QByteArray &pdf, int copies);
    /// Writes a PDF document to a file, whole or not at all.
    [[nodiscard]] static PrintResult saveToFile(const QString &path, const QByteArray &pdf);
};

} // namespace brimvale
