/*
 * Turns fault descriptions into checked rules and decides which rule a request meets. A rule is
 * read from a JSON object or from a colon-separated text, and both parsers end in validate, so the
 * same limits hold for either form. FaultTable keeps the rules in the order they were added. Its
 * take hands out a copy of the matching rule and counts down the stored one, so it must be called
 * just once per request.
 */
#include "fault_table.h"

#include <QStringList>

#include <array>
#include <utility>

namespace brimvale::backend {

namespace {

// Serves both directions of the name lookup. A new kind needs a row here and a larger array size;
// without a row its name comes out empty and its text is refused as unknown.
constexpr std::array<std::pair<FaultKind, const char *>, 10> kKinds = {{
    {FaultKind::Latency, "latency"},
    {FaultKind::Stall, "stall"},
    {FaultKind::Status, "status"},
    {FaultKind::Truncate, "truncate"},
    {FaultKind::Malformed, "malformed"},
    {FaultKind::Body, "body"},
    {FaultKind::Unauthenticated, "unauthenticated"},
    {FaultKind::Close, "close"},
    {FaultKind::Drop, "drop"},
    {FaultKind::Hold, "hold"},
}};

// One day, 86,400,000 ms, which fits an int. intMember also uses it as the upper limit of the
// other integer members.
constexpr int kMaxDelayMs = 24 * 60 * 60 * 1000;

// Returns false so that validate can store the reason and refuse in one statement; error may be
// null.
bool fail(QString *error, const QString &text) {
    if (error)
        *error = text;
    return false;
}

bool validate(const FaultRule &rule, QString *error) {
    if (rule.path.isEmpty() || (rule.path != QStringLiteral("*") && !rule.path.startsWith(QLatin1Char('/')) &&
                                !rule.path.startsWith(QStringLiteral("=/"))))
        return fail(
            error, QStringLiteral("the path must be \"*\", a path starting with \"/\", or \"=\" and a path"));
    if (rule.ms < 0 || rule.ms > kMaxDelayMs)
        return fail(error, QStringLiteral("ms must be between 0 and %1").arg(kMaxDelayMs));
    // Checked for every kind, even those that do not use it; the default of 500 passes.
    if (rule.status < 100 || rule.status > 599)
        return fail(error, QStringLiteral("status must be between 100 and 599"));
    // 0 has to be refused because take counts down only positive values: a rule with 0 would never
    // run out.
    if (rule.times == 0 || rule.times < -1)
        return fail(error, QStringLiteral("times must be a positive count"));
    if (rule.after < 0)
        return fail(error, QStringLiteral("after must not be negative"));
    if (rule.kind == FaultKind::Latency && rule.ms == 0)
        return fail(error, QStringLiteral("a latency needs ms"));
    return true;
}

// A missing or null member gives the fallback. A bad one clears *ok, which is never set back to
// true here, so one flag can collect the result of several calls. -1 is let through for the sake
// of times; validate refuses it for the other members.
std::optional<int> intMember(const Json &json, const char *key, int fallback, bool *ok) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return fallback;
    // A number written as 5.0 is refused too, as it is not stored as an integer. The range is
    // tested on 64 bits, so 4294967297 is refused and not cut down to 1 by the int conversion.
    if (!it->is_number_integer() || it->get<qint64>() < -1 || it->get<qint64>() > kMaxDelayMs) {
        *ok = false;
        return std::nullopt;
    }
    return int(it->get<qint64>());
}

} // namespace

QString faultKindName(FaultKind kind) {
    for (const auto &[value, name] : kKinds)
        if (value == kind)
            return QString::fromLatin1(name);
    return {};
}

std::optional<FaultKind> faultKindFromName(const QString &name) {
    for (const auto &[value, text] : kKinds)
        if (name == QLatin1String(text))
            return value;
    return std::nullopt;
}

bool FaultRule::matches(const QString &requestPath) const {
    if (path == QStringLiteral("*"))
        return true;
    if (path.startsWith(QLatin1Char('=')))
        return requestPath == QStringView(path).mid(1);
    // Compares characters, not path segments: "/api/v1/product" also matches "/api/v1/products".
    return requestPath.startsWith(path);
}

Json FaultRule::toJson() const {
    return Json{{"id", id},         {"path", text(path)}, {"kind", text(faultKindName(kind))}, {"ms", ms},
                {"status", status}, {"times", times},     {"after", after}, {"message", text(message)}};
}

