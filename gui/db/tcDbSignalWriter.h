#pragma once

#include "common/core/SignalRecords.h"

#include <QSqlDatabase>
#include <QString>

#include <cstdint>

class tcDbXpNotifier;

// Adds, replaces and removes one signal of the system database together with its logic circuit and
// stream rows, for the signal wizards, the unit pages and the deletions that units report.
// Direction 1 is a source and takes a tcSrcSignal, 0 a destination and takes a tcDstSignal;
// destinations of AES67 translators live in their own table.
class tcDbSignalWriter
{
public:
    tcDbSignalWriter(const QSqlDatabase& db, const tcDbXpNotifier& notifier);

    // Inserts the signal's row, then its LIO and stream rows, all or nothing. Adding is not
    // replacing: false, with nothing written, when the signal already has a row.
    [[nodiscard]] bool AddSignal(uint32_t direction, const tcSignal& record);
    // Inserts one translator destination; it has no LIO or stream rows.
    [[nodiscard]] bool AddDstTransSignal(const tcDstSignal& record);
    // Replaces the signal as a whole in one transaction: when the new rows cannot be written the
    // old ones stay. False for a direction other than 0 and 1.
    [[nodiscard]] bool UpdateSignal(uint32_t direction, const tcSignal& record);
    // Removes the signal with its LIO and stream rows and its user information, disconnects the
    // destinations a removed source fed (they keep lock and alias) and takes the signal out of the
    // crosspoint dialogs, which are told even when it had no row.
    void DeleteSignal(uint32_t direction, uint32_t id);

private:
    // The table holding the signal's row: SignalsSource, SignalTransDest or SignalsDest.
    static QString TableOf(uint32_t direction, uint32_t id);
    [[nodiscard]] bool InsertRow(uint32_t direction, const tcSignal& record);
    [[nodiscard]] bool DeleteRow(const QString& table, uint32_t id);
    void DisconnectFedDestinations(uint32_t srcId);

    QSqlDatabase m_db;
    const tcDbXpNotifier& m_notifier;
};
