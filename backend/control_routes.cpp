/*
 * Answers the test control requests, which let a caller on the same machine inspect and steer the
 * running back-end. handleControl picks a branch by exact path and then by method; the branches
 * read or change the one ControlState passed in, while the two upload lists are read from the
 * store. A known path asked with a method it does not take falls out of the chain to the 405 at
 * the end, and an unknown path gets a 404.
 */
#include "control_routes.h"

#include "backend_store.h"

#include <QHttpServerRequest>
#include <QTimer>

#include <utility>

namespace brimvale::backend {

namespace {

using Method = QHttpServerRequest::Method;

// Both count maps start as Json::object(), so a map without entries is reported as {} and not as
// null.
Json stateJson(const ControlState &state) {
    Json requests = Json::object();
    for (auto it = state.requestCounts.cbegin(); it != state.requestCounts.cend(); ++it)
        requests[it.key().toStdString()] = it.value();
    Json withoutToken = Json::object();
    for (auto it = state.requestsWithoutToken.cbegin(); it != state.requestsWithoutToken.cend(); ++it)
        withoutToken[it.key().toStdString()] = it.value();
    Json out;
    out["device_token_received"] = state.deviceTokenReceived;
    out["device_token"] = state.deviceToken;
    out["device_token_updates"] = state.deviceTokenUpdates;
    out["requests"] = std::move(requests);
    out["requests_without_token"] = std::move(withoutToken);
    out["faults"] = state.faults.toJson();
    out["uploads_with_voids"] = state.uploadsWithVoids;
    // Only the number goes out: the entries are callables that send an answer and have no JSON
    // form.
    out["held_answers"] = state.heldAnswers.size();
    return out;
}

// GET skips the block, so both methods end in the same answer, which shows the switches as they
// now stand. PUT checks both members before it sets either: {"enabled": true, "voids": 1} gets a
// 422 and changes nothing.
HttpReply orderUpload(ControlState &state, const QHttpServerRequest &request) {
    if (request.method() == Method::Put) {
        const Json body = parseOrNull(request.body());
        // value() throws on anything but an object, so another body is treated like one without
        // "enabled" and refused below.
        const Json enabled = body.is_object() ? body.value("enabled", Json()) : Json();
        if (!enabled.is_boolean())
            return HttpReply::error(422, QStringLiteral("enabled"),
                                    QStringLiteral("The enabled field must be true or false."));
        const Json voids = body.value("voids", Json());
        // A missing or null "voids" is accepted and leaves uploadVoids as it was.
        if (!voids.is_null() && !voids.is_boolean())
            return HttpReply::error(422, QStringLiteral("voids"),
                                    QStringLiteral("The voids field must be true or false."));
        state.orderUpload = enabled.get<bool>();
        if (voids.is_boolean())
            state.uploadVoids = voids.get<bool>();
    }
    return HttpReply::json(200, Json{{"enabled", state.orderUpload}, {"voids", state.uploadVoids}});
}

} // namespace

HttpReply handleControl(ControlState &state, BackendStore &store, const QHttpServerRequest &request) {
    // Tested before the path is looked at, so a remote caller gets the same 403 for a known and an
    // unknown route.
    if (!request.remoteAddress().isLoopback())
        return HttpReply::error(403, QStringLiteral("forbidden"),
                                QStringLiteral("Control routes are loopback only."));
    const QString path = request.url().path();
    const Method method = request.method();
    if (path == QStringLiteral("/__test/state")) {
        if (method == Method::Get)
            return HttpReply::json(200, stateJson(state));
        // Faults, held answers and the order upload switches survive this call; they are changed
        // through their own routes.
        if (method == Method::Delete) {
            state.requestCounts.clear();
            state.requestsWithoutToken.clear();
            state.deviceTokenReceived = false;
            state.deviceToken = nullptr;
            state.deviceTokenUpdates = 0;
            state.uploadsWithVoids = 0;
            return HttpReply::json(200, Json{{"message", "State cleared"}});
        }
    } else if (path == QStringLiteral("/__test/faults")) {
        if (method == Method::Get)
            return HttpReply::json(200, state.faults.toJson());
        if (method == Method::Delete) {
            state.faults.clear();
            return HttpReply::json(200, Json{{"message", "Faults cleared"}});
        }
        if (method == Method::Post) {
            QString error;
            // fromJson sets the error text on each path that returns no rule, so the 422 below has
            // a reason to show.
            const auto rule = FaultRule::fromJson(parseOrNull(request.body()), &error);
            if (!rule)
                return HttpReply::error(422, QStringLiteral("fault"), error);
            const qint64 id = state.faults.add(*rule);
            return HttpReply::json(200, Json{{"message", "Fault added"}, {"id", id}});
        }
    } else if (path == QStringLiteral("/__test/held")) {
        if (method == Method::Get)
            return HttpReply::json(200, Json{{"held", state.heldAnswers.size()}});
        if (method == Method::Post) {
            // Sent after this answer is written: the caller learns how many
            // went before their connections see them.
            auto held = std::exchange(state.heldAnswers, {});
            // Counted before the list is moved into the timer's lambda, which leaves held without
            // its entries.
            const std::size_t count = held.size();
            // The lambda owns the exchanged list, so an answer held after this point joins the
            // emptied list in the state and waits for the next POST.
            QTimer::singleShot(0, [held = std::move(held)] {
                for (const auto &send : held)
                    send();
            });
            return HttpReply::json(200, Json{{"released", count}});
        }
    } else if (path == QStringLiteral("/__test/order-upload")) {
        if (method == Method::Get || method == Method::Put)
            return orderUpload(state, request);
    } else if (path == QStringLiteral("/__test/uploaded-orders")) {
        if (method == Method::Get)
            return HttpReply::json(200, store.uploadedOrders());
    } else if (path == QStringLiteral("/__test/uploaded-voids")) {
        if (method == Method::Get)
            return HttpReply::json(200, store.uploadedVoids());
    } else {
        return HttpReply::error(404, QStringLiteral("not-found"),
                                QStringLiteral("The route %1 could not be found.").arg(path));
    }
    return HttpReply::error(405, QStringLiteral("method"),
                            QStringLiteral("Method not supported for this route."));
}

} // namespace brimvale::backend
