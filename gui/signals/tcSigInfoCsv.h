#pragma once

#include "common/core/tcString.h"

#include <QByteArray>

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
// length, CRLF line ends) with the mark taken off again, so every file it writes reads back.
class tcSigInfoCsv
{
public:
    static constexpr const char* kHeader = "Type,SignalID,Name,Location,User Info\n";

    // Appends a copy unless a record of the same type and id is there already.
    void Add(const tcSigInfoCsvRec& record);
    void Clear();
    const std::vector<tcSigInfoCsvRec>& Records() const { return m_records; }

    // 0, or -1 when the file cannot be written; a file is replaced whole or not at all.
    [[nodiscard]] int Save(const char* path) const;
    // Empties the list, then reads the file; 0, or -1 when it cannot be opened (the list is then
    // empty). Lines that are no record are skipped.
    [[nodiscard]] int Load(const char* path);

    [[nodiscard]] QByteArray ToBytes() const;
    // Empties the list, then reads the records of `bytes`.
    void FromBytes(const QByteArray& bytes);

private:
    std::vector<tcSigInfoCsvRec> m_records;
    std::set<std::pair<uint8_t, uint32_t>> m_keys;
};
