/*
 * Turns the requests of the pages into messages for a unit. A slot checks its arguments, fills a
 * record and passes it through SendRecord or SendList, or encodes it itself, to Send, which hands
 * the bodies to the hub. The target is the route master, a unit named by the caller or by a signal
 * id, or the current unit. What cannot be sent ends in Refuse, which logs the reason and emits
 * sig_send_refused. Several slots also write the new value into the hub's cached unit state,
 * mostly before sending, so message and cache must be built from the same narrowed values.
 */
#include "gui/comm/tcCommandSenders.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/SignalListMessages.h"
#include "common/core/TextHelpers.h"
#include "common/core/TlvSeries.h"
#include "common/core/tcFrameHeader.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/CommLogLevel.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"

#include <QDebug>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

using tBytes = std::vector<uint8_t>;
namespace K7 = tcIddK7Gui;

// The two values a direction may take. TakeStoredGain passes them to the database as they are, so
// they cannot be renumbered here alone.
constexpr int kSource = 1;
constexpr int kDestination = 0;
// Refusals that come before any message was chosen, such as an invalid direction.
constexpr uint16_t kNoMsg = 0;

// A one-signal list with both markers; false when the signal does not fit one body.
template <class tList, class tSignal>
bool EncodeSignal(const tSignal& signal, tBytes& body)
{
    tList list;
    list.list.emplace_back(std::make_unique<tSignal>(signal));
    list.firstChunk = true;
    const size_t remaining = tList::Encode(list, body);
    // The body is read back as a second test: nothing may remain unsent, and exactly one signal
    // must come out again. A body that decodes to an empty list is thus reported as a failure
    // instead of being sent.
    tList check;
    static_cast<void>(tList::Decode(check, body.data(), body.size()));
    return remaining == 0 && check.list.size() == 1;
}

// Since firmware 1.1.4 a unit keeps the gains of its signals by circuit: a signal sent again takes
// the gain the unit reported for the signal stored on its first audio circuit. A signal without
// audio circuits has none to take.
void TakeStoredGain(tcDbController& db, const tcSquare& square, int direction, tcSignal& signal)
{
    if (!square.TrellInfo().IsSwAtLeast_1_1_4() || signal.ChannelCount() == 0)
        return;
    const tcSigChannel& channel = signal.channels[0];
    // The lookup goes by unit, direction, card and circuit, not by the signal's id. The stored
    // signal may have another id than the one being sent, which is why the levels are then
    // searched with stored.id.
    tcSigDbRec stored;
    if (!db.GetDBSignalItemByCircuit(static_cast<uint32_t>(direction),
                                     static_cast<uint32_t>(square.TrellId()), channel.card,
                                     channel.circuit, stored))
        return;
    const auto& levels = direction == kSource ? square.InputLevels() : square.OutputLevels();
    const auto level = levels.find(stored.id);
    if (level == levels.end())
        return;
    // Reached only when both lookups succeeded; in every other case the signal keeps the gain and
    // balance its caller gave it.
    signal.gainLevel = level->level;
    signal.balance = level->balance;
}

// What a failed address parse gives.
constexpr uint32_t kNoAddress = 0xFFFFFFFF;

QString Dotted(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

} // namespace

tcCommandSenders::tcCommandSenders(tcSquareManager& hub) : m_hub(hub) {}

// ---- plumbing --------------------------------------------------------------------------------

bool tcCommandSenders::Refuse(int trellId, uint16_t msgId, const QString& reason)
{
    qCWarning(lcComm).noquote() << reason;
    emit sig_send_refused(trellId, msgId, reason);
    // The constant false lets functions that return bool refuse and leave in one statement, as
    // Send and RequireIndex do.
    return false;
}

// Last step of every message to a unit. True means that the bodies were handed to the hub, not
// that the unit has taken them; an empty set of bodies sends nothing and also gives true.
bool tcCommandSenders::Send(int trellId, uint16_t msgId, const std::vector<tBytes>& bodies)
{
    // The hub addresses units by 16 bits; a wider id would reach another unit.
    if (trellId < 0 || trellId > UINT16_MAX)
        return Refuse(trellId, msgId, QStringLiteral("No unit %1").arg(trellId));
    // All sizes are checked before the first body goes out. Checking inside the sending loop could
    // leave a unit with the first part of a series whose later part is then refused.
    for (const tBytes& body : bodies) {
        if (body.size() > kFrameMaxPayload)
            return Refuse(trellId, msgId,
                          QStringLiteral("%1: a body of %2 bytes does not fit one frame")
                              .arg(MessageName(msgId).toQString())
                              .arg(body.size()));
    }
    for (const tBytes& body : bodies)
        m_hub.SendMsg(static_cast<uint16_t>(trellId), body, msgId, tcFrameHeader::TagFor(msgId));
    return true;
}

// Encodes a record into a single body. What Encode returns is not looked at here, so slots that
// must know about content left out, such as SendConsoleString and slot_send_visibility, encode for
// themselves and call Send.
template <class tRecord>
bool tcCommandSenders::SendRecord(int trellId, uint16_t msgId, const tRecord& record)
{
    tBytes body;
    record.Encode(body);
    return Send(trellId, msgId, {body});
}

