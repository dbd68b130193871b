#pragma once

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <vector>

class QIODevice;
class tcAppGlobalBase;
class tcDbController;

// One saved crosspoint: the source a destination should have (0xFFFF: none) and whether it
// should be locked.
struct tcRestoreRecord
{
    uint32_t dstId = 0xFFFF;
    uint32_t srcId = 0xFFFF;
    bool lock = false;
};

// What a crosspoint save file held: its records in file order, and how many lines after the
// first were left out (fewer than three fields, no destination, an id or lock that is no number).
struct tcRestoreFile
{
    std::vector<tcRestoreRecord> records;
    int skipped = 0;
};

enum class teRestoreFileRead {
    Read,
    CannotOpen,
    // The first line is not "Dst,Src,Lock" exactly.
    Invalid,
    // Longer than kMaxRestoreFileBytes.
    TooLarge,
    // A folder, a FIFO, a device: not opened to be read (tcPlainFile).
    NotPlain,
};

// The file is read on the GUI thread, so it is bounded: its longest line is two dotted ids and a
// flag, 35 bytes with a CR LF, one line per destination. A system has at most 1021 units and a
// few thousand signals; 4 MiB holds more than 110,000 such lines.
constexpr qint64 kMaxRestoreFileBytes = 4 * 1024 * 1024;

// The crosspoint save file is text: the line "Dst,Src,Lock", then one line per destination with
// its id, its source's id (no source: the id text of 0xFFFF) and 1 when locked else 0, parted by
// commas. Ids are read in either form the program writes (dotted with a ".", else hexadecimal);
// an empty id stands for 0xFFFF.

// Reads `device` from where it stands to its end, taking at most kMaxRestoreFileBytes + 1 bytes
// of it, so a device that never ends is refused too. `file` is filled only when the result is
// Read.
[[nodiscard]] teRestoreFileRead ReadRestoreLines(QIODevice& device, tcRestoreFile& file);
// A file that is not a plain file, or is larger than the limit, is refused before any of it is
// read.
[[nodiscard]] teRestoreFileRead ReadRestoreFile(const QString& path, tcRestoreFile& file);

// Every destination of the database in ascending id order, with its source and lock.
[[nodiscard]] std::vector<tcRestoreRecord> CurrentCrosspoints(tcDbController& db);
// Writes the header and one line per record, ids as `app.sig_id_text` gives them; false when
// the device refused a write.
[[nodiscard]] bool WriteRestoreLines(QIODevice& device, const std::vector<tcRestoreRecord>& records,
                                     const tcAppGlobalBase& app);
