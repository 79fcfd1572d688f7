/*
 * Checks how a failed request becomes a text for the user, and which failures end the sign-in.
 * Failures are built by hand, without a server, and go through ApiErrorHandler::getMessage, which
 * gives either a plain text or an error list; ApiChecker::checkApi then acts on that result. The
 * tests of the checker run it against a preference store in a temporary folder, a SplashProvider
 * and a Navigator, and look at what is stored, signalled and still open afterwards.
 */
#include "../support/language_table.h"
#include "../support/temp_preferences.h"
#include "data/datasource/remote/exception/api_error_handler.h"
#include "data/repository/splash_repo.h"
#include "helper/api_checker.h"
#include "navigation/navigator.h"
#include "provider/splash_provider.h"
#include "utill/block_on.h"

#include <QSignalSpy>
#include <QTest>

using namespace brimvale;

namespace {

// Builds a response as if it had been received. The raw bytes are kept in every case; the parsed
// body and its flag are set only when `json` is not empty, so a call without it stands for an
// answer with no body.
HttpResponse answer(int status, const QString &reason, const QByteArray &json = {}) {
    HttpResponse response;
    response.statusCode = status;
    response.statusMessage = reason;
    response.rawBody = json;
    if (!json.isEmpty()) {
        // With the last argument false, a text that is not JSON gives a discarded value instead of
        // an exception. "<html>oops</html>" therefore ends with bodyIsJson false and a null body.
        response.body = nlohmann::ordered_json::parse(json.toStdString(), nullptr, false);
        response.bodyIsJson = !response.body.is_discarded();
        if (!response.bodyIsJson)
            response.body = nullptr;
    }
    return response;
}

// Wraps the answer in the exception the handler expects for a bad status. The handler has to find
// the status, reason and body in the attached response, as the error's own text is just "status".
std::exception_ptr badResponse(int status, const QString &reason, const QByteArray &json = {}) {
    return std::make_exception_ptr(
        HttpError(HttpError::Kind::BadResponse, QStringLiteral("status"), answer(status, reason, json)));
}

// A failure with no response attached. The fixed "detail" makes it visible which messages pass the
// error's own text on.
std::exception_ptr transport(HttpError::Kind kind) {
    return std::make_exception_ptr(HttpError(kind, QStringLiteral("detail")));
}

// Flattens both forms of an error into one text for comparing. The prefix keeps them apart: the
// right words in the wrong form still fail the row.
QString textOf(const ApiError &error) {
    if (const auto *text = std::get_if<QString>(&error))
        return *text;
    return QStringLiteral("ErrorResponse: ") + std::get<ErrorResponse>(error).firstMessage();
}

// The error-list form with a single entry, made directly and without going through the handler.
ApiResponse unauthenticated(const QString &message) {
    return ApiResponse::withError(ErrorResponse{QList<Errors>{{QStringLiteral("auth-001"), message}}});
}

} // namespace

