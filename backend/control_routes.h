#pragma once

#include "api_routes.h"
#include "http_reply.h"

class QHttpServerRequest;

namespace brimvale::backend {

class BackendStore;

inline constexpr auto kControlPrefix = "/__test/";

/// The test control routes:
///   GET    /__test/state   device token seen, requests per path, faults
///   DELETE /__test/state   forgets the device token and the request counts
///   GET    /__test/faults  the active faults
///   POST   /__test/faults  adds one: {"path","kind","ms","status","times","message"}
///   DELETE /__test/faults  removes every fault
///   GET    /__test/held    {"held": n}: answers a "hold" fault keeps back
///   POST   /__test/held    sends them: {"released": n}
///   GET    /__test/order-upload    {"enabled": bool, "voids": bool}: whether the order upload is
///                                  offered, and with voids
///   PUT    /__test/order-upload    switches it: {"enabled": bool[, "voids": bool]}
///   GET    /__test/uploaded-orders every stored upload, by order id
///   GET    /__test/uploaded-voids  every stored void, by key
[[nodiscard]] HttpReply handleControl(ControlState &state, BackendStore &store,
                                      const QHttpServerRequest &request);

} // namespace brimvale::backend
