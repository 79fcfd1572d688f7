#pragma once

#include "logging.h"

#include <QCoro/QCoroTask>

namespace brimvale {

namespace detail {
template <class T> QCoro::Task<void> logFailure(QCoro::Task<T> task, const char *what) {
    try {
        co_await std::move(task);
    } catch (const std::exception &e) {
        qCWarning(lcApp) << "unhandled error in" << what << ":" << e.what();
    }
}
} // namespace detail

/// Lets `task` run on without anyone waiting for it; an error it ends with
/// goes to the log instead of vanishing.
template <class T> void detach(QCoro::Task<T> task, const char *what) {
    (void)detail::logFailure(std::move(task), what);
}

} // namespace brimvale
