/*
 * Serves the picker's countries as list rows, starting with all of them and swapping in the search
 * result when the filter text changes. Lookups by or for a row work on the rows now shown, while
 * the dial code and name lookups go to CountryCodes and so ignore the filter.
 */
#include "country_code_model.h"

#include <algorithm>

namespace brimvale {

CountryCodeModel::CountryCodeModel(QObject *parent) : SnapshotListModel(parent), m_rows(CountryCodes::all()) {}

int CountryCodeModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : count();
}

QVariant CountryCodeModel::data(const QModelIndex &index, int role) const {
    // An index that passes is in range and has no parent, so the unchecked vector access below
    // stays inside the rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Country &country = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case CodeRole:
        return country.code;
    case Qt::DisplayRole:
    case NameRole:
        return country.name;
    case DialCodeRole:
        return country.dialCode;
    default:
        return {};
    }
}

QHash<int, QByteArray> CountryCodeModel::roleNames() const {
    return {{CodeRole, "code"}, {NameRole, "name"}, {DialCodeRole, "dialCode"}};
}

void CountryCodeModel::setFilter(const QString &filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    // Rows are matched by country code, so a country that both filters show counts as the same
    // row.
    const bool resized = syncRows(m_rows, CountryCodes::search(filter), [](const Country &country) { return country.code; });
    emit filterChanged();
    if (resized)
        emit countChanged();
}

QString CountryCodeModel::dialCodeFor(const QString &selection) const {
    const auto country = CountryCodes::select(selection);
    return country ? country->dialCode : QString();
}

QString CountryCodeModel::nameFor(const QString &selection) const {
    const auto country = CountryCodes::select(selection);
    return country ? country->name : QString();
}

int CountryCodeModel::rowOf(const QString &selection) const {
    const auto country = CountryCodes::select(selection);
    if (!country)
        return -1;
    // The search runs over the filtered rows, so the third country shown gives 2, whatever its
    // place in the full list.
    const auto it = std::find(m_rows.cbegin(), m_rows.cend(), *country);
    return it == m_rows.cend() ? -1 : static_cast<int>(it - m_rows.cbegin());
}

QString CountryCodeModel::codeAt(int row) const {
    return row >= 0 && row < count() ? m_rows[static_cast<std::size_t>(row)].code : QString();
}

} // namespace brimvale
