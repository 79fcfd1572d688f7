/*
 * Counts a download's steps and tells when the table is settled. The CatalogueTable template calls
 * stepStarted() before a step and stepEnded() after it, and asks for the re-read of a stored
 * record before its step ends, so the table cannot look settled in between. The last step and the
 * re-read's idle signal both lead to checkSettled(), so their order does not matter.
 */
#include "catalogue_table.h"

namespace brimvale {

namespace {

/// `text` on one line, without control characters: it goes to a message bar and the log.
QString printable(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += c.isPrint() ? c : QLatin1Char(' ');
    return out.simplified();
}

} // namespace

CatalogueTableBase::CatalogueTableBase(DatabaseHelper &database, WriteWindow *writes, CoalescedRun::Operation reread,
                                       QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_writes(writes)
    , m_reads(std::move(reread)) {
    connect(&m_reads, &CoalescedRun::idle, this, &CatalogueTableBase::checkSettled);
}

QString CatalogueTableBase::recordLabel(const nlohmann::ordered_json &element) {
    if (!element.is_object())
        return {};
    QString id;
    if (const auto found = element.find("id"); found != element.end()) {
        // Integers are taken first, because a double cannot hold every 64-bit id exactly.
        if (found->is_number_integer())
            id = QString::number(found->get<qint64>());
        else if (found->is_number())
            id = QString::number(found->get<double>());
        else if (found->is_string())
            id = printable(QString::fromStdString(found->get<std::string>())).left(40);
    }
    QString name;
    if (const auto found = element.find("name"); found != element.end() && found->is_string())
        name = printable(QString::fromStdString(found->get<std::string>())).left(80);
    QStringList parts;
    if (!id.isEmpty())
        parts << QLatin1Char('#') + id;
    if (!name.isEmpty())
        parts << QStringLiteral("“%1”").arg(name);
    return parts.join(QLatin1Char(' '));
}

// The count drops before hurry() and the check, since both depend on no step being left.
void CatalogueTableBase::stepEnded(bool stored, const QString &label) {
    if (!stored) {
        ++m_failed;
        m_failedRecords << label;
    }
    --m_pending;
    // The last step's read-back need not wait for its period.
    if (m_pending == 0)
        m_reads.hurry();
    checkSettled();
}

void CatalogueTableBase::checkSettled() {
    if (isSettled())
        emit settled();
}

} // namespace brimvale
