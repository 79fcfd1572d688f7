// The development back-end's sign-in, configuration, catalogue and picture
// calls, as the client makes them.

#include "../support/backend_process.h"

#include <QImage>
#include <QSet>
#include <QTcpSocket>
#include <QtTest>

using namespace brimvale::test;

namespace {

const QString kLogin = QStringLiteral("/api/v1/pos-system/auth/login");
const QString kDeviceToken = QStringLiteral("/api/v1/pos-system/customer/cm-firebase-token");
const QString kInfo = QStringLiteral("/api/v1/pos-system/customer/info");
const QString kConfig = QStringLiteral("/api/v1/config");
// The language query is part of this constant, so it is sent as it stands. The product, attribute
// and variant paths carry no query, because the tests append different branch_id values to them.
const QString kCategories = QStringLiteral("/api/v1/categories?language_code=en");
const QString kProducts = QStringLiteral("/api/v1/products");
const QString kAttributes = QStringLiteral("/api/v1/products/all-product-attributes");
const QString kVariants = QStringLiteral("/api/v1/products/all-product-attributes-variants");

// Compared as a whole JSON value in unauthenticated(), so an extra error entry or a changed
// message fails as surely as a wrong code.
const Json kUnauthenticated = Json::parse(R"({"errors":[{"code":"auth-001","message":"Unauthenticated."}]})");

/// One exchange on a raw connection, for request targets a URL class would
/// normalise and for Host headers it would not send: `head` is the request
/// line and the headers, each ended by CRLF; `body` follows them. The status
/// of the answer (0 when none came) and its bytes.
std::pair<int, QByteArray> rawExchange(const QUrl &base, const QByteArray &head, const QByteArray &body = {}) {
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    // A failed connection gives status 0 and no bytes. The caller's status comparison then fails,
    // with nothing sent.
    if (!socket.waitForConnected(30000))
        return {0, {}};
    // The blank line that ends the headers is added here, so `head` must stop after its last
    // header line; a blank line inside it would push the Connection header into the body. Asking
    // the server to close lets the read loop below end on the disconnect when an answer gives no
    // length.
    socket.write(head + "Connection: close\r\n\r\n" + body);
    QByteArray answer;
    // An answer is complete once the header block has ended and the bytes after it reach the
    // announced length. With the header end at 100 and a length of 16, that is at 120 bytes: 120 -
    // 100 - 4 = 16. Without a Content-Length header this stays false, and the loop ends on the
    // disconnect or the timeout.
    const auto complete = [&answer] {
        const qsizetype headEnd = answer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return false;
        // Header names may come in any case, so the search runs on a lower-case copy. The copy
        // stops before the body, where the same words could otherwise be taken for the header.
        const QByteArray head = answer.left(headEnd).toLower();
        const qsizetype length = head.indexOf("content-length: ");
        // 16 is the length of "content-length: " and 4 that of the blank line's CRLF pairs.
        // Cutting at the carriage return drops the headers that follow; when this header is the
        // last one there is none, and the whole rest is the number.
        return length >= 0 &&
               answer.size() - headEnd - 4 >= head.mid(length + 16).split('\r').constFirst().toLongLong();
    };
    // Completeness is tested before each wait, so a finished answer is not followed by an idle
    // wait of up to 30 seconds. A timeout or a disconnect also ends the loop, and whatever has
    // arrived by then is still evaluated.
    while (!complete() && socket.waitForReadyRead(30000))
        answer += socket.readAll();
    // "HTTP/1.1 404 Not Found" splits into four parts, of which the second is the status. An empty
    // answer has no second part and a non-numeric one converts to 0, so both read as no answer.
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    return {statusLine.size() > 1 ? statusLine[1].toInt() : 0, answer};
}

/// A GET of `target` addressed to the back-end at `base` as a client does.
std::pair<int, QByteArray> rawGet(const QUrl &base, const QByteArray &target) {
    // The Host value is one of the forms that the hostHeader rows expect to be answered, so a
    // refusal seen through this helper comes from the target and not from the host check. The
    // blank line is left to rawExchange.
    return rawExchange(base, "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(base.port()) +
                                 "\r\n");
}

/// The body of a raw answer.
QByteArray bodyOf(const QByteArray &answer) {
    // An answer whose headers did not finish has no body to give, so it yields an empty array;
    // otherwise the four bytes of the blank line are skipped.
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    return headEnd < 0 ? QByteArray() : answer.mid(headEnd + 4);
}

} // namespace

