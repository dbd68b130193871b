/*
 * Works out which meter entries show the level of a signal, from its direction, device type, set
 * and circuits. FromSrc and FromDst reduce a signal to a tcSigLocation through Fill; BuildChannels
 * then chooses a helper by direction and device type, and the helper appends entries to the
 * caller's list. IsValid judges a location by tests of its own that do not match the helpers'
 * tests one for one, so a changed circuit range has to be checked against both.
 */
#include "common/core/MeterChannels.h"

#include "common/core/TextHelpers.h"

namespace {

// A run of circuit numbers, [first, end).
struct tcCircuitRange
{
    int first;
    int end;

    bool Has(int circuit) const { return circuit >= first && circuit < end; }
};

// Circuits below 64 each have their own meter position, so entries for them carry all channels.
constexpr tcCircuitRange kCardCircuits{0, 64};
// This range ends where the next one begins: 3711 belongs here and 3712 to kCircuits3712. The
// half-open bounds keep neighbours from overlapping.
constexpr tcCircuitRange kCircuits3648{3648, 3712};
constexpr tcCircuitRange kCircuits3712{3712, 3728};
constexpr tcCircuitRange kCircuits3584{3584, 3648};
// Four inputs of the first utility mixer, then four of the second.
constexpr tcCircuitRange kMixerCircuits{3328, 3336};
constexpr int kMixerInputs = 4;
constexpr tcCircuitRange kSurfaceCircuits{4096, 5056};
// The channel blocks of a surface run on past its level meters; only "no circuit" is left out.
constexpr tcCircuitRange kSurfaceChannels{4096, kSigNoCircuit};
constexpr tcCircuitRange kDriverFirstCircuits{0, 8};
constexpr tcCircuitRange kDriverMoreCircuits{8, 64};

// Leaves out sets 1, 8 and 9 and those from 12 up.
bool IsSurfaceSet(uint32_t set)
{
    return set == 0 || (set >= 2 && set <= 7) || set == 10 || set == 11;
}

// The unit comes from the effective id, so an aliased signal is metered at the unit of its alias
// base. Level indexes keep tcMeterChannel's defaults until a helper fills them.
tcMeterChannel NewEntry(const tcSigLocation& loc, uint8_t kind, uint8_t sub, uint8_t pos = 0)
{
    tcMeterChannel entry;
    entry.unitId = static_cast<int>(SigIdUnit(loc.effectiveId));
    entry.kind = kind;
    entry.sub = sub;
    entry.pos = pos;
    return entry;
}

// All eight channels, each at its circuit when that is a card circuit.
tcMeterChannel AllChannels(const tcSigLocation& loc, uint8_t kind, uint8_t sub, uint8_t pos = 0)
{
    tcMeterChannel entry = NewEntry(loc, kind, sub, pos);
    for (size_t i = 0; i < loc.circuits.size(); ++i) {
        if (kCardCircuits.Has(loc.circuits[i]))
            entry.levelIndex[i] = loc.circuits[i];
    }
    return entry;
}

// The first circuit less `base`, and the second less `base` when it lies in `range` as well.
tcMeterChannel FirstTwo(const tcSigLocation& loc, uint8_t kind, uint8_t sub, tcCircuitRange range,
                        int base)
{
    tcMeterChannel entry = NewEntry(loc, kind, sub);
    // Not checked here: the caller must already have found the first circuit in its range, or the
    // index would be meaningless.
    entry.levelIndex[0] = loc.circuits[0] - base;
    if (range.Has(loc.circuits[1]))
        entry.levelIndex[1] = loc.circuits[1] - base;
    return entry;
}

// A circuit of the second mixer puts the entry in the second mixer's slot.
tcMeterChannel MixerEntry(const tcSigLocation& loc)
{
    tcMeterChannel entry = NewEntry(loc, 10, 1);
    for (size_t i = 0; i < 2; ++i) {
        if (!kMixerCircuits.Has(loc.circuits[i]))
            continue;
        int index = loc.circuits[i] - kMixerCircuits.first;
        // Circuit 3333 gives index 5, which becomes input 1 with pos 1; circuit 3330 gives input 2
        // and leaves pos at 0.
        if (index >= kMixerInputs) {
            index -= kMixerInputs;
            entry.pos = 1;
        }
        entry.levelIndex[i] = index;
    }
    return entry;
}

void TrellSource(const tcSigLocation& loc, tcMeterChannelList& out)
{
    const int k = loc.circuits[0];
    switch (SigIdSet(loc.effectiveId)) {
    case 0:
        if (kCardCircuits.Has(k)) {
            out.Append(AllChannels(loc, 3, 0));
            out.Append(AllChannels(loc, 3, 1));
        } else if (kCircuits3648.Has(k)) {
            out.Append(FirstTwo(loc, 16, 0, kCircuits3648, 3648));
        } else if (kCircuits3712.Has(k)) {
            // The base lies 16 below the start of the range, so circuits 3712 to 3727 take indexes
            // 16 to 31.
            out.Append(FirstTwo(loc, 3, 1, kCircuits3712, 3696));
        }
        break;
    case 3:
        if (kMixerCircuits.Has(k))
            out.Append(MixerEntry(loc));
        break;
    case 5:
    case 6:
    case 7:
        if (kCircuits3584.Has(k))
            out.Append(FirstTwo(loc, 14, 0, kCircuits3584, 3584));
        break;
    default:
        break;
    }
}

void SurfaceSource(const tcSigLocation& loc, tcMeterChannelList& out)
{
    if (!IsSurfaceSet(SigIdSet(loc.effectiveId)) || !kSurfaceCircuits.Has(loc.circuits[0]))
        return;
    // The second channel is held to the level meter range here, but to the wider channel range in
    // the kind 20 entry below. With circuits 5055 and 5056 this entry gets only index 959, while
    // the kind 20 entry gets 959 and 960.
    const tcMeterChannel levels = FirstTwo(loc, 5, 0, kSurfaceCircuits, kSurfaceCircuits.first);
    out.Append(levels);
    tcMeterChannel second = levels;
    second.sub = 1;
    out.Append(second);
    out.Append(FirstTwo(loc, 20, 0, kSurfaceChannels, kSurfaceChannels.first));
}

void TrellDestination(const tcSigLocation& loc, tcMeterChannelList& out)
{
    const uint32_t set = SigIdSet(loc.effectiveId);
    const int k = loc.circuits[0];
    if (set != 0 && set != 4)
        return;
    if (kCardCircuits.Has(k)) {
        out.Append(AllChannels(loc, 4, 0));
        out.Append(AllChannels(loc, 4, 1));
        // A silenced destination gets a third entry, placed by its first circuit. That circuit is
        // below 64 here, so the cast to a byte loses nothing.
        if (loc.silence)
            out.Append(AllChannels(loc, 6, 0, static_cast<uint8_t>(k)));
    } else if (kCircuits3648.Has(k)) {
        out.Append(FirstTwo(loc, 17, 0, kCircuits3648, 3648));
    }
}

// PC drivers meter their first eight channels and the rest in two entries of the same kind.
void DriverSignal(const tcSigLocation& loc, uint8_t kind, tcMeterChannelList& out)
{
    if (SigIdSet(loc.effectiveId) != 0)
        return;
    const int k = loc.circuits[0];
    // The first circuit alone picks the entry, and with a base of 0 the index equals the circuit:
    // circuit 9 goes to sub 1 with index 9. For circuits 7 and 8 the second lies outside the
    // chosen range and gets no index.
    if (kDriverFirstCircuits.Has(k))
        out.Append(FirstTwo(loc, kind, 0, kDriverFirstCircuits, 0));
    else if (kDriverMoreCircuits.Has(k))
        out.Append(FirstTwo(loc, kind, 1, kDriverMoreCircuits, 0));
}

int Fill(const tcSignal& sig, uint8_t direction, bool silence, tcSigLocation& out)
{
    out = tcSigLocation{};
    out.direction = direction;
    out.id = sig.id;
    // An alias base of 0 means no alias, and the signal's own id is used.
    out.effectiveId = sig.aliasBase != 0 ? sig.aliasBase : sig.id;
    out.card = sig.channels[0].card;
    for (size_t i = 0; i < out.circuits.size(); ++i)
        out.circuits[i] = sig.channels[i].circuit;
    out.silence = silence;
    // One of the first two circuits is enough. The location is filled in even when the result is
    // -1.
    const bool placed = out.card != kSigNoCard &&
                        (out.circuits[0] != kSigNoCircuit || out.circuits[1] != kSigNoCircuit);
    return placed ? 0 : -1;
}

} // namespace