// Sends a record whose list may be spread over several bodies; the member pointer tells
// EncodeSeries which list to split. It is all or nothing: a list that cannot be carried whole, or
// that needs more than maxBodies bodies, is refused before anything is sent.
template <class tRecord, class tList>
bool tcCommandSenders::SendList(int trellId, uint16_t msgId, const tRecord& record,
                                tList tRecord::*list, size_t maxBodies)
{
    const size_t total = (record.*list).size();
    std::vector<tBytes> bodies;
    const size_t carried = EncodeSeries(record, list, bodies);
    const QString name = MessageName(msgId).toQString();
    // With 12 entries of which 10 could be encoded, the refusal reads "2 of 12 entries cannot be
    // sent" and the unit gets none of them.
    if (carried != total)
        return Refuse(trellId, msgId,
                      QStringLiteral("%1: %2 of %3 entries cannot be sent")
                          .arg(name)
                          .arg(total - carried)
                          .arg(total));
    // A slot passes a limit of 1 when its list has to arrive in a single message, as
    // slot_send_surf_btn_config does.
    if (bodies.size() > maxBodies)
        return Refuse(trellId, msgId,
                      QStringLiteral("%1: %2 entries do not fit one message").arg(name).arg(total));
    return Send(trellId, msgId, bodies);
}

// Finds the unit or refuses. A null result has already been reported, so callers just return and
// must not refuse a second time.
tcSquare* tcCommandSenders::RequireSquare(int trellId, uint16_t msgId)
{
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        Refuse(trellId, msgId,
               QStringLiteral("%1: no unit %2").arg(MessageName(msgId).toQString()).arg(trellId));
    return square;
}

// The unit is looked up first because the valid mixer numbers depend on it: the bound is the size
// of its own engine table. Either failure has been reported when null comes back.
tcSquare* tcCommandSenders::RequireMixer(uint16_t msgId, int mixer)
{
    tcSquare* square = RequireSquare(Current(), msgId);
    if (square == nullptr ||
        !RequireIndex(msgId, "mixer", mixer, square->State().mixerEngines.size()))
        return nullptr;
    return square;
}

// The pointer leads into the unit's cached state, so what a slot writes through it is what the
// pages read afterwards. It is meant for use within the slot, not for keeping.
tcSqMixerEngine* tcCommandSenders::RequireEngine(uint16_t msgId, int mixer)
{
    tcSquare* square = RequireMixer(msgId, mixer);
    return square != nullptr ? &square->State().mixerEngines[static_cast<size_t>(mixer)] : nullptr;
}

// Accepts 0 to count - 1: with a count of 8, 7 passes while 8 and -1 are refused. The refusal is
// charged to the current unit, so this check suits only slots that address that unit.
bool tcCommandSenders::RequireIndex(uint16_t msgId, const char* what, int value, size_t count)
{
    if (value >= 0 && static_cast<size_t>(value) < count)
        return true;
    return Refuse(Current(), msgId,
                  QStringLiteral("%1: %2 %3 out of range")
                      .arg(MessageName(msgId).toQString(), QLatin1String(what))
                      .arg(value));
}

// Takes an untyped pointer so that one check serves every record type and the entry vector as
// well. It tests for null only; the contents are the slot's business.
bool tcCommandSenders::RequireRecord(int trellId, uint16_t msgId, const void* record)
{
    return record != nullptr ||
           Refuse(trellId, msgId,
                  QStringLiteral("%1: no record given").arg(MessageName(msgId).toQString()));
}

// Asked of the hub at each use and not kept, so a change of route master holds from the next
// message on.
int tcCommandSenders::RouteMaster() const
{
    return m_hub.RouteMasterId();
}

int tcCommandSenders::Current() const
{
    return m_hub.CurrentSquareId();
}

void tcCommandSenders::Log(int trellId, const QString& text)
{
    emit m_hub.sig_write_to_log(kCommLogLevel, trellId, text);
}

// ---- signals ---------------------------------------------------------------------------------

