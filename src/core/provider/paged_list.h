#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace brimvale {

/// Server records paged in fifty at a time, with the paging state the list
/// screens decide on.
template <class Record> struct PagedList {
    std::vector<Record> items;
    std::optional<qint64> totalSize; ///< "total_size" of the last page; none until one arrived
    std::optional<QString> offset;   ///< "offset" of the last page
    QStringList offsetList;          ///< page numbers already asked for
    bool isLoading = false;          ///< the first page is loading
    bool isBottomLoading = false;    ///< a further page is loading
    /// Why the last page asked for failed; empty while none failed or once
    /// a page is asked for again.
    QString error;
    std::optional<QString> failedOffset; ///< that page's number, for a retry

    /// The next page to ask for when the list is scrolled to its very end,
    /// or none: while a further page loads, or once the total is reached (an
    /// absent total counts as 0). The page after the last one answered (an
    /// absent or non-numeric offset counts as 1).
    [[nodiscard]] std::optional<QString> nextPageAtEnd() const {
        if (isBottomLoading || qint64(items.size()) >= totalSize.value_or(0))
            return std::nullopt;
        bool ok = false;
        qint64 current = offset.value_or(QStringLiteral("1")).toLongLong(&ok);
        if (!ok)
            current = 1;
        return QString::number(current + 1);
    }
};

} // namespace brimvale