int tcSigLocation::FromSrc(const tcSrcSignal& src, tcSigLocation& out)
{
    return Fill(src, kSource, false, out);
}

int tcSigLocation::FromDst(const tcDstSignal& dst, tcSigLocation& out)
{
    return Fill(dst, kDestination, dst.silence != 0, out);
}

bool tcSigLocation::IsValid(const tcSigLocation& loc)
{
    if (loc.card != 0 || (loc.direction != kSource && loc.direction != kDestination))
        return false;
    const uint32_t type = SigIdDeviceType(loc.effectiveId);
    const uint32_t set = SigIdSet(loc.effectiveId);
    const int k = loc.circuits[0];
    // Decides these sets for both directions; the cases further down accept sources only.
    if ((type == kSigDevTrell || type == kSigDevPcDriver) && (set == 0 || set == 4))
        return kCardCircuits.Has(k) || kCircuits3648.Has(k) || kCircuits3712.Has(k);
    if (!loc.IsSource())
        return false;
    if (type == kSigDevSurface)
        return IsSurfaceSet(set) && kSurfaceCircuits.Has(k);
    if (type != kSigDevTrell)
        return false;
    switch (set) {
    case 3:
        return kMixerCircuits.Has(k);
    case 5:
    case 6:
        return kCircuits3584.Has(k);
    // Narrower than sets 5 and 6: only the first two circuits of the 3584 range count.
    case 7:
        return k == 3584 || k == 3585;
    default:
        return false;
    }
}

