#pragma once

namespace brimvale {

// Repositories of areas that keep everything in their state holders: they hold
// no state and no dependency, and exist so every area has its repository.
class LanguageRepo final {};
class MainRepo final {};
class HomeRepo final {};
class CartRepo final {};

} // namespace brimvale
