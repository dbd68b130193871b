/*
 * Turns the messages the units send into stored state and signals for the GUI. The constructor
 * ties each message number to a method; the method decodes the payload into a record, puts it
 * where it belongs (the unit's proxy, the hub's system state or the database) and then emits a
 * signal on the hub. Many of those signals name just the unit or the item, not the new value, so
 * the store has to be written before the signal goes out. AES67 visibility and associated
 * connections can arrive in several chunks, which are gathered until a closing one before they
 * take effect.
 */
#include "gui/comm/tcDeviceHandlers.h"

#include "common/core/FileTransferMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "common/core/TextHelpers.h"
#include "gui/comm/CommLogLevel.h"
#include "gui/comm/HandlerTable.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"

#include <QDebug>

#include <utility>

namespace {

QString SurfaceStatusText(uint8_t status)
{
    switch (status) {
    case 1:
        return QStringLiteral("Warning");
    case 2:
        return QStringLiteral("Error");
    // Every value but 1 and 2 ends here, so 0 and a number not listed above, such as 7, both read
    // as "Good".
    default:
        return QStringLiteral("Good");
    }
}

QString SurfaceLogLine(const tcSurfaceInfo& surface)
{
    const QString message = QString::fromStdString(surface.message);
    // The first arg() fills %1; the second fills %2 to %6 in a single pass, so a surface named
    // "%5" is logged as it stands instead of having the label put into it. The label and the
    // message are both empty when there is no message, and the line then ends after the status.
    return QStringLiteral("Received: ConnectedSurface: id: %1 ip: %2 name: %3 status: %4 %5%6")
        .arg(surface.surfaceId)
        .arg(QString::fromStdString(Ipv4ToStr(surface.ipAddress)),
             QString::fromStdString(surface.name), SurfaceStatusText(surface.status),
             message.isEmpty() ? QString() : QStringLiteral("message: "), message);
}

} // namespace

// A message number reaches a method of this class through its entry here, so a new handler needs
// both. The entries refer to this object, which therefore has to live as long as the hub
// dispatches to it.
tcDeviceHandlers::tcDeviceHandlers(tcSquareManager& hub) : m_hub(hub)
{
    InstallHandlers<tcDeviceHandlers>(
        hub, *this,
        {
            {kMsgFileTransferAck, &tcDeviceHandlers::process_FileXAck},
            {kMsgFileTransferData, &tcDeviceHandlers::process_FileXData},
            {kMsgVisibility, &tcDeviceHandlers::process_Visibility},
            {kMsgPeripheralInfo, &tcDeviceHandlers::process_PeripheralInfo},
            {kMsgPeripheralDel, &tcDeviceHandlers::process_PeripheralDel},
            {kMsgAssocConnList, &tcDeviceHandlers::process_AssocConnList},
            {kMsgListenResponse, &tcDeviceHandlers::process_ListenResponse},
            {kMsgDeleteAes67Device, &tcDeviceHandlers::process_AES67Del},
            {kMsgAes67Info, &tcDeviceHandlers::process_AES67Info},
            {kMsgConsoleString, &tcDeviceHandlers::process_ConsoleString},
            {kMsgClipPlayerStatus, &tcDeviceHandlers::process_ClipPlayerStatus},
            {kMsgOrqConnectionInfo, &tcDeviceHandlers::process_OrqConnInfo},
            {kMsgAssocConnectsDel, &tcDeviceHandlers::process_AssocConnDel},
            {kMsgAssocConnectsAdd, &tcDeviceHandlers::process_AssocConnAdd},
            {kMsgConnectedSurfaces, &tcDeviceHandlers::process_ConnectedSurfaces},
            {kMsgRqxInfo, &tcDeviceHandlers::process_RQXInfo},
            {kMsgRqxDelete, &tcDeviceHandlers::process_RQXDelete},
            {kMsgStreamTransformInfo, &tcDeviceHandlers::process_StreamTransformInfo},
            {kMsgDefaultAes67VisibleSettings, &tcDeviceHandlers::process_DefAes67Visible},
            {kMsgSrcSignalsAes67Visible, &tcDeviceHandlers::process_SrcAes67Visible},
            {kMsgDstSignalsAes67Visible, &tcDeviceHandlers::process_DstAes67Visible},
        });
}

