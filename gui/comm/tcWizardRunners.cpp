/*
 * Prepares signal records for the wizard dialogs and, once a dialog is accepted, writes the record
 * to the system database and sends it to its unit. A new record gets a free number from the
 * database, which goes into its signal id with the unit, device type and set; an edited one is
 * read back by id. The order matters: host and direction are checked first, then come the record,
 * the dialog, Store and Send, and a new or edited record that could not be stored is not sent. The
 * wire choosers at the end work apart from this and list the circuits that no signal uses.
 */
#include "gui/comm/tcWizardRunners.h"

#include "common/core/CircuitNames.h"
#include "common/core/SignalId.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSignalWizardHost.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcCircuitSigRec.h"
#include "gui/db/tcDbController.h"

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <set>
#include <utility>

namespace {

constexpr const char* kWizardError = "Signal Wizard Error";
constexpr const char* kAes67WizardError = "AES67 Signal Wizard Error";
constexpr const char* kNoFreeNumber = "The maximum number of signals has been reached.";
constexpr const char* kSignalWizardName = "tcSquareManager::RunSignalWizard";
constexpr const char* kAes67WizardName = "tcSquareManager::RunAES67SignalWizard";

// Units of this type get mono signals with gain type 2 by default.
constexpr uint32_t kMonoTrellType = 5;
// Stream 0 of an AES67 source that has no address yet: 239.0.0.0, 48 samples per packet.
constexpr uint32_t kDefaultStreamAddress = 0xEF000000;
constexpr uint16_t kDefaultStreamSamples = 48;
// A new AES67 source takes its reference clock from here.
constexpr uint32_t kAes67RefClock = 1;
const QString kAudioGroup = QStringLiteral("Audio");

bool IsDirection(int direction)
{
    return direction == 0 || direction == 1;
}

// A source for direction 1, a destination for 0.
std::unique_ptr<tcSignal> NewRecord(int direction)
{
    // Anything but 1 gives a destination here, so the runners check the direction with IsDirection
    // before they call this.
    if (direction == 1)
        return std::make_unique<tcSrcSignal>();
    return std::make_unique<tcDstSignal>();
}

// The signal as the system database holds it. One that is not there (the unit deleted it while
// the page showed it) keeps the defaults but its id, so an accepted edit still goes to its unit.
std::unique_ptr<tcSignal> ReadRecord(tcDbController& db, int direction, uint32_t id)
{
    std::unique_ptr<tcSignal> record = NewRecord(direction);
    record->id = id;
    static_cast<void>(db.GetSignal(static_cast<uint32_t>(direction), id, *record));
    return record;
}

// Streams units keep the signals they make in set 1 of the PC driver device type.
uint32_t TrellSignalId(uint32_t unit, const tcTrellInfo& info, uint32_t set, int number)
{
    // The set argument has no effect for a streams unit: a plain signal and an alias both land in
    // set 1 there and differ in their number alone.
    const auto offset = static_cast<uint32_t>(number);
    if (info.unitType == kTrellTypeStreams)
        return MakeSigId(unit, kSigDevPcDriver, 1, offset);
    return MakeSigId(unit, kSigDevTrell, set, offset);
}

// Units before 1.1.4 know no gain types: the record's default then stands.
void SetNewGainType(tcSignal& record, const tcTrellInfo& info)
{
    if (info.IsSwAtLeast_1_1_4())
        record.gainType = info.unitType == kMonoTrellType ? 2 : 1;
}

QString PinName(const tcTrellInfo& info, const tcSigChannel& channel, int direction)
{
    return QString::fromStdString(
        FormatLioPinName(&info, channel.card, channel.circuit, direction));
}

} // namespace

tcWizardRunners::tcWizardRunners(tcSquareManager& hub) : m_hub(hub) {}

