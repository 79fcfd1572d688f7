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
    checkSettled();
}

void CatalogueTableBase::checkSettled() {
    if (isSettled())
        emit settled();
}

} // namespace brimvale
