#pragma once

#include "common/core/SignalLists.h"

#include <QSqlDatabase>

class tcDbXpNotifier;

// Writes the chunks of the units' signal lists into the system database: every signal of a chunk
// with its logic circuits and streams, in one transaction, then hands the chunk to the crosspoint
// dialogs less what they must not show. AES67 translator sources are written nowhere and
// translator destinations go to their own table; Surface Internal signals are written and shown
// only when the program was started to show them.
class tcDbSignalListWriter
{
public:
    tcDbSignalListWriter(const QSqlDatabase& db, const tcDbXpNotifier& notifier,
                         bool showSurfaceInternal);

    // True when the whole chunk was written. A chunk whose writing failed anywhere is rolled back
    // as a whole, so the tables keep what they held before, and the dialogs are not told of it.
    [[nodiscard]] bool UpdateSignalList(tlSrcPList list) const;
    // The same for destinations. Translator destinations are written afterwards, in a transaction
    // of their own, whose failure is only logged.
    [[nodiscard]] bool UpdateDstSignalList(tlDstPList list) const;
    // Writes every destination of the list to the translator table, unfiltered, in one transaction.
    [[nodiscard]] bool UpdateDstTransSignalList(const tlDstPList& list) const;

    // Whether the crosspoint dialogs see a signal with this id. Translators are always hidden.
    bool IsShown(uint32_t id) const;

private:
    // Takes out what the crosspoint dialogs must not show, all entries of such an id.
    template <class tList>
    void DropHidden(tList& list) const;
    template <class tKind>
    [[nodiscard]] bool WriteChunk(typename tKind::tList& list,
                                  typename tKind::tList& translators) const;

    QSqlDatabase m_db;
    const tcDbXpNotifier& m_notifier;
    bool m_showSurfaceInternal;
};
