#pragma once

// Whether the session's secret service answers. Tests that need one skip
// without it, except where tests/with-keyring.sh started one for them
// (BRIMVALE_SECRET_SERVICE_PROMISED): there a store that does not answer is
// a failure, not a reason to test less.

#include "platform/secret_store.h"
#include "utill/block_on.h"

#include <QString>
#include <QTest>
#include <QtGlobal>

namespace brimvale::test {

inline bool secretServiceAnswers() {
    const auto written = blockOn(SecretStore::write(QStringLiteral("probe"), QStringLiteral("x")));
    if (written.ok)
        (void)blockOn(SecretStore::remove(QStringLiteral("probe")));
    return written.ok;
}

inline bool secretServicePromised() { return qEnvironmentVariableIsSet("BRIMVALE_SECRET_SERVICE_PROMISED"); }

} // namespace brimvale::test

/// Skips the test without a secret service, or fails it where one was promised.
#define BRIMVALE_REQUIRE_SECRET_SERVICE()                                                                        \
    do {                                                                                                       \
        if (!brimvale::test::secretServiceAnswers()) {                                                         \
            if (brimvale::test::secretServicePromised())                                                       \
                QFAIL("tests/with-keyring.sh started a secret service, but it does not answer");               \
            QSKIP("no secret service in this session");                                                        \
        }                                                                                                      \
    } while (false)
