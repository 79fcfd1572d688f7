#pragma once

#include "data/model/order_model.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

namespace brimvale {

class Navigator;
class OrderProvider;

/// Today's orders of this counter, newest (highest id) first.
class TodayOrdersModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
public:
    enum Role { OrderIdRole = Qt::UserRole + 1, ItemsTextRole, TotalTextRole, PictureRole };

    /// The app root's orders and pages.
    explicit TodayOrdersModel(QObject *parent = nullptr);
    /// Without a navigator, open() opens nothing.
    explicit TodayOrdersModel(OrderProvider *orders, Navigator *navigator = nullptr, QObject *parent = nullptr);

    /// The order of a row and its lines, in list order.
    [[nodiscard]] std::optional<std::pair<OrderModel, std::vector<OrderDetailsModel>>> orderAt(int row) const;
    /// Opens the details page of a row's order.
    Q_INVOKABLE void open(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

private:
    void sync();

    QPointer<OrderProvider> m_orders;
    QPointer<Navigator> m_navigator;
    std::vector<OrderModel> m_sorted;
    /// Each row's lines, in list order, grouped once per change of the holder.
    std::vector<std::vector<OrderDetailsModel>> m_lines;
};

/// The today's orders page: reads the orders once when it opens.
class TodayOrdersController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
public:
    explicit TodayOrdersController(QObject *parent = nullptr);
    explicit TodayOrdersController(OrderProvider *orders, QObject *parent = nullptr);

    [[nodiscard]] bool loading() const;
    Q_INVOKABLE void start();

signals:
    void changed();

private:
    QPointer<OrderProvider> m_orders;
};

} // namespace brimvale