void tcCommandSenders::slot_send_tcp_signal(const tcSignal* signal, int direction)
{
    // Without a record there is no id to take a unit from, so the refusal carries -1 as the unit.
    if (!RequireRecord(-1, kNoMsg, signal))
        return;
    // The id itself names the unit that owns the signal, so the caller passes no unit and the
    // message cannot go to a different one than the id says.
    const int trellId = static_cast<int>(SigIdUnit(signal->id));
    const uint16_t msgId = direction == kSource ? kMsgSrcSignalList : kMsgDstSignalList;
    tcSquare* square = RequireSquare(trellId, msgId);
    if (square == nullptr)
        return;
    // An invalid direction has been given the destination message id above, so the refusal names
    // kNoMsg instead of a message nobody asked for.
    if (direction != kSource && direction != kDestination) {
        Refuse(trellId, kNoMsg,
               QStringLiteral("tcSquareManager::slot_tcp_send_signal Invalid Signal dir"));
        return;
    }
    tBytes body;
    bool encoded = false;
    // The list records hold sources or destinations only; a record of the other kind is the
    // caller's mistake and is not sent as if it were one.
    if (const auto* source = dynamic_cast<const tcSrcSignal*>(signal);
        source != nullptr && direction == kSource) {
        // Works on a copy because the stored gain may replace the one in the record, and the
        // caller's record is to stay as it was. The copy also has the exact type that the list
        // encoder needs.
        tcSrcSignal copy = *source;
        TakeStoredGain(m_hub.Database(), *square, direction, copy);
        encoded = EncodeSignal<tlSrcPList>(copy, body);
    } else if (const auto* destination = dynamic_cast<const tcDstSignal*>(signal);
               destination != nullptr && direction == kDestination) {
        tcDstSignal copy = *destination;
        TakeStoredGain(m_hub.Database(), *square, direction, copy);
        encoded = EncodeSignal<tlDstPList>(copy, body);
    } else {
        Refuse(trellId, msgId,
               QStringLiteral("%1: the record is not a %2 signal")
                   .arg(MessageName(msgId).toQString(), direction == kSource
                                                            ? QStringLiteral("source")
                                                            : QStringLiteral("destination")));
        return;
    }
    // Reached with the right kind of record that still did not survive encoding. The id is printed
    // in hexadecimal.
    if (!encoded) {
        Refuse(trellId, msgId,
               QStringLiteral("%1: signal %2 does not fit one message")
                   .arg(MessageName(msgId).toQString(), QString::number(signal->id, 16)));
        return;
    }
    Send(trellId, msgId, {body});
}

void tcCommandSenders::slot_send_tcp_delete_signal(int sigId, int direction)
{
    // The slot takes an int, so an id above 0x7FFFFFFF arrives negative. The cast brings back the
    // same 32 bits before the unit is read from them.
    const auto id = static_cast<uint32_t>(sigId);
    // No unit is looked up here, unlike when a signal is sent, so a deletion also goes out for a
    // unit the hub does not list. Send still checks that the number is in range.
    const int trellId = static_cast<int>(SigIdUnit(id));
    if (direction == kSource) {
        K7::tcSrcDelete record;
        record.srcId = id;
        SendRecord(trellId, kMsgSrcDelete, record);
    } else if (direction == kDestination) {
        K7::tcDstDelete record;
        record.dstId = id;
        SendRecord(trellId, kMsgDstDelete, record);
    } else {
        Refuse(trellId, kNoMsg,
               QStringLiteral("tcSquareManager::slot_tcp_send_signal Invalid Signal dir"));
    }
}

// ---- system-wide settings, to the route master ------------------------------------------------

void tcCommandSenders::slot_send_lio_function_change(int code)
{
    // The caller gives only the code; name, unconnected state and shared flag are read from the
    // hub's catalogue. A change must therefore be in the catalogue before this slot is called, or
    // the old values go out.
    const tcLioFuncCatalog& catalogue = m_hub.SystemState().lioFunctions;
    // The range is tested before narrowing to 16 bits. Otherwise code 65536 would become 0 and
    // pick the entry of another function.
    const tcLioFuncEntry* function =
        code >= 0 && code <= UINT16_MAX ? catalogue.Lookup(static_cast<uint16_t>(code)) : nullptr;
    if (function == nullptr) {
        Refuse(RouteMaster(), kMsgLioData,
               QStringLiteral("Lio Data: no LIO function %1").arg(code));
        return;
    }
    // No opening marker: the unit changes this one function and keeps the others.
    K7::tcLioData record;
    record.entries.push_back({static_cast<uint16_t>(code), function->name,
                              static_cast<uint8_t>(function->unconnectedState), function->shared});
    SendList(RouteMaster(), kMsgLioData, record, &K7::tcLioData::entries);
}

void tcCommandSenders::slot_send_salvo_data(int number)
{
    const tcSalvoTable& table = m_hub.SystemState().salvos;
    // Guarded like the function code above: 65537 is refused here instead of being cut to salvo 1.
    // The content comes from the hub's table, so an edited salvo has to be stored there first.
    const tcSalvo* salvo = number >= 0 && number <= UINT16_MAX
                               ? table.GetSalvo(static_cast<uint16_t>(number))
                               : nullptr;
    if (salvo == nullptr) {
        Refuse(RouteMaster(), kMsgSalvoData, QStringLiteral("Yikes!!!! A NULL salvo"));
        return;
    }
    // As for the LIO functions: this salvo only, no opening marker. A salvo the units refuse
    // (too many connections) is refused here rather than sent as a body without it.
    K7::tcSalvoData record;
    record.salvos.push_back(*salvo);
    SendList(RouteMaster(), kMsgSalvoData, record, &K7::tcSalvoData::salvos);
}

void tcCommandSenders::slot_send_clock_master_info(const K7::tcClockInfo* record)
{
    // The check must come first, since the record is dereferenced for the call. On null it has
    // already reported the refusal, so nothing more is done. The other slots that take a record by
    // pointer follow the same pattern.
    if (RequireRecord(RouteMaster(), kMsgClockInfo, record))
        SendRecord(RouteMaster(), kMsgClockInfo, *record);
}

