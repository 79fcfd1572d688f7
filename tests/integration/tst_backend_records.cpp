// Every answer of the development back-end read by the client's own record
// readers: the two sides agree on the wire formats.

#include "../support/backend_process.h"

#include "data/model/attribute_model.h"
#include "data/model/category_model.h"
#include "data/model/config_model.h"
#include "data/model/order_model.h"
#include "data/model/product_model.h"
#include "data/model/reservation_model.h"
#include "data/model/response/base/error_response.h"
#include "data/model/response/user_info_model.h"

#include <QtTest>

#include <exception>

using namespace brimvale::test;

namespace {

// Names the client reader a row's answer goes through. Error has a second role: it marks the rows
// whose request must be refused.
enum class Reader {
    Config,
    UserInfo,
    Categories,
    Products,
    Attributes,
    Variants,
    Bills,
    History,
    Reservations,
    Error
};

/// Reads `body` with the client's reader for `reader`; the number of records
/// read. Throws what the reader throws.
std::size_t readWithClientRecords(Reader reader, const Json &body) {
    // Applies a reader to every element and returns how many there were. The array check is needed
    // because looping over a JSON object would visit its member values, and looping over null
    // would do nothing and count as 0.
    const auto each = [&body](auto read) {
        if (!body.is_array())
            throw std::runtime_error("not an array");
        for (const Json &element : body)
            read(element);
        return body.size();
    };
    switch (reader) {
    case Reader::Config: {
        // The model's members are optional, so reading succeeds even when they are missing. The
        // explicit checks turn such a gap into a failure; the other cases do the same for the
        // members they test.
        const auto config = brimvale::ConfigModel::fromJson(body);
        if (!config.baseUrls || !config.baseUrls->productImageUrl || !config.posTestEmail)
            throw std::runtime_error("configuration without base URLs or demo account");
        return 1;
    }
    case Reader::UserInfo:
        if (!brimvale::UserInfoModel::fromJson(body).branchId)
            throw std::runtime_error("user without a branch");
        return 1;
    case Reader::Categories:
        return each([](const Json &e) { (void)brimvale::CategoryModel::fromJson(e); });
    case Reader::Products:
        return each([](const Json &e) {
            if (brimvale::ProductModel::fromJson(e).categoryIds.empty())
                throw std::runtime_error("product without categories");
        });
    case Reader::Attributes:
        return each([](const Json &e) { (void)brimvale::Attribute::fromJson(e); });
    case Reader::Variants:
        return each([](const Json &e) {
            if (!brimvale::Variant::fromJson(e).additionalPrice)
                throw std::runtime_error("variant without a price");
        });
    case Reader::Bills: {
        const auto page = brimvale::BillBody::fromJson(body);
        // A page without a list counts as 0 records, which then fails against the 50 or 20 the row
        // expects.
        return page.bills ? page.bills->size() : 0;
    }
    case Reader::History: {
        const auto page = brimvale::OrderBody::fromJson(body);
        // A missing list is replaced by an empty one, so the loops just skip it. Only lines that
        // are present must have their product, variants and variants price.
        for (const auto &order : page.orders.value_or(std::vector<brimvale::OrderModel>{}))
            for (const auto &line : order.details.value_or(std::vector<brimvale::OrderDetailsModel>{}))
                if (!line.productDetails || !line.variants || !line.variantsPrice)
                    throw std::runtime_error("order line without product, variants or variants price");
        return page.orders ? page.orders->size() : 0;
    }
    case Reader::Reservations:
        return each([](const Json &e) { (void)brimvale::ReservationModel::fromJson(e); });
    case Reader::Error:
        if (brimvale::ErrorResponse::fromJson(body).firstMessage().isEmpty())
            throw std::runtime_error("error body without a message");
        return 1;
    }
    // Reached only by a value outside the enumerators, since every case above returns or throws.
    return 0;
}

} // namespace

// Lets Reader be stored in a test data column and fetched again. It has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class TestBackendRecords final : public QObject {
    Q_OBJECT

