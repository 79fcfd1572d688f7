#pragma once

#include "platform/country_codes.h"

#include "models/snapshot_list_model.h"

#include <QAbstractListModel>
#include <QQmlEngine>

#include <vector>

namespace brimvale {

/// The countries of the country-code picker, narrowed by `filter` as the
/// user types in its search field.
class CountryCodeModel : public brimvale::SnapshotListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_DISABLE_COPY_MOVE(CountryCodeModel)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY filterChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { CodeRole = Qt::UserRole + 1, NameRole, DialCodeRole };

    explicit CountryCodeModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] QString filter() const { return m_filter; }
    /// Narrows the rows to CountryCodes::search(filter); empty shows every country.
    void setFilter(const QString &filter);
    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }

    /// The dial code of the country `selection` picks (CountryCodes::select), or empty.
    Q_INVOKABLE QString dialCodeFor(const QString &selection) const;
    /// The English name of the country `selection` picks, or empty.
    Q_INVOKABLE QString nameFor(const QString &selection) const;
    /// The row showing the country `selection` picks, or -1 when there is none or the filter hides it.
    Q_INVOKABLE int rowOf(const QString &selection) const;
    /// The two-letter code of the country in `row`, or empty past the rows.
    Q_INVOKABLE QString codeAt(int row) const;

signals:
    void filterChanged();
    void countChanged();

private:
    QString m_filter;
    std::vector<Country> m_rows;
};

} // namespace brimvale
