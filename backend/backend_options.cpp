/*
 * Turns the argument list into a ParsedCommandLine: options to run with, a request for help or the
 * version, or an error text. The options are declared first, then parsed, then checked one after
 * another, and the first failed check ends the work. Help and version are answered before the
 * checks, so neither needs --data. The seed counts come from one table, which drives their
 * declaration, range check and storage alike.
 */
#include "backend_options.h"

#include <QCommandLineParser>

namespace brimvale::backend {

namespace {

constexpr int kMaxSeedCount = 1'000'000;

// Ties an option name to its help words and to the SeedCounts member it fills. The pointer to
// member lets one loop write to whichever field a row names.
struct CountOption {
    const char *name;
    const char *what;
    int SeedCounts::*field;
};

// A new row is all a further count option needs, as both loops in parseCommandLine run over this
// table.
constexpr CountOption kCountOptions[] = {
    {"seed-products", "products", &SeedCounts::products},
    {"seed-categories", "categories", &SeedCounts::categories},
    {"seed-attributes-per-product", "attributes of each product that has some",
     &SeedCounts::attributesPerProduct},
    {"seed-variants-per-attribute", "variants of each attribute", &SeedCounts::variantsPerAttribute},
    {"seed-bills", "bills", &SeedCounts::bills},
    {"seed-history", "history orders", &SeedCounts::historyOrders},
    {"seed-reservations", "reservations", &SeedCounts::reservations},
};

// Starts from a fresh result, so options read before the failure do not reach the caller.
ParsedCommandLine failure(const QString &message) {
    ParsedCommandLine out;
    out.action = ParsedCommandLine::Action::Error;
    out.text = message;
    return out;
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList &arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Development back-end of Brimvale POS: the client's HTTP API with seeded data, on 127.0.0.1 only.\n"
        "Answers only requests whose Host is 127.0.0.1, [::1] or localhost with its port.\n"
        "Prints \"LISTENING <base-url>\" once it accepts connections; stops on SIGTERM or SIGINT."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("Shows the version."));
    // The default "0" lets the number check below pass when --port is not given.
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 picks a free one."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("Folder of the store and the pictures."),
                                  QStringLiteral("dir"));
    const QCommandLineOption seed(
        QStringLiteral("seed"),
        QStringLiteral("Replace the folder's data by fresh seed data (a folder without a "
                       "store is always seeded)."));
    const QCommandLineOption demo(
        QStringLiteral("demo"),
        QStringLiteral("Announce the demo account's e-mail and password in the public configuration answer "
                       "(pos_test_email, pos_test_password); without it they are null."));
    const QCommandLineOption email(QStringLiteral("demo-email"),
                                   QStringLiteral("E-mail of the demo account."), QStringLiteral("email"));
    const QCommandLineOption password(QStringLiteral("demo-password"),
                                      QStringLiteral("Password of the demo account."),
                                      QStringLiteral("password"));
    const QCommandLineOption cert(QStringLiteral("tls-cert"),
                                  QStringLiteral("PEM certificate: serve HTTPS only."),
                                  QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("tls-key"), QStringLiteral("PEM private key of --tls-cert."),
                                 QStringLiteral("file"));
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral(
            "Injects a fault, PATH:KIND[:ARG] (repeatable). KIND: latency, stall, status, truncate, "
            "malformed, unauthenticated, close, drop; ARG: milliseconds, or the status for \"status\"."),
        QStringLiteral("spec"));
    const QCommandLineOption noOrderUpload(
        QStringLiteral("no-order-upload"),
        QStringLiteral("Do not offer the order upload: the configuration leaves out \"pos_order_upload\" "
                       "and the upload path is unknown."));
    const QCommandLineOption noUploadVoids(
        QStringLiteral("no-upload-voids"),
        QStringLiteral("Offer the order upload without voids of their own: the offer leaves out \"voids\" "
                       "and an upload that carries a \"voids\" member is refused."));
    const QCommandLineOption testRoutes(
        QStringLiteral("test-routes"),
        QStringLiteral("Answer the test control routes under /__test/ (request counts, the device token, "
                       "faults, the upload switch, the uploaded orders). For tests only: without it they "
                       "are unknown paths."));
    parser.addOptions({help, version, port, data, seed, demo, email, password, cert, key, fault, noOrderUpload,
                       noUploadVoids, testRoutes});
    // Keeps the option objects for reading the values later. Entry i belongs to row i of
    // kCountOptions, so both loops must walk the table in the same order.
    std::vector<QCommandLineOption> countOptions;
    for (const CountOption &count : kCountOptions) {
        countOptions.emplace_back(QString::fromLatin1(count.name),
                                  QStringLiteral("Number of seeded %1.").arg(QLatin1String(count.what)),
                                  QStringLiteral("n"));
        parser.addOption(countOptions.back());
    }

    // The action starts as Run, so a result that passes every check needs no further marking.
    ParsedCommandLine out;
    // parse() only reports a failure, whereas process() would print it and end the program. Here
    // the caller decides what to do. An unknown option fails at this point, even next to --help.
    if (!parser.parse(arguments))
        return failure(parser.errorText());
    // Comes before the value checks, so "--help --port x" still shows the help. With both --help
    // and --version given, help wins.
    if (parser.isSet(help)) {
        out.action = ParsedCommandLine::Action::Help;
        out.text = parser.helpText();
        return out;
    }
    if (parser.isSet(version)) {
        out.action = ParsedCommandLine::Action::Version;
        return out;
    }
    // A stray word, such as "seed" typed without its dashes, is reported instead of being ignored.
    if (!parser.positionalArguments().isEmpty())
        return failure(
            QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().constFirst()));

    BackendOptions &options = out.options;
    bool ok = false;
    const uint portValue = parser.value(port).toUInt(&ok);
    // Text and negative numbers fail in toUInt. 70000 parses but is over the limit, and has to be
    // stopped before the cast below, which would turn it into 4464.
    if (!ok || portValue > 65535)
        return failure(QStringLiteral("--port must be a number from 0 to 65535."));
    options.port = quint16(portValue);
    options.dataDir = parser.value(data);
    // There is no default folder; a missing --data and one with an empty value end here alike.
    if (options.dataDir.isEmpty())
        return failure(QStringLiteral("--data DIR is required."));
    options.seed = parser.isSet(seed);
    for (std::size_t i = 0; i < std::size(kCountOptions); ++i) {
        // A count that was not given keeps the default from SeedCounts. runBackend compares
        // against these defaults to notice counts that have no effect.
        if (!parser.isSet(countOptions[i]))
            continue;
        const int value = parser.value(countOptions[i]).toInt(&ok);
        // Both ends are allowed: 0 and 1000000 pass, -1 and 1000001 do not.
        if (!ok || value < 0 || value > kMaxSeedCount)
            return failure(QStringLiteral("--%1 must be a number from 0 to %2.")
                               .arg(QLatin1String(kCountOptions[i].name))
                               .arg(kMaxSeedCount));
        options.counts.*(kCountOptions[i].field) = value;
    }
    // The e-mail is trimmed because checkCredentials trims the address it looks up. The password
    // is kept exactly as typed, spaces included.
    if (parser.isSet(email))
        options.demo.email = parser.value(email).trimmed();
    if (parser.isSet(password))
        options.demo.password = parser.value(password);
    // Checks the final values, whether typed or default. An e-mail made only of spaces is empty
    // after trimming and fails too.
    if (options.demo.email.isEmpty() || options.demo.password.isEmpty())
        return failure(QStringLiteral("The demo e-mail and password must not be empty."));
    options.tlsCertificate = parser.value(cert);
    options.tlsKey = parser.value(key);
    // Differs when exactly one of the two is given. Both empty means plain HTTP, both set means
    // HTTPS.
    if (options.tlsCertificate.isEmpty() != options.tlsKey.isEmpty())
        return failure(QStringLiteral("--tls-cert and --tls-key go together."));
    // The rules keep their command-line order, and the first bad one ends the parsing with its own
    // text in the message.
    for (const QString &spec : parser.values(fault)) {
        QString error;
        const auto rule = FaultRule::fromSpec(spec, &error);
        if (!rule)
            return failure(QStringLiteral("--fault %1: %2").arg(spec, error));
        options.faults.push_back(*rule);
    }
    // The two --no-... switches are stored inverted, so both features are on unless switched off.
    options.orderUpload = !parser.isSet(noOrderUpload);
    options.uploadVoids = !parser.isSet(noUploadVoids);
    options.testRoutes = parser.isSet(testRoutes);
    // Decides only whether the account is announced. runBackend writes the account to the store
    // either way.
    options.publishDemo = parser.isSet(demo);
    return out;
}

} // namespace brimvale::backend
