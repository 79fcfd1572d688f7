/*
 * Stands in for a printer: a layout job is drawn at once on a fixed page, a direct job is taken as
 * given, and both leave their name and bytes in fields. A later call overwrites them.
 */
#pragma once

// A print service that proposes a page format and keeps the document, as
// the desktop's dialog would have printed it.

#include "print_service.h"

#include <QPageLayout>
#include <QPageSize>

namespace brimvale::test {

class RecordingPrintService final : public PrintService {
public:
    QStringList printers{QStringLiteral("Counter")};
    PrintResult answer{PrintResult::Outcome::Printed, QStringLiteral("Counter"), {}};
    QByteArray document;

    [[nodiscard]] QStringList printerNames() const override { return printers; }
    [[nodiscard]] QCoro::Task<PrintResult> layoutPdf(QString jobName, Layout layout) override {
        this->jobName = jobName;
        // The page is Letter turned sideways, 792 × 612 points; margins of 72 leave 648 × 468.
        document = layout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(72, 72, 72, 72),
                                      QPageLayout::Point));
        co_return answer;
    }
    [[nodiscard]] QCoro::Task<PrintResult> printTo(QString printer, QString jobName, QByteArray pdf) override {
        this->jobName = jobName;
        directPrinter = printer;
        document = pdf;
        co_return directAnswer;
    }
    QString jobName;
    // Set by printTo alone, which tells the two kinds of job apart.
    QString directPrinter;
    PrintResult directAnswer{PrintResult::Outcome::Printed, QStringLiteral("Counter"), {}};
};

} // namespace brimvale::test
