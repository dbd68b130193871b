#pragma once

#include "common/core/tcDevInfo.h"
#include "emulator/LocatorUnitRules.h"

#include <QMutex>
#include <QObject>
#include <QUdpSocket>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class tcEmulatedTrell;

// Every emulated unit's side of the locator protocol: one listener on the locator port hears the
// program's pings and sets for all of them, and each unit answers from its own address with its
// record, built from what it has now: its announcement's MAC, its net info (address, mask,
// gateway, name), whether it is linked, and what the locator alone keeps (host data, location,
// identify).
//
// A set for a unit's record takes the writable texts and addresses; the details "Identify" ("1"
// starts, "-1" stops), "factory" (":<identity CRC>:f:...", a factory reset followed by a reboot;
// the surface's ":...:s:" concerns a surface these units do not have) and the reboot value act as
// on a unit. A changed record is broadcast with the CRC of the one it replaces.
//
// Lives on the emulator's thread; IsIdentifying may be called from any thread.
class tcEmulatedLocator : public QObject, private tcLocatorRequestParser
{
public:
    // The units there are now; called on the emulator's thread whenever a message comes, so that
    // units added later answer too.
    using tfUnits = std::function<std::vector<tcEmulatedTrell*>()>;

    tcEmulatedLocator(tfUnits units, int rebootDownMs);
    // Stops watching the units, which outlive it.
    ~tcEmulatedLocator() override;

    // Binds the locator port; false when it cannot be had.
    [[nodiscard]] bool Start();
    // Reports the unit's record whenever its link comes or goes, as that changes the record.
    void Watch(tcEmulatedTrell& unit);

    [[nodiscard]] bool IsIdentifying(int id) const;
    // The record the unit reports now; emulator thread only.
    [[nodiscard]] IddTlnxLocator::tcDevInfo Record(const tcEmulatedTrell& unit) const;

private:
    // What a unit keeps for the locator alone.
    struct tcLocatorValues
    {
        std::string hostData;
        std::string location;
        bool identifying = false;
    };

    void OnPing(const IddTlnxLocator::tcPingMsg& ping, uint32_t sender) override;
    void OnSet(const IddTlnxLocator::tcSetMsg& set) override;
    // Takes what the set carries; whether the unit is then to reboot.
    bool Apply(tcEmulatedTrell& unit, const IddTlnxLocator::tcDevInfo& change,
               const IddTlnxLocator::tcDevInfo& before);
    void FactoryReset(tcEmulatedTrell& unit);
    tcLocatorValues Values(const tcEmulatedTrell& unit) const;
    // A record the unit reports of its own accord: broadcast, with the CRC of the one it replaces.
    void Report(const tcEmulatedTrell& unit, const IddTlnxLocator::tcDevInfo& record,
                uint32_t oldCrc);
    void Send(const tcEmulatedTrell& unit, const IddTlnxLocator::tcDevInfo& record, uint32_t oldCrc,
              const QHostAddress& to, uint16_t port);

    const tfUnits m_units;
    const int m_rebootDownMs;
    QUdpSocket m_listener;
    // By unit id, the CRC of the record each unit last told; emulator thread only.
    std::map<int, uint32_t> m_told;

    mutable QMutex m_mutex;
    // By unit id; a unit without an entry has the values it started with.
    std::map<int, tcLocatorValues> m_values;
};
