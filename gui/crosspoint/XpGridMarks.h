#pragma once

#include <cstdint>
#include <list>

class tcXPModel;
class tcXpTable;
struct tcAssociatedConnections;
struct tcSigDbRec;

// The marks a crosspoint grid and its destination axis take from the axes' records: each row's
// connection to the source its destination is routed from, the trigger cells of associated
// connections, and the destinations whose routed source's logic another destination controls.

// Every row's mark from its destination's routed source; a source not shown leaves no mark.
void XpMarkConnections(tcXpTable& grid, const tcXPModel& destinations, const tcXPModel& sources);
// The row's mark from `destination`; nothing for a row without a cell.
void XpMarkConnection(tcXpTable& grid, int row, const tcSigDbRec& destination,
                      const tcXPModel& sources);
// Every row's trigger columns and disconnect trigger, from the records with associated
// connections.
void XpMarkAssocTriggers(tcXpTable& grid, const tcXPModel& destinations, const tcXPModel& sources,
                         const std::list<tcAssociatedConnections>& records);
// The logic marks of every shown destination, or of one (its label ends in " *").
void XpMarkLio(tcXPModel& destinations, const tcXPModel& sources);
void XpMarkLio(tcXPModel& destinations, const tcXPModel& sources, uint32_t dstId);
