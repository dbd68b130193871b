/*
 * Turns rejected unit messages into warnings on the comm category: Report builds a key from unit
 * and message id, asks the limiter with the clock's time, and prints a line only when that key may
 * speak again.
 */
#include "gui/comm/tcBadMessageReporter.h"

#include "common/core/MessageCatalogue.h"
#include "gui/appbase/LogCategories.h"

#include <QElapsedTimer>

#include <utility>

namespace {

int64_t MonotonicMs()
{
    // Starts on the first call, so times count from there and setting the wall clock does not move
    // them.
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

tcBadMessageReporter::tcBadMessageReporter(int intervalMs, tcClock clock)
    : m_limiter(intervalMs), m_clock(clock ? std::move(clock) : tcClock(&MonotonicMs))
{}

void tcBadMessageReporter::Report(int trellId, uint16_t msgId, const QString& reason)
{
    // Unit 5 with message 300 gives 5 * 65536 + 300 = 327980, so no two pairs share a key.
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(trellId)) << 16) | msgId;
    uint64_t suppressed = 0;
    if (!m_limiter.Allow(key, m_clock(), suppressed))
        return;
    const QString heldBack =
        suppressed == 0 ? QString()
                        : QStringLiteral(" (%1 more since the last report)").arg(suppressed);
    qCWarning(lcComm).noquote() << QStringLiteral("Bad message %1 \"%2\" from trell %3: %4%5")
                                       .arg(msgId)
                                       .arg(MessageName(msgId).toQString())
                                       .arg(trellId)
                                       .arg(reason, heldBack);
}
