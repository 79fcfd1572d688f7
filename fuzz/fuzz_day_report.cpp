// A stored Z report, as the file keeps it, through DayReport::fromStoredText
// (what DayBook reads back for the reprint and the list of the day's
// closings), and the report read through its CSV export. The reader may
// refuse the text with RecordError and nothing else. A report it reads has a
// valid day, and writes a stored form that reads back equal. Its CSV, read
// by RFC 4180's rules, has the byte-order mark, CRLF line ends and five
// fields in every row, one row per figure, method and product; every product
// row names the product as stored; and no section or name cell starts the
// way a spreadsheet formula does (the writer puts an apostrophe first).

#include "data/model/record_error.h"
#include "fuzz_support.h"
#include "localization/app_localization.h"
#include "provider/day_report.h"
#include "utill/block_on.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace brimvale;
using Json = nlohmann::ordered_json;

namespace {

std::string text(const QString &value) {
    return value.toStdString();
}

/// The rows of an RFC 4180 text with CRLF line ends; none when it breaks the rules.
std::optional<std::vector<QStringList>> readCsv(const QString &csv) {
    std::vector<QStringList> rows;
    QStringList row;
    qsizetype i = 0;
    const qsizetype n = csv.size();
    while (i < n) {
        QString field;
        if (csv[i] == QLatin1Char('"')) {
            ++i;
            for (;;) {
                if (i >= n)
                    return std::nullopt; // no closing quote
                if (csv[i] == QLatin1Char('"')) {
                    if (i + 1 < n && csv[i + 1] == QLatin1Char('"')) {
                        field += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += csv[i++];
            }
        } else {
            while (i < n && csv[i] != QLatin1Char(',') && csv[i] != QLatin1Char('\r')) {
                if (csv[i] == QLatin1Char('"') || csv[i] == QLatin1Char('\n'))
                    return std::nullopt; // must have been quoted
                field += csv[i++];
            }
        }
        row << field;
        if (i < n && csv[i] == QLatin1Char(',')) {
            ++i;
            continue;
        }
        if (i + 1 < n && csv[i] == QLatin1Char('\r') && csv[i + 1] == QLatin1Char('\n')) {
            i += 2;
            rows.push_back(row);
            row.clear();
            continue;
        }
        return std::nullopt; // a row not ended by CRLF, or text after a closing quote
    }
    if (!row.isEmpty())
        return std::nullopt; // the last row has no line end
    return rows;
}

bool startsLikeFormula(const QString &cell) {
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    return !cell.isEmpty() && formulaStarts.contains(cell.front());
}

void checkCsv(const DayReport &report) {
    const QByteArray bytes = report.toCsv();
    FUZZ_CHECK(bytes.startsWith("\xEF\xBB\xBF"), "no byte-order mark");
    FUZZ_CHECK(fuzz::isUtf8(std::string_view(bytes.constData(), size_t(bytes.size()))),
               "the CSV is no UTF-8");
    const QString csv = QString::fromUtf8(bytes).mid(1);
    const auto rows = readCsv(csv);
    FUZZ_CHECK(rows.has_value(), "the CSV breaks RFC 4180: " + text(csv));
    // The header, Z or X, the day, seven summary figures, the methods, the
    // cash expected, the voids, the products.
    const size_t expected = 1 + 2 + 7 + report.byMethod.size() + 2 + report.byProduct.size();
    FUZZ_CHECK(rows->size() == expected,
               std::to_string(rows->size()) + " rows where " + std::to_string(expected) + " were due");
    for (const QStringList &row : *rows) {
        FUZZ_CHECK(row.size() == 5,
                   "a row of " + std::to_string(row.size()) + " fields: " + text(row.join(u'|')));
        FUZZ_CHECK(!startsLikeFormula(row[0]) && !startsLikeFormula(row[1]),
                   "a cell a spreadsheet would run: " + text(row.join(u'|')));
    }
    const size_t firstProduct = expected - report.byProduct.size();
    for (size_t k = 0; k < report.byProduct.size(); ++k) {
        const QStringList &row = (*rows)[firstProduct + k];
        const QString &name = report.byProduct[k].name;
        const QString shown = startsLikeFormula(name) ? QLatin1Char('\'') + name : name;
        FUZZ_CHECK(row[0] == QStringLiteral("product") && row[1] == shown,
                   text(name) + " shown as " + text(row.join(u'|')));
        FUZZ_CHECK(row[3] == QString::number(report.byProduct[k].quantity), text(row[3]));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz::quietQt();
    // The CSV names the payment methods in the counter's language.
    AppLocalization::setAssetFolder(QStringLiteral(BRIMVALE_LANGUAGE_FOLDER));
    auto table = std::make_shared<AppLocalization>(AppLocalization::Locale{QStringLiteral("en"), QString()});
    blockOn(table->load());
    AppLocalization::install(std::move(table));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string stored(reinterpret_cast<const char *>(data), size);
    DayReport read;
    try {
        read = DayReport::fromStoredText(stored);
    } catch (const RecordError &) {
        return 0;
    } catch (const std::exception &error) {
        fuzz::fail(__FILE__, __LINE__, "only RecordError leaves the reader", error.what());
    }
    FUZZ_CHECK(read.day.isValid(), "a report of no day was read");

    const Json written = read.toJson();
    DayReport again;
    try {
        again = DayReport::fromStoredText(written.dump());
    } catch (const std::exception &error) {
        fuzz::fail(__FILE__, __LINE__, "a written report reads back",
                   std::string(error.what()) + " reading " + written.dump());
    }
    FUZZ_CHECK(again == read, written.dump() + " read back as " + again.toJson().dump());

    checkCsv(read);
    return 0;
}
