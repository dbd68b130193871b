#pragma once

#include "common/core/MeterChannels.h"
#include "common/core/tcString.h"
#include "common/os/tcMutex.h"
#include "gui/meters/tcTrellMeterRec.h"

#include <QList>
#include <QMap>
#include <QObject>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class QTimer;
class tcMeterUnits;

// Eight level words (low byte peak mark, high byte bar level), in the order of the subscribed
// entry's level indices.
using tcMeterLevels = std::array<uint16_t, tcMeterChannel::kLevels>;

// Called on the GUI thread by the meter timer, without the meter lock held; it may register and
// unregister subscriptions.
using tcMeterLevelCallback = void (*)(void* subscriber, const tcMeterLevels& levels);

struct tcMeterSubscription
{
    tcMeterChannel channel;
    void* subscriber = nullptr; // not owned
    tcMeterLevelCallback callback = nullptr;
};

// Keeps the latest meter record of every unit heard on the meter group, feeds the subscribed
// widgets every tick, copies the units' uptime into their proxies every seventh tick, and keeps
// the list of source signals whose AES input is in error, scanned every fourth tick.
//
// Threads: ProcessMeterPacket runs on the meter receiver's thread only; everything else on the
// GUI thread. One recursive lock guards the store, the subscriptions and the error list; a record
// leaves the store only as a copy made under the lock, so a reader sees the records of one
// datagram all applied or none. The timer copies what it needs under the lock and then calls the
// callbacks, the units' proxies and the database without it, so GUI work never holds up the
// receive thread; no signal is emitted with the lock held.
// Lock order: this lock before the hub's unit list lock, never after.
class tcMeterMgr : public QObject
{
    Q_OBJECT

public:
    // Far more units than any studio has; a flood of forged unit ids stops here.
    static constexpr int kMaxUnits = 1024;
    static constexpr int kTickMs = 100;

    // Datagrams of any system but `systemId` are dropped. `units` (may be null: no AES scan and
    // no uptime copy) must outlive the manager. The timer starts at once.
    explicit tcMeterMgr(uint16_t systemId, tcMeterUnits* units = nullptr, int tickMs = kTickMs);
    ~tcMeterMgr() override;
    tcMeterMgr(const tcMeterMgr&) = delete;
    tcMeterMgr& operator=(const tcMeterMgr&) = delete;

    // The system whose datagrams are taken from now on; any thread.
    void SetSystemId(uint16_t systemId) { m_systemId = systemId; }

    // Parses one datagram into the store. Reads only `length` bytes of `data`, keeps no pointer.
    void ProcessMeterPacket(const uint8_t* data, int length);

    // 0 with the unit's record copied into `out`; -1 with `out` reset when the unit has none.
    [[nodiscard]] int GetSquareMeters(int unitId, tcTrellMeterRec& out);
    // Empty, or 0, for a unit without a record. No getter creates one.
    [[nodiscard]] tcString GetSquareDateTime(int unitId);
    [[nodiscard]] uint16_t GetSquareTemperature(int unitId);
    [[nodiscard]] uint16_t GetSquareCpuLoad(int unitId);

    // The number of units with a record.
    [[nodiscard]] int UnitCount();
    // The units whose AES status byte changed and that no scan has handled yet, ascending.
    [[nodiscard]] QList<int> PendingAesUnits();

    // Appends a subscription; the same one twice is called twice per tick.
    void RegisterMeter(tcMeterChannel channel, void* subscriber, tcMeterLevelCallback callback);
    // Removes every subscription of that entry, subscriber and callback, whatever its level
    // indices.
    void UnregisterMeter(const tcMeterChannel& channel, void* subscriber,
                         tcMeterLevelCallback callback);
    [[nodiscard]] int SubscriptionCount();

    [[nodiscard]] bool IsSrcAesError(uint32_t srcId);
    // Emits sig_src_aes_error when the id enters or leaves the list.
    void SetSrcAesError(bool inError, uint32_t srcId);
    void ClearSrcAesError(uint32_t srcId) { SetSrcAesError(false, srcId); }

    // The eight levels of `channel` from `rec`; false when its kind delivers nothing (for kind 20:
    // no block covers any index).
    [[nodiscard]] static bool FillLevels(const tcMeterChannel& channel, const tcTrellMeterRec& rec,
                                         tcMeterLevels& levels);

signals:
    void sig_src_aes_error(quint32 srcId, bool inError);

public slots:
    // One tick; the timer calls it, tests call it directly.
    void slot_meter_timer_update();

private:
    struct tDelivery
    {
        void* subscriber;
        tcMeterLevelCallback callback;
        tcMeterLevels levels;
    };
    struct tPendingAes
    {
        int unitId;
        uint8_t status;
    };

    void ScanAesErrors();
    void CopyUptimes();
    void DeliverLevels();
    [[nodiscard]] bool IsRegistered(void* subscriber, tcMeterLevelCallback callback);

    // The unit's record, made when missing; null when the store is full. Lock held.
    tcTrellMeterRec* FetchRecord(int unitId);
    // Stores an AES status record; marks the unit when its status byte changed. Lock held.
    void StoreAesStatus(int unitId, const uint8_t* payload);

    std::atomic<uint16_t> m_systemId;
    tcMeterUnits* const m_meterUnits;
    tcMutex m_lock; // guards everything below, up to the timer
    std::vector<tcMeterSubscription> m_subscriptions;
    // Counts removals, so that a tick sees when a callback unregistered a later subscriber.
    uint64_t m_unregisterSerial = 0;
    std::map<int, tcTrellMeterRec> m_units;
    QMap<int, bool> m_pendingAes; // units whose AES status byte changed since their last scan
    QList<uint32_t> m_aesErrors;

    QTimer* m_timer;
    int m_aesTicks = 0;
    int m_uptimeTicks = 0;
    // Reused every tick, so that a tick allocates nothing once they have grown.
    std::vector<tDelivery> m_deliveries;
};