int tcWizardRunners::RunSignalWizard(uint32_t signalId, int direction)
{
    // This test has to come first: Warn, FreeNumber and EditTrellSignal use m_host without
    // checking it.
    if (m_host == nullptr || !IsDirection(direction))
        return 0;
    // The temporary record lives until EditTrellSignal returns, so the dialog, the store and the
    // send all work on the same object.
    if (signalId != kNewSignal)
        return EditTrellSignal(direction, *ReadRecord(m_hub.Database(), direction, signalId),
                               false);

    const int unit = m_hub.CurrentSquareId();
    const tcSquare* square = m_hub.GetSquare(unit);
    if (square == nullptr) {
        Warn(kWizardError, kNoFreeNumber);
        return 0;
    }
    // FreeNumber has already shown the warning when it returns a negative number, so the run just
    // ends here.
    const int number = FreeNumber(kWizardError, direction, *square, kSigDevTrell, 0);
    if (number < 0)
        return 0;
    const tcTrellInfo& info = square->TrellInfo();
    std::unique_ptr<tcSignal> record = NewRecord(direction);
    record->id = TrellSignalId(static_cast<uint32_t>(unit), info, 0, number);
    SetNewGainType(*record, info);
    record->SetLocation(m_hub.GetSquareName(unit).toStdString());
    // A new signal starts as mono (width 1) on a unit of type 5 and as stereo (width 2) on the
    // others; this is what the dialog opens with.
    record->width = info.unitType == kMonoTrellType ? 1 : 2;
    return EditTrellSignal(direction, *record, true);
}

int tcWizardRunners::RunAliasSignalWizard(uint32_t signalId, int direction)
{
    if (m_host == nullptr || !IsDirection(direction))
        return 0;
    tcDbController& db = m_hub.Database();
    const auto dir = static_cast<uint32_t>(direction);
    std::unique_ptr<tcSignal> base = NewRecord(direction);
    bool found = db.GetSignal(dir, signalId, *base);
    // An alias of an alias stands for the same base.
    if (found && base->aliasBase != 0 && base->aliasBase != base->id) {
        // The base id is copied out before the record is replaced, since the assignment destroys
        // the alias it was read from. The fresh record keeps the alias's fields out of the base.
        const uint32_t baseId = base->aliasBase;
        base = NewRecord(direction);
        found = db.GetSignal(dir, baseId, *base);
    }
    // A signal that is gone has no unit to hold its alias.
    const int unit = static_cast<int>(SigIdUnit(base->id));
    const tcSquare* square = found ? m_hub.GetSquare(unit) : nullptr;
    if (square == nullptr) {
        Warn(kWizardError, "Trell owning signal not found.");
        return 0;
    }
    const tcTrellInfo& info = square->TrellInfo();
    // Aliases are numbered in a set that the unit's info names, so the free number is searched in
    // that set and not in set 0 as for a plain signal.
    const uint32_t aliasSet = info.GetAliasSet();
    const int number = FreeNumber(kWizardError, direction, *square, kSigDevTrell, aliasSet);
    if (number < 0)
        return 0;

    std::unique_ptr<tcSignal> alias = NewRecord(direction);
    alias->id = TrellSignalId(static_cast<uint32_t>(unit), info, aliasSet, number);
    alias->aliasBase = base->id;
    SetNewGainType(*alias, info);
    // Width and location come from the base, while the gain type above follows the unit. The
    // dialog opens with these values.
    alias->width = base->width;
    alias->SetLocation(base->GetLocation());
    // Silence settings entered for an alias are not sent.
    tcIddK7Gui::tcSilenceEntry unsent;
    const int result = m_host->ExecSignalWizard(direction, *alias, true, unsent);
    // The dialog's result is returned even when the store failed, so 1 tells the caller that the
    // user accepted, not that the unit was sent anything.
    if (result != 1 || !Store(direction, *alias, kSignalWizardName))
        return result;
    // The unit learns that the base now has aliases before it hears of the alias.
    if (base->aliasBase != base->id) {
        base->aliasBase = base->id;
        Store(direction, *base, kSignalWizardName);
        Send(*base, direction);
    }
    Send(*alias, direction);
    return result;
}

