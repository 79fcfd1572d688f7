#pragma once

#include "backend_json.h"

#include <QString>

#include <optional>
#include <vector>

namespace brimvale::backend {

/// What an injected fault does to a matching request.
enum class FaultKind {
    Latency,         ///< answers normally after `ms`
    Stall,           ///< never answers; with `ms`, answers normally after `ms`
    Status,          ///< answers `status` with an errors body
    Truncate,        ///< announces the whole body, sends half of it, closes
    Malformed,       ///< answers 200 with a body that is not JSON
    Body,            ///< answers 200 with `message` as the JSON body
    Unauthenticated, ///< answers 401 "Unauthenticated."
    Close,           ///< closes the connection without answering
    Drop,            ///< carries the request out, then closes the connection without answering
    Hold,            ///< carries the request out; the answer waits until the held answers are released
};

[[nodiscard]] QString faultKindName(FaultKind kind);
[[nodiscard]] std::optional<FaultKind> faultKindFromName(const QString &name);

/// One rule: requests whose path matches `path` get `kind`. A path is a
/// prefix ("/api/v1/products" also matches its sub-paths), "=" followed by an
/// exact path, or "*" for every request outside the test control routes.
struct FaultRule {
    qint64 id = 0;
    QString path;
    FaultKind kind = FaultKind::Status;
    int ms = 0;       ///< delay before the fault acts (Stall: 0 is forever)
    int status = 500; ///< for Status
    int times = -1;   ///< requests it still applies to; -1 for no end
    int after = 0;    ///< matching requests it lets through before it acts
    QString message;  ///< for Status (the reason phrase when empty); for Body the body

    [[nodiscard]] bool matches(const QString &requestPath) const;
    [[nodiscard]] Json toJson() const;
    /// {"path","kind","ms","status","times","message"}; error text on failure.
    [[nodiscard]] static std::optional<FaultRule> fromJson(const Json &json, QString *error);
    /// "PATH:KIND[:ARG]", ARG being `ms` or, for "status", the status.
    [[nodiscard]] static std::optional<FaultRule> fromSpec(const QString &spec, QString *error);
};

/// The active rules, first added first matched.
class FaultTable final {
public:
    qint64 add(FaultRule rule);
    void clear() { m_rules.clear(); }
    /// The first rule that matches, counted as used once.
    [[nodiscard]] std::optional<FaultRule> take(const QString &requestPath);
    [[nodiscard]] Json toJson() const;

private:
    std::vector<FaultRule> m_rules;
    qint64 m_nextId = 1;
};

} // namespace brimvale::backend