// Qt Test runs a slot with a `_data` partner once for each row of it. The partners are matched by
// name, so both must be renamed together.
class TstApiErrors final : public QObject {
    Q_OBJECT
private slots:
    void getMessage_data() {
        QTest::addColumn<std::exception_ptr>("raised");
        QTest::addColumn<QString>("message");
        // An int can be thrown but does not derive from std::exception, so a handler for that base
        // class alone would miss it.
        QTest::newRow("not an exception") << std::make_exception_ptr(42) << "is not a subtype of exception";
        QTest::newRow("other exception") << std::make_exception_ptr(std::runtime_error("x"))
                                         << "Unexpected error occurred";
        QTest::newRow("connect time-out") << transport(HttpError::Kind::ConnectionTimeout)
                                          << "Connection timeout with API server";
        QTest::newRow("send time-out") << transport(HttpError::Kind::SendTimeout) << "Send timeout with server";
        QTest::newRow("receive time-out") << transport(HttpError::Kind::ReceiveTimeout)
                                          << "Receive timeout in connection with API server";
        // The one transport row whose expected text carries the error's own detail.
        QTest::newRow("bad certificate") << transport(HttpError::Kind::BadCertificate)
                                         << "The server's certificate is not trusted: detail";
        QTest::newRow("cancelled") << transport(HttpError::Kind::Cancel) << "Request to API server was cancelled";
        // Shares the text of an unrelated exception; the wording about the internet connection
        // belongs to the Unknown kind below.
        QTest::newRow("connection error") << transport(HttpError::Kind::ConnectionError)
                                          << "Unexpected error occurred";
        QTest::newRow("other transport failure") << transport(HttpError::Kind::Unknown)
                                                 << "Connection to API server failed due to internet connection";
        // The body holds a usable error list, yet the reason phrase is expected: for this status
        // the list is not shown.
        QTest::newRow("404 reason phrase") << badResponse(404, QStringLiteral("Not Found"), R"({"errors":[{"code":"x","message":"gone"}]})")
                                           << "Not Found";
        QTest::newRow("500 reason phrase") << badResponse(500, QStringLiteral("Internal Server Error"))
                                           << "Internal Server Error";
        QTest::newRow("503 reason phrase") << badResponse(503, QStringLiteral("Service Unavailable"))
                                           << "Service Unavailable";
        // Two entries, of which only the first may supply the text.
        QTest::newRow("422 error list") << badResponse(422, QStringLiteral("Unprocessable Entity"),
                                                       R"({"errors":[{"code":"email","message":"Wrong email"},{"code":"b","message":"second"}]})")
                                        << "ErrorResponse: Wrong email";
        // An empty list has no first message to show, so the text falls back to the status code.
        // The two 400 rows below reach the same fallback from a body that is not JSON and from an
        // `errors` value that is not a list.
        QTest::newRow("422 empty list") << badResponse(422, QStringLiteral("Unprocessable Entity"), R"({"errors":[]})")
                                        << "Failed to load data - status code: 422";
        QTest::newRow("400 html page") << badResponse(400, QStringLiteral("Bad Request"), "<html>oops</html>")
                                       << "Failed to load data - status code: 400";
        QTest::newRow("400 errors not a list") << badResponse(400, QStringLiteral("Bad Request"), R"({"errors":"no"})")
                                               << "Failed to load data - status code: 400";
        QTest::newRow("401 no body") << badResponse(401, QStringLiteral("Unauthorized"))
                                     << "Failed to load data - status code: 401";
        // The bare form of the end of a sign-in reads as the error-list form;
        // any other bare message keeps the status text.
        QTest::newRow("401 bare Unauthenticated.") << badResponse(401, QStringLiteral("Unauthorized"), R"({"message":"Unauthenticated."})")
                                                   << "ErrorResponse: Unauthenticated.";
        QTest::newRow("401 bare other message") << badResponse(401, QStringLiteral("Unauthorized"), R"({"message":"Token expired."})")
                                                << "Failed to load data - status code: 401";
        QTest::newRow("403 bare Unauthenticated.") << badResponse(403, QStringLiteral("Forbidden"), R"({"message":"Unauthenticated."})")
                                                   << "Failed to load data - status code: 403";
        // This exception's own text comes through unchanged, unlike that of the runtime_error
        // above.
        QTest::newRow("unreadable success body") << std::make_exception_ptr(FormatError("Unable to process the data"))
                                                 << "Unable to process the data";
    }
    void getMessage() {
        QFETCH(std::exception_ptr, raised);
        QFETCH(QString, message);
        QCOMPARE(textOf(ApiErrorHandler::getMessage(raised)), message);
    }

