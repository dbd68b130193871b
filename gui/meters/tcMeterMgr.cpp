/*
 * Keeps the latest meter record of each unit and hands levels to subscribers on a timer.
 * ProcessMeterPacket writes the records, and each tick copies out what it needs, calls the
 * subscribers and, on some ticks, passes uptimes on and turns AES status bits into errors per
 * source. m_lock guards the records, the subscriptions, the pending units and the error list. It
 * is released before callbacks, signals and calls to tcMeterUnits, so these can use the manager's
 * locking methods; keep that order when adding a step.
 */
#include "gui/meters/tcMeterMgr.h"

#include "common/core/tcScopedLock.h"
#include "gui/meters/MeterDatagram.h"
#include "gui/meters/tcMeterUnits.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// Record parts the subscriptions read.
enum : uint8_t {
    kKindLevels3 = 3,
    kKindLevels4 = 4,
    kKindLevels5 = 5,
    kKindMixer = 10,
    kKindLevels16 = 16,
    kKindLevels17 = 17,
    kKindChannels = 20,
};

// Type codes of the units whose AES inputs sit on other circuits.
constexpr uint32_t kTypeHighAes = 11;
constexpr uint32_t kTypeOffsetAes = 21;
constexpr int kAesInputs = 8;

// The scan runs on every fourth tick, the uptime copy on every seventh.
constexpr int kAesTickLimit = 2;
constexpr int kUptimeTickLimit = 5;

// Counts ticks up to `limit` + 1, then fires and starts again.
bool CountTick(int& ticks, int limit)
{
    // With limit 2 the first three calls raise the counter to 1, 2 and 3; the fourth finds 3 > 2,
    // resets it and fires.
    if (ticks > limit) {
        ticks = 0;
        return true;
    }
    ++ticks;
    return false;
}

uint16_t EntryWord(const uint8_t* entry)
{
    // Level entries are little-endian, unlike the words MeterDatagram decodes: bytes 0x34 0x12
    // give 0x1234.
    return static_cast<uint16_t>(entry[0] | entry[1] << 8);
}

// Mixer level index to the payload offset of its entry.
uint16_t MixerWord(const std::array<uint8_t, tcTrellMeterRec::kMixerSlotSize>& slot, int index)
{
    // The offsets are not ascending: index 1 reads bytes 8 and 9, index 2 reads bytes 6 and 7. An
    // index outside 0 to 3 gives level 0.
    static constexpr std::array<int, 4> kOffsets{4, 8, 6, 10};
    if (index < 0 || index >= int(kOffsets.size()))
        return 0;
    return EntryWord(slot.data() + kOffsets[size_t(index)]);
}

// The entry of channel `index` in the first block, ascending, that covers it.
bool ChannelWord(const std::map<uint16_t, tcTrellMeterRec::tChannelBlock>& blocks, int index,
                 uint16_t& word)
{
    if (index < 0)
        return false;
    constexpr int kSpan = tcTrellMeterRec::kChannelBlockEntries;
    // A block covering `index` can start no lower than this. With 96 entries to a block, index 100
    // gives 5, the search finds the block starting at 96, and the entry lies at 4 + 2 * 4 = 12.
    // The limit of 0xFFFF keeps the cast to the key type from wrapping.
    const int lowest = std::max(0, index - (kSpan - 1));
    const auto found = blocks.lower_bound(uint16_t(std::min(lowest, 0xFFFF)));
    if (found == blocks.end() || found->first > index || index - found->first >= kSpan)
        return false;
    word = EntryWord(found->second.data() + 4 + 2 * (index - found->first));
    return true;
}

const tcTrellMeterRec::tLevelBlock* LevelBlock(uint8_t kind, const tcTrellMeterRec& rec)
{
    switch (kind) {
    case kKindLevels3:
        return &rec.levels3;
    case kKindLevels4:
        return &rec.levels4;
    case kKindLevels5:
        return &rec.levels5;
    case kKindLevels16:
        return &rec.levels16;
    case kKindLevels17:
        return &rec.levels17;
    default:
        return nullptr;
    }
}

} // namespace

