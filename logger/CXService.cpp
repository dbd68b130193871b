#include "logger/CXService.h"

#include "common/os/OsTime.h"
#include "common/os/tcThread.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

constexpr int kControlPollMs = 100;
constexpr size_t kControlStackSize = 0x8000;
// SIGHUP comes when the terminal or session of console mode closes: the logger still writes out
// what it holds before it ends.
constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<CXService*> g_service{nullptr};
std::atomic<bool> g_consoleMode{false};
std::atomic<bool> g_stopped{false};
// The write end of the control pipe while a control handler is installed, else -1.
std::atomic<int> g_controlPipe{-1};
struct sigaction g_previousActions[std::size(kStopSignals)];

// Async-signal-safe: one byte into the pipe; the control thread does the rest.
extern "C" void on_stop_signal(int)
{
    const int savedErrno = errno;
    const int fd = g_controlPipe.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a stop request.
        static_cast<void>(::write(fd, &byte, 1));
    }
    errno = savedErrno;
}

} // namespace

// Waits for stop requests that the signal handler passes through the pipe.
class CXService::tcControlThrd : public tcThread
{
public:
    explicit tcControlThrd(int readFd)
        : tcThread("SVCCTL", tcThread::Normal, kControlStackSize), m_readFd(readFd)
    {}
    // Owned: closed once the thread is gone.
    ~tcControlThrd() override { ::close(m_readFd); }

protected:
    void run() override
    {
        while (!stop_requested()) {
            pollfd wait{m_readFd, POLLIN, 0};
            if (::poll(&wait, 1, kControlPollMs) <= 0 || !(wait.revents & POLLIN))
                continue;
            char bytes[16];
            // Several signals that came together are one stop request.
            if (::read(m_readFd, bytes, sizeof bytes) > 0)
                ControlHandler(kControlStop);
        }
    }

private:
    int m_readFd;
};

CXService::CXService(std::string name) : m_name(std::move(name))
{
    g_service.store(this);
}

CXService::~CXService()
{
    UnregisterControlHandler();
    CXService* self = this;
    g_service.compare_exchange_strong(self, nullptr);
}

int CXService::StartDispatcher(int argc, char** argv)
{
    if (!RegisterControlHandler())
        return -1;
    SetState(kStateStartPending);
    const int result = XServiceInitialization(argc, argv);
    if (result != 0)
        return result;
    SetState(kStateRunning);
    return 0;
}

bool CXService::RegisterControlHandler()
{
    if (m_controlThread)
        return true;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    auto thread = std::make_unique<tcControlThrd>(fds[0]);
    if (thread->start() != 0) {
        ::close(fds[1]);
        return false;
    }
    m_controlThread = std::move(thread);
    g_controlPipe.store(fds[1]);
    struct sigaction action = {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &action, &g_previousActions[i]);
    return true;
}

void CXService::UnregisterControlHandler()
{
    if (!m_controlThread)
        return;
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        sigaction(kStopSignals[i], &g_previousActions[i], nullptr);
    const int writeFd = g_controlPipe.exchange(-1);
    m_controlThread->stop();
    // A control in progress is waited for, however long it takes: the thread works on this
    // object.
    m_controlThread->wait_finished();
    m_controlThread.reset();
    ::close(writeFd);
}

void CXService::ControlHandler(int code)
{
    if (CXService* service = g_service.load())
        service->OnControl(code);
}

void CXService::SetState(int state)
{
    m_state.store(state);
}

void CXService::SetConsoleMode(bool on)
{
    g_consoleMode.store(on);
}

bool CXService::IsConsoleMode()
{
    return g_consoleMode.load();
}

void CXService::SetStopped(bool on)
{
    g_stopped.store(on);
}

bool CXService::IsStopped()
{
    return g_stopped.load();
}

void CXService::WaitUntilStopped(uint32_t pollMs)
{
    while (!IsStopped())
        os_sleep(pollMs);
}
