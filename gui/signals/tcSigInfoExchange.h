#pragma once

#include "gui/signals/tcSigInfoCsv.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class tcDbController;
class tcSigUserInfo;
class tcSignal;

// What an import of signal information did: a record counts as restored whenever its signal
// exists, changed or not. The not-found texts list the ids in dotted form, each followed by "\r\n",
// in the order of the records.
struct tcSigInfoImportResult
{
    int sourcesRestored = 0;
    int destinationsRestored = 0;
    int sourcesNotFound = 0;
    int destinationsNotFound = 0;
    QString sourcesNotFoundText;
    QString destinationsNotFoundText;
};

// The name, location and user information of every signal of the system database, taken out as a
// signal-info list and put back from one. Names and locations are cut to what a signal holds (8
// characters, control characters as '_') before they are compared, so a longer name whose first 8
// characters are the signal's changes nothing. GUI thread only, as the database is.
class tcSigInfoExchange
{
public:
    // Called for each signal whose name or location was written, after the whole import landed;
    // the record lives during the call. `type` is tcSigInfoCsvRec's: 1 source, 0 destination.
    using tfSend = std::function<void(const tcSignal& signal, uint8_t type)>;

    // Both outlive the exchange. Without user information (null) the export carries none and the
    // import stores none.
    tcSigInfoExchange(tcDbController& db, tcSigUserInfo* userInfo);

    // Every destination, then every source, each group by ascending id, with the user information
    // as the operator typed it (real line breaks).
    [[nodiscard]] tcSigInfoCsv BuildExport() const;

    // Applies the records in their order: a changed name or location is written to the database
    // and handed to `send`, a changed user information is stored (and not sent). The signals are
    // read in one list read per direction and the changes written in one transaction; a signal
    // that could not be written is not sent, and nothing is sent when the transaction fails.
    tcSigInfoImportResult Import(const std::vector<tcSigInfoCsvRec>& records,
                                 const tfSend& send) const;

    // The stored user information as the CSV carries it: "<br>" as a line feed.
    [[nodiscard]] static tcString CsvUserInfo(const tcString& stored);

private:
    tcDbController& m_db;
    tcSigUserInfo* m_userInfo;
};
