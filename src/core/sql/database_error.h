#pragma once

#include <stdexcept>
#include <string>

namespace brimvale {

/// A statement of the local database failed, or the file could not be opened.
/// Carries SQLite's result code and message and the statement text (never the
/// bound values).
class DatabaseError : public std::runtime_error {
public:
    DatabaseError(int code, const std::string &message, const std::string &statement)
        : std::runtime_error(statement.empty() ? message : message + " [" + statement + "]")
        , m_code(code)
        , m_message(message)
        , m_statement(statement) {}

    /// SQLite's (extended) result code; SQLITE_MISUSE for a call the layer refused itself.
    [[nodiscard]] int code() const { return m_code; }
    [[nodiscard]] const std::string &message() const { return m_message; }
    [[nodiscard]] const std::string &statement() const { return m_statement; }

private:
    int m_code;
    std::string m_message;
    std::string m_statement;
};

} // namespace brimvale
