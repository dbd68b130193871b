/*
 * Keeps a unit's current source and destination signals as sorted copies and turns the hub's list
 * and delete messages into edits of them. OnFrame decodes a message, changes one of the two lists
 * through Put or Remove, then appends that direction's whole list as a series of messages built by
 * AddSeries. Sources and destinations go through the same templates and differ in types, message
 * ids and closing markers. One mutex guards both lists.
 */
#include "emulator/tcEmulatedSignalLists.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalListMessages.h"
#include "common/core/Tlv.h"
#include "common/core/tcFrameHeader.h"

#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <memory>

namespace {

// These must be the tags the list encoders close with: AddSeries compares the bytes at the end of
// a body and aborts when they differ.
constexpr uint16_t kEmulatedSrcListClosing = 9;
constexpr uint16_t kEmulatedDstListClosing = 11;

// Copies the signals themselves and not the pointers, so later edits leave the unit's starting
// content as it was for Reset.
template <class tSignal, class tList>
std::vector<tSignal> CopyOf(const tList& list)
{
    std::vector<tSignal> copies;
    for (const auto& signal : list.list)
        copies.push_back(*signal);
    return copies;
}

// Adds or replaces by id, keeping the id order.
template <class tSignal>
void Put(std::vector<tSignal>& held, const tSignal& signal)
{
    // The binary search needs the list sorted by id already, so the starting content has to be in
    // id order too. Putting id 5 into 3, 7 inserts it before 7; putting 7 overwrites the one
    // there.
    const auto at = std::lower_bound(held.begin(), held.end(), signal.id,
                                     [](const tSignal& one, uint32_t id) { return one.id < id; });
    if (at != held.end() && at->id == signal.id)
        *at = signal;
    else
        held.insert(at, signal);
}

// An id that is not in the list changes nothing.
template <class tSignal>
void Remove(std::vector<tSignal>& held, uint32_t id)
{
    held.erase(
        std::remove_if(held.begin(), held.end(), [id](const tSignal& one) { return one.id == id; }),
        held.end());
}

// Appends a whole list as a series of messages, as a unit sends it: first-chunk flag on the first
// body, then each body takes what the codec's encoder fits. With `perChunk` the encoder is handed
// at most that many signals at a time; it closes every list it empties, so the closing marker
// comes off again wherever the series goes on.
template <class tList, class tSignal>
void AddSeries(std::vector<tcEmulatedFrame>& frames, uint16_t msgId,
               const std::vector<tSignal>& held, size_t perChunk, uint16_t closingMarker)
{
    tList list;
    for (const tSignal& signal : held)
        list.list.emplace_back(std::make_unique<tSignal>(signal));
    // The closing marker's exact bytes, an entry with no content, to compare with the end of a
    // body and to know how much to cut.
    std::vector<uint8_t> marker;
    TlvPutBlob(marker, closingMarker, nullptr, 0);
    list.firstChunk = true;
    // Runs at least once, so an empty list is still sent, as one message with both the first-chunk
    // flag and the closing marker.
    do {
        tList chunk;
        chunk.firstChunk = list.firstChunk;
        const size_t offered =
            perChunk == 0 ? list.list.size() : std::min(perChunk, list.list.size());
        // The signals stay in the list as well until the encoder has told how many it took.
        chunk.list.assign(list.list.begin(), std::next(list.list.begin(), offered));
        tcEmulatedFrame frame{msgId, tcFrameHeader::TagFor(msgId), {}};
        // Encode returns the number of signals left over, so this is how many went into the body;
        // the rest are offered again in the next round.
        const size_t done = offered - tList::Encode(chunk, frame.body);
        // The encoder emptied the chunk and closed it, yet signals remain. With 5 signals and 2
        // per chunk the bodies carry 2, 2 and 1; the first two lose their marker and the last
        // keeps it.
        if (done == offered && done < list.list.size()) {
            if (frame.body.size() < marker.size() ||
                !std::equal(marker.rbegin(), marker.rend(), frame.body.rbegin()))
                qFatal("emulated list chunk without its closing marker");
            frame.body.resize(frame.body.size() - marker.size());
        }
        list.list.erase(list.list.begin(), std::next(list.list.begin(), done));
        list.firstChunk = false;
        frames.push_back(std::move(frame));
    } while (!list.list.empty());
}

} // namespace

