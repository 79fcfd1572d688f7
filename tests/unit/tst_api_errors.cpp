#include "../support/temp_preferences.h"
#include "data/datasource/remote/exception/api_error_handler.h"
#include "data/repository/splash_repo.h"
#include "helper/api_checker.h"
#include "navigation/navigator.h"
#include "provider/splash_provider.h"
#include "utill/block_on.h"

#include <QTest>

using namespace brimvale;

namespace {

HttpResponse answer(int status, const QString &reason, const QByteArray &json = {}) {
    HttpResponse response;
    response.statusCode = status;
    response.statusMessage = reason;
    response.rawBody = json;
    if (!json.isEmpty()) {
        response.body = nlohmann::ordered_json::parse(json.toStdString(), nullptr, false);
        response.bodyIsJson = !response.body.is_discarded();
        if (!response.bodyIsJson)
            response.body = nullptr;
    }
    return response;
}

std::exception_ptr badResponse(int status, const QString &reason, const QByteArray &json = {}) {
    return std::make_exception_ptr(
        HttpError(HttpError::Kind::BadResponse, QStringLiteral("status"), answer(status, reason, json)));
}

std::exception_ptr transport(HttpError::Kind kind) {
    return std::make_exception_ptr(HttpError(kind, QStringLiteral("detail")));
}

QString textOf(const ApiError &error) {
    if (const auto *text = std::get_if<QString>(&error))
        return *text;
    return QStringLiteral("ErrorResponse: ") + std::get<ErrorResponse>(error).firstMessage();
}

ApiResponse unauthenticated(const QString &message) {
    return ApiResponse::withError(ErrorResponse{QList<Errors>{{QStringLiteral("auth-001"), message}}});
}

} // namespace

class TstApiErrors final : public QObject {
    Q_OBJECT
private slots:
    void getMessage_data() {
        QTest::addColumn<std::exception_ptr>("raised");
        QTest::addColumn<QString>("message");
        QTest::newRow("not an exception") << std::make_exception_ptr(42) << "is not a subtype of exception";
        QTest::newRow("other exception") << std::make_exception_ptr(std::runtime_error("x"))
                                         << "Unexpected error occurred";
        QTest::newRow("connect time-out") << transport(HttpError::Kind::ConnectionTimeout)
                                          << "Connection timeout with API server";
        QTest::newRow("send time-out") << transport(HttpError::Kind::SendTimeout) << "Send timeout with server";
        QTest::newRow("receive time-out") << transport(HttpError::Kind::ReceiveTimeout)
                                          << "Receive timeout in connection with API server";
        QTest::newRow("bad certificate") << transport(HttpError::Kind::BadCertificate)
                                         << "The server's certificate is not trusted: detail";
        QTest::newRow("cancelled") << transport(HttpError::Kind::Cancel) << "Request to API server was cancelled";
        QTest::newRow("connection error") << transport(HttpError::Kind::ConnectionError)
                                          << "Unexpected error occurred";
        QTest::newRow("other transport failure") << transport(HttpError::Kind::Unknown)
                                                 << "Connection to API server failed due to internet connection";
        QTest::newRow("404 reason phrase") << badResponse(404, QStringLiteral("Not Found"), R"({"errors":[{"code":"x","message":"gone"}]})")
                                           << "Not Found";
        QTest::newRow("500 reason phrase") << badResponse(500, QStringLiteral("Internal Server Error"))
                                           << "Internal Server Error";
        QTest::newRow("503 reason phrase") << badResponse(503, QStringLiteral("Service Unavailable"))
                                           << "Service Unavailable";
        QTest::newRow("422 error list") << badResponse(422, QStringLiteral("Unprocessable Entity"),
                                                       R"({"errors":[{"code":"email","message":"Wrong email"},{"code":"b","message":"second"}]})")
                                        << "ErrorResponse: Wrong email";
        QTest::newRow("422 empty list") << badResponse(422, QStringLiteral("Unprocessable Entity"), R"({"errors":[]})")
                                        << "Failed to load data - status code: 422";
        QTest::newRow("400 html page") << badResponse(400, QStringLiteral("Bad Request"), "<html>oops</html>")
                                       << "Failed to load data - status code: 400";
        QTest::newRow("400 errors not a list") << badResponse(400, QStringLiteral("Bad Request"), R"({"errors":"no"})")
                                               << "Failed to load data - status code: 400";
        QTest::newRow("401 no body") << badResponse(401, QStringLiteral("Unauthorized"))
                                     << "Failed to load data - status code: 401";
        QTest::newRow("unreadable success body") << std::make_exception_ptr(FormatError("Unable to process the data"))
                                                 << "Unable to process the data";
    }
    void getMessage() {
        QFETCH(std::exception_ptr, raised);
        QFETCH(QString, message);
        QCOMPARE(textOf(ApiErrorHandler::getMessage(raised)), message);
    }

