#pragma once

#include "backend_json.h"
#include "fault_table.h"
#include "http_reply.h"
#include "seed_data.h"

#include <QHttpServerRequest>
#include <QMap>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <vector>

namespace brimvale::backend {

class BackendStore;

/// The order upload call, and the most orders it takes at once.
inline constexpr auto kOrderUploadPath = "/api/v1/pos-system/customer/order/upload";
inline constexpr qint64 kMaxUploadBatch = 50;

/// What the test control routes report and change.
struct ControlState {
    FaultTable faults;
    /// Requests received per path, control routes left out.
    QMap<QString, qint64> requestCounts;
    /// Of those, the requests that carried no bearer token ("Bearer null" or none).
    QMap<QString, qint64> requestsWithoutToken;
    bool deviceTokenReceived = false;
    /// The last "cm_firebase_token" received (text or null).
    Json deviceToken = nullptr;
    qint64 deviceTokenUpdates = 0;
    /// Whether the order upload is offered: announced by the configuration
    /// and routed; switched off, its path is unknown.
    bool orderUpload = true;
    /// Whether the upload takes voids of their own ("voids": true in its
    /// offer); switched off, an upload carrying "voids" is refused.
    bool uploadVoids = true;
    /// Upload calls that carried a "voids" member, offered or not.
    qint64 uploadsWithVoids = 0;
    /// Answers a "hold" fault keeps back, sent when released.
    std::vector<std::function<void()>> heldAnswers;
};

/// The client-facing API: routing, bearer tokens, validation, and the
/// answers built from the store. Pictures are served from `storageRoot`.
/// The configuration answer names the demo account only when `announcedDemo`
/// is set.
class ApiRoutes final {
public:
    ApiRoutes(BackendStore &store, ControlState &state, std::optional<DemoAccount> announcedDemo,
              QString storageRoot);

    /// The URL the back-end is reached at ("https://127.0.0.1:43121").
    void setBaseUrl(const QString &baseUrl) { m_baseUrl = baseUrl; }

    /// Answers one request to a path outside the control routes.
    [[nodiscard]] HttpReply handle(const QHttpServerRequest &request);

    /// One request as a handler sees it.
    struct Call {
        const QHttpServerRequest &request;
        QUrlQuery query;
        std::optional<qint64> userId; ///< set once the bearer token was accepted
    };

private:
    // api_routes.cpp
    HttpReply login(const Call &call);
    HttpReply deviceToken(const Call &call);
    HttpReply userInfo(const Call &call);
    HttpReply config(const Call &call);
    // api_catalogue.cpp
    HttpReply categories(const Call &call);
    HttpReply products(const Call &call);
    HttpReply attributes(const Call &call);
    HttpReply variants(const Call &call);
    [[nodiscard]] std::optional<HttpReply> picture(const QHttpServerRequest &request);
    // api_orders.cpp
    HttpReply bills(const Call &call);
    HttpReply historyOrders(const Call &call);
    HttpReply addReservation(const Call &call);
    HttpReply reservations(const Call &call);
    HttpReply cancelReservation(const Call &call);
    // api_upload.cpp
    HttpReply uploadOrders(const Call &call);

    using Handler = HttpReply (ApiRoutes::*)(const Call &);
    struct Route {
        QHttpServerRequest::Method method;
        const char *path;
        bool needsToken;
        Handler handler;
    };
    static const std::vector<Route> &routes();
    /// False for a route whose capability is switched off.
    [[nodiscard]] bool offers(const Route &route) const;

    BackendStore &m_store;
    ControlState &m_state;
    std::optional<DemoAccount> m_announcedDemo;
    QString m_storageRoot;
    QString m_baseUrl;
};

/// "branch_id" → "branch id", as validation messages name a field.
[[nodiscard]] QString fieldLabel(const QString &key);

/// An integer query parameter: none with a 422 in `error` when it is
/// missing or not a whole number within [min, max].
[[nodiscard]] std::optional<qint64> integerParameter(const QUrlQuery &query, const QString &key, qint64 min,
                                                     qint64 max, std::optional<HttpReply> &error);

/// A required text member of a request body: none, with an entry added to
/// `errors`, when it is missing, null, blank or not a text.
[[nodiscard]] std::optional<QString> requiredText(const Json &body, const char *key,
                                                  std::vector<ApiError> &errors);

} // namespace brimvale::backend