void tcCommandSenders::slot_send_fp_passcode(int first, int second)
{
    // Each part travels as one byte, so callers must keep both within 0 to 255.
    K7::tcFpPasscode record;
    record.element131 = static_cast<uint8_t>(first);
    record.element132 = static_cast<uint8_t>(second);
    SendRecord(RouteMaster(), kMsgFrontPanelPassword, record);
}

void tcCommandSenders::slot_send_time_stamp(const K7::tcTimeStamp* record)
{
    if (!RequireRecord(RouteMaster(), kMsgTimestamp, record))
        return;
    // Copied because the text may have to be filled in and the caller's record is const. An empty
    // text goes out as "N/A", so the element is never sent empty.
    K7::tcTimeStamp copy = *record;
    if (copy.element222.empty())
        copy.element222 = "N/A";
    SendRecord(RouteMaster(), kMsgTimestamp, copy);
}

void tcCommandSenders::slot_send_snmp_info(const K7::tcSnmpInfo* record)
{
    if (RequireRecord(RouteMaster(), kMsgSnmpInfo, record))
        SendRecord(RouteMaster(), kMsgSnmpInfo, *record);
}

void tcCommandSenders::slot_send_trell_disp_sett(const K7::tcDispSettings* record)
{
    if (RequireRecord(RouteMaster(), kMsgDisplaySetting, record))
        SendRecord(RouteMaster(), kMsgDisplaySetting, *record);
}

void tcCommandSenders::slot_send_del_associated_connects(uint32_t triggerDstId,
                                                         uint32_t triggerSrcId)
{
    // A removal names the set by its two trigger ids alone, whereas the slot that adds one sends
    // the whole set.
    K7::tcAssocConnDel record;
    record.triggerDstId = triggerDstId;
    record.triggerSrcId = triggerSrcId;
    SendRecord(RouteMaster(), kMsgAssocConnectsDel, record);
}

void tcCommandSenders::slot_send_add_associated_connects(
    const tcAssociatedConnections& assocConnects)
{
    K7::tcAssocConnAdd record;
    record.set = assocConnects;
    SendRecord(RouteMaster(), kMsgAssocConnectsAdd, record);
}

void tcCommandSenders::slot_send_route_master_set_info(const K7::tcRouteMasterSetInfo* record)
{
    if (!RequireRecord(RouteMaster(), kMsgRouteMasterSetInfo, record))
        return;
    // Logged before sending, so the line appears also when Send then refuses the message. The
    // range start is written as dotted text.
    Log(RouteMaster(), QStringLiteral("%1 Range Start: %2  Blocks Allowed: %3")
                           .arg(MessageName(kMsgRouteMasterSetInfo).toQString(),
                                QString::fromStdString(Ipv4ToStr(record->rangeStart)))
                           .arg(record->blocksAllowed));
    SendRecord(RouteMaster(), kMsgRouteMasterSetInfo, *record);
}

void tcCommandSenders::slot_send_remove_square(int trellId)
{
    // The message goes to the route master, and the unit to be removed is only named in its body.
    // The id is cut to 16 bits there, so Send's range check, which looks at the addressee, does
    // not cover it.
    K7::tcTrellRemove record;
    record.unitId = static_cast<uint16_t>(trellId);
    SendRecord(RouteMaster(), kMsgTrellRemove, record);
}

void tcCommandSenders::slot_send_def_aes67_visible(const K7::tcDefAES67Visible* record)
{
    if (RequireRecord(RouteMaster(), kMsgDefaultAes67VisibleSettings, record))
        SendRecord(RouteMaster(), kMsgDefaultAes67VisibleSettings, *record);
}

void tcCommandSenders::slot_send_aes67_visible(const std::vector<K7::tcAES67VisEntry>* entries,
                                               int direction)
{
    const uint16_t msgId =
        direction == kSource ? kMsgSrcSignalsAes67Visible : kMsgDstSignalsAes67Visible;
    if (!RequireRecord(-1, msgId, entries))
        return;
    // The first entry's signal id decides the unit for the whole list, so a caller must not mix
    // signals of different units in one call.
    const int trellId =
        entries->empty() ? 0 : static_cast<int>(SigIdUnit(entries->front().signalId));
    K7::tcAES67Visible record;
    record.entries = *entries;
    // Marks the list as a change to the entries it names, not as a full replacement; the opening
    // marker is set on the copy for the series.
    record.replaceAll = false;
    record.firstChunk = true;
    SendList(trellId, msgId, record, &K7::tcAES67Visible::entries);
}

// ---- one unit ----------------------------------------------------------------------------------

void tcCommandSenders::slot_send_tcp_net_info(int trellId, const K7::tcNetInfo& record)
{
    tcSquare* square = RequireSquare(trellId, kMsgNetInfo);
    if (square == nullptr)
        return;
    K7::tcNetInfo message = record;
    // The name is taken from the unit's cached state whatever the caller's record holds, so this
    // slot cannot be used to rename a unit.
    message.name = square->GetName().toStdString();
    // The three addresses are converted in place before the checks, so the checks, the stored copy
    // and the message all see the same values.
    for (uint32_t* address : {&message.ipAddress, &message.subnetMask, &message.gateway})
        *address = NetInfoHostAddress(*address);
    // Either would cut the unit off the network.
    if (message.subnetMask == 0 || message.ipAddress == kNoAddress ||
        message.subnetMask == kNoAddress || message.gateway == kNoAddress) {
        Refuse(trellId, kMsgNetInfo,
               QStringLiteral("Net Info: address %1, mask %2 or gateway %3 is no address")
                   .arg(Dotted(message.ipAddress), Dotted(message.subnetMask),
                        Dotted(message.gateway)));
        return;
    }
    square->StoreNetInfo(message);
    SendRecord(trellId, kMsgNetInfo, message);
}

