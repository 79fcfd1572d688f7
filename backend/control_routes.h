#pragma once

#include "api_routes.h"
#include "http_reply.h"

class QHttpServerRequest;

namespace brimvale::backend {

inline constexpr auto kControlPrefix = "/__test/";

/// The test control routes:
///   GET    /__test/state   device token seen, requests per path, faults
///   DELETE /__test/state   forgets the device token and the request counts
///   GET    /__test/faults  the active faults
///   POST   /__test/faults  adds one: {"path","kind","ms","status","times","message"}
///   DELETE /__test/faults  removes every fault
[[nodiscard]] HttpReply handleControl(ControlState &state, const QHttpServerRequest &request);

} // namespace brimvale::backend
