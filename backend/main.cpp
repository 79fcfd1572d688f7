// brimvale-backend: the development back-end. See backend_app.h.

#include "backend_app.h"

#include <QGuiApplication>

#include <cstdio>

// The platform has to be chosen before the QGuiApplication is constructed, because its constructor
// loads the platform plugin; a value already set in the environment is kept. The command line is
// parsed after that, since arguments() needs the application object. Help and version exit with 0,
// a bad command line with 1, and a run with whatever runBackend returns.
int main(int argc, char *argv[]) {
    // The seeding draws pictures; no display is needed for that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brimvale-backend"));
    QCoreApplication::setApplicationVersion(QStringLiteral(BRIMVALE_VERSION));

    using brimvale::backend::ParsedCommandLine;
    const ParsedCommandLine parsed = brimvale::backend::parseCommandLine(QCoreApplication::arguments());
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help:
        std::fputs(qUtf8Printable(parsed.text), stdout);
        return 0;
    case ParsedCommandLine::Action::Version:
        std::printf("brimvale-backend %s\n", BRIMVALE_VERSION);
        return 0;
    case ParsedCommandLine::Action::Error:
        std::fprintf(stderr, "brimvale-backend: %s\nTry 'brimvale-backend --help'.\n",
                     qUtf8Printable(parsed.text));
        return 1;
    case ParsedCommandLine::Action::Run:
        break;
    }
    return brimvale::backend::runBackend(parsed.options);
}
