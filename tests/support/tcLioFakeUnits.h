#pragma once

#include "common/core/DeviceMessages.h"
#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbColumn.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"

#include <memory>
#include <string>
#include <vector>

// Units whose proxies report LIO wires, without a link or a network, with the system database and
// the application object, for the tests of the LIO editing widgets: the widgets take them through
// Context(). Signals are made as records here and stored with StoreSignal.
class tcLioFakeUnits
{
public:
    static constexpr int kUnit = 5;
    static constexpr int kOtherUnit = 6;
    // A unit the hub does not know.
    static constexpr int kUnknownUnit = 40;

    [[nodiscard]] bool Open() { return m_db.Open(); }
    void Close() { m_db.Close(); }
    // Before each test: no units, empty tables.
    void Reset()
    {
        m_db.Reset();
        m_units = std::make_unique<tcFakeHubReader>();
    }
    // After each test: the units go.
    void Stop() { m_units.reset(); }

    tcTestApp& App() { return m_db.m_app; }
    tcFakeHubReader& Units() { return *m_units; }
    tcPageContext Context() { return TestPageContext(*m_units, m_db.m_app); }

    static tcWireEntry Wire(uint16_t circuit, const char* name, const char* group,
                            uint16_t function, uint8_t direction)
    {
        tcWireEntry wire;
        wire.card = 0;
        wire.circuit = circuit;
        wire.name = name;
        wire.group = group;
        wire.function = function;
        wire.direction = direction;
        return wire;
    }
    // Circuits 0 to count - 1 named "LIO n" in group "Trell LIOs", either direction, default
    // function 4 + circuit.
    static std::vector<tcWireEntry> Wires(int count)
    {
        std::vector<tcWireEntry> wires;
        for (int n = 0; n < count; ++n)
            wires.push_back(Wire(uint16_t(n), ("LIO " + std::to_string(n + 1)).c_str(),
                                 "Trell LIOs", uint16_t(4 + n), 0));
        return wires;
    }

    // Adds the connected unit "Unit <id>" with the wires and LIO count in its proxy.
    tcSquare* StartUnit(int unitId, const std::vector<tcWireEntry>& wires, uint16_t lioCount = 8)
    {
        tcSquare& square = m_units->AddUnit(unitId);
        square.State().lioWires = wires;
        tcTrellInfo info = square.TrellInfo();
        info.element120 = lioCount;
        square.SetTrellInfo(info);
        return &square;
    }

    // A signal of set 0 of the unit's Trell signals, which may always be edited.
    template <class tRecord>
    static tRecord Signal(int unitId, uint32_t number, const char* name, uint32_t deviceType = 0,
                          uint32_t set = 0)
    {
        tRecord record;
        record.id = MakeSigId(uint32_t(unitId), deviceType, set, number);
        record.SetName(name);
        record.width = 0;
        return record;
    }
    [[nodiscard]] static bool StoreSignal(bool source, const tcSignal& record)
    {
        return DbTest::Db().AddSignal(source ? kDbDirSource : kDbDirDestination, record);
    }

private:
    tcDbFixture m_db;
    std::unique_ptr<tcFakeHubReader> m_units;
};
