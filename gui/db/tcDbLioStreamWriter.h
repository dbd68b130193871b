#pragma once

#include "common/core/SignalRecords.h"
#include "gui/db/tcDbBatch.h"
#include "gui/db/tcDbSignalRows.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <cstdint>

// Replaces the logic circuit rows and the stream rows of one signal. Its statements are prepared
// once, so a list writer reuses them for every signal of a chunk. It opens no transaction: it
// writes inside the caller's. It is also the one place that says which rows belong to a signal:
// the controller's DeleteSignalLios and DeleteSignalStreams run its deletes.
class tcDbLioStreamWriter
{
public:
    explicit tcDbLioStreamWriter(const QSqlDatabase& db);

    // Deletes the signal's LIO rows, then writes one per circuit in use. False, after a warning,
    // when a statement failed.
    [[nodiscard]] bool AddLIO(const tcSignal& record, uint32_t direction);
    // Deletes the signal's stream rows, then writes one per stream. Direction 1 reads `record` as a
    // source, any other value as a destination.
    [[nodiscard]] bool AddStreams(const tcSignal& record, uint32_t direction);
    // Deletes the LIO and stream rows of one signal; a failure is reported like the writers'.
    [[nodiscard]] bool DeleteRows(uint32_t id, uint32_t direction);
    // Delete the rows of one table only, without a word on failure.
    [[nodiscard]] bool DeleteLios(uint32_t id, uint32_t direction);
    [[nodiscard]] bool DeleteStreams(uint32_t id, uint32_t direction);

private:
    // The rows one signal owns in a table of its parts: those with its id and direction.
    class tcPart
    {
    public:
        using tfRows = void (*)(const tcSignal&, uint32_t, const tcDbSignalRows::tfRowSink&);

        tcPart(const QSqlDatabase& db, const QString& table, int columnCount, tfRows rows);

        [[nodiscard]] bool Delete(uint32_t id, uint32_t direction);
        // Delete, with a warning naming `who` on failure.
        [[nodiscard]] bool Delete(uint32_t id, uint32_t direction, const char* who);
        // Delete, then one row per part of `record`, each step reported under `who` on failure.
        [[nodiscard]] bool Replace(const tcSignal& record, uint32_t direction, const char* who);

    private:
        QSqlQuery m_delete;
        tcDbBatch m_rows;
        tfRows m_fill;
    };

    tcPart m_lios;
    tcPart m_streams;
};