tcEmulatedSignalLists::tcEmulatedSignalLists(const tcEmulatedTrellContent& content)
    : m_perChunk(content.Config().signalsPerChunk),
      m_sources(CopyOf<tcSrcSignal>(content.Sources())),
      m_destinations(CopyOf<tcDstSignal>(content.Destinations()))
{}

// The chunk size is not read again; it is fixed at construction.
void tcEmulatedSignalLists::Reset(const tcEmulatedTrellContent& content)
{
    QMutexLocker lock(&m_mutex);
    m_sources = CopyOf<tcSrcSignal>(content.Sources());
    m_destinations = CopyOf<tcDstSignal>(content.Destinations());
}

bool tcEmulatedSignalLists::OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                    std::vector<tcEmulatedFrame>& replies)
{
    QMutexLocker lock(&m_mutex);
    switch (msgId) {
    case kMsgSrcSignalList: {
        tlSrcPList received;
        // The decode result is not looked at. The signals found in the list are merged, and the
        // answer is sent even when there are none.
        static_cast<void>(tlSrcPList::Decode(received, body.data(), body.size()));
        for (const auto& signal : received.list)
            Put(m_sources, *signal);
        AppendSources(replies);
        return true;
    }
    case kMsgDstSignalList: {
        tlDstPList received;
        static_cast<void>(tlDstPList::Decode(received, body.data(), body.size()));
        for (const auto& signal : received.list)
            Put(m_destinations, *signal);
        AppendDestinations(replies);
        return true;
    }
    case kMsgSrcDelete: {
        tcIddK7Gui::tcSrcDelete deleted;
        if (deleted.Decode(body.data(), body.size()) < 0)
            return true;
        // An unknown id is answered like a known one: the delete goes back byte for byte, followed
        // by the unchanged list.
        Remove(m_sources, deleted.srcId);
        replies.push_back(tcEmulatedFrame{msgId, tcFrameHeader::TagFor(msgId), body});
        AppendSources(replies);
        return true;
    }
    case kMsgDstDelete: {
        tcIddK7Gui::tcDstDelete deleted;
        if (deleted.Decode(body.data(), body.size()) < 0)
            return true;
        Remove(m_destinations, deleted.dstId);
        replies.push_back(tcEmulatedFrame{msgId, tcFrameHeader::TagFor(msgId), body});
        AppendDestinations(replies);
        return true;
    }
    default:
        return false;
    }
}

std::vector<tcEmulatedFrame> tcEmulatedSignalLists::ListFrames() const
{
    // One lock over both series, so that no change can fall between the sources and the
    // destinations.
    QMutexLocker lock(&m_mutex);
    std::vector<tcEmulatedFrame> frames;
    AppendSources(frames);
    AppendDestinations(frames);
    return frames;
}

std::vector<tcSrcSignal> tcEmulatedSignalLists::Sources() const
{
    QMutexLocker lock(&m_mutex);
    return m_sources;
}

std::vector<tcDstSignal> tcEmulatedSignalLists::Destinations() const
{
    QMutexLocker lock(&m_mutex);
    return m_destinations;
}

// Does not lock; the caller must hold the mutex, as OnFrame and ListFrames do.
void tcEmulatedSignalLists::AppendSources(std::vector<tcEmulatedFrame>& frames) const
{
    AddSeries<tlSrcPList>(frames, kMsgSrcSignalList, m_sources, m_perChunk,
                          kEmulatedSrcListClosing);
}

void tcEmulatedSignalLists::AppendDestinations(std::vector<tcEmulatedFrame>& frames) const
{
    AddSeries<tlDstPList>(frames, kMsgDstSignalList, m_destinations, m_perChunk,
                          kEmulatedDstListClosing);
}
