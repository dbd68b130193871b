/*
 * Turns six kinds of received message into changes to the system database, the sending unit's
 * level tables and its start-up flags. Both list messages run through one template, which takes
 * what differs by direction from a small struct of static functions; the deletions all end in
 * DeleteSignal, called once per id. A list is decoded, adjusted, written and copied into the level
 * tables before the start-up flags are looked at, so the signals and the start-up step come last.
 */
#include "gui/comm/tcSignalListHandlers.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/SignalListMessages.h"
#include "common/core/SignalLists.h"
#include "gui/comm/HandlerTable.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"

namespace {

constexpr uint32_t kSource = 1;
constexpr uint32_t kDestination = 0;

// What tells the two list directions apart; the handling is the same.
struct tcSrcListKind
{
    using tList = tlSrcPList;
    // HandleList fills the %1 with the number of decoded records, so the text must keep that
    // placeholder.
    static constexpr const char* kLogText = "Received: Src Signal List Message %1 Signals";
    static constexpr const char* kReason = "initial sig src list";

    static bool Write(tcDbController& db, tList list) { return db.UpdateSignalList(list); }
    static QHash<uint32_t, tcSqLevel>& Levels(tcSquare& square) { return square.InputLevels(); }
    static bool Received(const tcSquare& square) { return square.SrcListReceived(); }
    static void SetReceived(tcSquare& square) { square.SetSrcListReceived(true); }
    // Looks at the opposite direction's flag; this crossing is how HandleList notices that both
    // lists are in.
    static bool OtherReceived(const tcSquare& square) { return square.DstListReceived(); }

    // Older firmware of unit type 12 reports its local sources without the gain type their
    // control has.
    static void Prepare(tList& list, const tcTrellInfo& info)
    {
        if (info.unitType != 12 || info.IsVersionAtLeast(3, 6, 701))
            return;
        // The list holds pointers to its records, so setting the gain type here changes what
        // HandleList writes to the database afterwards. Only ids with device type 0 and set 0 are
        // touched.
        for (const auto& source : list.list) {
            if (SigIdDeviceType(source->id) == 0 && SigIdSet(source->id) == 0)
                source->gainType = 1;
        }
    }
};

// Mirror image of the source kind. Prepare is empty but has to exist, because HandleList calls it
// for either kind.
struct tcDstListKind
{
    using tList = tlDstPList;
    static constexpr const char* kLogText = "Received: Dst Signal List Message %1 Signals";
    static constexpr const char* kReason = "initial sig dst list";

    static bool Write(tcDbController& db, tList list) { return db.UpdateDstSignalList(list); }
    static QHash<uint32_t, tcSqLevel>& Levels(tcSquare& square) { return square.OutputLevels(); }
    static bool Received(const tcSquare& square) { return square.DstListReceived(); }
    static void SetReceived(tcSquare& square) { square.SetDstListReceived(true); }
    static bool OtherReceived(const tcSquare& square) { return square.SrcListReceived(); }
    static void Prepare(tList&, const tcTrellInfo&) {}
};

// Lists may arrive in either order. If the source list comes first, it only sets its flag; the
// first destination list then sets its own, finds the other one set and configures the unit with
// the reason "initial sig dst list". A further list of a direction whose flag is set ends in the
// receive signal instead.
template <class tKind>
void HandleList(tcSquareManager& hub, int trellId, const uint8_t* payload, int length)
{
    // The level tables and flags live on the proxy, so a list for a unit without one is dropped
    // before it is decoded or logged.
    tcSquare* square = hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    typename tKind::tList list;
    (void)tKind::tList::Decode(list, payload, static_cast<size_t>(length));
    emit hub.sig_write_to_log(
        2, trellId, QString::fromLatin1(tKind::kLogText).arg(static_cast<int>(list.list.size())));
    // Has to come before the write, so that the database gets the adjusted gain types.
    tKind::Prepare(list, square->TrellInfo());
    // A failed write is reported by the database; the unit's tables and start-up go on.
    if (!list.list.empty())
        (void)tKind::Write(hub.Database(), list);
    // Inserting replaces the entry of an id already present, so the latest report wins. Ids absent
    // from this chunk keep their levels.
    if (square->TrellInfo().IsSwAtLeast_1_1_4()) {
        auto& levels = tKind::Levels(*square);
        for (const auto& signal : list.list)
            levels.insert(signal->id, tcSqLevel{signal->id, signal->gainLevel, signal->balance});
    }
    if (tKind::Received(*square)) {
        emit hub.sig_square_recv_signals(trellId);
        return;
    }
    // Set before the start-up call below, so both flags already read true while it runs.
    tKind::SetReceived(*square);
    if (tKind::OtherReceived(*square))
        hub.SetSquareConfigured(trellId, QString::fromLatin1(tKind::kReason));
}

} // namespace

