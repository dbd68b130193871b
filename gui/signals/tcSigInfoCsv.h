#pragma once

#include "common/core/tcString.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// The signal information of one signal as the CSV file carries it. The user information holds
// real line feeds here, not the stored "<br>".
struct tcSigInfoCsvRec
{
    static constexpr uint8_t kDst = 0;
    static constexpr uint8_t kSrc = 1;

    uint8_t type = kDst;
    uint32_t id = 0;
    tcString name;
    tcString location;
    tcString userInfo;
};

// The signal information of a whole system, at most one record per direction and id, in the order
// the records were added, read from and written to a CSV file of the operator's choosing.
//
// The file is written as "Type,SignalID,Name,Location,User Info" with the user information always
// quoted, every name, location and user information made inert for spreadsheets (CsvInertCell);
// it is read as RFC 4180 text (commas, quotes and line breaks inside quoted fields, lines of any
// length, CRLF line ends) with the mark taken off again, so every file it writes within the limits
// below reads back.
//
// The file comes from outside and is read whole on the GUI thread, so it is bounded before it is
// read: a system has at most 1021 units and a few thousand signals, and a record without its user
// information takes at most about 70 bytes. 8 MiB holds 20,000 signals with 400 bytes of text each;
// one user information text, typed by an operator, stays far below 64 KiB.
class tcSigInfoCsv
{
public:
    static constexpr const char* kHeader = "Type,SignalID,Name,Location,User Info\n";
    // A larger file is refused before anything of it is read.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;
    // The text of a field (quotes undone, the mark taken off) may hold this many bytes; a file
    // with a longer one is refused.
    static constexpr int kMaxFieldBytes = 64 * 1024;

    static constexpr int kLoadCannotOpen = -1;
    static constexpr int kLoadRefused = -2;
    static constexpr int kSaveRefused = -2;

    // Appends a copy unless a record of the same type and id is there already.
    void Add(const tcSigInfoCsvRec& record);
    void Clear();
    const std::vector<tcSigInfoCsvRec>& Records() const { return m_records; }

    // 0, -1 when the file cannot be written, or kSaveRefused, with nothing written, when its name
    // stands for something else than a plain file (IsNotPlainTarget), which the new file would
    // replace. A file is replaced whole or not at all.
    [[nodiscard]] int Save(const char* path) const;
    // Empties the list, then reads the file; 0, kLoadCannotOpen when it cannot be opened, or
    // kLoadRefused when it is not a plain file or is over a limit (Refusal() says which). The list
    // is empty unless it read the file. Lines that are no record are skipped.
    [[nodiscard]] int Load(const char* path);
    // Why the last read was refused, naming the file (for Load) and the limit, or the file as
    // NotPlainFileText does; empty otherwise.
    const QString& Refusal() const { return m_refusal; }

    [[nodiscard]] QByteArray ToBytes() const;
    // Empties the list, then reads the records of `bytes`; false, with the list empty, when a
    // field is over its limit.
    [[nodiscard]] bool FromBytes(const QByteArray& bytes);

private:
    // Empties the list and says which line holds a field over the limit; false.
    bool Refuse(int line);

    std::vector<tcSigInfoCsvRec> m_records;
    std::set<std::pair<uint8_t, uint32_t>> m_keys;
    QString m_refusal;
};