// The pointer signals hand out the handler's own record: it lives only while they are delivered
// directly.
void tcDeviceHandlers::process_FileXAck(int trellId, const uint8_t* payload, int length)
{
    // Each acknowledgement goes out twice, first by address and then as a record; a listener
    // connected to both signals would handle it twice.
    auto record = Decoded<tcIddK7Gui::tcFileXAck>(payload, length);
    emit m_hub.sig_square_file_x_ack(trellId, &record);
    emit m_hub.sig_square_file_x_ack_class(trellId, record);
}

// Nothing of the data is kept here: a listener that needs it later has to make its own copy while
// the signal is delivered.
void tcDeviceHandlers::process_FileXData(int trellId, const uint8_t* payload, int length)
{
    auto record = Decoded<tcIddK7Gui::tcFileXData>(payload, length);
    emit m_hub.sig_square_file_x_data(trellId, &record);
    emit m_hub.sig_square_file_x_data_class(trellId, record);
}

void tcDeviceHandlers::process_Visibility(int, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcVisibility>(payload, length);
    // A failed write is reported by the database; the page then shows what is stored.
    (void)m_hub.Database().UpdateVisibility(record);
    // The database is updated whether or not the page is open; the signal only tells an open page
    // which destination to read again.
    if (m_hub.SquarePageShown(tcHubView::kVisibilitiesPage))
        emit m_hub.sig_square_visibility(static_cast<int>(record.dstId));
}

// A report with devices is merged into the list, not put in its place: with 1 and 2 stored, a
// report of 2 and 3 leaves 1, 2 and 3. Only an empty report takes away devices it does not name.
void tcDeviceHandlers::process_PeripheralInfo(int trellId, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcPeripheralList>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    if (record.devices.empty()) {
        // An empty report: the unit has no peripherals left.
        std::vector<uint8_t> gone;
        // The numbers are collected first because removing a device changes the list this loop
        // walks.
        for (const tcPeripheralInfo& device : square->State().peripherals)
            gone.push_back(device.deviceNumber);
        for (uint8_t deviceNumber : gone) {
            square->RemovePeripheral(deviceNumber);
            emit m_hub.sig_square_3rdParty_del(trellId, deviceNumber);
        }
        return;
    }
    for (const tcPeripheralInfo& device : record.devices) {
        // The old entry goes before the new one is appended, which keeps one entry per device
        // number. If a report names a number twice, the later entry stays.
        square->RemovePeripheral(device.deviceNumber);
        square->State().peripherals.push_back(device);
    }
    emit m_hub.sig_square_3rdParty_info(trellId);
}

// The signal goes out even if the proxy held no such device, unlike the AES67 delete, which stays
// silent then.
void tcDeviceHandlers::process_PeripheralDel(int trellId, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcPeripheralDel>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    square->RemovePeripheral(record.deviceNumber);
    emit m_hub.sig_square_3rdParty_del(trellId, record.deviceNumber);
}

// Chunks gather in the hub's pending list between an opening and a closing mark; the closing mark
// replaces the system's whole table with them. The pending list is emptied after each commit,
// so a later series that lost its opening chunk cannot bring back entries already committed.
void tcDeviceHandlers::process_AssocConnList(int, const uint8_t* payload, int length)
{
    auto record = Decoded<tcIddK7Gui::tcAssocConnList>(payload, length);
    auto& pending = m_hub.SystemState().pendingAssocConnections;
    if (record.firstChunk)
        pending.clear();
    // Moves the list nodes over without copying and leaves record.sets empty, which is why the
    // record is not const. Chunks of 20, 20 and 5 sets thus commit as one table of 45; a chunk
    // that carries both marks is cleared, filled and committed in this one call.
    pending.splice(pending.end(), record.sets);
    if (!record.lastChunk)
        return;
    m_hub.SystemState().salvos.SetAssocConnections(pending);
    pending.clear();
    emit m_hub.sig_update_assoc_connections();
}

