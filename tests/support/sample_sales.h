#pragma once

// Counter sales for tests that need orders in a local file: a few lines with
// a product copy each, and a cash payment.

#include "data/model/cart_model.h"
#include "data/model/order_model.h"
#include "data/model/order_payment.h"
#include "sql/database_helper.h"
#include "utill/block_on.h"

#include <vector>

namespace brimvale::test {

inline CartModel saleLine(qint64 productId, qint64 quantity, double price) {
    CartModel line;
    line.id = productId;
    line.productId = QString::number(productId);
    line.quantity = quantity;
    line.product.id = productId;
    line.product.name = QStringLiteral("Product %1").arg(productId);
    line.product.price = price;
    line.taxAmount = 0.5;
    line.variantsPrice = QStringLiteral("0");
    return line;
}

/// Stores a cash sale of `lines` lines and returns its id. Its amount is
/// 10 × lines plus (n mod 100) / 100, so a reader can tell how many lines
/// it must have.
inline qint64 storeSale(DatabaseHelper &db, int n, int lines = 2, const QString &date = {}) {
    OrderModel order;
    order.orderAmount = 10.0 * lines + (n % 100) / 100.0;
    order.totalTaxAmount = QStringLiteral("1.5");
    order.customerName = QStringLiteral("Guest %1").arg(n);
    order.customerPhone = QString();
    order.totalVariantAmount = 0;
    order.orderDate = date.isEmpty() ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : date;
    order.isSynced = 0;
    std::vector<CartModel> cart;
    for (int i = 0; i < lines; ++i)
        cart.push_back(saleLine(i + 1, i + 1, 5.0));
    OrderPayment payment;
    payment.method = paymentMethodKey(PaymentMethod::Cash);
    payment.tendered = 50.0;
    payment.changeDue = 50.0 - order.orderAmount;
    payment.createdAt = paymentTimestamp(QDateTime::currentDateTime());
    return blockOn(db.insertOrder(order, cart, payment));
}

} // namespace brimvale::test
