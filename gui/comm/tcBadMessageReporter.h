#pragma once

#include "common/core/tcRateLimiter.h"

#include <QString>

#include <cstdint>
#include <functional>

// Warns of a message from a unit that could not be taken as sent: its id and name, the unit and
// the reason, on the comm category. A unit sending garbage gets at most one line per message id
// in each interval; the next line of that unit and id tells how many were held back. GUI thread
// only.
class tcBadMessageReporter
{
public:
    // Milliseconds on a clock that never goes back.
    using tcClock = std::function<int64_t()>;

    static constexpr int kDefaultIntervalMs = 5000;

    explicit tcBadMessageReporter(int intervalMs = kDefaultIntervalMs, tcClock clock = {});

    void Report(int trellId, uint16_t msgId, const QString& reason);

private:
    tcRateLimiter m_limiter;
    tcClock m_clock;
};