void tcCommandSenders::slot_send_translation_info(int trellId, bool on)
{
    tcSquare* square = RequireSquare(trellId, kMsgStreamTransformInfo);
    if (square == nullptr)
        return;
    // Stored before sending, so the page shows the new number at once.
    K7::tcStreamTransformInfo& pair = square->State().streamTransform;
    // It is all or none: with 8 translators available, on stores 8 and off stores 0. The reference
    // leads into the unit's state, and that same pair is sent below, including the number
    // available.
    pair.translatorsInUse = on ? pair.translatorsAvailable : 0;
    Log(trellId, QStringLiteral("Sending %1 %2 Translators=%3")
                     .arg(MessageName(kMsgStreamTransformInfo).toQString(),
                          on ? QStringLiteral("On") : QStringLiteral("Off"))
                     .arg(pair.translatorsInUse));
    SendRecord(trellId, kMsgStreamTransformInfo, pair);
}

void tcCommandSenders::slot_send_silence_config(int trellId, const K7::tcSilenceEntry* entry)
{
    if (!RequireRecord(trellId, kMsgSilenceConfig, entry))
        return;
    // The entry travels as a list of one, the form this message has, through SendList, which
    // refuses it if it cannot be encoded.
    K7::tcSilenceConfig record;
    record.entries.push_back(*entry);
    SendList(trellId, kMsgSilenceConfig, record, &K7::tcSilenceConfig::entries);
}

void tcCommandSenders::slot_send_tcp_reboot(int trellId, int which)
{
    // The unit may be unknown here. The test of its type is then skipped and the active processor
    // can still be told to reboot, but a spare one cannot be reached.
    const tcSquare* square = m_hub.GetSquare(trellId);
    if (square != nullptr && square->TrellInfo().unitType == kTrellTypeStreams) {
        Refuse(trellId, kMsgReboot,
               QStringLiteral("send tcp reboot: cannot reboot a pc type trell"));
        return;
    }
    // 0 reboots the active processor and, where there is one, the spare; 1 reboots the active one
    // only; 2 the spare only. With 0 on a unit without a spare, just the message to the active one
    // goes out.
    if (which < 0 || which > 2) {
        Refuse(trellId, kMsgReboot, QStringLiteral("Reboot: no processor selection %1").arg(which));
        return;
    }
    const bool spare = square != nullptr && square->HasBackupCpu();
    if (which == 2 && !spare) {
        Refuse(trellId, kMsgReboot,
               QStringLiteral("Reboot: unit %1 has no spare processor").arg(trellId));
        return;
    }
    // The active processor takes the message, whether or not the unit is known; the spare one
    // only hears the locator.
    if (which == 0 || which == 1)
        SendRecord(trellId, kMsgReboot, K7::tcReboot{});
    // The spare flag is true only when the unit was found, so the pointer can be dereferenced
    // without another null check. Keep that link if the flag is ever derived differently.
    if (which != 1 && spare)
        m_hub.RebootBackupCpu(*square);
}

void tcCommandSenders::slot_send_tcp_cpu_failover(int trellId)
{
    // Only a unit known to be of the streams type is refused. For one the hub does not list the
    // type cannot be told, and the message is still passed to Send.
    const tcSquare* square = m_hub.GetSquare(trellId);
    if (square != nullptr && square->TrellInfo().unitType == kTrellTypeStreams) {
        Refuse(trellId, kMsgCpuFailover,
               QStringLiteral("send tcp cpu failover: cannot failover a pc type trell"));
        return;
    }
    K7::tcCpuFailover record;
    record.element345 = true;
    SendRecord(trellId, kMsgCpuFailover, record);
}

void tcCommandSenders::slot_send_3rdParty_add(int trellId, const tcPeripheralInfo* device)
{
    if (!RequireRecord(trellId, kMsgPeripheralAdd, device))
        return;
    // Only address, port and name go into the request; whatever else the caller's device record
    // holds is left behind.
    K7::tcPeripheralAdd record;
    record.ipAddress = device->ipAddress;
    record.port = device->port;
    record.name = device->name;
    SendRecord(trellId, kMsgPeripheralAdd, record);
}

void tcCommandSenders::slot_send_3rdParty_info(int trellId, const tcPeripheralInfo* device)
{
    if (!RequireRecord(trellId, kMsgPeripheralInfo, device))
        return;
    K7::tcPeripheralList record;
    record.devices.push_back(*device);
    // Cleared on the copy in the list, so the caller's device keeps its own value.
    record.devices.back().element246 = 0;
    // An empty list would tell the unit to drop all its peripherals.
    SendList(trellId, kMsgPeripheralInfo, record, &K7::tcPeripheralList::devices);
}

