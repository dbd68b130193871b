#pragma once

#include "common/core/SignalRecords.h"

#include <QString>
#include <qnamespace.h>

#include <cstdint>
#include <vector>

class QTableWidget;
class QWidget;
class tcDbController;
class tcHubReader;
class tcSigCapGui;

// The wire page of the signal wizard: lists the unit's wires that can carry a signal, in groups of
// the signal's width, with the signals already on each wire, and checks the chosen group against
// them. Column 0 of each row carries the group's first circuit, its card and whether any of its
// wires is used (teRole). The unit and its wires are looked up
// anew for each call, as the unit may go while the wizard is open. GUI thread.
class tcSigWizWireTable
{
public:
    enum teRole : int {
        kRoleCircuit = Qt::UserRole,
        kRoleCard,
        kRoleAssigned,
    };

    // The table, units and database must outlive this.
    tcSigWizWireTable(QTableWidget& table, int direction, uint32_t unit, const tcHubReader& units,
                      tcDbController& db);

    // Rebuilds the rows for `record` (an alias offers only its base's wires), one per group of
    // consecutive circuits that are all among the wires offered. Adding selects the first group
    // without a used wire, editing the group that starts at the signal's first wire. A wire of
    // the record's own id shows as "<current>".
    void Fill(const tcSignal& record, bool add, const tcSigCapGui& capabilities);
    // The unit's name of one wire; empty without the unit's proxy.
    QString WireName(uint32_t card, uint32_t circuit) const;
    // True when Finish must stop: no group chosen, no unit, or a wire of the group used by a
    // signal other than `newId` (then after a warning box over `parent`).
    bool CheckConflict(uint32_t newId, QWidget* parent) const;
    // The chosen group's card and first circuit; false when no row is current.
    bool CurrentGroup(uint32_t& card, uint32_t& circuit) const;

private:
    // The wires a group may start from, in the order the rows list them.
    std::vector<tcSigChannel> Candidates(const tcSignal& record,
                                         const tcSigCapGui& capabilities) const;
    void WriteAssignments(const tcSignal& record, int width);
    void SelectRow(const tcSignal& record, bool add);

    QTableWidget& m_table;
    int m_direction;
    uint32_t m_unit;
    const tcHubReader& m_units;
    tcDbController& m_db;
    // The width the rows were built for.
    int m_width = 0;
};