    void messageOfAResult() {
        QCOMPARE(ApiResponse::withError(QStringLiteral("down")).message(), QStringLiteral("down"));
        QCOMPARE(unauthenticated(QStringLiteral("Unauthenticated.")).message(), QStringLiteral("Unauthenticated."));
        // Another 2xx than 200 is a failure with no error value: it still gets a text.
        const ApiResponse created = ApiResponse::withSuccess(answer(201, QStringLiteral("Created")));
        QVERIFY(!created.isOk());
        QCOMPARE(created.message(), QStringLiteral("Failed to load data - status code: 201"));
        QVERIFY(ApiResponse::withSuccess(answer(200, QStringLiteral("OK"))).isOk());
    }

    void errorResponseJson() {
        const auto body = ErrorResponse::fromJson(nlohmann::ordered_json::parse(R"({"errors":[{"code":"c","message":"m"}]})"));
        QCOMPARE(QString::fromStdString(body.toJson().dump()), QStringLiteral(R"({"errors":[{"code":"c","message":"m"}]})"));
        QCOMPARE(QString::fromStdString(ErrorResponse::fromJson(nlohmann::ordered_json::parse(R"({"errors":null})")).toJson().dump()),
                 QStringLiteral("{}"));
        QVERIFY_THROWS_EXCEPTION(FormatError, (void)ErrorResponse::fromJson(nlohmann::ordered_json::array()));
    }

    void toApiResponseNeverThrows() {
        const auto failing = []() -> QCoro::Task<HttpResponse> {
            throw HttpError(HttpError::Kind::ReceiveTimeout, QStringLiteral("late"));
            co_return HttpResponse{};
        };
        const ApiResponse response = blockOn(toApiResponse(failing()));
        QVERIFY(!response.response);
        QCOMPARE(response.message(), QStringLiteral("Receive timeout in connection with API server"));
    }

    void unauthenticatedWipesTheSessionAndClosesTheScreen_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a page above the dashboard closes")
            << QStringList{QStringLiteral("DashboardScreen"), QStringLiteral("OrderDetailsScreen")}
            << QStringList{QStringLiteral("DashboardScreen")};
        // Nothing beneath to go back to: the signed-out dashboard gives way to the login page.
        QTest::newRow("the dashboard alone gives way to the login page")
            << QStringList{QStringLiteral("DashboardScreen")} << QStringList{QStringLiteral("LoginScreen")};
    }
    void unauthenticatedWipesTheSessionAndClosesTheScreen() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        test::TempPreferences prefs;
        const auto store = prefs.open();
        store->setString("token", QStringLiteral("t"));
        store->setBool("theme", true);
        SplashProvider splash(std::make_shared<SplashRepo>(store));
        Navigator navigator;
        navigator.setHome(before.constFirst());
        for (qsizetype i = 1; i < before.size(); ++i)
            navigator.push(before.at(i));
        blockOn(ApiChecker::checkApi({&navigator, nullptr, &splash}, unauthenticated(QStringLiteral("Unauthenticated."))));
        QVERIFY(!store->containsKey("token"));
        QVERIFY(!store->containsKey("theme"));
        QVERIFY(!prefs.open()->containsKey("token"));
        QCOMPARE(navigator.routes(), after);
    }

    void otherFailuresOnlyLog_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("other message") << "Forbidden.";
        QTest::newRow("case differs") << "unauthenticated.";
    }
    void otherFailuresOnlyLog() {
        QFETCH(QString, message);
        test::TempPreferences prefs;
        const auto store = prefs.open();
        store->setString("token", QStringLiteral("t"));
        SplashProvider splash(std::make_shared<SplashRepo>(store));
        Navigator navigator;
        navigator.setHome(QStringLiteral("DashboardScreen"));
        navigator.push(QStringLiteral("BillsScreen"));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("checkApi---->") + message));
        blockOn(ApiChecker::checkApi({&navigator, nullptr, &splash}, unauthenticated(message)));
        QVERIFY(store->containsKey("token"));
        QCOMPARE(navigator.depth(), 2);
    }
};

QTEST_GUILESS_MAIN(TstApiErrors)
#include "tst_api_errors.moc"
