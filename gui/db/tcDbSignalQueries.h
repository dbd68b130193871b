#pragma once

#include "common/core/SignalRecords.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/db/tcDbCondition.h"
#include "gui/db/tcDbOrdering.h"

#include <QSqlDatabase>
#include <QString>

#include <cstdint>
#include <vector>

// The sets of signals that the views ask the system database for: whole records, display items or
// bare ids, by a condition and an ordering that carry no text of the caller into a statement, and
// the signal that uses a card and circuit of a unit. Direction 1 reads SignalsSource, any other
// value SignalsDest. A statement that fails is written to the warning log and gives an empty
// result.
class tcDbSignalQueries
{
public:
    explicit tcDbSignalQueries(const QSqlDatabase& db);

    // Every row that meets the condition, in the ordering, each read into a default record with
    // its streams and logic circuits (tcDbSignalListReader).
    [[nodiscard]] std::vector<tcSrcSignal> GetSrcSignals(const tcDbCondition& condition,
                                                         const tcDbOrdering& ordering);
    [[nodiscard]] std::vector<tcDstSignal> GetDstSignals(const tcDbCondition& condition,
                                                         const tcDbOrdering& ordering);
    // The same for callers that must name a condition: without one the result is empty.
    [[nodiscard]] std::vector<tcSrcSignal> GetSrcSignalList(const tcDbCondition& condition,
                                                            const tcDbOrdering& ordering);
    [[nodiscard]] std::vector<tcDstSignal> GetDstSignalList(const tcDbCondition& condition,
                                                            const tcDbOrdering& ordering);

    [[nodiscard]] std::vector<tcSigDbRec> GetSignalItems(uint32_t direction,
                                                         const tcDbCondition& condition,
                                                         const tcDbOrdering& ordering);
    // Items holding only id, direction and name: a check tree needs no more, and reading every
    // column of a large table takes twice as long as building its items.
    [[nodiscard]] std::vector<tcSigDbRec> GetSignalNames(uint32_t direction,
                                                         const tcDbCondition& condition,
                                                         const tcDbOrdering& ordering);
    // Items holding id, direction and name of the signals with audio whose hardware location, when
    // they have a card and one of the first two circuits, can be metered.
    [[nodiscard]] std::vector<tcSigDbRec> GetSignalItemsWithCircuits(uint32_t direction,
                                                                     const tcDbCondition& condition,
                                                                     const tcDbOrdering& ordering);
    [[nodiscard]] std::vector<uint32_t>
    GetSignalIds(uint32_t direction, const tcDbCondition& condition, const tcDbOrdering& ordering);

    // Destinations connected to a source that its own unit holds, in the ordering; with `sources`
    // set, those sources instead, each once, in the ordering applied to the source table.
    [[nodiscard]] std::vector<uint32_t> GetConnectedIds(bool sources, const tcDbOrdering& ordering);
    // The destinations fed by any of the sources.
    [[nodiscard]] std::vector<uint32_t> GetDstsBySrc(const std::vector<uint32_t>& sources,
                                                     const tcDbOrdering& ordering);
    // The sources that feed any of the destinations and that their own unit holds, each once, in
    // the ordering of the destinations.
    [[nodiscard]] std::vector<uint32_t> GetSrcsOfDsts(const std::vector<uint32_t>& destinations,
                                                      const tcDbOrdering& ordering);
    // The source of every connected translator destination of the unit, by source; a source
    // feeding several of them comes as often.
    [[nodiscard]] std::vector<uint32_t> GetTransDstSrcIds(uint32_t unit);

    // The unit's first signal that uses the card and circuit in one of its channels.
    [[nodiscard]] bool GetDBSignalItemByCircuit(uint32_t direction, uint32_t unit, uint32_t card,
                                                uint32_t circuit, tcSigDbRec& item);
    // The same, passing over aliases: a base of aliases, whose alias base is its own id, counts.
    // False, `item` untouched, when a signal's row cannot be read.
    [[nodiscard]] bool GetSignalByCircuit(uint32_t direction, uint32_t unit, uint32_t card,
                                          uint32_t circuit, tcSigDbRec& item);

    // "LIO Only", "Mono" or "MonoSum", "Stereo", "Surround 5.1"; "<unknown>" for another width,
    // for 0xFFFF and for a signal without a row.
    [[nodiscard]] QString GetSignalWidthText(uint32_t direction, uint32_t id);

private:
    std::vector<uint32_t> ReadIds(const char* who, const QString& text, const QVariantList& values);
    static tcDbCondition UsesCircuit(uint32_t unit, uint32_t card, uint32_t circuit);

    QSqlDatabase m_db;
};