void tcCommandSenders::slot_send_3rdParty_del(int trellId, int deviceNumber)
{
    K7::tcPeripheralDel record;
    record.deviceNumber = static_cast<uint8_t>(deviceNumber);
    SendRecord(trellId, kMsgPeripheralDel, record);
}

void tcCommandSenders::slot_send_AES67device_add(int trellId, const K7::tcAES67DevAdd* device)
{
    if (RequireRecord(trellId, kMsgAddAes67Device, device))
        SendRecord(trellId, kMsgAddAes67Device, *device);
}

void tcCommandSenders::slot_send_AES67device_info(int trellId, const K7::tcAES67Info* device)
{
    if (RequireRecord(trellId, kMsgAes67Info, device))
        SendRecord(trellId, kMsgAes67Info, *device);
}

void tcCommandSenders::slot_send_AES67device_del(int trellId, int deviceNumber)
{
    // The same one element as a peripheral's removal.
    K7::tcPeripheralDel record;
    record.deviceNumber = static_cast<uint8_t>(deviceNumber);
    SendRecord(trellId, kMsgDeleteAes67Device, record);
}

void tcCommandSenders::slot_send_listen_request(int trellId, int srcId)
{
    // The record for deleting a source is reused because it holds just one source id. The message
    // id decides what the unit does, so nothing is deleted here.
    K7::tcSrcDelete record;
    record.srcId = static_cast<uint32_t>(srcId);
    SendRecord(trellId, kMsgListenRequest, record);
}

void tcCommandSenders::slot_send_receiver_buffering(int trellId, int value)
{
    K7::tcRxBuffering record;
    // Carried as 16 bits, so the caller must stay within 0 to 65535.
    record.buffering = static_cast<uint16_t>(value);
    SendRecord(trellId, kMsgReceiverBuffering, record);
}

void tcCommandSenders::SendConsoleString(int trellId, const QString& text)
{
    K7::tcConsoleString record;
    // Converted to the local 8-bit encoding before encoding the record, so whether the text fits
    // is judged by its bytes and not by the characters of the QString.
    record.text = text.toLocal8Bit().toStdString();
    tBytes body;
    // A command line cut short would run as another command.
    if (const size_t dropped = record.Encode(body); dropped != 0) {
        Refuse(trellId, kMsgConsoleString,
               QStringLiteral("Console String: %1 characters do not fit one frame").arg(dropped));
        return;
    }
    Send(trellId, kMsgConsoleString, {body});
}

// ---- the current unit ------------------------------------------------------------------------

void tcCommandSenders::slot_send_gain_level(int direction, int card, int circuit, int level)
{
    const uint16_t msgId = direction == kSource ? kMsgInputGainLevel : kMsgOutputGainLevel;
    tcSquare* square = RequireSquare(Current(), msgId);
    if (square == nullptr)
        return;
    if (direction != kSource && direction != kDestination) {
        Refuse(Current(), kNoMsg, QStringLiteral("slot_send_gain_level: Invalid parameter"));
        return;
    }
    // The arguments are narrowed once, into the entry, and both the table and the message are
    // filled from it. The page therefore shows exactly the level that is sent, even if an argument
    // did not fit its field.
    const K7::tcGainLevelEntry entry{static_cast<uint8_t>(card), static_cast<uint16_t>(circuit),
                                     static_cast<int16_t>(level)};
    // Stored before sending, so the page shows the new level at once.
    tcSqGainTable& table = square->GainTable();
    if (direction == kSource)
        table.SetInputLevel(entry.card, entry.circuit, entry.level);
    else
        table.SetOutputLevel(entry.card, entry.circuit, entry.level);
    K7::tcGainLevel record;
    record.entries.push_back(entry);
    SendList(Current(), msgId, record, &K7::tcGainLevel::entries);
}

void tcCommandSenders::slot_send_silence_manual(int dstId, int mux)
{
    qDebug("Send Silence Manual Id: %d  Mux: %d", dstId, mux);
    K7::tcSilenceManual record;
    // The unit is not looked up and nothing is cached: the request goes straight to the current
    // unit, subject to Send's range check.
    record.dstId = static_cast<uint32_t>(dstId);
    record.mux = static_cast<uint8_t>(mux);
    SendRecord(Current(), kMsgSilenceManual, record);
}

void tcCommandSenders::slot_send_visibility(const K7::tcVisibility* record)
{
    if (!RequireRecord(Current(), kMsgVisibility, record))
        return;
    tBytes body;
    // A result other than 0 means that part of the filter list was left out. A shortened filter
    // would describe a different visibility, so it is refused whole.
    if (record->Encode(body) != 0) {
        Refuse(Current(), kMsgVisibility,
               QStringLiteral("slot_send_visibility - filter list is too large"));
        return;
    }
    Send(Current(), kMsgVisibility, {body});
}

