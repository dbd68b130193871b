#pragma once

#include <QSemaphore>

#include <atomic>
#include <functional>
#include <memory>

// Holds a piece of work on its thread, as a read from a file system that no longer answers would.
// The thread runs Function(); it waits there until Release(), or at most kHoldMs, so that a
// program that waits for the thread without bound fails its test rather than hanging it: Ended()
// then already holds when the wait returns.
class tcStepHold
{
public:
    static constexpr int kHoldMs = 20000;

    tcStepHold() : m_state(std::make_shared<tsState>()) {}

    // What the thread runs; every copy shares this hold.
    std::function<void()> Function()
    {
        auto token = m_token.lock();
        if (!token) {
            token = std::make_shared<int>(0);
            m_token = token;
        }
        return [state = m_state, token] {
            state->held = true;
            static_cast<void>(state->gate.tryAcquire(1, kHoldMs));
            state->ended = true;
        };
    }
    // A thread waits in the hold, or did.
    bool Held() const { return m_state->held; }
    // A thread came out of the hold, released or not.
    bool Ended() const { return m_state->ended; }
    void Release() { m_state->gate.release(1000); }
    // Every copy of Function() was destroyed, with whatever held one: the thread object too.
    bool Gone() const { return m_token.expired(); }

private:
    struct tsState
    {
        QSemaphore gate;
        std::atomic<bool> held{false};
        std::atomic<bool> ended{false};
    };

    std::shared_ptr<tsState> m_state;
    std::weak_ptr<int> m_token;
};
