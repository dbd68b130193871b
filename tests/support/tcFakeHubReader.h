#pragma once

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"
#include "tests/support/UnitRecords.h"

#include <map>
#include <memory>

// The hub's read-only face without a hub: proxies built from announcements, with no link, no timer
// running and no network, so tests of pages that only read units run side by side. A test puts
// what the units would have reported straight into the proxies (State(), SetTrellInfo) and the
// system state.
class tcFakeHubReader : public tcHubReader
{
public:
    // The proxy of the announced unit, replacing one of the same id; its link state is
    // `connectionState` (1: connected).
    tcSquare& AddUnit(const tcIddK7Gui::tcTrellAnnounce& announce, int connectionState = 1)
    {
        RemoveUnit(announce.unitId);
        auto square = std::make_unique<tcSquare>(announce);
        square->SetConnectionState(connectionState);
        tcSquare& added = *square;
        m_squares[announce.unitId] = std::move(square);
        m_ids.append(announce.unitId);
        return added;
    }
    // A unit of TestAnnouncement: "Unit <id>", loopback, the type given.
    tcSquare& AddUnit(int trellId, uint32_t type = 5)
    {
        return AddUnit(TestAnnouncement(trellId, type));
    }
    void RemoveUnit(int trellId)
    {
        m_squares.erase(trellId);
        m_ids.removeAll(trellId);
    }

    void SetCurrentSquareId(int trellId) { m_current = trellId; }
    void SetRouteMasterId(int trellId) { m_routeMaster = trellId; }
    void SetClockMasterId(int trellId) { m_clockMaster = trellId; }
    tcSystemState& State() { return m_state; }
    tcSquare* Square(int trellId) const
    {
        const auto found = m_squares.find(trellId);
        return found != m_squares.end() ? found->second.get() : nullptr;
    }

    const tcSquare* GetSquare(int trellId) const override { return Square(trellId); }
    const QList<int>& SquareIds() const override { return m_ids; }
    // The fake does not sort: its units in the order they were added.
    QList<int> DisplayOrder() const override { return m_ids; }
    int CurrentSquareId() const override { return m_current; }
    int RouteMasterId() const override { return m_routeMaster; }
    int ClockMasterId() const override { return m_clockMaster; }
    const tcSystemState& SystemState() const override { return m_state; }

private:
    std::map<int, std::unique_ptr<tcSquare>> m_squares;
    QList<int> m_ids;
    int m_current = -1;
    int m_routeMaster = 0;
    int m_clockMaster = 0;
    tcSystemState m_state;
};
