#include "catalogue_table.h"

namespace brimvale {

CatalogueTableBase::CatalogueTableBase(DatabaseHelper &database, WriteWindow *writes, CoalescedRun::Operation reread,
                                       QObject *parent)
    : QObject(parent)
    , m_database(database)
    , m_writes(writes)
    , m_reads(std::move(reread)) {
    connect(&m_reads, &CoalescedRun::idle, this, &CatalogueTableBase::checkSettled);
}

void CatalogueTableBase::stepEnded(bool stored) {
    if (!stored)
        ++m_failed;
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