void tcCommandSenders::slot_send_gpio_pin_config(K7::tcGpioPinConfig* record)
{
    if (!RequireRecord(Current(), kMsgGpioPinConfig, record))
        return;
    // A copy carries the opening marker, which leaves the caller's record as it was if the send is
    // refused.
    K7::tcGpioPinConfig series = *record;
    series.firstChunk = true;
    // On refusal the slot leaves before the cache or the caller's pins are touched, so the caller
    // can still correct the record and send it again.
    if (!SendList(Current(), kMsgGpioPinConfig, series, &K7::tcGpioPinConfig::pins))
        return;
    // Stored as sent, as the unit takes it, so the LIO page shows it when it is shown again.
    if (tcSquare* square = m_hub.GetSquare(Current()))
        square->State().gpioPinConfig[record->card] = std::move(record->pins);
    // After a successful send the caller's list is empty in both cases: moved into the cache when
    // the unit is known, or dropped when it is not. Clearing also gives a moved-from vector a
    // definite state. Callers must not read the pins afterwards.
    record->pins.clear();
}

void tcCommandSenders::slot_send_surf_btn_config(const K7::tcSurfPinConfig* record)
{
    // The checks run from left to right, so the record is dereferenced only once it is known not
    // to be null. The limit of 1 refuses a list that would need a second body.
    if (!RequireRecord(Current(), kMsgSurfacePinConfig, record) ||
        !SendList(Current(), kMsgSurfacePinConfig, *record, &K7::tcSurfPinConfig::pins, 1))
        return;
    // Cached only after the send was accepted, and by copy, since the caller's record is const
    // here; the pin configuration above moves its list instead.
    if (tcSquare* square = m_hub.GetSquare(Current()))
        square->State().surfaceButtonConfig = record->pins;
}

void tcCommandSenders::slot_send_enable_vmix(int mixer, bool enabled)
{
    tcSqMixerEngine* engine = RequireEngine(kMsgSetupUMix, mixer);
    if (engine == nullptr)
        return;
    engine->enabled = enabled;
    K7::tcVMixSetup record;
    record.mixer = static_cast<uint8_t>(mixer);
    record.enabled = enabled;
    // The setup message holds state and name together, so switching a mixer must also send its
    // name; left out, the record would go with an empty one.
    record.name = engine->ShownName(mixer).toStdString();
    SendRecord(Current(), kMsgSetupUMix, record);
}

void tcCommandSenders::slot_send_vmix_name(int mixer, const QString& name)
{
    // The engine is only read, for its current on or off state, which has to travel with the name.
    // The new name itself is not written to the cache by this slot.
    const tcSqMixerEngine* engine = RequireEngine(kMsgSetupUMix, mixer);
    if (engine == nullptr)
        return;
    K7::tcVMixSetup record;
    record.mixer = static_cast<uint8_t>(mixer);
    record.enabled = engine->enabled;
    record.name = name.toStdString();
    SendRecord(Current(), kMsgSetupUMix, record);
}

void tcCommandSenders::slot_send_vmix_input(int mixer, int input, bool on)
{
    // The engine is resolved before the input is checked, and either refusal ends the slot before
    // the cached switch is changed.
    tcSqMixerEngine* engine = RequireEngine(kMsgInputUMix, mixer);
    if (engine == nullptr ||
        !RequireIndex(kMsgInputUMix, "input", input, tcSqMixerEngine::kChannels))
        return;
    engine->inputs[static_cast<size_t>(input)].on = on;
    K7::tcVMixInput record;
    record.mixer = static_cast<uint8_t>(mixer);
    record.entries.push_back({static_cast<uint16_t>(input), on});
    SendList(Current(), kMsgInputUMix, record, &K7::tcVMixInput::entries);
}

void tcCommandSenders::slot_send_vmix_input_bus(int mixer, int input, int bus, int level,
                                                int balance, int rampUp, int rampDown)
{
    tcSqMixerEngine* engine = RequireEngine(kMsgInputUMixBus, mixer);
    if (engine == nullptr ||
        !RequireIndex(kMsgInputUMixBus, "input", input, tcSqMixerEngine::kChannels) ||
        !RequireIndex(kMsgInputUMixBus, "bus", bus, tcSqMixerEngine::kBuses))
        return;
    // The table is indexed by bus first and by input second. Both are small integers, so swapping
    // them would compile and could address another bus's settings.
    tcSqMixerEngine::tcBus& stored =
        engine->buses[static_cast<size_t>(bus)][static_cast<size_t>(input)];
    // The message below is built from these stored fields and not from the arguments, so cache and
    // unit get the same narrowed values. Ramps are single bytes, and callers must keep them within
    // 0 to 255.
    stored.level = static_cast<int16_t>(level);
    stored.balance = static_cast<int16_t>(balance);
    stored.rampUp = static_cast<uint8_t>(rampUp);
    stored.rampDown = static_cast<uint8_t>(rampDown);
    K7::tcVMixInputBus record;
    record.mixer = static_cast<uint8_t>(mixer);
    record.entries.push_back({static_cast<uint16_t>(input), static_cast<uint8_t>(bus), stored.level,
                              stored.balance, stored.rampUp, stored.rampDown});
    SendList(Current(), kMsgInputUMixBus, record, &K7::tcVMixInputBus::entries);
}

