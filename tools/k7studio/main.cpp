#include "common/platform/tcStopSignals.h"
#include "tools/k7studio/tcDemoStudio.h"

#include <QCoreApplication>

#include <cstdio>

// K7Studio: a studio of emulated Trells on this machine's loopback, for the demo. It reports what
// the units see on standard output and stops on SIGINT or SIGTERM.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    tcStopSignals stops;
    if (!stops.IsValid()) {
        std::fprintf(stderr, "K7Studio: cannot read SIGINT and SIGTERM\n");
        return 1;
    }
    const auto report = [](const QString& line) {
        std::printf("K7Studio: %s\n", line.toUtf8().constData());
        std::fflush(stdout);
    };
    QObject::connect(&stops, &tcStopSignals::sig_stop, &application, [&report](int signalNumber) {
        report(QStringLiteral("stopping on signal %1").arg(signalNumber));
        QCoreApplication::quit();
    });
    int exitCode = 1;
    {
        tcDemoStudio studio(report);
        if (studio.Start()) {
            report(QStringLiteral("running; SIGINT or SIGTERM stops it"));
            exitCode = QCoreApplication::exec();
        }
    }
    report(QStringLiteral("stopped"));
    return exitCode;
}
