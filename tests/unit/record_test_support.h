#pragma once

// Shared by the record tests: compact JSON texts, sample records and the
// checks every record goes through (rejection, round trip).

#include "data/model/cart_model.h"
#include "data/model/product_model.h"
#include "data/model/record_error.h"

#include <QTest>

#include <functional>

namespace brimvale::testing {

using Json = nlohmann::ordered_json;
/// Runs one check; lets a data row carry a whole scenario.
using Check = std::function<void()>;
/// Reads a record from JSON and drops it; only the exception matters.
using Reader = std::function<void(const Json &)>;

/// JSON written with apostrophes for quotes, which keeps the texts readable in tables.
inline QByteArray js(const char *text) {
    return QByteArray(text).replace('\'', '"');
}
inline Json parse(const QByteArray &text) {
    return Json::parse(text.toStdString());
}
inline QString dumped(const Json &json) {
    return QString::fromStdString(json.dump());
}
/// The member names of an object in their order, joined by commas.
inline QString keysOf(const Json &json) {
    QStringList keys;
    for (const auto &[key, value] : json.items())
        keys << QString::fromStdString(key);
    return keys.join(QLatin1Char(','));
}

template <typename Record> Reader readerOf() {
    return [](const Json &json) {
        (void)Record::fromJson(json);
    };
}

/// fromJson(toJson(x)) == x, and writing the re-read record gives the same JSON text.
template <typename Record> Check roundTrip(Record record) {
    return [record] {
        const Json written = record.toJson();
        const Record again = Record::fromJson(written);
        QCOMPARE(dumped(again.toJson()), dumped(written));
        QVERIFY(again == record);
    };
}

/// `read` must fail with a RecordError naming `record` and `key`, in its fields and its message.
inline void expectRecordError(const Reader &read, const QByteArray &json, const QString &record,
                              const QString &key) {
    try {
        read(parse(json));
        QFAIL("the record was read");
    } catch (const RecordError &error) {
        QCOMPARE(QString::fromStdString(error.record()), record);
        QCOMPARE(QString::fromStdString(error.key()), key);
        const QString message = QString::fromUtf8(error.what());
        QVERIFY2(message.startsWith(record + QLatin1Char(':')), qPrintable(message));
        if (!key.isEmpty())
            QVERIFY2(message.contains(QLatin1Char('\"') + key + QLatin1Char('\"')), qPrintable(message));
    } catch (const std::exception &error) {
        QFAIL(error.what());
    }
}

inline ProductModel sampleProduct() {
    ProductModel p;
    p.id = 12;
    p.name = QStringLiteral("Café crème");
    p.description = QStringLiteral("Double shot");
    p.image = QStringLiteral("cafe.png");
    p.imageLocalPath = QStringLiteral("/data/cafe.png");
    p.price = 10;
    p.discount = 1.5;
    p.discountType = QStringLiteral("percent");
    p.tax = 20;
    p.categoryIds = {3, 7};
    return p;
}

inline std::vector<SelectionEntry> sampleSelection() {
    return {{QStringLiteral("Size"), {{QStringLiteral("Large"), 2.0}}},
            {QStringLiteral("Extras"), {{QStringLiteral("Oat milk"), 0.5}, {QStringLiteral("Syrup"), 1}}}};
}

} // namespace brimvale::testing

Q_DECLARE_METATYPE(brimvale::testing::Check)
Q_DECLARE_METATYPE(brimvale::testing::Reader)
