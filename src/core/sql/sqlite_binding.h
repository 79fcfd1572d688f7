#pragma once

namespace brimvale {

/// Loads the SQLite engine and proves it works by opening and closing an
/// in-memory database once. Throws std::runtime_error when it cannot.
void initializeSqliteBinding();
[[nodiscard]] bool isSqliteBindingReady();

} // namespace brimvale
