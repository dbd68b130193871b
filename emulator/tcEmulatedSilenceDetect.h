#pragma once

#include "common/core/AudioMessages.h"
#include "emulator/tcEmulatedSignalLists.h"
#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>

#include <cstdint>
#include <map>
#include <vector>

// The silence detector of a unit with silence detection (capability bit 3): the settings of its
// watched destinations, which it reports (message 16) and takes from the hub, each change answered
// with the settings it then has; the output path of each, which the hub switches by hand
// (message 17, answered with the new path); and the status its meter datagrams carry.
//
// The detector works on the output circuits of card 0, on the levels of the meter scale (255 =
// 0 dBFS, four steps per dB). A channel fails once its level has stayed below its destination's
// threshold for the failover duration, and is well again as soon as it is not below; a
// destination is silent while all its channels fail. A silent destination with auto failover
// goes to its secondary path when it turns silent, and with auto failback returns to its primary
// once it has not been silent for the failback duration.
//
// A unit without the capability has no detector: it takes no frames and reports nothing. Frames
// are handled on the emulator's thread; the rest may be called from any thread.
class tcEmulatedSilenceDetect
{
public:
    // `lists` gives the circuits of the watched destinations; it must outlive the detector.
    tcEmulatedSilenceDetect(const tcEmulatedTrellConfig& config,
                            const tcEmulatedSignalLists& lists);

    // Handles messages 16 and 17, appending the answer; false for any other message and on a unit
    // without the capability. Entries for destinations the unit does not have, and switches of
    // unwatched destinations or to a path other than 1 or 2, are taken without an answer.
    bool OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                 std::vector<tcEmulatedFrame>& replies);

    // The settings now, in destination id order.
    std::vector<tcIddK7Gui::tcSilenceEntry> Entries() const;
    // Message 16 with every entry, as the unit reports them on a new link; none without entries.
    std::vector<tcEmulatedFrame> ConfigFrames() const;

    // Runs the detector at `nowMs` on the caller's clock (never going back), with `levels[k]` the
    // bar level of output circuit k of card 0 (circuits beyond the vector, and those of other
    // cards, are silent), and returns the meter record (type 6) of its status: the card, then per
    // circuit (bit circuit % 32 of 16): the failed channels, the silent destinations and the
    // destinations on their secondary path, these two at the bit of a destination's first channel.
    std::vector<uint8_t> StatusRecord(int64_t nowMs, const std::vector<uint8_t>& levels);

private:
    // What the detector keeps of one watched destination besides its settings.
    struct tcWatch
    {
        tcIddK7Gui::tcSilenceEntry entry;
        // Per channel: since when its level has been below the threshold; -1: it is not.
        std::vector<int64_t> belowSinceMs;
        bool silent = false;
        // Since when the destination has not been silent; -1: not run yet, or silent.
        int64_t heardSinceMs = -1;
        // 1: primary, 2: secondary.
        uint8_t path = 1;
        // The detector itself switched to the secondary path, which auto failback undoes; a
        // switch by hand stays.
        bool failedOver = false;
    };

    // Runs the detector of one destination; its status bits go into the three words.
    static void Detect(tcWatch& watch, const tcDstSignal& dst, int64_t nowMs,
                       const std::vector<uint8_t>& levels, uint16_t (&words)[3]);
    void Configure(const std::vector<uint8_t>& body, std::vector<tcEmulatedFrame>& replies);
    void Switch(const std::vector<uint8_t>& body, std::vector<tcEmulatedFrame>& replies);

    const bool m_present;
    const tcEmulatedSignalLists& m_signals;
    mutable QMutex m_mutex;
    std::map<uint32_t, tcWatch> m_watches;
};
