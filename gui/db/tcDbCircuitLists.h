#pragma once

#include "gui/appbase/tcSigDbRec.h"
#include "gui/db/tcCircuitSigRec.h"
#include "gui/db/tcLioDbRec.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// A unit seen circuit by circuit: the audio channels of its signals in circuit order, the signals
// whose logic circuits sit on a card and circuit, the logic circuits that point at it and the
// destinations a source feeds. Direction 1 reads sources, any other value destinations. A statement
// that fails is written to the warning log and gives an empty result.
class tcDbCircuitLists
{
public:
    explicit tcDbCircuitLists(const QSqlDatabase& db);

    // Replaces `out` with one record per channel in use (card not 255, circuit not 0xFFFF), the
    // unit's signals ordered by the circuits of channels 1 to 8, each signal's channels in order.
    void GetSquareSignalsByCircuit(uint32_t unit, uint32_t direction,
                                   std::vector<tcCircuitSigRec>& out);
    // The same channels by circuit number alone; of channels sharing a number on different cards,
    // the later in that order stays.
    [[nodiscard]] std::map<uint32_t, tcCircuitSigRec> GetSquareCircuitMap(uint32_t unit,
                                                                          uint32_t direction);
    // Appends the signal of every logic circuit row on that remote unit, card and circuit, in table
    // order, also when its row could not be read. False when no row matched, else whether the last
    // signal was read.
    [[nodiscard]] bool GetLiosByCircuit(uint32_t remoteUnit, uint32_t card, uint32_t circuit,
                                        std::vector<tcSigDbRec>& items);
    // The logic circuits in use whose remote unit is `unit`, by circuit (rows of one circuit in
    // table order), each with its signal's name ("<unknown>" when the signal has no row).
    [[nodiscard]] std::vector<tcLioDbRec> GetRemoteLios(uint32_t unit);
    // Every logic circuit in use, by remote unit, each unit's list as GetRemoteLios gives it: one
    // statement for what would take one per unit.
    [[nodiscard]] std::map<uint32_t, std::vector<tcLioDbRec>> GetRemoteLiosByUnit();
    // The destinations fed by the source, translator destinations left out.
    [[nodiscard]] std::vector<tcSigDbRec> GetConnectedDstItems(uint32_t srcId);

private:
    using tfChannel = std::function<void(const tcCircuitSigRec&)>;
    // Every channel in use of the unit's signals in the order above; `who` names a failure.
    void ForEachChannel(const char* who, uint32_t unit, uint32_t direction,
                        const tfChannel& channel);
    // The logic circuits in use of the rows `where` (a condition of this code on the LIOs table
    // named L, or empty for all) picks with `values` bound, in GetRemoteLios's order.
    std::vector<tcLioDbRec> ReadRemoteLios(const char* who, const QString& where,
                                           const QVariantList& values);

    QSqlDatabase m_db;
};
