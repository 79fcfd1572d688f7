#pragma once

#include <QAbstractListModel>
#include <QQmlEngine>

#include <iterator>
#include <unordered_map>
#include <vector>

namespace brimvale {

/// A list model that keeps its own copy of its rows and brings it up to a
/// new list with the signals a view can act on row by row: rows removed,
/// rows changed and rows inserted, matched by a key. It resets only when the
/// rows that stay changed their order or a key is not unique in a list.
class SnapshotListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QAbstractListModel::QAbstractListModel;

protected:
    /// Makes `rows` equal to `next`, telling the views each step; `keyOf`
    /// gives a row's key (hashable) and rows compare with ==. True when the
    /// number of rows changed.
    template <class Row, class KeyOf> bool syncRows(std::vector<Row> &rows, std::vector<Row> next, KeyOf keyOf) {
        const size_t before = rows.size();
        using Key = std::decay_t<decltype(keyOf(next.front()))>;
        std::unordered_map<Key, size_t> positionInNext;
        positionInNext.reserve(next.size());
        bool unique = true;
        for (size_t i = 0; i < next.size() && unique; ++i)
            unique = positionInNext.emplace(keyOf(next[i]), i).second;
        if (unique) {
            std::unordered_map<Key, size_t> seen;
            seen.reserve(rows.size());
            for (size_t i = 0; i < rows.size() && unique; ++i)
                unique = seen.emplace(keyOf(rows[i]), i).second;
        }
        if (!unique || !keepsOrder(rows, positionInNext, keyOf)) {
            beginResetModel();
            rows = std::move(next);
            endResetModel();
            return rows.size() != before;
        }

        // Rows that went, from the end so the earlier positions hold.
        for (int last = int(rows.size()) - 1; last >= 0;) {
            if (positionInNext.contains(keyOf(rows[size_t(last)]))) {
                --last;
                continue;
            }
            int first = last;
            while (first > 0 && !positionInNext.contains(keyOf(rows[size_t(first - 1)])))
                --first;
            beginRemoveRows({}, first, last);
            rows.erase(rows.begin() + first, rows.begin() + last + 1);
            endRemoveRows();
            last = first - 1;
        }

        // Rows that stayed but read differently, in runs.
        for (size_t i = 0; i < rows.size();) {
            const Row &fresh = next[positionInNext.at(keyOf(rows[i]))];
            if (rows[i] == fresh) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < rows.size()) {
                Row &target = next[positionInNext.at(keyOf(rows[end]))];
                if (rows[end] == target)
                    break;
                rows[end] = std::move(target);
                ++end;
            }
            emit dataChanged(index(int(i)), index(int(end) - 1));
            i = end;
        }

        // New rows, in runs before each row that stayed (or at the end).
        size_t kept = 0;
        for (size_t j = 0; j < next.size();) {
            const size_t upTo = kept < rows.size() ? positionInNext.at(keyOf(rows[kept])) : next.size();
            if (upTo == j) {
                ++kept;
                ++j;
                continue;
            }
            beginInsertRows({}, int(kept), int(kept + (upTo - j)) - 1);
            rows.insert(rows.begin() + std::ptrdiff_t(kept), std::make_move_iterator(next.begin() + std::ptrdiff_t(j)),
                        std::make_move_iterator(next.begin() + std::ptrdiff_t(upTo)));
            endInsertRows();
            kept += upTo - j;
            j = upTo;
        }
        return rows.size() != before;
    }

private:
    /// Whether the rows found in both lists come in the same order in each.
    template <class Row, class Map, class KeyOf>
    static bool keepsOrder(const std::vector<Row> &rows, const Map &positionInNext, KeyOf &keyOf) {
        bool any = false;
        size_t previous = 0;
        for (const Row &row : rows) {
            const auto it = positionInNext.find(keyOf(row));
            if (it == positionInNext.end())
                continue;
            if (any && it->second <= previous)
                return false;
            previous = it->second;
            any = true;
        }
        return true;
    }
};

} // namespace brimvale
