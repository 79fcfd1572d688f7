#pragma once

// The leak check of a sanitizer build, run at a moment of the test's own
// choosing: after the test object and the application are gone and the
// thread pool is idle, rather than in the exit handlers while other threads
// (D-Bus, the GPU driver, Qt's own) are still winding down. A leak found
// ends the process with the sanitizer's report; the exit-time check then
// does not run again.

#include <QApplication>
#include <QThreadPool>

#if defined(__SANITIZE_ADDRESS__)
#    include <sanitizer/lsan_interface.h>
#    define BRIMVALE_HAS_LEAK_CHECK 1
#elif defined(__has_feature)
#    if __has_feature(address_sanitizer)
#        include <sanitizer/lsan_interface.h>
#        define BRIMVALE_HAS_LEAK_CHECK 1
#    endif
#endif

namespace brimvale::test {

/// Runs the leak check now (in a sanitizer build) and passes `status` on.
inline int checkLeaksNow(int status) {
#if defined(BRIMVALE_HAS_LEAK_CHECK)
    __lsan_do_leak_check();
#endif
    return status;
}

} // namespace brimvale::test

/// QTEST_MAIN for a widgets application, with the leak check once the
/// application is gone.
#define BRIMVALE_TEST_MAIN_CHECKING_LEAKS(TestObject)                                                            \
    int main(int argc, char **argv) {                                                                          \
        int status = 0;                                                                                        \
        {                                                                                                      \
            QApplication app(argc, argv);                                                                      \
            app.setAttribute(Qt::AA_Use96Dpi, true);                                                           \
            TestObject test;                                                                                   \
            QTEST_SET_MAIN_SOURCE_PATH                                                                         \
            status = QTest::qExec(&test, argc, argv);                                                          \
            QThreadPool::globalInstance()->waitForDone(); /* the pool goes with the application */            \
        }                                                                                                      \
        return brimvale::test::checkLeaksNow(status);                                                          \
    }