void tcDeviceHandlers::process_ListenResponse(int trellId, const uint8_t* payload, int length)
{
    qDebug("tcSquareManager::process_ListenResponse()    squid = %d", trellId);
    const auto record = Decoded<tcIddK7Gui::tcListenResponse>(payload, length);
    emit m_hub.sig_square_listen_response(static_cast<int>(record.srcId),
                                          static_cast<int>(record.streamAddress),
                                          record.streamOffset);
}

void tcDeviceHandlers::process_AES67Del(int trellId, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcPeripheralDel>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    // A delete uses the same record layout as for peripherals. erase() returns how many entries it
    // removed, so 0 means the device was not known and no listener is told.
    if (square == nullptr || square->State().aes67Devices.erase(record.deviceNumber) == 0)
        return;
    emit m_hub.sig_square_AES67_del(trellId, record.deviceNumber);
}

void tcDeviceHandlers::process_AES67Info(int trellId, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcAES67Info>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    // Keyed by device number: a repeated report overwrites the entry, and no removal is needed
    // first.
    square->State().aes67Devices[record.deviceNumber] = record;
    emit m_hub.sig_square_AES67_info(trellId, record.deviceNumber);
}

// The text is passed on without being stored, so it is also delivered for a unit that has no
// proxy.
void tcDeviceHandlers::process_ConsoleString(int trellId, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcConsoleString>(payload, length);
    // The unit ends its text with a NUL; what follows one is not text.
    emit m_hub.sig_square_console_string(trellId, QString::fromUtf8(record.text.c_str()));
}

void tcDeviceHandlers::process_ClipPlayerStatus(int trellId, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcClipPlayerStatus>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    square->State().clipPlayerStatus = record;
    emit m_hub.sig_trell_player_status(trellId);
}

void tcDeviceHandlers::process_OrqConnInfo(int trellId, const uint8_t* payload, int length)
{
    auto record = Decoded<tcIddK7Gui::tcOrqConnList>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    // Takes the list over from the record, which must not be read for its connections after this
    // line.
    square->State().orqConnections = std::move(record.connections);
    emit m_hub.sig_square_orq_info(trellId);
}

void tcDeviceHandlers::process_AssocConnDel(int, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcAssocConnDel>(payload, length);
    // The trigger destination and source together pick what is deleted. This edits the committed
    // table, not the pending list: a list still being gathered replaces the table at its closing
    // chunk, this change included.
    m_hub.SystemState().salvos.DelAssocConnections(record.triggerDstId, record.triggerSrcId);
    emit m_hub.sig_update_assoc_connections();
}

void tcDeviceHandlers::process_AssocConnAdd(int, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcAssocConnAdd>(payload, length);
    m_hub.SystemState().salvos.AddAssocConnections(record.set);
    emit m_hub.sig_update_assoc_connections();
}

// The surfaces are logged whether or not the unit still has a proxy.
void tcDeviceHandlers::process_ConnectedSurfaces(int trellId, const uint8_t* payload, int length)
{
    Log(trellId, QStringLiteral("Received: ConnectedSurfaces"));
    const auto record = Decoded<tcIddK7Gui::tcSurfaceList>(payload, length);
    if (tcSquare* square = m_hub.GetSquare(trellId)) {
        // Copied, not moved: the loop below still reads the surfaces from the record for the log.
        square->State().surfaces = record.surfaces;
        emit m_hub.sig_square_surface_connections(trellId);
    }
    for (const tcSurfaceInfo& surface : record.surfaces)
        Log(trellId, SurfaceLogLine(surface));
}

void tcDeviceHandlers::process_RQXInfo(int trellId, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcRQXInfo>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    // One entry per location, so a new report for a location replaces the card stored there.
    square->State().cards[record.location] = record;
    emit m_hub.sig_square_RQX_info(trellId, record.location);
}

