#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>
#include <type_traits>

namespace brimvale {

namespace detail {
template <typename T>
QCoro::Task<> runToEnd(QCoro::Task<T> task, QEventLoop &loop, bool &done, std::exception_ptr &error,
                       std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> &result) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            result = true;
        } else {
            result = co_await std::move(task);
        }
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

/// Runs `task` to its end in a nested event loop and returns its result. An
/// exception thrown by the task is rethrown here (QCoro::waitFor would wait
/// forever instead).
template <typename T> T blockOn(QCoro::Task<T> task) {
    QEventLoop loop;
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    auto runner = detail::runToEnd<T>(std::move(task), loop, done, error, result);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace brimvale