int tcWizardRunners::RunAES67SignalWizard(uint32_t signalId, int direction)
{
    if (m_host == nullptr || !IsDirection(direction))
        return 0;
    const bool isNew = signalId == kNewSignal;
    std::unique_ptr<tcSignal> record =
        isNew ? NewRecord(direction) : ReadRecord(m_hub.Database(), direction, signalId);
    // Null for a destination, which has no streams; both stream blocks of this method are skipped
    // then. The address default applies to an edited source as well as to a new one.
    auto* source = dynamic_cast<tcSrcSignal*>(record.get());
    if (source != nullptr) {
        tcSrcStream stream = source->GetStream(0);
        if (stream.streamAddress == 0) {
            stream.streamAddress = kDefaultStreamAddress;
            stream.samples = kDefaultStreamSamples;
            source->SetStream(stream, 0);
        }
    }

    if (isNew) {
        int unit = -1;
        tcIddK7Gui::tcAES67Info device;
        // The unit and the device are the ones the main window shows, not the current unit that
        // RunSignalWizard uses. The device number serves as the set both in the search for a free
        // number and in the id, so numbers are counted per device.
        m_host->current_aes67_device(unit, device);
        const tcSquare* square = m_hub.GetSquare(unit);
        if (square == nullptr) {
            Warn(kAes67WizardError, "The host trell for this device is unavailable.");
            return 0;
        }
        const int number =
            FreeNumber(kAes67WizardError, direction, *square, kSigDevAes67, device.deviceNumber);
        if (number < 0)
            return 0;
        record->id = MakeSigId(static_cast<uint32_t>(unit), kSigDevAes67, device.deviceNumber,
                               static_cast<uint32_t>(number));
        record->SetLocation(device.name);
        record->width = 2;
        if (source != nullptr) {
            const tcIddK7Gui::tcRouteMasterInfo& range = m_hub.SystemState().routeMasterInfo;
            tcSrcStream stream = source->GetStream(0);
            if (!InRouteMasterRange(stream.streamAddress, range))
                stream.streamAddress = range.element264;
            stream.refClock = kAes67RefClock;
            // The stream was changed in a local copy, so the new address and clock take effect
            // only through SetStream.
            source->SetStream(stream, 0);
        }
    }

    const int result = m_host->ExecAES67SigWizard(direction, *record, isNew);
    if (result == 1 && Store(direction, *record, kAes67WizardName))
        Send(*record, direction);
    return result;
}

tcWireChoices tcWizardRunners::GetAvailableWires(int trellId, int direction, int width) const
{
    const tcSquare* square = m_hub.GetSquare(trellId);
    // A negative width must stop here because FreeAudioWires turns it into an unsigned size. Width
    // 0 must go to the LIO branch: in FreeAudioWires it would give a step of 0 and a loop that
    // does not end.
    if (square == nullptr || width < 0)
        return {};
    return width == 0 ? FreeLioWires(*square) : FreeAudioWires(*square, direction, width);
}

QString tcWizardRunners::GetLioWireGroupName(int trellId, uint8_t card, uint16_t circuit) const
{
    const tcSquare* square = m_hub.GetSquare(trellId);
    return square != nullptr ? square->GetLioGroupName(card, circuit) : QString();
}

int tcWizardRunners::EditTrellSignal(int direction, tcSignal& record, bool isNew)
{
    tcIddK7Gui::tcSilenceEntry silence;
    const int result = m_host->ExecSignalWizard(direction, record, isNew, silence);
    if (result != 1 || !Store(direction, record, kSignalWizardName))
        return result;
    // The silence settings go in a message of their own after the record, and just for a
    // destination whose silence field is 1. The target unit is read from the signal id, so an edit
    // reaches the unit that owns the signal even when another one is current.
    Send(record, direction);
    const auto* destination = dynamic_cast<const tcDstSignal*>(&record);
    if (destination != nullptr && destination->silence == 1) {
        silence.dstId = record.id;
        m_hub.Senders().slot_send_silence_config(static_cast<int>(SigIdUnit(record.id)), &silence);
    }
    return result;
}

int tcWizardRunners::FreeNumber(const char* title, int direction, const tcSquare& square,
                                uint32_t deviceType, uint32_t set)
{
    const int number = m_hub.Database().GetFreeSigOffset(
        static_cast<uint32_t>(direction), static_cast<uint32_t>(square.TrellId()),
        square.TrellInfo().unitType, deviceType, set);
    if (number < 0)
        Warn(title, kNoFreeNumber);
    return number;
}