void tcCommandSenders::slot_send_vmix_output_entry(int mixer, int output, int level, bool on)
{
    tcSqMixerEngine* engine = RequireEngine(kMsgOutputUMix, mixer);
    if (engine == nullptr ||
        !RequireIndex(kMsgOutputUMix, "output", output, tcSqMixerEngine::kOutputs))
        return;
    // Level and switch always go out together, so a caller changing one of them must pass the
    // other's present value as well.
    tcSqMixerEngine::tcOutput& stored = engine->outputs[static_cast<size_t>(output)];
    stored.level = static_cast<int16_t>(level);
    stored.on = on;
    K7::tcVMixOutput record;
    record.mixer = static_cast<uint8_t>(mixer);
    record.entries.push_back({static_cast<uint16_t>(output), stored.level, stored.on});
    SendList(Current(), kMsgOutputUMix, record, &K7::tcVMixOutput::entries);
}

void tcCommandSenders::slot_send_VmixLioConfig(int mixer, const K7::tcVMixLioConfig& record)
{
    tcSquare* square = RequireMixer(kMsgUMixLioConfig, mixer);
    if (square == nullptr)
        return;
    // The mixer number was checked against the engine table, while another table is indexed here.
    // The two must have the same number of mixers.
    K7::tcVMixLioConfig& stored = square->State().mixerLogicControl[static_cast<size_t>(mixer)];
    // Only the values are taken from the caller, and the stored record is what gets sent.
    stored.values = record.values;
    // The record is the mixer's whatever the caller's names: one the unit never reported names
    // none (255), which a unit ignores.
    stored.mixer = static_cast<uint8_t>(mixer);
    SendRecord(Current(), kMsgUMixLioConfig, stored);
}

void tcCommandSenders::slot_send_phantom_power(int card, int circuit, bool on)
{
    tcSquare* square = RequireSquare(Current(), kMsgPhantomPowerInfo);
    if (square == nullptr)
        return;
    const K7::tcPhantomEntry entry{static_cast<uint8_t>(card), static_cast<uint16_t>(circuit), on};
    auto& stored = square->State().phantomPower;
    // Card and circuit together identify an entry. A known circuit has its switch changed and an
    // unknown one is appended, so this slot never adds a second entry for the same circuit.
    const auto same = std::find_if(stored.begin(), stored.end(), [&](const K7::tcPhantomEntry& e) {
        return e.card == entry.card && e.circuit == entry.circuit;
    });
    if (same != stored.end())
        same->on = on;
    else
        stored.push_back(entry);
    // The message names just the circuit that changed, not the whole cached list.
    K7::tcPhantomPower record;
    record.entries.push_back(entry);
    SendList(Current(), kMsgPhantomPowerInfo, record, &K7::tcPhantomPower::entries);
}

void tcCommandSenders::slot_send_gain_level2(int direction, int sigId, int gain, int secondGain)
{
    const uint16_t msgId = direction == kSource ? kMsgInputGainLevel2 : kMsgOutputGainLevel2;
    tcSquare* square = RequireSquare(Current(), msgId);
    if (square == nullptr)
        return;
    if (direction != kSource && direction != kDestination) {
        Refuse(Current(), kNoMsg, QStringLiteral("slot_send_gain_level2: Invalid parameter"));
        return;
    }
    const K7::tcGainLevel2Entry entry{static_cast<uint32_t>(sigId), static_cast<int16_t>(gain),
                                      static_cast<int16_t>(secondGain)};
    // These levels are keyed by signal id, unlike the gain table, which goes by card and circuit.
    // TakeStoredGain reads them when a signal is sent again, so a level missing here would not be
    // carried over.
    auto& levels = direction == kSource ? square->InputLevels() : square->OutputLevels();
    levels.insert(entry.signalId, tcSqLevel{entry.signalId, entry.gain, entry.secondGain});
    K7::tcGainLevel2 record;
    record.entries.push_back(entry);
    SendList(Current(), msgId, record, &K7::tcGainLevel2::entries);
}

void tcCommandSenders::slot_send_audio_player_gain(int sigId, int gain)
{
    tcSquare* square = RequireSquare(Current(), kMsgInputGainLevel2);
    if (square == nullptr)
        return;
    // The unit keeps the player's level among its input levels; a cached one follows the change.
    const auto cached = square->InputLevels().find(static_cast<uint32_t>(sigId));
    if (cached != square->InputLevels().end())
        cached->level = static_cast<int16_t>(gain);
    K7::tcGainLevel2 record;
    record.entries.push_back({static_cast<uint32_t>(sigId), static_cast<int16_t>(gain), 0});
    SendList(Current(), kMsgInputGainLevel2, record, &K7::tcGainLevel2::entries);
}

void tcCommandSenders::slot_send_sd_player_cmd(K7::tcSDPlayCtl::teSDPlayBackControl control,
                                               uint16_t track, bool bPreserveState)
{
    // The unit itself is not used; the lookup only makes sure that the current unit exists before
    // a command is sent to it.
    if (RequireSquare(Current(), kMsgSdPlayCtl) == nullptr)
        return;
    K7::tcSDPlayCtl record;
    record.command = control;
    record.track = track;
    record.preserveState = bPreserveState;
    SendRecord(Current(), kMsgSdPlayCtl, record);
}