int tcSigLocation::BuildChannels(const tcSigLocation& loc, tcMeterChannelList& out)
{
    // Emptied before any test, so a result of -1 leaves no entries from an earlier call.
    out.Free();
    // Every meter point of a unit lies on its first card.
    if (loc.card == 0) {
        const uint32_t type = SigIdDeviceType(loc.effectiveId);
        if (loc.IsSource()) {
            if (type == kSigDevTrell)
                TrellSource(loc, out);
            else if (type == kSigDevSurface)
                SurfaceSource(loc, out);
            else if (type == kSigDevPcDriver)
                DriverSignal(loc, 3, out);
        } else if (loc.direction == kDestination) {
            if (type == kSigDevTrell)
                TrellDestination(loc, out);
            else if (type == kSigDevPcDriver)
                DriverSignal(loc, 4, out);
        }
    }
    return out.count > 0 ? 0 : -1;
}

tcString tcSigLocation::MeterStreamText(const tcSigLocation& loc)
{
    if (loc.id == kNoSignal)
        return tcString();
    // A missing second circuit repeats the first, so circuit 5 alone is written as "5,5".
    const uint16_t second = loc.circuits[1] == kSigNoCircuit ? loc.circuits[0] : loc.circuits[1];
    const uint32_t shown = loc.effectiveId != 0 ? loc.effectiveId : loc.id;
    return tcString(FormatStd("%s:%s:%d:%d,%d:%c:%s", loc.IsSource() ? "S" : "D",
                              SigIdToDotted(loc.id).c_str(), loc.card, loc.circuits[0], second,
                              loc.silence ? '1' : '0', SigIdToDotted(shown).c_str()));
}

bool IsSrcLocatable(const tcSrcSignal& src)
{
    tcSigLocation loc;
    // The order matters: IsValid reads what FromSrc fills in, and is not asked about a signal
    // without a card or circuit.
    return tcSigLocation::FromSrc(src, loc) == 0 && tcSigLocation::IsValid(loc);
}

bool IsDstLocatable(const tcDstSignal& dst)
{
    tcSigLocation loc;
    // As for sources, but few locations pass: IsValid accepts a destination only on a Trell or PC
    // driver in set 0 or 4.
    return tcSigLocation::FromDst(dst, loc) == 0 && tcSigLocation::IsValid(loc);
}
