/*
 * Turns a pending SIGINT or SIGTERM into sig_stop: the notifier sees the signalfd become readable
 * and Read() drains it.
 */
#include "tools/k7studio/tcStopSignals.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t StopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

bool tcStopSignals::Block()
{
    const sigset_t set = StopSet();
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

tcStopSignals::tcStopSignals()
{
    const sigset_t set = StopSet();
    // Signals left unblocked would be delivered the usual way instead of waiting here.
    m_fd = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &tcStopSignals::Read);
}

tcStopSignals::~tcStopSignals()
{
    // The notifier must go before the descriptor it watches is closed.
    m_notifier.reset();
    if (m_fd >= 0)
        close(m_fd);
}

void tcStopSignals::Read()
{
    signalfd_siginfo info{};
    // Being non-blocking, read() fails once nothing is pending, which ends the loop.
    while (read(m_fd, &info, sizeof info) == ssize_t(sizeof info))
        emit sig_stop(int(info.ssi_signo));
}