private slots:
    // One back-end with the default seed and one login serve all rows. If this fails, Qt Test
    // skips the rows instead of running them without a token.
    void initTestCase() {
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    // The exit code is checked as well, so a back-end that answered every row but shut down badly
    // still fails the run.
    void cleanupTestCase() { QCOMPARE(m_backend.stop(), 0); }

    // The expected counts are those of the default seed: 40 attributes with 3 variants each make
    // the 120 variants.
    void answersReadAsClientRecords_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<int>("records");
        // Filled in two steps, the list name first and the page second. Page 3 of the bills
        // becomes .../order/bills?limit=50&offset=3, so offset counts pages from 1 and not
        // records.
        const QString pages = QStringLiteral("/api/v1/pos-system/customer/order/%1?limit=50&offset=%2");
        QTest::newRow("configuration")
            << QByteArray("GET") << QStringLiteral("/api/v1/config") << Reader::Config << 1;
        QTest::newRow("user info") << QByteArray("GET") << QStringLiteral("/api/v1/pos-system/customer/info")
                                   << Reader::UserInfo << 1;
        QTest::newRow("categories") << QByteArray("GET")
                                    << QStringLiteral("/api/v1/categories?language_code=en")
                                    << Reader::Categories << 8;
        QTest::newRow("products") << QByteArray("GET") << QStringLiteral("/api/v1/products?branch_id=1")
                                  << Reader::Products << 40;
        QTest::newRow("attributes") << QByteArray("GET")
                                    << QStringLiteral("/api/v1/products/all-product-attributes?branch_id=1")
                                    << Reader::Attributes << 40;
        QTest::newRow("variants") << QByteArray("GET")
                                  << QStringLiteral(
                                         "/api/v1/products/all-product-attributes-variants?branch_id=1")
                                  << Reader::Variants << 120;
        // 120 records in pages of 50 give 50, 50 and 20, so the last page covers a partly filled
        // answer.
        for (int page = 1; page <= 3; ++page) {
            QTest::addRow("bills page %d", page)
                << QByteArray("GET") << pages.arg(QStringLiteral("bills")).arg(page) << Reader::Bills
                << (page < 3 ? 50 : 20);
            QTest::addRow("history page %d", page)
                << QByteArray("GET") << pages.arg(QStringLiteral("history-orders")).arg(page)
                << Reader::History << (page < 3 ? 50 : 20);
        }
        QTest::newRow("reservations")
            << QByteArray("GET")
            << QStringLiteral("/api/v1/pos-system/customer/restaurant_table/get-all-reservations")
            << Reader::Reservations << 12;
        // The login is refused because the test sends an empty JSON object, which has no
        // credentials in it.
        QTest::newRow("refused login")
            << QByteArray("POST") << QStringLiteral("/api/v1/pos-system/auth/login") << Reader::Error << 1;
        QTest::newRow("refused cancel")
            << QByteArray("PUT")
            << QStringLiteral("/api/v1/customer/restaurant_table/cancel-reservation?id=0") << Reader::Error
            << 1;
        QTest::newRow("unknown route")
            << QByteArray("GET") << QStringLiteral("/api/v1/unknown") << Reader::Error << 1;
    }

    void answersReadAsClientRecords() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(Reader, reader);
        QFETCH(int, records);
        // The token goes with every request, including those that need none. Requests other than
        // GET carry "{}", a valid body with no members, so a refusal is about content and not
        // about broken JSON.
        const HttpResult result = sendRequest(m_backend.request(path, m_token), verb,
                                              verb == "GET" ? QByteArray() : QByteArray("{}"));
        // Works in both directions: rows with a record reader need status 200, and Error rows need
        // anything else. The exact error status is not checked here.
        QCOMPARE(result.status == 200, reader != Reader::Error);
        // A reader that cannot make sense of the answer throws. Catching it here fails this row
        // with the reader's own message and lets the remaining rows run.
        try {
            QCOMPARE(readWithClientRecords(reader, result.json()), std::size_t(records));
        } catch (const std::exception &error) {
            QFAIL(error.what());
        }
    }

private:
    BackendProcess m_backend;
    // Set once in initTestCase() and only read afterwards, so the order of the rows does not
    // matter.
    QString m_token;
};

QTEST_GUILESS_MAIN(TestBackendRecords)
#include "tst_backend_records.moc"
