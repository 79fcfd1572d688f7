/*
 * Answers the client's requests. handle() tries the picture paths first, then looks for a row in
 * the route table with the same path and method, has the store turn the bearer token into a user
 * id where the row asks for one, and calls the row's handler. Handlers answer wrong input with 422
 * and otherwise reply in JSON. ControlState is shared by reference: its switches decide what is
 * routed and announced, and device token calls are recorded in it. setBaseUrl must come before the
 * first configuration answer, or its picture URLs lack their host.
 */
#include "api_routes.h"

#include "backend_store.h"

namespace brimvale::backend {

namespace {

using Method = QHttpServerRequest::Method;

// The first Authorization header decides, and the result is an empty text when there is none or it
// uses another scheme. "Bearer null" gives the token "null", which is looked up like any other.
QString bearerToken(const QHttpServerRequest &request) {
    for (const auto &[name, value] : request.headers()) {
        if (name.compare("authorization", Qt::CaseInsensitive) != 0)
            continue;
        // Trimming first means a bare "Bearer " loses its space, fails the prefix test and counts
        // as no token.
        const QString header = QString::fromLatin1(value).trimmed();
        if (!header.startsWith(QStringLiteral("Bearer "), Qt::CaseInsensitive))
            return {};
        // 7 is the length of "Bearer " with its space; the second trim drops extra spaces before
        // the token.
        return header.mid(7).trimmed();
    }
    return {};
}

QString methodName(Method method) {
    switch (method) {
    case Method::Get:
        return QStringLiteral("GET");
    case Method::Put:
        return QStringLiteral("PUT");
    case Method::Delete:
        return QStringLiteral("DELETE");
    case Method::Post:
        return QStringLiteral("POST");
    case Method::Head:
        return QStringLiteral("HEAD");
    case Method::Patch:
        return QStringLiteral("PATCH");
    default:
        return QStringLiteral("this");
    }
}

HttpReply methodNotAllowed(Method method) {
    return HttpReply::error(
        405, QStringLiteral("method"),
        QStringLiteral("The %1 method is not supported for this route.").arg(methodName(method)));
}

} // namespace

QString fieldLabel(const QString &key) {
    QString label = key;
    return label.replace(QLatin1Char('_'), QLatin1Char(' '));
}

std::optional<QString> requiredText(const Json &body, const char *key, std::vector<ApiError> &errors) {
    const QString name = QString::fromLatin1(key);
    // value() throws on anything but an object, so another kind of body is read as having no
    // members and each field is reported as missing.
    const Json value = body.is_object() ? body.value(key, Json()) : Json();
    if (!value.is_null() && !value.is_string()) {
        errors.push_back({name, QStringLiteral("The %1 must be a string.").arg(fieldLabel(name))});
        return std::nullopt;
    }
    if (value.is_null() || qtext(value).trimmed().isEmpty()) {
        errors.push_back({name, QStringLiteral("The %1 field is required.").arg(fieldLabel(name))});
        return std::nullopt;
    }
    // Blankness is tested on a trimmed copy but the text goes back as sent, so spaces around a
    // password survive.
    return qtext(value);
}

std::optional<qint64> integerParameter(const QUrlQuery &query, const QString &key, qint64 min, qint64 max,
                                       std::optional<HttpReply> &error) {
    const QString label = fieldLabel(key);
    if (!query.hasQueryItem(key) || query.queryItemValue(key).isEmpty()) {
        error = HttpReply::error(422, key, QStringLiteral("The %1 field is required.").arg(label));
        return std::nullopt;
    }
    bool ok = false;
    // Fails for "12abc", "1.5" and for numbers beyond qint64, which all get the integer message,
    // not the range one.
    const qint64 value = query.queryItemValue(key).toLongLong(&ok);
    if (!ok) {
        error = HttpReply::error(422, key, QStringLiteral("The %1 must be an integer.").arg(label));
        return std::nullopt;
    }
    if (value < min || value > max) {
        error = HttpReply::error(
            422, key, QStringLiteral("The %1 must be between %2 and %3.").arg(label).arg(min).arg(max));
        return std::nullopt;
    }
    return value;
}

// Store and state are kept by reference and must outlive this object; the base URL stays unset
// until setBaseUrl.
ApiRoutes::ApiRoutes(BackendStore &store, ControlState &state, std::optional<DemoAccount> announcedDemo,
                     QString storageRoot)
    : m_store(store)
    , m_state(state)
    , m_announcedDemo(std::move(announcedDemo))
    , m_storageRoot(std::move(storageRoot)) {}

// Built once, on the first call. A path may have several rows, one per method. deviceToken and
// userInfo dereference the user id unchecked, so their rows must keep needsToken true.
const std::vector<ApiRoutes::Route> &ApiRoutes::routes() {
    static const std::vector<Route> table = {
        {Method::Post, "/api/v1/pos-system/auth/login", false, &ApiRoutes::login},
        {Method::Post, "/api/v1/pos-system/customer/cm-firebase-token", true, &ApiRoutes::deviceToken},
        {Method::Put, "/api/v1/pos-system/customer/cm-firebase-token", true, &ApiRoutes::deviceToken},
        {Method::Get, "/api/v1/pos-system/customer/info", true, &ApiRoutes::userInfo},
        {Method::Get, "/api/v1/config", false, &ApiRoutes::config},
        {Method::Get, "/api/v1/categories", true, &ApiRoutes::categories},
        {Method::Get, "/api/v1/products", true, &ApiRoutes::products},
        {Method::Get, "/api/v1/products/all-product-attributes", true, &ApiRoutes::attributes},
        {Method::Get, "/api/v1/products/all-product-attributes-variants", true, &ApiRoutes::variants},
        {Method::Get, "/api/v1/pos-system/customer/order/bills", true, &ApiRoutes::bills},
        {Method::Get, "/api/v1/pos-system/customer/order/history-orders", true, &ApiRoutes::historyOrders},
        {Method::Post, "/api/v1/pos-system/customer/restaurant_table/add-reservation", true,
         &ApiRoutes::addReservation},
        {Method::Get, "/api/v1/pos-system/customer/restaurant_table/get-all-reservations", true,
         &ApiRoutes::reservations},
        {Method::Put, "/api/v1/customer/restaurant_table/cancel-reservation", true,
         &ApiRoutes::cancelReservation},
        {Method::Post, kOrderUploadPath, true, &ApiRoutes::uploadOrders},
    };
    return table;
}

bool ApiRoutes::offers(const Route &route) const {
    return route.handler != &ApiRoutes::uploadOrders || m_state.orderUpload;
}

HttpReply ApiRoutes::handle(const QHttpServerRequest &request) {
    if (auto reply = picture(request))
        return *reply;
    const QString path = request.url().path();
    bool knownPath = false;
    for (const Route &route : routes()) {
        // A switched-off route is skipped before knownPath is set, so it answers 404 like an
        // unknown path, not 405.
        if (path != QLatin1String(route.path) || !offers(route))
            continue;
        knownPath = true;
        // Goes on looking, since a later row may have the same path with this method: PUT on
        // cm-firebase-token skips the POST row and takes the next one.
        if (route.method != request.method())
            continue;
        Call call{request, request.query(), std::nullopt};
        if (route.needsToken) {
            // Checked only after path and method matched, so a wrong method without a token still
            // gets 405.
            call.userId = m_store.userForToken(bearerToken(request));
            if (!call.userId)
                return HttpReply::unauthenticated();
        }
        return (this->*route.handler)(call);
    }
    if (knownPath)
        return methodNotAllowed(request.method());
    return HttpReply::error(404, QStringLiteral("not-found"),
                            QStringLiteral("The route %1 could not be found.").arg(path));
}

HttpReply ApiRoutes::login(const Call &call) {
    const Json body = parseOrNull(call.request.body());
    std::vector<ApiError> errors;
    const auto email = requiredText(body, "email", errors);
    const auto password = requiredText(body, "password", errors);
    if (!errors.empty())
        return HttpReply::errors(422, errors);
    const auto userId = m_store.checkCredentials(*email, *password);
    if (!userId)
        return HttpReply::error(422, QStringLiteral("auth-001"),
                                QStringLiteral("Credential does not match."));
    return HttpReply::json(200, Json{{"token", text(m_store.issueToken(*userId))}});
}

HttpReply ApiRoutes::deviceToken(const Call &call) {
    const Json body = parseOrNull(call.request.body());
    if (call.request.method() == Method::Post) {
        // A form-style PUT: the body names the method it stands for.
        const Json spoofed = body.is_object() ? body.value("_method", Json()) : Json();
        if (!spoofed.is_string() || qtext(spoofed).compare(QStringLiteral("put"), Qt::CaseInsensitive) != 0)
            return methodNotAllowed(Method::Post);
    }
    const QString key = QStringLiteral("cm_firebase_token");
    // Presence is tested apart from the value because null is a valid one: it is passed to the
    // store as no token, while leaving the member out is an error.
    if (!body.is_object() || !body.contains("cm_firebase_token"))
        return HttpReply::error(422, key, QStringLiteral("The cm firebase token field must be present."));
    const Json &token = body.at("cm_firebase_token");
    if (!token.is_null() && !token.is_string())
        return HttpReply::error(422, key, QStringLiteral("The cm firebase token must be a string."));
    m_store.setDeviceToken(*call.userId, token.is_null() ? std::nullopt : std::optional(qtext(token)));
    // Recorded only after validation, so refused calls do not count in deviceTokenUpdates.
    m_state.deviceTokenReceived = true;
    m_state.deviceToken = token;
    ++m_state.deviceTokenUpdates;
    return HttpReply::json(200, Json{{"message", "successfully updated!"}});
}

HttpReply ApiRoutes::userInfo(const Call &call) {
    const Json info = m_store.userInfo(*call.userId);
    // The token was accepted, yet the store gave no details for its user; the caller is treated as
    // not signed in.
    if (info.is_null())
        return HttpReply::unauthenticated();
    return HttpReply::json(200, info);
}

HttpReply ApiRoutes::config(const Call &) {
    Json baseUrls;
    // These must match the folders picture() serves: a client adds a slash and the file name.
    baseUrls["product_image_url"] = text(m_baseUrl + QStringLiteral("/storage/product"));
    baseUrls["product_thumb_image_url"] = text(m_baseUrl + QStringLiteral("/storage/product/thumbnail"));
    baseUrls["category_image_url"] = text(m_baseUrl + QStringLiteral("/storage/category"));
    Json out;
    out["app_version"] = "1.0.0";
    out["has_update"] = "false";
    out["subscription_done"] = "true";
    out["branch_name"] = text(m_store.mainBranchName());
    out["base_urls"] = std::move(baseUrls);
    // The answer is public: the demo sign-in is in it only when asked for,
    // null otherwise.
    out["pos_test_email"] = m_announcedDemo ? text(m_announcedDemo->email) : Json(nullptr);
    out["pos_test_password"] = m_announcedDemo ? text(m_announcedDemo->password) : Json(nullptr);
    // The same flag drives offers(), so the path is announced exactly when it is routed.
    if (m_state.orderUpload) {
        out["pos_order_upload"] = Json{{"path", kOrderUploadPath}, {"max_batch", kMaxUploadBatch}};
        // Left out when off; uploadOrders refuses voids by the same flag.
        if (m_state.uploadVoids)
            out["pos_order_upload"]["voids"] = true;
    }
    return HttpReply::json(200, out);
}

} // namespace brimvale::backend
