/*
 * Watches destinations for silence by their meter levels, moves them between a primary and a
 * secondary path, and packs the outcome into a meter record. Each configured destination has a
 * watch holding its settings, timers and path. Configure and Switch change watches from hub
 * messages, while StatusRecord runs Detect over them. Time moves on only through StatusRecord, so
 * timers start and run out at the moments it is called, not in between.
 */
#include "emulator/tcEmulatedSilenceDetect.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/MeterDatagrams.h"

#include <algorithm>

namespace {

constexpr uint8_t kSilenceMeterType = 6;
// The emulated units' signals are on card 0, the one card the status covers.
constexpr uint8_t kStatusCard = 0;
constexpr uint8_t kPrimaryPath = 1;
constexpr uint8_t kSecondaryPath = 2;
// The meter scale: 255 is 0 dBFS, four steps per dB; thresholds are in hundredths of a dBFS.
constexpr int kFullScale = 255;
constexpr int kHundredthsPerStep = 25;
constexpr int64_t kNever = -1;
constexpr int64_t kMsPerSecond = 1000;

// Strictly below: level 15 is (15 - 255) * 25 = -6000, or -60 dBFS, which does not count as below
// a threshold of -6000, while level 14 at -6025 does.
bool Below(uint8_t level, int16_t threshold)
{
    return (int(level) - kFullScale) * kHundredthsPerStep < threshold;
}

// A duration of 0 seconds has lasted as soon as its start is set. With 5 seconds and a start at
// 1000 ms it holds from 6000 ms on.
bool Lasted(int64_t sinceMs, int64_t nowMs, uint16_t seconds)
{
    return sinceMs != kNever && nowMs - sinceMs >= int64_t(seconds) * kMsPerSecond;
}

// The bit of a circuit in a status word; circuits whose number modulo 32 is 16 or more have none.
uint16_t CircuitBit(uint16_t circuit)
{
    // Circuit 35 gives bit 3, or 0x0008; circuit 20 gives 0, which leaves a status word as it is.
    const unsigned bit = circuit % 32u;
    return bit < 16 ? uint16_t(1u << bit) : 0;
}

std::vector<tcEmulatedFrame> ConfigFramesOf(std::vector<tcIddK7Gui::tcSilenceEntry> entries)
{
    tcIddK7Gui::tcSilenceConfig config;
    config.entries = std::move(entries);
    return EmulatedChunkFrames(kMsgSilenceConfig, std::move(config),
                               &tcIddK7Gui::tcSilenceConfig::entries);
}

} // namespace

tcEmulatedSilenceDetect::tcEmulatedSilenceDetect(const tcEmulatedTrellConfig& config,
                                                 const tcEmulatedSignalLists& lists)
    : m_present((config.featureFlags & tcTrellInfo::kFeatureBit3) != 0), m_signals(lists)
{
    // When two entries name the same destination, the later one holds.
    for (const tcIddK7Gui::tcSilenceEntry& entry : config.silenceEntries)
        m_watches[entry.dstId].entry = entry;
}

bool tcEmulatedSilenceDetect::OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                      std::vector<tcEmulatedFrame>& replies)
{
    // A unit without the feature bit leaves both messages unhandled, and ConfigFrames offers
    // nothing for it.
    if (!m_present)
        return false;
    QMutexLocker lock(&m_mutex);
    switch (msgId) {
    case kMsgSilenceConfig:
        Configure(body, replies);
        return true;
    case kMsgSilenceManual:
        Switch(body, replies);
        return true;
    default:
        return false;
    }
}

void tcEmulatedSilenceDetect::Configure(const std::vector<uint8_t>& body,
                                        std::vector<tcEmulatedFrame>& replies)
{
    tcIddK7Gui::tcSilenceConfig config;
    static_cast<void>(config.Decode(body.data(), body.size()));
    // Takes the signal lists' mutex while this object's is held. The lists never call back into
    // this class, so the two cannot wait for each other.
    const std::vector<tcDstSignal> destinations = m_signals.Destinations();
    std::vector<tcIddK7Gui::tcSilenceEntry> taken;
    for (const tcIddK7Gui::tcSilenceEntry& entry : config.entries) {
        if (std::none_of(destinations.begin(), destinations.end(),
                         [&](const tcDstSignal& dst) { return dst.id == entry.dstId; }))
            continue;
        // Only the settings are replaced; a destination already watched keeps its path and running
        // timers. Entries for destinations the unit does not have are skipped and are missing from
        // the answer.
        m_watches[entry.dstId].entry = entry;
        taken.push_back(entry);
    }
    const std::vector<tcEmulatedFrame> frames = ConfigFramesOf(std::move(taken));
    replies.insert(replies.end(), frames.begin(), frames.end());
}