// Only path and kind are required: {"path": "/a", "kind": "status"} gives ms 0, status 500, times
// -1 and after 0. An "id" in the object is ignored, as add assigns it.
std::optional<FaultRule> FaultRule::fromJson(const Json &json, QString *error) {
    if (!json.is_object()) {
        fail(error, QStringLiteral("the fault must be a JSON object"));
        return std::nullopt;
    }
    FaultRule rule;
    const Json path = json.value("path", Json());
    const Json kind = json.value("kind", Json());
    if (!path.is_string() || !kind.is_string()) {
        fail(error, QStringLiteral("path and kind are required texts"));
        return std::nullopt;
    }
    rule.path = qtext(path);
    const auto parsedKind = faultKindFromName(qtext(kind));
    if (!parsedKind) {
        fail(error, QStringLiteral("unknown kind \"%1\"").arg(qtext(kind)));
        return std::nullopt;
    }
    rule.kind = *parsedKind;
    bool ok = true;
    // The defaults are the third arguments. value_or(0) only fills in after a bad member, and then
    // ok is false and the rule is dropped below.
    rule.ms = intMember(json, "ms", 0, &ok).value_or(0);
    rule.status = intMember(json, "status", 500, &ok).value_or(0);
    rule.times = intMember(json, "times", -1, &ok).value_or(0);
    rule.after = intMember(json, "after", 0, &ok).value_or(0);
    const Json message = json.value("message", Json());
    if (!message.is_null() && !message.is_string())
        ok = false;
    else if (message.is_string())
        rule.message = qtext(message);
    if (!ok) {
        fail(error, QStringLiteral("ms, status, times and after must be integers; message a text"));
        return std::nullopt;
    }
    if (!validate(rule, error))
        return std::nullopt;
    return rule;
}

// "/api:status:503" splits into the path "/api", the kind and the status 503. A path that itself
// contains a colon cannot be written in this form, since each colon separates.
std::optional<FaultRule> FaultRule::fromSpec(const QString &spec, QString *error) {
    const QStringList parts = spec.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3) {
        fail(error, QStringLiteral("a fault is PATH:KIND[:ARG]"));
        return std::nullopt;
    }
    FaultRule rule;
    rule.path = parts[0];
    const auto kind = faultKindFromName(parts[1]);
    if (!kind) {
        fail(error, QStringLiteral("unknown kind \"%1\"").arg(parts[1]));
        return std::nullopt;
    }
    rule.kind = *kind;
    // Without an argument the defaults stay, so "/a:stall" stalls forever, while "/a:latency" is
    // refused by validate for its ms of 0.
    if (parts.size() == 3) {
        bool ok = false;
        const int value = parts[2].toInt(&ok);
        if (!ok) {
            fail(error, QStringLiteral("the argument of a fault must be an integer"));
            return std::nullopt;
        }
        (rule.kind == FaultKind::Status ? rule.status : rule.ms) = value;
    }
    if (!validate(rule, error))
        return std::nullopt;
    return rule;
}

// Overwrites whatever id the rule carried. clear leaves m_nextId alone, so an id is not given out
// twice by the same table.
qint64 FaultTable::add(FaultRule rule) {
    rule.id = m_nextId++;
    m_rules.push_back(std::move(rule));
    return m_rules.back().id;
}

// With after 2 and times 1, the first two matching requests only lower after, the third gets the
// fault and the rule is erased.
std::optional<FaultRule> FaultTable::take(const QString &requestPath) {
    for (auto it = m_rules.begin(); it != m_rules.end(); ++it) {
        if (!it->matches(requestPath))
            continue;
        if (it->after > 0) {
            --it->after; // this one goes through untouched
            // The search goes on, so a later rule that matches can still act on this same request.
            continue;
        }
        // Copied before the count, because erase destroys the stored rule; the copy therefore
        // shows times as it was before this use. A times of -1 is never lowered, so such a rule
        // stays until clear.
        FaultRule used = *it;
        if (it->times > 0 && --it->times == 0)
            m_rules.erase(it);
        return used;
    }
    return std::nullopt;
}

Json FaultTable::toJson() const {
    Json out = Json::array();
    for (const FaultRule &rule : m_rules)
        out.push_back(rule.toJson());
    return out;
}

} // namespace brimvale::backend