tcSignalListHandlers::tcSignalListHandlers(tcSquareManager& hub) : m_hub(hub)
{
    InstallHandlers<tcSignalListHandlers>(
        hub, *this,
        {
            {kMsgSrcSignalList, &tcSignalListHandlers::process_SrcSignalList},
            {kMsgDstSignalList, &tcSignalListHandlers::process_DstSignalList},
            {kMsgDstDelete, &tcSignalListHandlers::process_DstDelete},
            {kMsgSrcDelete, &tcSignalListHandlers::process_SrcDelete},
            {kMsgDeleteSrcList, &tcSignalListHandlers::process_DeleteSrcList},
            {kMsgDeleteDstList, &tcSignalListHandlers::process_DeleteDstList},
        });
}

void tcSignalListHandlers::process_SrcSignalList(int trellId, const uint8_t* payload, int length)
{
    HandleList<tcSrcListKind>(m_hub, trellId, payload, length);
}

void tcSignalListHandlers::process_DstSignalList(int trellId, const uint8_t* payload, int length)
{
    HandleList<tcDstListKind>(m_hub, trellId, payload, length);
}

// The unit number only goes into the signal; it does not narrow the deletion. The signal is sent
// whether or not a row was found.
void tcSignalListHandlers::process_DstDelete(int trellId, const uint8_t* payload, int length)
{
    DeleteSignal(kDestination, Decoded<tcIddK7Gui::tcDstDelete>(payload, length).dstId);
    emit m_hub.sig_square_recv_signals(trellId);
}

void tcSignalListHandlers::process_SrcDelete(int trellId, const uint8_t* payload, int length)
{
    DeleteSignal(kSource, Decoded<tcIddK7Gui::tcSrcDelete>(payload, length).srcId);
    emit m_hub.sig_square_recv_signals(trellId);
}

// The signal follows the loop, so 50 ids cause 50 deletions but one signal. An empty list still
// sends it.
void tcSignalListHandlers::process_DeleteSrcList(int trellId, const uint8_t* payload, int length)
{
    for (uint32_t id : Decoded<tcIddK7Gui::tcDeleteSrcList>(payload, length).ids)
        DeleteSignal(kSource, id);
    emit m_hub.sig_square_recv_signals(trellId);
}

void tcSignalListHandlers::process_DeleteDstList(int trellId, const uint8_t* payload, int length)
{
    for (uint32_t id : Decoded<tcIddK7Gui::tcDeleteDstList>(payload, length).ids)
        DeleteSignal(kDestination, id);
    emit m_hub.sig_square_recv_signals(trellId);
}

void tcSignalListHandlers::DeleteSignal(uint32_t direction, uint32_t id)
{
    m_hub.Database().DeleteSignal(direction, id);
    // Sent after the database call has returned, and for sources only; a deleted destination
    // leaves the AES errors alone.
    if (direction == kSource)
        emit m_hub.sig_clear_src_aes_error(id);
}
