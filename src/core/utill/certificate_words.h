#pragma once

#include <QList>
#include <QSslError>
#include <QString>

namespace brimvale {

/// Why a server's certificate was not trusted, in words a cashier or the
/// person setting up the counter can act on: "it was issued by an authority
/// this counter does not trust (Brimvale Demo CA)", "it expired on
/// 3 Mar 2026", "it was made for shop.example, not for 10.0.0.5". Several
/// reasons are joined with "; ". Empty for no errors.
[[nodiscard]] QString certificateProblem(const QList<QSslError> &errors);

} // namespace brimvale