// Runs every test against one back-end process, started before the first test and stopped after
// the last. Qt Test calls the slots in order of declaration and each `_data` slot just before its
// test, so the process and the token from initTestCase are ready when rows are built. Device
// token, request counts and faults live in the back-end and carry over from test to test, which is
// why those tests compare the state before and after a call and not fixed totals.
class TestBackendApi final : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this first and skips the test functions if it fails. The token has to be
    // fetched here because unauthenticated_data and pictures_data already use it while they build
    // their rows.
    void initTestCase() {
        QVERIFY2(m_backend.start(), qPrintable(m_backend.errorString()));
        m_token = m_backend.login();
        QVERIFY(!m_token.isEmpty());
    }

    // The result of stop() is part of the test: anything but 0 fails the run even when all the
    // calls before it passed.
    void cleanupTestCase() { QCOMPARE(m_backend.stop(), 0); }

    // `codes` lists all expected errors in order, while `message` is the text of the first one
    // only. Rows with status 200 leave both empty, since login() does not read them on success.
    void login_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("message");
        const QString required = QStringLiteral("The %1 field is required.");
        QTest::newRow("demo account")
            << QByteArray(R"({"email":"demo@brimvale.test","password":"brimvale-demo"})") << 200
            << QStringList() << QString();
        // The address is matched without regard to case; the password is not, as the row with the
        // password in capitals shows.
        QTest::newRow("e-mail in other case")
            << QByteArray(R"({"email":"Demo@Brimvale.TEST","password":"brimvale-demo"})") << 200
            << QStringList() << QString();
        QTest::newRow("wrong password")
            << QByteArray(R"({"email":"demo@brimvale.test","password":"brimvale"})") << 422
            << QStringList{QStringLiteral("auth-001")} << QStringLiteral("Credential does not match.");
        QTest::newRow("password in other case")
            << QByteArray(R"({"email":"demo@brimvale.test","password":"BRIMVALE-DEMO"})") << 422
            << QStringList{QStringLiteral("auth-001")} << QStringLiteral("Credential does not match.");
        // The code and message are the same as for a wrong password, so the answer does not reveal
        // whether an account exists for the address.
        QTest::newRow("unknown e-mail")
            << QByteArray(R"({"email":"nobody@brimvale.test","password":"brimvale-demo"})") << 422
            << QStringList{QStringLiteral("auth-001")} << QStringLiteral("Credential does not match.");
        QTest::newRow("no e-mail") << QByteArray(R"({"password":"brimvale-demo"})") << 422
                                   << QStringList{QStringLiteral("email")}
                                   << required.arg(QStringLiteral("email"));
        // A password of two spaces counts as missing, so it gets the error for a required field
        // and not the one for wrong credentials.
        QTest::newRow("blank password")
            << QByteArray(R"({"email":"demo@brimvale.test","password":"  "})") << 422
            << QStringList{QStringLiteral("password")} << required.arg(QStringLiteral("password"));
        // Both fields are reported in one answer, e-mail first, which is why the expected message
        // is the one about the e-mail.
        QTest::newRow("empty object")
            << QByteArray("{}") << 422 << QStringList{QStringLiteral("email"), QStringLiteral("password")}
            << required.arg(QStringLiteral("email"));
        // A body that cannot be parsed is answered like an empty object, with the two
        // required-field errors and no separate syntax error.
        QTest::newRow("not JSON") << QByteArray("email=demo@brimvale.test") << 422
                                  << QStringList{QStringLiteral("email"), QStringLiteral("password")}
                                  << required.arg(QStringLiteral("email"));
        // The field is present but of the wrong type, so this message differs from the one for a
        // missing field, though code and status are the same.
        QTest::newRow("e-mail as number")
            << QByteArray(R"({"email":7,"password":"brimvale-demo"})") << 422
            << QStringList{QStringLiteral("email")} << QStringLiteral("The email must be a string.");
    }

    void login() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QStringList, codes);
        QFETCH(QString, message);
        const HttpResult result = sendRequest(m_backend.request(kLogin), "POST", body);
        QCOMPARE(result.status, status);
        const Json answer = result.json();
        // Refused sign-ins are judged by their errors alone; the token checks further down would
        // have nothing to read.
        if (status != 200) {
            QCOMPARE(errorCodes(answer), codes);
            QCOMPARE(firstErrorMessage(answer), message);
            return;
        }
        QCOMPARE(keysOf(answer), QStringList{QStringLiteral("token")});
        const QString token = textOf(answer["token"]);
        QCOMPARE(token.size(), 64);
        // fromHex skips characters that are not hex digits and toHex writes lower case, so only
        // pure lower-case hex survives the round trip: "AB" comes back as "ab" and "zz" as
        // nothing. With the length of 64 this means 32 whole bytes.
        QVERIFY(QByteArray::fromHex(token.toLatin1()).toHex() == token.toLatin1());
        // Each sign-in has to issue a token of its own. Later tests go on using m_token, so these
        // sign-ins must also leave the earlier token valid.
        QVERIFY(token != m_token);
        QCOMPARE(m_backend.get(kInfo, token).status, 200);
    }

    // Crosses five Authorization values with six calls into 30 rows, so that a route which skips
    // the token check, or accepts one malformed header, shows up under its own name.
    void unauthenticated_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("authorization");
        // The unknown token has the length and alphabet of a real one but was not issued. The last
        // two entries carry the valid token in a form that must not count, without a scheme and
        // under Basic.
        const std::vector<std::pair<const char *, QByteArray>> headers = {
            {"no header", QByteArray()},
            {"Bearer null", QByteArrayLiteral("Bearer null")},
            {"unknown token", "Bearer " + QByteArray(64, 'a')},
            {"token without scheme", m_token.toLatin1()},
            {"other scheme", "Basic " + m_token.toLatin1()},
        };
        const std::vector<std::pair<QByteArray, QString>> calls = {
            {"GET", kInfo},
            {"GET", kCategories},
            {"GET", kProducts + QStringLiteral("?branch_id=1")},
            {"POST", kDeviceToken},
            {"GET", QStringLiteral("/api/v1/pos-system/customer/order/bills?limit=50&offset=1")},
            {"PUT", QStringLiteral("/api/v1/customer/restaurant_table/cancel-reservation?id=1")},
        };
        for (const auto &[label, header] : headers)
            for (const auto &[verb, path] : calls)
                QTest::addRow("%s: %s %s", label, verb.constData(), qPrintable(path))
                    << verb << path << header;
    }

    void unauthenticated() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(QByteArray, authorization);
        QNetworkRequest request = m_backend.request(path);
        // This replaces any Authorization header the request already has. For the "no header" row
        // the value is a null byte array, which makes Qt remove the header instead of sending it
        // empty.
        request.setRawHeader("Authorization", authorization);
        // The POST row gets a body that deviceToken() expects to be accepted with a valid token,
        // so the missing authorization is the only reason left to refuse it.
        const QByteArray body = verb == "POST"
                                    ? QByteArrayLiteral(R"({"_method":"put","cm_firebase_token":null})")
                                    : QByteArray();
        const HttpResult result = sendRequest(request, verb, body);
        QCOMPARE(result.status, 401);
        QCOMPARE(result.json(), kUnauthenticated);
    }

    void configIsPublicAndAnnouncesTheDemoAccount() {
        const HttpResult result = m_backend.get(kConfig); // "Bearer null", as before any login
        QCOMPARE(result.status, 200);
        const Json config = result.json();
        // The whole key list is compared, so an added field fails here just as a missing or
        // renamed one does.
        QCOMPARE(keysOf(config),
                 (QStringList{QStringLiteral("app_version"), QStringLiteral("has_update"),
                              QStringLiteral("subscription_done"), QStringLiteral("branch_name"),
                              QStringLiteral("base_urls"), QStringLiteral("pos_test_email"),
                              QStringLiteral("pos_test_password"), QStringLiteral("pos_order_upload")}));
        for (const char *key : {"app_version", "has_update", "subscription_done", "branch_name"})
            QVERIFY2(config[key].is_string(), key);
        QCOMPARE(textOf(config["branch_name"]), QStringLiteral("Brimvale Riverside"));
        QCOMPARE(textOf(config["pos_test_email"]), QString::fromLatin1(BackendProcess::kDemoEmail));
        QCOMPARE(textOf(config["pos_test_password"]), QString::fromLatin1(BackendProcess::kDemoPassword));
        // The picture addresses are expected under the address this process really listens on, so
        // they are built from baseUrl() and not written out with a fixed port.
        const QString base = m_backend.baseUrl().toString();
        const Json expectedUrls = {
            {"product_image_url", (base + QStringLiteral("/storage/product")).toStdString()},
            {"product_thumb_image_url", (base + QStringLiteral("/storage/product/thumbnail")).toStdString()},
            {"category_image_url", (base + QStringLiteral("/storage/category")).toStdString()}};
        QCOMPARE(config["base_urls"], expectedUrls);
        // The announced credentials sign in.
        QVERIFY(!m_backend.login(textOf(config["pos_test_email"]), textOf(config["pos_test_password"]))
                     .isEmpty());
    }

    void userInfo() {
        const HttpResult result = m_backend.get(kInfo, m_token);
        QCOMPARE(result.status, 200);
        const Json user = result.json();
        QCOMPARE(keysOf(user),
                 (QStringList{QStringLiteral("id"), QStringLiteral("f_name"), QStringLiteral("l_name"),
                              QStringLiteral("email"), QStringLiteral("phone"), QStringLiteral("branch_id"),
                              QStringLiteral("branch_name")}));
        // The ids must be JSON integers; a number sent as text, such as "1", fails here.
        QVERIFY(user["id"].is_number_integer());
        QVERIFY(user["branch_id"].is_number_integer());
        for (const char *key : {"f_name", "l_name", "email", "phone", "branch_name"})
            QVERIFY2(user[key].is_string(), key);
        QCOMPARE(textOf(user["email"]), QString::fromLatin1(BackendProcess::kDemoEmail));
        // The branch name comes from two calls, and both must give the same one. The configuration
        // test pins the actual text.
        QCOMPARE(user["branch_name"], m_backend.get(kConfig).json()["branch_name"]);
    }

    // Covers the two ways to send the update, a real PUT and a POST whose body says `_method`
    // "put", and then the refusals: 405 when the method is wrong, 422 when the token field is.
    void deviceToken_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("null, as the desktop sends it")
            << QByteArray("POST") << QByteArray(R"({"_method":"put","cm_firebase_token":null})") << 200
            << QString();
        QTest::newRow("a device token")
            << QByteArray("POST") << QByteArray(R"({"_method":"put","cm_firebase_token":"device-7"})") << 200
            << QString();
        QTest::newRow("a real PUT") << QByteArray("PUT") << QByteArray(R"({"cm_firebase_token":"device-8"})")
                                    << 200 << QString();
        // The token field is valid here, so the 405 comes from the missing override alone.
        QTest::newRow("POST without _method")
            << QByteArray("POST") << QByteArray(R"({"cm_firebase_token":"x"})") << 405
            << QStringLiteral("method");
        QTest::newRow("_method other than put")
            << QByteArray("POST") << QByteArray(R"({"_method":"delete","cm_firebase_token":"x"})") << 405
            << QStringLiteral("method");
        // A missing field is refused although a null one is accepted, so the back-end has to tell
        // the two apart.
        QTest::newRow("token missing") << QByteArray("POST") << QByteArray(R"({"_method":"put"})") << 422
                                       << QStringLiteral("cm_firebase_token");
        QTest::newRow("token as number")
            << QByteArray("POST") << QByteArray(R"({"_method":"put","cm_firebase_token":12})") << 422
            << QStringLiteral("cm_firebase_token");
    }

    void deviceToken() {
        QFETCH(QByteArray, verb);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        // The snapshot is taken for each row because rows share one back-end: the counter and the
        // stored token still hold what earlier rows left.
        const Json before = m_backend.state();
        const HttpResult result = sendRequest(m_backend.request(kDeviceToken, m_token), verb, body);
        QCOMPARE(result.status, status);
        const Json after = m_backend.state();
        if (status != 200) {
            QCOMPARE(errorCodes(result.json()), QStringList{code});
            // A refused call must leave no trace, neither a higher count nor a changed token.
            // Checking the status alone would miss a value that was stored before the refusal.
            QCOMPARE(after["device_token_updates"], before["device_token_updates"]);
            QCOMPARE(after["device_token"], before["device_token"]);
            return;
        }
        QVERIFY(result.json()["message"].is_string());
        QCOMPARE(after["device_token_received"], Json(true));
        // Exactly one more than before, so an update that is applied twice fails as well as one
        // that is lost.
        QCOMPARE(after["device_token_updates"].get<qint64>(),
                 before["device_token_updates"].get<qint64>() + 1);
        // The expected value is read from the body that was sent, so one line covers all accepted
        // rows: null must be stored as null, "device-7" as that text.
        QCOMPARE(after["device_token"], Json::parse(body.constBegin(), body.constEnd())["cm_firebase_token"]);
    }

    void categories() {
        const HttpResult result = m_backend.get(kCategories, m_token);
        QCOMPARE(result.status, 200);
        const Json list = result.json();
        QVERIFY(list.is_array());
        QCOMPARE(list.size(), std::size_t(8));
        QSet<qint64> ids;
        for (const Json &category : list) {
            QCOMPARE(keysOf(category), (QStringList{QStringLiteral("id"), QStringLiteral("name"),
                                                    QStringLiteral("image"), QStringLiteral("icon")}));
            QVERIFY(category["id"].is_number_integer());
            ids.insert(category["id"].get<qint64>());
            QVERIFY(category["name"].is_string());
            // A category's picture may be null, unlike a product's, which products() requires to
            // be text.
            QVERIFY(isTextOrNull(category["image"]));
            // The eighth category has no icon.
            if (category["id"] == 8)
                QVERIFY(category["icon"].is_null());
            else
                QVERIFY(textOf(category["icon"]).endsWith(QStringLiteral(".png")));
        }
        // The set drops duplicates, so 8 entries out of a list of 8 mean that no id occurs twice.
        QCOMPARE(ids.size(), 8);
    }

    void products() {
        const Json categories = m_backend.get(kCategories, m_token).json();
        // Collected first so that each product's category_ids can be checked against categories
        // the client can really load.
        QSet<qint64> categoryIds;
        for (const Json &category : categories)
            categoryIds.insert(category["id"].get<qint64>());
        const HttpResult result = m_backend.get(kProducts + QStringLiteral("?branch_id=1"), m_token);
        QCOMPARE(result.status, 200);
        const Json list = result.json();
        QCOMPARE(list.size(), std::size_t(40));
        QSet<QString> discountTypes;
        // These record whether both number forms occur, such as 12 and 12.5, which JSON parsing
        // keeps as different types. A catalogue with only one form would leave the other untested
        // in the client.
        bool wholePrice = false;
        bool fractionalPrice = false;
        for (const Json &product : list) {
            QCOMPARE(keysOf(product),
                     (QStringList{QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("description"),
                                  QStringLiteral("image"), QStringLiteral("price"),
                                  QStringLiteral("discount"), QStringLiteral("discount_type"),
                                  QStringLiteral("tax"), QStringLiteral("category_ids")}));
            QVERIFY(product["id"].is_number_integer());
            QVERIFY(product["name"].is_string());
            QVERIFY(product["image"].is_string());
            QVERIFY(product["price"].is_number());
            QVERIFY(product["discount"].is_number() || product["discount"].is_null());
            QVERIFY(product["tax"].is_number());
            wholePrice |= product["price"].is_number_integer();
            fractionalPrice |= product["price"].is_number_float();
            const Json &type = product["discount_type"];
            QVERIFY(type.is_null() || type == "percent" || type == "amount");
            // Null is entered as "none" so that the comparison after the loop can demand that all
            // three cases occur in the catalogue, besides each single value being allowed.
            discountTypes.insert(type.is_null() ? QStringLiteral("none") : textOf(type));
            QVERIFY(product["category_ids"].is_array());
            // A product without a category would pass the loop below unnoticed, since there would
            // be nothing to check.
            QVERIFY(!product["category_ids"].empty());
            for (const Json &id : product["category_ids"]) {
                QVERIFY(id.is_number_integer());
                QVERIFY(categoryIds.contains(id.get<qint64>()));
            }
        }
        QCOMPARE(discountTypes, (QSet<QString>{QStringLiteral("percent"), QStringLiteral("amount"),
                                               QStringLiteral("none")}));
        QVERIFY(wholePrice && fractionalPrice);
    }

    void attributesAndVariants() {
        const Json products = m_backend.get(kProducts + QStringLiteral("?branch_id=1"), m_token).json();
        // Used to prove that each attribute belongs to a product in the same branch's list.
        QSet<qint64> productIds;
        for (const Json &product : products)
            productIds.insert(product["id"].get<qint64>());

        const HttpResult attributesResult =
            m_backend.get(kAttributes + QStringLiteral("?branch_id=1"), m_token);
        QCOMPARE(attributesResult.status, 200);
        QHash<qint64, int> attributesPerProduct;
        QHash<qint64, int> variantsPerAttribute;
        QSet<QString> selectionTypes;
        for (const Json &attribute : attributesResult.json()) {
            QCOMPARE(keysOf(attribute),
                     (QStringList{QStringLiteral("id"), QStringLiteral("product_id"), QStringLiteral("name"),
                                  QStringLiteral("selection_type")}));
            QVERIFY(productIds.contains(attribute["product_id"].get<qint64>()));
            QVERIFY(attribute["name"].is_string());
            selectionTypes.insert(textOf(attribute["selection_type"]));
            ++attributesPerProduct[attribute["product_id"].get<qint64>()];
            // Starting each attribute at 0 keeps one without variants in the table, so the count
            // of 3 demanded at the end fails for it. Counting only from the variants would leave
            // it out unseen.
            variantsPerAttribute.insert(attribute["id"].get<qint64>(), 0);
        }
        QCOMPARE(selectionTypes, (QSet<QString>{QStringLiteral("single"), QStringLiteral("multiple")}));
        // 20 of the 40 products have attributes, two each, which makes 40 attributes; with three
        // variants to each attribute that is 120 variants.
        QCOMPARE(attributesPerProduct.size(), 20);
        // as_const keeps the range loop from detaching the hash, which the non-const iterators
        // could do.
        for (const int count : std::as_const(attributesPerProduct))
            QCOMPARE(count, 2);

        const HttpResult variantsResult = m_backend.get(kVariants + QStringLiteral("?branch_id=1"), m_token);
        QCOMPARE(variantsResult.status, 200);
        bool priceAsNumber = false;
        bool priceAsText = false;
        for (const Json &variant : variantsResult.json()) {
            QCOMPARE(keysOf(variant),
                     (QStringList{QStringLiteral("id"), QStringLiteral("product_attribute_id"),
                                  QStringLiteral("variant"), QStringLiteral("additional_price")}));
            const qint64 attributeId = variant["product_attribute_id"].get<qint64>();
            // This must come before the increment, because operator[] would silently create an
            // entry for an unknown attribute.
            QVERIFY(variantsPerAttribute.contains(attributeId));
            ++variantsPerAttribute[attributeId];
            QVERIFY(variant["variant"].is_string());
            // Starts below zero so that a price which was not written to it fails the range check
            // that follows.
            double price = -1;
            QVERIFY(readsAsNumber(variant["additional_price"], &price));
            QVERIFY(price >= 0);
            // The surcharge arrives as a number in some variants and as text in others. Both forms
            // must occur, so that a client reading this catalogue is made to handle each.
            priceAsNumber |= variant["additional_price"].is_number();
            priceAsText |= variant["additional_price"].is_string();
        }
        for (const int count : std::as_const(variantsPerAttribute))
            QCOMPARE(count, 3);
        QVERIFY(priceAsNumber && priceAsText);
    }

    // Five cases for each of the three lists, 15 rows in all. A missing, empty, non-numeric or
    // zero branch is an error in the request; 99 is a valid number that simply has no catalogue.
    void catalogueBranch_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        for (const QString &list : {kProducts, kAttributes, kVariants}) {
            QTest::addRow("%s without branch", qPrintable(list)) << list << 422;
            QTest::addRow("%s empty branch", qPrintable(list)) << list + QStringLiteral("?branch_id=") << 422;
            QTest::addRow("%s text branch", qPrintable(list))
                << list + QStringLiteral("?branch_id=riverside") << 422;
            QTest::addRow("%s branch 0", qPrintable(list)) << list + QStringLiteral("?branch_id=0") << 422;
            QTest::addRow("%s other branch", qPrintable(list))
                << list + QStringLiteral("?branch_id=99") << 200;
        }
    }

    void catalogueBranch() {
        QFETCH(QString, path);
        QFETCH(int, status);
        const HttpResult result = m_backend.get(path, m_token);
        QCOMPARE(result.status, status);
        // A branch without entries gets an empty array with status 200, neither an error nor null.
        if (status == 200)
            QCOMPARE(result.json(), Json::array());
        else
            QCOMPARE(errorCodes(result.json()), QStringList{QStringLiteral("branch_id")});
    }

    void pictures_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");
        // The addresses are put together as a client does it, from the announced base URLs and the
        // file names in the lists, so a mismatch between the two shows up as a failed download.
        const Json config = m_backend.get(kConfig).json();
        const QString products = textOf(config["base_urls"]["product_image_url"]);
        const QString thumbnails = textOf(config["base_urls"]["product_thumb_image_url"]);
        const QString categories = textOf(config["base_urls"]["category_image_url"]);
        const Json productList = m_backend.get(kProducts + QStringLiteral("?branch_id=1"), m_token).json();
        const Json categoryList = m_backend.get(kCategories, m_token).json();
        const QString first = textOf(productList[0]["image"]);
        // Index 12 is the thirteenth product. Its image field still names a file, which products()
        // checks, but the file does not exist, so a client has to cope with a 404 for a listed
        // picture.
        const QString thirteenth = textOf(productList[12]["image"]);
        QTest::newRow("product") << products + QLatin1Char('/') + first << 200;
        QTest::newRow("thumbnail") << thumbnails + QLatin1Char('/') + first << 200;
        QTest::newRow("category icon")
            << categories + QLatin1Char('/') + textOf(categoryList[0]["icon"]) << 200;
        QTest::newRow("every 13th product has none") << products + QLatin1Char('/') + thirteenth << 404;
        QTest::newRow("thumbnail of that product") << thumbnails + QLatin1Char('/') + thirteenth << 404;
        QTest::newRow("unknown category file") << categories + QStringLiteral("/category-999.png") << 404;
        // With the file name left out the address ends at the folder, which must give 404 and no
        // listing.
        QTest::newRow("folder itself") << products + QLatin1Char('/') << 404;
        QTest::newRow("unknown folder")
            << m_backend.baseUrl().toString() + QStringLiteral("/storage/user/x.png") << 404;
    }

    void pictures() {
        QFETCH(QString, url);
        QFETCH(int, status);
        QNetworkRequest request{QUrl(url)}; // pictures are fetched without a token
        const HttpResult result = sendRequest(request, "GET");
        QCOMPARE(result.status, status);
        if (status != 200) {
            // Even where a picture was asked for, the refusal is the usual JSON error object.
            QCOMPARE(errorCodes(result.json()), QStringList{QStringLiteral("not-found")});
            return;
        }
        QCOMPARE(result.contentType, QByteArray("image/png"));
        // The bytes are decoded as PNG, because the content type alone would also be right for a
        // damaged or empty picture.
        const QImage image = QImage::fromData(result.body, "PNG");
        QVERIFY(!image.isNull());
        QCOMPARE(image.width(), image.height());
    }

    void storageStaysInItsFolder_data() {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<int>("status");
        // Sent the same way as the other rows. Its 200 shows that the raw request itself is well
        // formed, so the 404s below are due to their targets.
        QTest::newRow("plain picture, for contrast") << QByteArray("/storage/product/product-1.png") << 200;
        // Two steps up from /storage/product lead to the folder that holds storage. The thumbnail
        // row needs three steps for the same place, the row directly under storage one.
        QTest::newRow("dot segments") << QByteArray("/storage/product/../../brimvale-backend.sqlite") << 404;
        QTest::newRow("dot segments from thumbnails")
            << QByteArray("/storage/product/thumbnail/../../../brimvale-backend.sqlite") << 404;
        QTest::newRow("dot segments above storage")
            << QByteArray("/storage/../brimvale-backend.sqlite") << 404;
        // %2F, %2e and %5C stand for a slash, a dot and a backslash. These rows cover a path that
        // looks harmless as sent and climbs only after decoding, with backslashes as Windows
        // separates folders.
        QTest::newRow("encoded slashes")
            << QByteArray("/storage/product/..%2F..%2Fbrimvale-backend.sqlite") << 404;
        QTest::newRow("encoded dots")
            << QByteArray("/storage/category/%2e%2e/%2e%2e/brimvale-backend.sqlite") << 404;
        QTest::newRow("encoded backslashes")
            << QByteArray("/storage/category/..%5C..%5Cbrimvale-backend.sqlite") << 404;
        QTest::newRow("the store by name") << QByteArray("/storage/brimvale-backend.sqlite") << 404;
        QTest::newRow("hidden file") << QByteArray("/storage/product/.brimvale") << 404;
    }

    void storageStaysInItsFolder() {
        QFETCH(QByteArray, target);
        QFETCH(int, status);
        const auto [answerStatus, answer] = rawGet(m_backend.baseUrl(), target);
        QCOMPARE(answerStatus, status);
        // SQLite database files begin with this text. Searching the whole answer catches database
        // content whatever the status says.
        QVERIFY(!answer.contains("SQLite format 3"));
    }

    void hostHeader_data() {
        QTest::addColumn<QByteArray>("hostLines"); // "Host: …" lines; PORT and OTHER stand for ports
        QTest::addColumn<bool>("answered");
        // Each call makes one complete header line, so rows can join several of them or, for the
        // "no host" row, use none.
        const auto host = [](const char *value) { return "Host: " + QByteArray(value) + "\r\n"; };
        QTest::newRow("127.0.0.1 with the port") << host("127.0.0.1:PORT") << true;
        QTest::newRow("localhost with the port") << host("localhost:PORT") << true;
        QTest::newRow("[::1] with the port") << host("[::1]:PORT") << true;
        QTest::newRow("LOCALHOST in capitals") << host("LOCALHOST:PORT") << true;
        QTest::newRow("evil.example") << host("evil.example") << false;
        QTest::newRow("evil.example with the port") << host("evil.example:PORT") << false;
        QTest::newRow("127.0.0.1 with another port") << host("127.0.0.1:OTHER") << false;
        QTest::newRow("localhost with another port") << host("localhost:OTHER") << false;
        QTest::newRow("[::1] with another port") << host("[::1]:OTHER") << false;
        QTest::newRow("127.0.0.1 without a port") << host("127.0.0.1") << false;
        QTest::newRow("[::1] without a port") << host("[::1]") << false;
        QTest::newRow("another loopback address") << host("127.0.0.2:PORT") << false;
        // This row and the next hold an accepted name at the start or the end of a longer one, so
        // a prefix or suffix comparison would let them through; the whole name has to match.
        QTest::newRow("a name that starts like localhost") << host("localhost.evil.example:PORT") << false;
        QTest::newRow("a name that ends like 127.0.0.1") << host("evil.example.127.0.0.1:PORT") << false;
        QTest::newRow("port with letters") << host("127.0.0.1:PORTx") << false;
        QTest::newRow("empty host") << host("") << false;
        QTest::newRow("no host") << QByteArray() << false;
        QTest::newRow("two hosts") << host("127.0.0.1:PORT") + host("evil.example") << false;
    }

    /// Only requests addressed to this loopback server by one of its names
    /// and its port are answered; the others are refused before they are
    /// counted, routed or faulted, test routes and public calls alike.
    void hostHeader() {
        QFETCH(QByteArray, hostLines);
        QFETCH(bool, answered);
        const int port = m_backend.baseUrl().port();
        // The port is known only at run time, so the placeholders are filled in here. OTHER
        // becomes the next port, 8081 for 8080; 65535 is the highest there is, so it steps down to
        // 65534 instead.
        hostLines.replace("OTHER", QByteArray::number(port == 65535 ? port - 1 : port + 1))
            .replace("PORT", QByteArray::number(port));
        const qint64 configsBefore = m_backend.requestCount(kConfig);
        const std::size_t faultsBefore = m_backend.state()["faults"].size();
        // The fault is aimed at a path that no test here requests, so while it is registered it
        // cannot change another answer.
        const QByteArray fault = R"({"path": "=/api/v1/nowhere", "kind": "status"})";
        // The length has to match the fault text exactly, so it is computed from it. As in the
        // other requests, the closing blank line is left to rawExchange.
        const QByteArray post = "POST /__test/faults HTTP/1.1\r\n" + hostLines +
                                "Content-Type: application/json\r\nContent-Length: " +
                                QByteArray::number(fault.size()) + "\r\n";
        // A public call, a read of the test state and a write to it, each on its own connection
        // and sent in this order, so the host check is seen on all three kinds of route.
        const std::pair<int, QByteArray> exchanges[] = {
            rawExchange(m_backend.baseUrl(), "GET /api/v1/config HTTP/1.1\r\n" + hostLines),
            rawExchange(m_backend.baseUrl(), "GET /__test/state HTTP/1.1\r\n" + hostLines),
            rawExchange(m_backend.baseUrl(), post, fault),
        };
        for (const auto &[status, answer] : exchanges) {
            if (answered) {
                QCOMPARE(status, 200);
            } else {
                QCOMPARE(status, 421);
                // Parsing without exceptions gives a discarded value for a body that is not JSON,
                // where the default would throw out of the test function.
                QCOMPARE(errorCodes(Json::parse(bodyOf(answer).toStdString(), nullptr, false)),
                         QStringList{QStringLiteral("misdirected")});
            }
        }
        // The counts show what the status cannot: a refused request must not have been counted,
        // nor its fault registered, while an answered one adds exactly one to each.
        QCOMPARE(m_backend.requestCount(kConfig), configsBefore + (answered ? 1 : 0));
        QCOMPARE(m_backend.state()["faults"].size(), faultsBefore + (answered ? 1 : 0));
        // Run after the counts are read, so that the fault added by an answered row does not pile
        // up across rows or reach the next test.
        QVERIFY(m_backend.clearFaults());
    }

    // Separates two refusals: 404 when the path is unknown, 405 when the path exists but not for
    // this verb.
    void unknownRoutes_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("unknown path") << QByteArray("GET") << QStringLiteral("/api/v1/nothing") << 404;
        QTest::newRow("root") << QByteArray("GET") << QStringLiteral("/") << 404;
        // Paths match exactly; a trailing slash makes a known path unknown.
        QTest::newRow("trailing slash") << QByteArray("GET") << QStringLiteral("/api/v1/config/") << 404;
        // The cancel call lives outside the pos-system segment. The row below asks for the path
        // without it and gets 405, which shows that this one is known and the longer one is not.
        QTest::newRow("cancel with pos-system segment")
            << QByteArray("PUT")
            << QStringLiteral("/api/v1/pos-system/customer/restaurant_table/cancel-reservation?id=1") << 404;
        QTest::newRow("config by POST") << QByteArray("POST") << kConfig << 405;
        QTest::newRow("login by GET") << QByteArray("GET") << kLogin << 405;
        QTest::newRow("cancel by GET")
            << QByteArray("GET")
            << QStringLiteral("/api/v1/customer/restaurant_table/cancel-reservation?id=1") << 405;
        QTest::newRow("picture by DELETE")
            << QByteArray("DELETE") << QStringLiteral("/storage/product/product-1.png") << 405;
    }

    void unknownRoutes() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, path);
        QFETCH(int, status);
        // The valid token is sent with each row, so a 401 cannot take the place of the routing
        // error under test.
        const HttpResult result = sendRequest(m_backend.request(path, m_token), verb);
        QCOMPARE(result.status, status);
        QCOMPARE(errorCodes(result.json()).size(), 1);
        QVERIFY(!firstErrorMessage(result.json()).isEmpty());
    }

private:
    BackendProcess m_backend;
    // Set once in initTestCase and then only read. Sign-ins made by individual tests keep their
    // tokens in local variables, so this one stays the same for the whole run.
    QString m_token;
};

// Uses a QCoreApplication, which is enough for sockets, requests and QImage decoding, so the test
// runs without a display. The include after it is needed because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(TestBackendApi)
#include "tst_backend_api.moc"
