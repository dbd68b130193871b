/*
 * Turns stop signals into Qt signals through a non-blocking pipe held at file scope. The handler
 * writes one byte per signal; a notifier on the read end calls Read, which emits sig_stop for each
 * byte.
 */
#include "common/platform/tcStopSignals.h"

#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The pipe the handler writes to: read end, write end.
int s_pipe[2] = {-1, -1};

void OnStopSignal(int signalNumber)
{
    // write may change errno, which the interrupted code could be about to check.
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a stop that has not been read: nothing is lost by dropping this.
    static_cast<void>(write(s_pipe[1], &number, 1));
    errno = saved;
}

bool SetAction(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return sigaction(SIGINT, &action, nullptr) == 0 && sigaction(SIGTERM, &action, nullptr) == 0;
}

void ClosePipe()
{
    for (int& end : s_pipe) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

} // namespace

tcStopSignals::tcStopSignals()
{
    // A pipe already open belongs to another object, so this one stays without a notifier.
    if (s_pipe[0] >= 0 || pipe2(s_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    if (!SetAction(OnStopSignal)) {
        // SIGINT may have been taken before SIGTERM failed.
        static_cast<void>(SetAction(SIG_DFL));
        ClosePipe();
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(s_pipe[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &tcStopSignals::Read);
}

tcStopSignals::~tcStopSignals()
{
    if (m_notifier == nullptr)
        return;
    // The handler goes first, then the notifier, so neither uses a closed descriptor.
    static_cast<void>(SetAction(SIG_DFL));
    m_notifier.reset();
    ClosePipe();
}

void tcStopSignals::Read()
{
    unsigned char number = 0;
    while (read(s_pipe[0], &number, 1) == 1)
        emit sig_stop(int(number));
}
