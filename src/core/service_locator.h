#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace brimvale {

/// A registry keyed by class. A lazy singleton's builder runs at the first
/// lookup and every later lookup returns that instance; a factory's builder
/// runs at every lookup. A factory may name what it is built with: the
/// caller hands those instances to the lookup (the app root hands its other
/// state holders), so the builder takes plain references and finds nothing
/// on its own.
class ServiceLocator final {
public:
    enum class Kind { LazySingleton, Factory };

    template <class T> using Builder = std::function<std::shared_ptr<T>()>;

    template <class T> void registerLazySingleton(Builder<T> builder) { add<T>(Kind::LazySingleton, std::move(builder)); }
    template <class T> void registerFactory(Builder<T> builder) { add<T>(Kind::Factory, std::move(builder)); }
    /// A factory built with instances of `Needs`, handed to get<T>(needs...).
    template <class T, class... Needs>
    void registerFactoryWith(std::type_identity_t<std::function<std::shared_ptr<T>(Needs &...)>> builder) {
        static_assert(sizeof...(Needs) > 0);
        add<T>(Kind::Factory, Builder<T>{});
        Entry &entry = m_entries.at(std::type_index(typeid(T)));
        entry.needs = {std::type_index(typeid(Needs))...};
        entry.buildWith = [b = std::move(builder)](void *const *args) -> std::shared_ptr<void> {
            return callWith<T, Needs...>(b, args, std::index_sequence_for<Needs...>{});
        };
    }

    template <class T> [[nodiscard]] std::shared_ptr<T> get() {
        const auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end())
            throw std::logic_error(std::string("service not registered: ") + typeid(T).name());
        Entry &entry = it->second;
        if (!entry.needs.empty())
            throw std::logic_error(std::string("service built with other instances, looked up without them: ") +
                                   typeid(T).name());
        if (entry.kind == Kind::Factory)
            return std::static_pointer_cast<T>(entry.build());
        if (!entry.instance)
            entry.instance = entry.build();
        return std::static_pointer_cast<T>(entry.instance);
    }

    /// A new instance of a factory registered with registerFactoryWith,
    /// built with `needs` (the same classes, in the same order).
    template <class T, class... Needs> [[nodiscard]] std::shared_ptr<T> get(Needs &...needs) {
        static_assert(sizeof...(Needs) > 0);
        const auto it = m_entries.find(std::type_index(typeid(T)));
        if (it == m_entries.end())
            throw std::logic_error(std::string("service not registered: ") + typeid(T).name());
        Entry &entry = it->second;
        if (entry.needs != std::vector<std::type_index>{std::type_index(typeid(Needs))...})
            throw std::logic_error(std::string("service looked up with other instances than it is built with: ") +
                                   typeid(T).name());
        void *const args[] = {static_cast<void *>(&needs)...};
        return std::static_pointer_cast<T>(entry.buildWith(args));
    }

    template <class T> [[nodiscard]] bool isRegistered() const { return m_entries.contains(std::type_index(typeid(T))); }
    /// Whether a lazy singleton has been built already.
    template <class T> [[nodiscard]] bool isBuilt() const {
        const auto it = m_entries.find(std::type_index(typeid(T)));
        return it != m_entries.end() && it->second.instance != nullptr;
    }
    /// Puts `instance` in place of what a lazy singleton would build (tests
    /// swap platform services for fakes this way).
    template <class T> void setInstance(std::shared_ptr<T> instance) {
        m_entries.at(std::type_index(typeid(T))).instance = std::move(instance);
    }
    template <class T> [[nodiscard]] Kind kindOf() const { return m_entries.at(std::type_index(typeid(T))).kind; }

    /// Classes in registration order.
    [[nodiscard]] const std::vector<std::type_index> &registrationOrder() const { return m_order; }

    /// Empties the registry (tests start each case from a clean one).
    void reset() {
        m_entries.clear();
        m_order.clear();
    }

private:
    struct Entry {
        Kind kind;
        std::function<std::shared_ptr<void>()> build;
        std::shared_ptr<void> instance;
        /// What a factory registered with registerFactoryWith is built with.
        std::vector<std::type_index> needs;
        std::function<std::shared_ptr<void>(void *const *)> buildWith;
    };

    template <class T, class... Needs, size_t... I>
    static std::shared_ptr<void> callWith(const std::function<std::shared_ptr<T>(Needs &...)> &builder,
                                          void *const *args, std::index_sequence<I...>) {
        return builder(*static_cast<Needs *>(args[I])...);
    }

    template <class T> void add(Kind kind, Builder<T> builder) {
        const std::type_index key(typeid(T));
        if (m_entries.contains(key))
            throw std::logic_error(std::string("service registered twice: ") + typeid(T).name());
        m_entries.emplace(key, Entry{kind, [b = std::move(builder)]() -> std::shared_ptr<void> { return b(); }, {}, {}, {}});
        m_order.push_back(key);
    }

    std::unordered_map<std::type_index, Entry> m_entries;
    std::vector<std::type_index> m_order;
};

/// The process-wide registry.
[[nodiscard]] ServiceLocator &sl();

} // namespace brimvale