    // The same failures in the counter's language once its table is in;
    // English, as above, while none is.
    void messagesFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<std::exception_ptr>("raised");
        QTest::addColumn<QString>("message");
        QTest::newRow("en") << "en" << transport(HttpError::Kind::ConnectionTimeout)
                            << "Connection timeout with API server";
        QTest::newRow("de") << "de" << transport(HttpError::Kind::ConnectionTimeout)
                            << "Zeitüberschreitung beim Verbindungsaufbau zum Server";
        QTest::newRow("fr") << "fr" << transport(HttpError::Kind::Cancel) << "La requête au serveur a été annulée";
        QTest::newRow("es") << "es" << transport(HttpError::Kind::ConnectionError) << "Se produjo un error inesperado";
        // The status code has to be filled into the translated text as well, not only into the
        // English one.
        QTest::newRow("de status") << "de" << badResponse(422, QStringLiteral("Unprocessable"), R"({"errors":[]})")
                                   << "Daten konnten nicht geladen werden – Statuscode: 422";
    }
    void messagesFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(std::exception_ptr, raised);
        QFETCH(QString, message);
        test::installLanguage(language);
        const QString said = textOf(ApiErrorHandler::getMessage(raised));
        // The table is taken out before the comparison, because a failing QCOMPARE returns from
        // the function at once. Left in, it would translate the texts that later tests expect in
        // English.
        AppLocalization::install(nullptr);
        QCOMPARE(said, message);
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
        // A null list counts as no list and is left out on writing, which gives an empty object
        // and not an empty array.
        QCOMPARE(QString::fromStdString(ErrorResponse::fromJson(nlohmann::ordered_json::parse(R"({"errors":null})")).toJson().dump()),
                 QStringLiteral("{}"));
        QVERIFY_THROWS_EXCEPTION(FormatError, (void)ErrorResponse::fromJson(nlohmann::ordered_json::array()));
    }

    void toApiResponseNeverThrows() {
        const auto failing = []() -> QCoro::Task<HttpResponse> {
            throw HttpError(HttpError::Kind::ReceiveTimeout, QStringLiteral("late"));
            // Never reached, but it makes the lambda a coroutine, so the exception is kept in the
            // task and raised when that is awaited. Without it the lambda would throw at the call,
            // before toApiResponse had a task to guard.
            co_return HttpResponse{};
        };
        const ApiResponse response = blockOn(toApiResponse(failing()));
        // A transport failure has no answer to hand on, so only the message is filled.
        QVERIFY(!response.response);
        QCOMPARE(response.message(), QStringLiteral("Receive timeout in connection with API server"));
    }

    // Both forms of a 401 "Unauthenticated." answer end the sign-in; the
    // same words with another status, or other words, do not.
    void answersThatEndTheSignIn_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("ends");
        QTest::newRow("401 error list") << 401 << QByteArray(R"({"errors":[{"code":"auth-001","message":"Unauthenticated."}]})") << true;
        QTest::newRow("401 bare message") << 401 << QByteArray(R"({"message":"Unauthenticated."})") << true;
        // An empty list beside the bare message must not hide it.
        QTest::newRow("401 bare message, empty list") << 401 << QByteArray(R"({"message":"Unauthenticated.","errors":[]})") << true;
        // In the error-list form the sign-in ends at 403 too; the bare form in the next rows does
        // so with 401 alone.
        QTest::newRow("403 error list") << 403 << QByteArray(R"({"errors":[{"code":"auth-001","message":"Unauthenticated."}]})") << true;
        QTest::newRow("403 bare message") << 403 << QByteArray(R"({"message":"Unauthenticated."})") << false;
        QTest::newRow("422 bare message") << 422 << QByteArray(R"({"message":"Unauthenticated."})") << false;
        QTest::newRow("401 other bare message") << 401 << QByteArray(R"({"message":"Token expired."})") << false;
        QTest::newRow("401 bare message, case differs") << 401 << QByteArray(R"({"message":"unauthenticated."})") << false;
        // The right words inside an array are not a text and must not match, nor may reading them
        // fail.
        QTest::newRow("401 bare message not text") << 401 << QByteArray(R"({"message":["Unauthenticated."]})") << false;
        QTest::newRow("401 no body") << 401 << QByteArray() << false;
    }
    void answersThatEndTheSignIn() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, ends);
        test::TempPreferences prefs;
        const auto store = prefs.open();
        // Two keys, so that the checks below can tell a removed token from a wider clearing: when
        // the sign-in ends both must be gone, otherwise both must stay.
        store->setString("token", QStringLiteral("t"));
        store->setBool("theme", true);
        SplashProvider splash(std::make_shared<SplashRepo>(store));
        // The spy records only what is emitted after it is made, so it comes before the check.
        QSignalSpy ended(&splash, &SplashProvider::sessionEnded);
        Navigator navigator;
        // Home, one page and one dialog give the depth of 3 compared at the end.
        navigator.setHome(QStringLiteral("DashboardScreen"));
        navigator.push(QStringLiteral("OrderDetailsScreen"));
        navigator.showDialog(QStringLiteral("CancelReservationConfirmationDialog"));
        const ApiResponse response = ApiResponse::withError(ApiErrorHandler::getMessage(badResponse(status, QStringLiteral("Status"), body)));
        QCOMPARE(ApiChecker::isUnauthenticated(response), ends);
        // Announced before the call that logs it. Qt Test fails the test if an announced message
        // never comes, so this also proves that the other failures are logged with this exact
        // text.
        if (!ends)
            QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("checkApi---->") + response.message()));
        blockOn(ApiChecker::checkApi({&navigator, nullptr, &splash}, response));
        // The count is compared first: on a mismatch the test returns here and does not read the
        // first entry of an empty list.
        QCOMPARE(ended.size(), ends ? 1 : 0);
        if (ends)
            QCOMPARE(ended.first().first().value<SplashProvider::SessionEnd>(), SplashProvider::SessionEnd::Rejected);
        QCOMPARE(store->containsKey("token"), !ends);
        QCOMPARE(store->containsKey("theme"), !ends);
        // A second store opened on the same path must agree, so the change has reached the file
        // and not just the store in use.
        QCOMPARE(prefs.open()->containsKey("token"), !ends);
        // The check reports; it never closes a screen itself (the root does,
        // once, for every screen).
        QCOMPARE(navigator.depth(), 3);
    }

    void otherFailuresOnlyLog_data() {
        // Both rows carry the code "auth-001" from the helper, so the message alone decides,
        // letter case included.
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
        QSignalSpy ended(&splash, &SplashProvider::sessionEnded);
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("checkApi---->") + message));
        blockOn(ApiChecker::checkApi({&navigator, nullptr, &splash}, unauthenticated(message)));
        QCOMPARE(ended.size(), 0);
        QVERIFY(store->containsKey("token"));
        // Home and one page, both still open.
        QCOMPARE(navigator.depth(), 2);
    }
};

// Runs with a QCoreApplication and no GUI, so the tests need no display, and nothing here may
// create a window.
QTEST_GUILESS_MAIN(TstApiErrors)
#include "tst_api_errors.moc"
