#pragma once

#include "gui/appbase/LogCategories.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The hub timings the benchmarks run with: a refused unit is tried again soon, and the links poll
// their requests often, so that start-ups measure the work and not the waits.
inline tcHubTimings BenchHubTimings()
{
    tcHubTimings timings;
    timings.pacerRetryMs = 50;
    timings.link.requestPollMs = 10;
    return timings;
}

// Runs the GUI thread's events until `done` holds; false when `waitMs` pass first. The thread
// sleeps between events, so it takes no core from the threads and servers being measured; `done`
// is asked after each event and at least every few milliseconds, for what other threads change.
template <class tDone>
bool RunUntil(tDone&& done, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer look;
    look.start(5);
    while (!done()) {
        if (clock.elapsed() > waitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// A connected pair of loopback TCP sockets, the kind of link the units use, for the baselines
// measured beside it; both ends (and the listening socket) are closed with the object.
class tcLoopbackTcpPair
{
public:
    tcLoopbackTcpPair()
    {
        m_server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (bind(m_server, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(m_server, 1) != 0 ||
            getsockname(m_server, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_client = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(m_client, reinterpret_cast<sockaddr*>(&address), size) != 0)
            return;
        m_peer = accept(m_server, nullptr, nullptr);
    }
    ~tcLoopbackTcpPair()
    {
        for (const int fd : {m_peer, m_client, m_server}) {
            if (fd >= 0)
                close(fd);
        }
    }
    tcLoopbackTcpPair(const tcLoopbackTcpPair&) = delete;
    tcLoopbackTcpPair& operator=(const tcLoopbackTcpPair&) = delete;

    bool ok() const { return m_peer >= 0; }
    // The connecting end and the accepted end.
    int client() const { return m_client; }
    int peer() const { return m_peer; }

private:
    int m_server = -1;
    int m_client = -1;
    int m_peer = -1;
};

// The hub's warnings of messages it could not take as sent ("Bad message ..."), which a benchmark
// must not ignore: such a frame was dropped, not measured. Any thread may warn.
class tcBadMessages
{
public:
    static void Keep(const QMessageLogContext& context, const QString& text)
    {
        if (context.category == nullptr ||
            std::strcmp(context.category, lcComm().categoryName()) != 0 ||
            !text.startsWith(QLatin1String("Bad message")))
            return;
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_last = text.toStdString();
    }

    // The last warning since the previous call; empty when none came.
    static std::string Take()
    {
        const std::lock_guard<std::mutex> lock(s_mutex);
        std::string last;
        last.swap(s_last);
        return last;
    }

private:
    static inline std::mutex s_mutex;
    static inline std::string s_last;
};

// The main of a benchmark of the hub: the application object and the system database the hub
// writes to, the Qt traces silenced (they would drown the table) but for the bad messages kept
// above, then every benchmark, shown by `reporter` (the library's own when null).
inline int RunHubBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter = nullptr)
{
    QCoreApplication app(argc, argv);
    tcAppGlobalBase appGlobal;
    QTemporaryDir viewsFolder;
    if (!viewsFolder.isValid() || !tcDbController::GetInstance().Initialize(viewsFolder.path())) {
        std::fprintf(stderr, "cannot open the system database\n");
        return 1;
    }
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
        tcBadMessages::Keep(context, text);
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(reporter);
    benchmark::Shutdown();
    tcDbController::GetInstance().Close();
    return 0;
}
