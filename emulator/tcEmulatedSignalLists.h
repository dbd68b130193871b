#pragma once

#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>

#include <cstdint>
#include <vector>

// The signals a unit has now, and its answers to the hub's changes as a unit gives them: a
// received source or destination list (messages 2 and 3) adds or replaces its signals by id, a
// delete (5 for a source, 4 for a destination) removes one and is told back; either is answered
// with the unit's whole new list of that direction. Frames are handled on the emulator's thread;
// the lists may be read from any thread.
class tcEmulatedSignalLists
{
public:
    explicit tcEmulatedSignalLists(const tcEmulatedTrellContent& content);

    // Handles messages 2, 3, 4 and 5, appending the answer; false for any other message.
    bool OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                 std::vector<tcEmulatedFrame>& replies);

    // Both lists as a unit sends them whole: the sources' series, then the destinations'.
    std::vector<tcEmulatedFrame> ListFrames() const;
    // Back to the signals the unit started with.
    void Reset(const tcEmulatedTrellContent& content);

    // In id order.
    std::vector<tcSrcSignal> Sources() const;
    std::vector<tcDstSignal> Destinations() const;

private:
    void AppendSources(std::vector<tcEmulatedFrame>& frames) const;
    void AppendDestinations(std::vector<tcEmulatedFrame>& frames) const;

    // At most this many signals in one list message; 0 as many as fit.
    const size_t m_perChunk;
    mutable QMutex m_mutex;
    std::vector<tcSrcSignal> m_sources;
    std::vector<tcDstSignal> m_destinations;
};