tcMeterMgr::tcMeterMgr(uint16_t systemId, tcMeterUnits* units, int tickMs)
    : m_systemId(systemId), m_meterUnits(units), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &tcMeterMgr::slot_meter_timer_update);
    m_timer->start(tickMs);
}

tcMeterMgr::~tcMeterMgr()
{
    m_timer->stop();
}

void tcMeterMgr::ProcessMeterPacket(const uint8_t* data, int length)
{
    // A negative length would turn into a huge size in the cast below.
    if (data == nullptr || length < 0)
        return;
    const size_t size = size_t(length);
    MeterDatagram::tHeader header;
    switch (MeterDatagram::ReadHeader(data, size, header)) {
    case MeterDatagram::teHeader::Short:
        qDebug() << "Error small meter packet received (len < PktHeader)";
        return;
    case MeterDatagram::teHeader::BadSignature:
        qDebug() << "Error invalid meter packet signature";
        return;
    case MeterDatagram::teHeader::Ok:
        break;
    }
    // Datagrams of other systems are dropped before any record is made for their unit.
    if (header.systemId != m_systemId)
        return;

    const int unitId = header.unitId;
    // Held for the whole walk, so a reader sees the stored records of one datagram together.
    tcScopedLock lock(m_lock);
    tcTrellMeterRec* rec = nullptr;
    MeterDatagram::WalkRecords(data, size, [&](const MeterDatagram::tRecord& record) {
        if (!MeterDatagram::IsStored(record))
            return;
        if (record.type == MeterDatagram::kAesStatusType) {
            StoreAesStatus(unitId, record.payload);
            return;
        }
        // The record is fetched at the first accepted one, so a datagram with nothing to store
        // does not use up one of the kMaxUnits places.
        if (rec == nullptr)
            rec = FetchRecord(unitId);
        if (rec != nullptr)
            MeterDatagram::Store(record, *rec);
    });
}

tcTrellMeterRec* tcMeterMgr::FetchRecord(int unitId)
{
    const auto found = m_units.find(unitId);
    if (found != m_units.end())
        return &found->second;
    // At the limit new units are refused, while units already held go on being updated. The
    // callers hold m_lock.
    if (m_units.size() >= size_t(kMaxUnits))
        return nullptr;
    return &m_units[unitId];
}

void tcMeterMgr::StoreAesStatus(int unitId, const uint8_t* payload)
{
    tcTrellMeterRec* rec = FetchRecord(unitId);
    // Only byte 2, which carries the input error bits, is compared. A repeated status does
    // nothing, and any change, also one back to 0, marks the unit pending so that a scan can set
    // or clear its errors.
    if (rec == nullptr || rec->aesStatus[2] == payload[2])
        return;
    std::memcpy(rec->aesStatus.data(), payload, tcTrellMeterRec::kAesStatusSize);
    m_pendingAes[unitId] = true;
}

int tcMeterMgr::GetSquareMeters(int unitId, tcTrellMeterRec& out)
{
    tcScopedLock lock(m_lock);
    const auto found = m_units.find(unitId);
    if (found == m_units.end()) {
        // The caller's record is cleared, so levels of a unit asked for earlier do not linger in
        // it.
        out.Reset();
        return -1;
    }
    out = found->second;
    return 0;
}

tcString tcMeterMgr::GetSquareDateTime(int unitId)
{
    tcScopedLock lock(m_lock);
    const auto found = m_units.find(unitId);
    if (found == m_units.end())
        return tcString();
    return tcString(found->second.clockText.data(), tcTrellMeterRec::kClockTextSize);
}

uint16_t tcMeterMgr::GetSquareTemperature(int unitId)
{
    tcScopedLock lock(m_lock);
    const auto found = m_units.find(unitId);
    return found == m_units.end() ? 0 : found->second.temperature;
}

uint16_t tcMeterMgr::GetSquareCpuLoad(int unitId)
{
    tcScopedLock lock(m_lock);
    const auto found = m_units.find(unitId);
    return found == m_units.end() ? 0 : found->second.cpuLoad;
}

int tcMeterMgr::UnitCount()
{
    tcScopedLock lock(m_lock);
    return int(m_units.size());
}