// An empty location stands for every card of the unit.
void tcDeviceHandlers::process_RQXDelete(int trellId, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcRQXDelete>(payload, length);
    // Logged before the proxy is looked up, so a delete for a unit without one still leaves a
    // trace.
    Log(trellId,
        QStringLiteral("Received: %1 location=%2")
            .arg(MessageName(kMsgRqxDelete).toQString(), QString::fromStdString(record.location)));
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    auto& cards = square->State().cards;
    if (record.location.empty())
        cards.clear();
    else
        cards.erase(record.location);
    // Sent even if no card was stored at the location. An empty location is passed on as it is,
    // and a listener has to read it as all cards of the unit.
    emit m_hub.sig_square_RQX_del(trellId, record.location);
}

void tcDeviceHandlers::process_StreamTransformInfo(int trellId, const uint8_t* payload, int length)
{
    const auto record = Decoded<tcIddK7Gui::tcStreamTransformInfo>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    square->State().streamTransform = record;
    emit m_hub.sig_square_translator_info(trellId);
}

void tcDeviceHandlers::process_DefAes67Visible(int, const uint8_t* payload, int length)
{
    m_hub.SystemState().defaultAes67Visible =
        Decoded<tcIddK7Gui::tcDefAES67Visible>(payload, length);
    if (m_hub.SystemPageShown(tcHubView::kSystemInfoPage))
        emit m_hub.sig_update_def_aes67_visible();
}

void tcDeviceHandlers::process_SrcAes67Visible(int trellId, const uint8_t* payload, int length)
{
    // The collector, the database direction and the refresh signal must all belong to the same
    // side; a mix would store source entries as destinations or refresh the wrong view.
    HandleAes67Visible(trellId, payload, length, &tcSquare::CollectSrcAes67Visible, kDbDirSource,
                       &tcSquareManager::sig_update_src_aes67_visible);
}

void tcDeviceHandlers::process_DstAes67Visible(int trellId, const uint8_t* payload, int length)
{
    HandleAes67Visible(trellId, payload, length, &tcSquare::CollectDstAes67Visible,
                       kDbDirDestination, &tcSquareManager::sig_update_dst_aes67_visible);
}

void tcDeviceHandlers::HandleAes67Visible(int trellId, const uint8_t* payload, int length,
                                          tcCollect collect, uint32_t direction, tcRefresh refresh)
{
    const auto record = Decoded<tcIddK7Gui::tcAES67Visible>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    tcSqAes67List finished;
    // The collector gathers the chunks in the proxy and returns true once a list is closed, with
    // the whole list in `finished`. Until then the database stays untouched.
    if ((square->*collect)(record.firstChunk, record.lastChunk, record.replaceAll, record.entries,
                           finished))
        StoreAes67Visible(trellId, direction, finished);
    // Runs for each chunk, not just the closing one: a list in three chunks refreshes an open page
    // three times, with the new values in the database only at the third.
    if (m_hub.SystemPageShown(tcHubView::kAes67VisibilityPage))
        emit(m_hub.*refresh)();
}

void tcDeviceHandlers::StoreAes67Visible(int trellId, uint32_t direction, const tcSqAes67List& list)
{
    tcDbController& db = m_hub.Database();
    // Clearing has to come before the updates, or it would wipe the entries just written. With
    // replaceAll, signals the list leaves out lose their stored value, and an empty list clears
    // this direction of the unit; without it, only the listed signals change.
    if (list.replaceAll)
        db.ClearAes67Visible(direction, static_cast<uint32_t>(trellId));
    for (const tcIddK7Gui::tcAES67VisEntry& entry : list.entries)
        db.UpdateAes67Visible(direction, entry.signalId, entry.visible);
}

void tcDeviceHandlers::Log(int trellId, const QString& text)
{
    emit m_hub.sig_write_to_log(kCommLogLevel, trellId, text);
}