void tcEmulatedSilenceDetect::Switch(const std::vector<uint8_t>& body,
                                     std::vector<tcEmulatedFrame>& replies)
{
    tcIddK7Gui::tcSilenceManual manual;
    static_cast<void>(manual.Decode(body.data(), body.size()));
    const auto watch = m_watches.find(manual.dstId);
    // A destination without a watch, or a path other than 1 or 2, is taken without an answer.
    if (watch == m_watches.end() || (manual.mux != kPrimaryPath && manual.mux != kSecondaryPath))
        return;
    watch->second.path = manual.mux;
    // A path chosen by hand is no failover, so automatic failback will not undo it.
    watch->second.failedOver = false;
    replies.push_back(EmulatedFrameOf(kMsgSilenceManual, manual));
}

std::vector<tcIddK7Gui::tcSilenceEntry> tcEmulatedSilenceDetect::Entries() const
{
    QMutexLocker lock(&m_mutex);
    std::vector<tcIddK7Gui::tcSilenceEntry> entries;
    for (const auto& [id, watch] : m_watches)
        entries.push_back(watch.entry);
    return entries;
}

std::vector<tcEmulatedFrame> tcEmulatedSilenceDetect::ConfigFrames() const
{
    if (!m_present)
        return {};
    // Entries takes the mutex itself, so it must not be held here.
    return ConfigFramesOf(Entries());
}

std::vector<uint8_t> tcEmulatedSilenceDetect::StatusRecord(int64_t nowMs,
                                                           const std::vector<uint8_t>& levels)
{
    const std::vector<tcDstSignal> destinations = m_signals.Destinations();
    // Failed channels, silent destinations, destinations on the secondary path.
    uint16_t words[3] = {0, 0, 0};
    {
        QMutexLocker lock(&m_mutex);
        for (auto& [id, watch] : m_watches) {
            const auto dst = std::find_if(destinations.begin(), destinations.end(),
                                          [id = id](const tcDstSignal& d) { return d.id == id; });
            // A watch whose destination has been deleted stays but is not advanced; it goes on
            // from its old state if the id returns.
            if (dst != destinations.end())
                Detect(watch, *dst, nowMs, levels, words);
        }
    }
    std::vector<uint8_t> payload = {0, kStatusCard};
    for (const uint16_t word : words) {
        // High byte first: 0x0123 goes out as 01 23.
        payload.push_back(uint8_t(word >> 8));
        payload.push_back(uint8_t(word));
    }
    // The fourth word and two bytes that nothing reads.
    payload.resize(12, 0);
    return MeterRecord(kSilenceMeterType, payload);
}

void tcEmulatedSilenceDetect::Detect(tcWatch& watch, const tcDstSignal& dst, int64_t nowMs,
                                     const std::vector<uint8_t>& levels, uint16_t (&words)[3])
{
    const tcIddK7Gui::tcSilenceEntry& entry = watch.entry;
    const size_t width = dst.ChannelCount();
    if (width == 0)
        return;
    // Channels the destination has gained start without a timer; the others keep theirs.
    watch.belowSinceMs.resize(width, kNever);
    bool allFailed = true;
    for (size_t c = 0; c < width; ++c) {
        const tcSigChannel& channel = dst.channels[c];
        // A channel on another card, or past the end of the levels, has no reading and is treated
        // as below the threshold.
        const bool metered = channel.card == kStatusCard && channel.circuit < levels.size();
        int64_t& since = watch.belowSinceMs[c];
        if (metered && !Below(levels[channel.circuit], entry.threshold))
            since = kNever;
        else if (since == kNever)
            since = nowMs;
        const bool failed = Lasted(since, nowMs, entry.failoverDuration);
        if (failed && channel.card == kStatusCard)
            words[0] |= CircuitBit(channel.circuit);
        allFailed = allFailed && failed;
    }
    if (allFailed) {
        // Fails over only as silence begins, so a destination put back on the primary path by hand
        // during a silence stays there until sound has returned and failed again.
        if (!watch.silent && entry.autoFailover && watch.path == kPrimaryPath) {
            watch.path = kSecondaryPath;
            watch.failedOver = true;
        }
        watch.silent = true;
    } else {
        // Must read the silent flag before it is cleared below. The start is set when silence
        // ends, or on the first look at a destination that is not silent, and then stands until
        // the next silence.
        if (watch.silent || watch.heardSinceMs == kNever)
            watch.heardSinceMs = nowMs;
        watch.silent = false;
        // Only a path changed by failover goes back. With a failback duration of 5 seconds and
        // sound back at 20000 ms, that happens at 25000 ms or the first call after it.
        if (watch.failedOver && entry.autoFailback &&
            Lasted(watch.heardSinceMs, nowMs, entry.failbackDuration)) {
            watch.path = kPrimaryPath;
            watch.failedOver = false;
        }
    }
    // The first channel's circuit stands for the whole destination in the second and third words.
    // If it is on another card no bit is set, though the path change above has still taken place.
    const tcSigChannel& first = dst.channels[0];
    if (first.card != kStatusCard)
        return;
    if (watch.silent)
        words[1] |= CircuitBit(first.circuit);
    if (watch.path == kSecondaryPath)
        words[2] |= CircuitBit(first.circuit);
}