QList<int> tcMeterMgr::PendingAesUnits()
{
    tcScopedLock lock(m_lock);
    return m_pendingAes.keys();
}

void tcMeterMgr::RegisterMeter(tcMeterChannel channel, void* subscriber,
                               tcMeterLevelCallback callback)
{
    tcScopedLock lock(m_lock);
    // Duplicates are kept: registering twice means two calls per tick, and one UnregisterMeter
    // removes both.
    m_subscriptions.push_back({channel, subscriber, callback});
}

void tcMeterMgr::UnregisterMeter(const tcMeterChannel& channel, void* subscriber,
                                 tcMeterLevelCallback callback)
{
    tcScopedLock lock(m_lock);
    // levelIndex takes no part in the comparison, so subscriptions that differ only in it are
    // removed together.
    const auto matches = [&](const tcMeterSubscription& s) {
        return s.channel.unitId == channel.unitId && s.channel.kind == channel.kind &&
               s.channel.sub == channel.sub && s.channel.spare == channel.spare &&
               s.channel.pos == channel.pos && s.subscriber == subscriber && s.callback == callback;
    };
    const auto removed = std::remove_if(m_subscriptions.begin(), m_subscriptions.end(), matches);
    if (removed == m_subscriptions.end())
        return;
    m_subscriptions.erase(removed, m_subscriptions.end());
    // Tells a DeliverLevels in progress that its list may hold calls to a subscriber that is gone.
    ++m_unregisterSerial;
}

int tcMeterMgr::SubscriptionCount()
{
    tcScopedLock lock(m_lock);
    return int(m_subscriptions.size());
}

bool tcMeterMgr::IsRegistered(void* subscriber, tcMeterLevelCallback callback)
{
    tcScopedLock lock(m_lock);
    return std::any_of(m_subscriptions.begin(), m_subscriptions.end(),
                       [&](const tcMeterSubscription& s) {
                           return s.subscriber == subscriber && s.callback == callback;
                       });
}

bool tcMeterMgr::IsSrcAesError(uint32_t srcId)
{
    tcScopedLock lock(m_lock);
    return m_aesErrors.contains(srcId);
}

void tcMeterMgr::SetSrcAesError(bool inError, uint32_t srcId)
{
    {
        tcScopedLock lock(m_lock);
        const bool listed = m_aesErrors.contains(srcId);
        // Stopping when nothing changes keeps the list free of duplicates and the signal to real
        // changes, although the scan repeats its verdict every time.
        if (listed == inError)
            return;
        if (inError)
            m_aesErrors.append(srcId);
        else
            m_aesErrors.removeAll(srcId);
    }
    emit sig_src_aes_error(srcId, inError);
}

bool tcMeterMgr::FillLevels(const tcMeterChannel& channel, const tcTrellMeterRec& rec,
                            tcMeterLevels& levels)
{
    // Levels that cannot be found stay 0. A channel subscription succeeds if at least one of its
    // indexes lies in a stored block.
    levels.fill(0);
    if (const tcTrellMeterRec::tLevelBlock* block = LevelBlock(channel.kind, rec)) {
        for (size_t j = 0; j < levels.size(); ++j)
            levels[j] = LevelWord(*block, channel.levelIndex[j]);
        return true;
    }
    if (channel.kind == kKindMixer) {
        if (channel.pos >= tcTrellMeterRec::kMixerSlots)
            return false;
        for (size_t j = 0; j < levels.size(); ++j)
            levels[j] = MixerWord(rec.mixer[channel.pos], channel.levelIndex[j]);
        return true;
    }
    if (channel.kind == kKindChannels) {
        bool found = false;
        for (size_t j = 0; j < levels.size(); ++j)
            found |= ChannelWord(rec.channelBlocks, channel.levelIndex[j], levels[j]);
        return found;
    }
    return false;
}

void tcMeterMgr::slot_meter_timer_update()
{
    if (CountTick(m_aesTicks, kAesTickLimit))
        ScanAesErrors();
    if (CountTick(m_uptimeTicks, kUptimeTickLimit))
        CopyUptimes();
    DeliverLevels();
}

