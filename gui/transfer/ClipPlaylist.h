#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <limits>

// The playlist file of a unit's clip player ("playlist.lst" in the player's media folder): one
// entry per line, each the file name of a clip in that folder, in play order; the same name may
// occur more than once. The file's characters are Latin-1, one byte each, whatever the local
// code page, so every line the unit wrote is written back with the bytes it had.
//
// Lines come from the unit and name files that the page deletes, plays and duplicates, and the
// page adds the names of the files it uploads: only entries that pass IsPlainClipName may be
// used as a file name; the others are shown and written back as they were read, never deleted,
// played or duplicated. A plain name is ASCII, so its playlist line and its path on the unit's
// FTP server (whose encoding of names is not known) hold the same bytes and name the same file.
//
// A playlist past one of the limits below is over-long and refused whole, never cut: a cut name
// would name another file, and a cut list written back would drop the unit's entries.

// The file, in bytes, line ends included.
constexpr int kClipPlaylistMaxBytes = 4 * 1024 * 1024;
// An entry, in bytes without its line end: a clip's file name on the card.
constexpr int kClipPlaylistMaxLine = 255;
// Entries: the unit plays an entry by its 1-based position in 16 bits, 0 meaning none.
constexpr int kClipPlaylistMaxEntries = std::numeric_limits<uint16_t>::max();

// The limit a playlist passes.
enum class teClipPlaylistLimit {
    kNone,
    kBytes,
    kLine,
    kEntries
};

// Entries in file order. A line ends at LF; carriage returns before the LF (or at the end of the
// last line) belong to the line end, so CR LF files, and files whose line ends were converted
// twice, read as their names. Lines left empty are dropped. A playlist past a limit gives the
// limit and no entries.
[[nodiscard]] teClipPlaylistLimit ReadClipPlaylist(const QByteArray& bytes, QStringList& entries);

// The same for a file on disk, of which at most one byte past kClipPlaylistMaxBytes is read.
// False, with no entries, when the file does not open or read.
[[nodiscard]] bool ReadClipPlaylistFile(const QString& path, QStringList& entries,
                                        teClipPlaylistLimit& over);

// The entries joined by single LFs, no LF after the last; no entries give no bytes. Entries are
// those ReadClipPlaylist gave or names that pass IsPlainClipName, so each stays one line.
[[nodiscard]] QByteArray WriteClipPlaylist(const QStringList& entries);

// The limit that the written playlist would pass with `name` added to the entries, kNone when
// there is room for it.
[[nodiscard]] teClipPlaylistLimit ClipPlaylistLimitAdding(const QStringList& entries,
                                                          const QString& name);

// A plain base name: not empty, not "." or "..", no "/" or "\", every character printable ASCII
// (space to "~"), at most kClipPlaylistMaxLine of them. Used for playlist entries before a
// delete, a play or a duplicate, and for the names of uploaded files (a line feed in a name would
// split a playlist line; a character beyond ASCII has other bytes in another encoding, so its
// path on the unit would name another file).
[[nodiscard]] bool IsPlainClipName(const QString& name);