bool tcWizardRunners::Store(int direction, const tcSignal& record, const char* who)
{
    // A false result makes the runners hold back the new or edited record, so that the unit does
    // not get a signal the database lacks.
    if (m_hub.Database().UpdateSignal(static_cast<uint32_t>(direction), record))
        return true;
    qCWarning(lcComm, "%s Unable to update record.", who);
    return false;
}

void tcWizardRunners::Send(const tcSignal& record, int direction)
{
    m_hub.Senders().slot_send_tcp_signal(&record, direction);
}

void tcWizardRunners::Warn(const char* title, const char* text)
{
    m_host->ShowWarning(QString::fromLatin1(title), QString::fromLatin1(text));
}

tcWireChoices tcWizardRunners::FreeLioWires(const tcSquare& square) const
{
    tcDbController& db = m_hub.Database();
    const auto unit = static_cast<uint32_t>(square.TrellId());
    tcWireChoices choices;
    for (const auto& [group, wires] : square.GetLioGroups()) {
        for (const tcWireEntry& wire : wires) {
            // A negative signal id means that no signal uses the wire. The group entry is created
            // by the first free wire, so a group whose wires are all taken does not appear in the
            // result.
            if (db.GetLioSigId(unit, wire.card, wire.circuit) < 0)
                choices[QString::fromStdString(group)].push_back(
                    {wire.circuit, QString::fromStdString(wire.name)});
        }
    }
    return choices;
}

tcWireChoices tcWizardRunners::FreeAudioWires(const tcSquare& square, int direction,
                                              int width) const
{
    const tcTrellInfo& info = square.TrellInfo();
    const uint32_t selection = tcTrellInfo::kWireSelCircuits | tcTrellInfo::kWireSelWires;
    // Sources and destinations take their circuits from different range lists of the unit; the
    // order of the list decides which circuits form a wire below.
    const std::vector<tcSigChannel> circuits =
        direction == 1 ? info.GetWireRanges(selection) : info.GetWireRanges2(selection);
    if (circuits.empty())
        return {};

    std::vector<tcCircuitSigRec> used;
    m_hub.Database().GetSquareSignalsByCircuit(static_cast<uint32_t>(square.TrellId()),
                                               static_cast<uint32_t>(direction), used);
    // Card and circuit are compared together, so a used circuit blocks a wire only when the card
    // matches too.
    std::set<std::pair<uint32_t, uint32_t>> inUse;
    for (const tcCircuitSigRec& channel : used)
        inUse.emplace(channel.card, channel.circuit);
    const auto isUsed = [&](const tcSigChannel& channel) {
        return inUse.count({channel.card, channel.circuit}) != 0;
    };

    // Mono and stereo wires may start at any of their own boundaries, wider ones only every 8.
    const auto size = static_cast<size_t>(width);
    // Examples: width 2 starts at 0, 2, 4 and so on. Width 6 over 16 circuits starts at 0 and 8.
    // Width 16 over 32 circuits starts at 0, 8 and 16, so wide choices may overlap one another.
    const size_t step = width <= 2 ? size : 8;
    tcWireChoices choices;
    // The bound is written as a sum because a difference of unsigned sizes would wrap when the
    // unit has fewer circuits than the width. It also drops a short rest: 12 circuits at width 8
    // offer just the window at 0.
    for (size_t first = 0; first + size <= circuits.size(); first += step) {
        const auto begin = circuits.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end = begin + static_cast<std::ptrdiff_t>(size);
        // One used circuit anywhere in the window rules out the whole window; it is not moved on
        // to the next free circuit.
        if (std::any_of(begin, end, isUsed))
            continue;
        // Named after the wire's own unit, and its last circuit as the window holds it, which
        // need not follow on from the first where the unit's ranges jump.
        QString label = PinName(info, *begin, direction);
        // A mono wire shows its single pin, a wider one its first and last pin joined by a dash.
        if (size >= 2)
            label += QStringLiteral(" - ") + PinName(info, *(end - 1), direction);
        choices[kAudioGroup].push_back({begin->circuit, label});
    }
    return choices;
}