void tcMeterMgr::DeliverLevels()
{
    uint64_t serial = 0;
    {
        tcScopedLock lock(m_lock);
        m_deliveries.clear();
        // A subscription whose unit has sent nothing storable gets no call at all, rather than one
        // with zero levels.
        for (const tcMeterSubscription& s : m_subscriptions) {
            if (s.callback == nullptr)
                continue;
            const auto unit = m_units.find(s.channel.unitId);
            if (unit == m_units.end())
                continue;
            tDelivery delivery{s.subscriber, s.callback, {}};
            if (FillLevels(s.channel, unit->second, delivery.levels))
                m_deliveries.push_back(delivery);
        }
        serial = m_unregisterSerial;
    }
    // A callback may unregister a subscriber whose call is still ahead: that call is left out.
    // The list is moved aside, so that a callback running a nested tick cannot change it.
    std::vector<tDelivery> deliveries;
    deliveries.swap(m_deliveries);
    for (const tDelivery& d : deliveries) {
        // The search in IsRegistered is needed only after something was unregistered since the
        // list was built.
        if (serial != m_unregisterSerial && !IsRegistered(d.subscriber, d.callback))
            continue;
        d.callback(d.subscriber, d.levels);
    }
    // Hands the buffer back so that the next tick reuses its memory; the old entries are cleared
    // there first.
    deliveries.swap(m_deliveries);
}

void tcMeterMgr::CopyUptimes()
{
    if (m_meterUnits == nullptr)
        return;
    // The values are copied under the lock and passed on after it is released.
    std::vector<std::pair<int, uint32_t>> uptimes;
    {
        tcScopedLock lock(m_lock);
        uptimes.reserve(m_units.size());
        for (const auto& [unitId, rec] : m_units)
            uptimes.emplace_back(unitId, rec.UptimeSeconds());
    }
    for (const auto& [unitId, seconds] : uptimes)
        m_meterUnits->SetUptime(unitId, seconds);
}

void tcMeterMgr::ScanAesErrors()
{
    if (m_meterUnits == nullptr)
        return;
    std::vector<tPendingAes> pending;
    {
        tcScopedLock lock(m_lock);
        // The lookup with at() relies on StoreAesStatus, which makes the unit's record before
        // marking it pending.
        for (auto it = m_pendingAes.cbegin(); it != m_pendingAes.cend(); ++it)
            pending.push_back({it.key(), m_units.at(it.key()).aesStatus[2]});
    }
    for (const tPendingAes& unit : pending) {
        uint32_t type = 0;
        // A unit the hub does not know (yet) stays pending for a later scan.
        if (!m_meterUnits->UnitType(unit.unitId, type))
            continue;
        const tcAesCircuitMap circuits = m_meterUnits->SourceCircuits(unit.unitId);
        for (int input = 0; input < kAesInputs; ++input) {
            // Each input feeds two neighbouring circuits. Status 0x08 is input 3, normally
            // circuits 6 and 7; for kTypeHighAes they are 3726 and 3727, and for kTypeOffsetAes 38
            // and 39. Input 4 of a kTypeHighAes unit stays at 8 and 9.
            uint32_t first = uint32_t(2 * input);
            if (type == kTypeHighAes && input < 4)
                first += 3720;
            if (type == kTypeOffsetAes)
                first += 32;
            const bool inputError = (unit.status & (1u << input)) != 0;
            for (const uint32_t circuit : {first, first + 1}) {
                const auto found = circuits.find(circuit);
                // Switching off a source's AES detection clears its error here even while the
                // input bit stays set.
                if (found != circuits.end())
                    SetSrcAesError(inputError && found->second.aesDetect, found->second.srcId);
            }
        }
        // A healthy unit is done with. One with an input in error is scanned again each time, so
        // that a change of its sources' AES detection in the database takes effect.
        tcScopedLock lock(m_lock);
        // Both values must be 0, because a packet may have changed the status during the scan. If
        // it went from 8 to 0, the errors just set still need another scan to clear them; if it
        // went from 0 to 8, the new error has not been handled yet.
        if (unit.status == 0 && m_units.at(unit.unitId).aesStatus[2] == 0)
            m_pendingAes.remove(unit.unitId);
    }
}
