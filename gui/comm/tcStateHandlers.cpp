/*
 * Turns the status messages of the units into stored state and change signals. The constructor
 * registers one member function per message id with the hub, which later calls it with the
 * sender's id and the message body. A handler decodes the body into a record, writes the values to
 * the sender's proxy or to the hub's system state, and in most cases then raises a hub signal.
 * State is written before the signal that asks a page to reload, because a directly connected
 * receiver reads it while the signal is being delivered.
 */
#include "gui/comm/tcStateHandlers.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "common/core/TextHelpers.h"
#include "gui/comm/CommLogLevel.h"
#include "gui/comm/HandlerTable.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"

#include <algorithm>
#include <utility>

namespace {

// Used where an address becomes text: in the log lines and for the SNMP manager. The backup and
// upstream addresses stay numbers in the proxy.
QString Dotted(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

// The common start of the log lines; the callers append the decoded fields to it.
QString ReceivedText(uint16_t msgId)
{
    return QStringLiteral("Received: %1").arg(MessageName(msgId).toQString());
}

} // namespace

// The hub holds this object as a member declared after its handler map, so the map already exists
// when the rows are installed from here. Moving that member above the map would break this.
tcStateHandlers::tcStateHandlers(tcSquareManager& hub) : m_hub(hub)
{
    // A message id without a row here does not reach this class, so a new handler needs its row as
    // well as its declaration.
    InstallHandlers<tcStateHandlers>(
        hub, *this,
        {
            {kMsgVersion, &tcStateHandlers::process_Version},
            {kMsgNetInfo, &tcStateHandlers::process_NetInfo},
            {kMsgClockInfo, &tcStateHandlers::process_ClockInfo},
            {kMsgTimestamp, &tcStateHandlers::process_TimeStamp},
            {kMsgFrontPanelPassword, &tcStateHandlers::process_FpPasscode},
            {kMsgSnmpInfo, &tcStateHandlers::process_SnmpInfo},
            {kMsgDisplaySetting, &tcStateHandlers::process_DispSettings},
            {kMsgRouteMasterInfo, &tcStateHandlers::process_RouteMasterInfo},
            {kMsgCpuActive, &tcStateHandlers::process_CpuActive},
            {kMsgCpuSpare, &tcStateHandlers::process_CpuSpare},
            {kMsgClockMasterStatus, &tcStateHandlers::process_ClockMasterStatus},
            {kMsgProxyServerInfo, &tcStateHandlers::process_ProxyServerInfo},
            {kMsgProxyClientInfo, &tcStateHandlers::process_ProxyClientInfo},
            {kMsgUpdatePaths, &tcStateHandlers::process_UpdatePaths},
            {kMsgAlarmStatus, &tcStateHandlers::process_AlarmStatus},
            {kMsgReceiverBuffering, &tcStateHandlers::process_RxBuffering},
        });
}

// Raises no signal: an open page is not told of new versions by this handler.
void tcStateHandlers::process_Version(int trellId, const uint8_t* payload, int length)
{
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    const auto version = Decoded<tcIddK7Gui::tcVersion>(payload, length);
    tcSquareState& state = square->State();
    state.swVersionText = version.swVersion;
    state.hwVersionText = version.hwVersion;
    state.ioBoardRev = version.element226;
    state.ioPcbId = version.element227;
    state.dspCount = version.element58;
}

// The name is handled apart from the other settings, and before they are stored.
void tcStateHandlers::process_NetInfo(int trellId, const uint8_t* payload, int length)
{
    auto net = Decoded<tcIddK7Gui::tcNetInfo>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    // The proxy keeps its name: the main window renames the unit when it hears of the change.
    const QString name = QString::fromStdString(net.name);
    // Compared with the proxy's present name, not with the last report. Until the rename has taken
    // place, a repeated report raises the signal again. A directly connected receiver still finds
    // the old network settings in the proxy at this point.
    if (square->GetName() != name)
        emit m_hub.sig_square_name_change(trellId, name);
    // The record is moved from here, so nothing below may read it; the name was copied out above.
    square->StoreNetInfo(std::move(net));
    UpdateTrellInfoPage(&tcSquareManager::sig_square_update_net_info);
}

// The record is stored whether or not the page is up, so a page opened later finds the latest
// values although it missed the signal.
void tcStateHandlers::process_ClockInfo(int, const uint8_t* payload, int length)
{
    m_hub.SystemState().clockInfo = Decoded<tcIddK7Gui::tcClockInfo>(payload, length);
    UpdateSystemInfoPage(&tcSquareManager::sig_square_update_clock_info);
}

void tcStateHandlers::process_TimeStamp(int, const uint8_t* payload, int length)
{
    m_hub.SystemState().timeStamp = Decoded<tcIddK7Gui::tcTimeStamp>(payload, length);
    UpdateSystemInfoPage(&tcSquareManager::sig_square_update_time_stamp);
}

void tcStateHandlers::process_FpPasscode(int, const uint8_t* payload, int length)
{
    m_hub.SystemState().frontPanelPasscode = Decoded<tcIddK7Gui::tcFpPasscode>(payload, length);
    UpdateSystemInfoPage(&tcSquareManager::sig_square_update_fp_passcode);
}

// The decoded record itself is not kept: its address is stored as text and its community as a
// QString, ready for display.
void tcStateHandlers::process_SnmpInfo(int, const uint8_t* payload, int length)
{
    const auto snmp = Decoded<tcIddK7Gui::tcSnmpInfo>(payload, length);
    tcSystemState& system = m_hub.SystemState();
    system.snmpManagerAddress = Dotted(snmp.managerAddress);
    system.snmpCommunity = QString::fromStdString(snmp.community);
    UpdateSystemInfoPage(&tcSquareManager::sig_square_update_snmp_info);
}

void tcStateHandlers::process_DispSettings(int, const uint8_t* payload, int length)
{
    m_hub.SystemState().displaySettings = Decoded<tcIddK7Gui::tcDispSettings>(payload, length);
    UpdateSystemInfoPage(&tcSquareManager::sig_square_update_disp_settings);
}

void tcStateHandlers::process_RouteMasterInfo(int trellId, const uint8_t* payload, int length)
{
    const auto info = Decoded<tcIddK7Gui::tcRouteMasterInfo>(payload, length);
    Log(trellId,
        ReceivedText(kMsgRouteMasterInfo) + QStringLiteral(" - Range Start: %1  Blocks Allowed: %2")
                                                .arg(Dotted(info.rangeStart))
                                                .arg(info.blocksAllowed));
    tcSystemState& system = m_hub.SystemState();
    system.routeMasterInfo = info;
    // From now on AcceptsStreamAddress tests against the reported range instead of accepting any
    // multicast address. A range of two blocks covers 32 addresses; one of zero blocks leaves no
    // address acceptable. The range and this flag must both be set before the signal, since its
    // receivers may test addresses at once.
    system.routeMasterInfoReceived = true;
    // Not gated: the readers of the range are not tied to one page.
    emit m_hub.sig_square_update_route_info();
}

void tcStateHandlers::process_CpuActive(int trellId, const uint8_t* payload, int length)
{
    const auto cpu = Decoded<tcIddK7Gui::tcCpuActive>(payload, length);
    // Logged before the look-up, so that the report of a unit without a proxy is seen too.
    Log(trellId, ReceivedText(kMsgCpuActive) +
                     QStringLiteral(" cpuActive=%1").arg(static_cast<int>(cpu.cpuActive)) +
                     QStringLiteral(" backupIP= %1").arg(Dotted(cpu.backupAddress)));
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    square->State().cpuRole = cpu.cpuActive;
    square->State().backupCpuAddress = cpu.backupAddress;
    // Raised whatever page is shown, and it names the unit. The network signal after it carries no
    // id and depends on the Trell Info page being up.
    emit m_hub.sig_square_update_cpu(trellId);
    UpdateTrellInfoPage(&tcSquareManager::sig_square_update_net_info);
}

// Changes just the readiness of the spare processor. Its address and the unit's role come from
// process_CpuActive, so the two messages may arrive in either order without undoing each other.
void tcStateHandlers::process_CpuSpare(int trellId, const uint8_t* payload, int length)
{
    const auto cpu = Decoded<tcIddK7Gui::tcCpuSpare>(payload, length);
    Log(trellId,
        ReceivedText(kMsgCpuSpare) + QStringLiteral(" cpuSpare=%1").arg(cpu.cpuSpare ? 1 : 0));
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    // Stored as a number, 1 or 0, and logged in the same form.
    square->State().backupCpuReady = cpu.cpuSpare ? 1 : 0;
    emit m_hub.sig_square_update_cpu(trellId);
    UpdateTrellInfoPage(&tcSquareManager::sig_square_update_net_info);
}

// Shares its signal with process_ClockInfo: a receiver cannot tell which of the two records
// changed and has to read both.
void tcStateHandlers::process_ClockMasterStatus(int, const uint8_t* payload, int length)
{
    m_hub.SystemState().clockMasterStatus =
        Decoded<tcIddK7Gui::tcClockMasterStatus>(payload, length);
    UpdateSystemInfoPage(&tcSquareManager::sig_square_update_clock_info);
}

// The unit as proxy server. The address list is replaced, not merged, so a client absent from the
// new report disappears. No signal is raised.
void tcStateHandlers::process_ProxyServerInfo(int trellId, const uint8_t* payload, int length)
{
    auto server = Decoded<tcIddK7Gui::tcProxyServerInfo>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    square->State().proxyServerPort = server.port;
    square->State().proxyClientAddresses = std::move(server.clientAddresses);
}

// The unit as proxy client, with the server it uses upstream. All four values are overwritten even
// when the report says it is not connected. No signal is raised here either.
void tcStateHandlers::process_ProxyClientInfo(int trellId, const uint8_t* payload, int length)
{
    const auto client = Decoded<tcIddK7Gui::tcProxyClientInfo>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    tcSquareState& state = square->State();
    state.proxyClientConnected = client.connected;
    state.upstreamAddress = client.serverAddress;
    state.upstreamTrellId = client.unitId;
    state.upstreamPort = client.port;
}

void tcStateHandlers::process_UpdatePaths(int trellId, const uint8_t* payload, int length)
{
    const auto paths = Decoded<tcIddK7Gui::tcUpdatePaths>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    // The paths keep the order of the message. Swapping two of them would compile and give a
    // reader the wrong path without any error.
    square->State().updatePaths = {
        QString::fromStdString(paths.element341), QString::fromStdString(paths.element342),
        QString::fromStdString(paths.element343), QString::fromStdString(paths.element344)};
}

void tcStateHandlers::process_AlarmStatus(int trellId, const uint8_t* payload, int length)
{
    const auto alarms = Decoded<tcIddK7Gui::tcAlarmStatus>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    // The whole set is replaced, so an alarm that the new report no longer carries is cleared
    // without a step of its own.
    square->State().alarmFlags = alarms;
    UpdateTrellInfoPage(&tcSquareManager::sig_square_update_alarm_status);
}

// Has no signal of its own: the Trell Info page shows the buffering beside the network settings
// and reloads both on the same signal.
void tcStateHandlers::process_RxBuffering(int trellId, const uint8_t* payload, int length)
{
    const auto buffering = Decoded<tcIddK7Gui::tcRxBuffering>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    square->State().rxBuffering = buffering.buffering;
    UpdateTrellInfoPage(&tcSquareManager::sig_square_update_net_info);
}

// Takes a pointer to one of the hub's signals, so that the page test stands in one place; a signal
// with parameters does not fit the type. Nothing is saved up for a hidden page: the signal is
// dropped, and the page must load the stored state when it is shown. Without a main window the
// test is false and no signal goes out.
void tcStateHandlers::UpdateSystemInfoPage(void (tcSquareManager::*signal)())
{
    if (m_hub.SystemPageShown(tcHubView::kSystemInfoPage))
        emit(m_hub.*signal)();
}

// Callers write the proxy first and call this last. The signal has no unit id, so a report from
// unit 5 also reloads a page that shows unit 3.
void tcStateHandlers::UpdateTrellInfoPage(void (tcSquareManager::*signal)())
{
    // Whichever unit the page shows: it reloads from the proxy it shows.
    if (m_hub.SquarePageShown(tcHubView::kTrellInfoPage))
        emit(m_hub.*signal)();
}

// Depends on neither a shown page nor a proxy, so it can be called before the look-up.
void tcStateHandlers::Log(int trellId, const QString& text)
{
    emit m_hub.sig_write_to_log(kCommLogLevel, trellId, text);
}
