/*
 * Transfers routing and trigger state from the two axis models to the grid, which has one cell per
 * destination row, and LIO marks to the destination axis itself. Signal ids are translated to axis
 * positions on the way, and a source that has no position is treated as not shown. Connections and
 * LIO marks can be refreshed for all destinations or for a single one, both ways sharing the same
 * helpers; associated triggers are rebuilt as a whole.
 */
#include "gui/crosspoint/XpGridMarks.h"

#include "common/core/LioMessages.h"
#include "common/core/SignalId.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpTable.h"

#include <QHash>
#include <QList>

#include <map>
#include <set>

namespace {

// The routed source of a destination record; records not yet filled have none.
uint32_t RoutedSource(const tcSigDbRec& destination)
{
    return destination.connectedSource == tcSigDbRec::kNoRow ? kNoSignal
                                                             : destination.connectedSource;
}

// The mark of a destination routed from the source shown at `column` (-1: not shown).
void SetMark(tcCrossPointCell& cell, const tcSigDbRec& destination, uint32_t source, int column,
             const tcXPModel& sources)
{
    // A destination whose source is not on the axis gets the same empty mark as an unrouted one.
    if (column < 0)
        cell.SetConnection(0, -1, kNoSignal);
    else
        cell.SetConnection(tcCrossPointCell::CellState(destination, sources.RecordById(source)),
                           column, source);
}

bool IsLioMarked(const tcXPModel& destinations, const tcXPModel& sources, uint32_t dstId)
{
    // The logic of the routed source is controlled by another destination.
    const uint32_t source = RoutedSource(destinations.RecordById(dstId));
    // Without a source on the axis there is no record to ask for its controller.
    if (source == kNoSignal || sources.PositionOf(source) < 0)
        return false;
    const uint32_t controller = sources.RecordById(source).lioControlDst;
    // If destination 5 is routed from a source controlled by 7, it is marked; if 5 controls the
    // source itself, or nobody does, it is not.
    return controller != kNoSignal && controller != dstId;
}

} // namespace

void XpMarkConnections(tcXpTable& grid, const tcXPModel& destinations, const tcXPModel& sources)
{
    // One look-up table for all rows rather than a search of the axis per row.
    QHash<uint32_t, int> positions;
    positions.reserve(sources.Count());
    for (int column = 0; column < sources.Count(); ++column)
        positions.insert(sources.IdAt(column), column);
    // The grid must already hold a cell for each destination row.
    for (int row = 0; row < destinations.Count(); ++row) {
        const tcSigDbRec destination = destinations.GetRecord(row);
        const uint32_t source = RoutedSource(destination);
        SetMark(*grid.CellAt(row), destination, source,
                source == kNoSignal ? -1 : positions.value(source, -1), sources);
    }
}

void XpMarkConnection(tcXpTable& grid, int row, const tcSigDbRec& destination,
                      const tcXPModel& sources)
{
    // Unlike the full pass, this accepts a row without a cell and does nothing.
    tcCrossPointCell* cell = grid.CellAt(row);
    if (cell == nullptr)
        return;
    const uint32_t source = RoutedSource(destination);
    SetMark(*cell, destination, source, source == kNoSignal ? -1 : sources.PositionOf(source),
            sources);
}

void XpMarkAssocTriggers(tcXpTable& grid, const tcXPModel& destinations, const tcXPModel& sources,
                         const std::list<tcAssociatedConnections>& records)
{
    // Records are gathered by row first, since several can share a destination: triggers at
    // columns 4 and 6 plus a disconnect on row 2 become one mark with both columns and the
    // disconnect flag.
    std::map<int, QList<int>> triggerColumns;
    std::set<int> disconnectTriggers;
    for (const tcAssociatedConnections& record : records) {
        const int row = destinations.PositionOf(record.triggerDstId);
        if (row < 0)
            continue;
        if (record.triggerSrcId == kNoSignal) {
            disconnectTriggers.insert(row);
        } else {
            const int column = sources.PositionOf(record.triggerSrcId);
            if (column >= 0)
                triggerColumns[row].append(column);
        }
    }
    for (int row = 0; row < grid.CellCount(); ++row) {
        tcCrossPointCell* cell = grid.CellAt(row);
        // Each cell is cleared, even without a trigger now, so marks of removed records do not
        // linger.
        cell->ClearAssoc();
        const bool disconnect = disconnectTriggers.count(row) > 0;
        const auto columns = triggerColumns.find(row);
        if (disconnect || columns != triggerColumns.end())
            cell->SetAssoc(columns == triggerColumns.end() ? QList<int>() : columns->second,
                           disconnect);
    }
}

void XpMarkLio(tcXPModel& destinations, const tcXPModel& sources)
{
    // The loop only sets marks and never takes one away, so this reset has to come before it.
    destinations.SetLioMark(kNoSignal, false);
    for (int row = 0; row < destinations.Count(); ++row) {
        const uint32_t dstId = destinations.IdAt(row);
        if (IsLioMarked(destinations, sources, dstId))
            destinations.SetLioMark(dstId, true);
    }
}

void XpMarkLio(tcXPModel& destinations, const tcXPModel& sources, uint32_t dstId)
{
    // Passes the result either way, so a mark that no longer applies is withdrawn without a full
    // pass.
    destinations.SetLioMark(dstId, IsLioMarked(destinations, sources, dstId));
}
