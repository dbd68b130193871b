#pragma once

#include "common/core/SignalRecords.h"
#include "gui/db/tcDbCondition.h"
#include "gui/db/tcDbOrdering.h"

#include <QSqlDatabase>

#include <vector>

// Reads lists of whole signals, each as tcDbSignalReader reads one, with a statement per table
// instead of two per signal: the signal rows that meet the condition in the ordering, then the
// stream rows and the logic circuit rows of those signals, which are merged into their records in
// memory. The rows are read through SQLite's own interface (tcSqliteStatement), whose statements
// end with each read. Each record starts from a default one, so nothing of one signal shows up in
// the next. A failed statement is written to the warning log: without the signal rows the list is
// empty, without the others every signal lacks its streams or circuits, as one read alone would.
class tcDbSignalListReader
{
public:
    explicit tcDbSignalListReader(const QSqlDatabase& db);

    // `who` names the operation in the warning of a failed signal statement.
    [[nodiscard]] std::vector<tcSrcSignal> ReadSources(const tcDbCondition& condition,
                                                       const tcDbOrdering& ordering,
                                                       const char* who) const;
    [[nodiscard]] std::vector<tcDstSignal> ReadDestinations(const tcDbCondition& condition,
                                                            const tcDbOrdering& ordering,
                                                            const char* who) const;

private:
    QSqlDatabase m_db;
};
