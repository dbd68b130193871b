#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The playlist file of a unit's clip player ("playlist.lst" in the player's media folder): one
// entry per line, each the file name of a clip in that folder, in play order; the same name may
// occur more than once. The file's characters are Latin-1, one byte each, whatever the local
// code page, so the page sends WriteClipPlaylist's bytes as they are.
//
// Lines come from the unit and name files that the page deletes and plays: only entries that
// pass IsPlainClipName may be used as a file name; the others are shown and written back as
// they were read, never deleted or played.

// Entries in file order. A line ends at LF; carriage returns before the LF (or at the end of the
// last line) belong to the line end, so CR LF files, and files whose line ends were converted
// twice, read as their names. Lines left empty are dropped.
[[nodiscard]] QStringList ReadClipPlaylist(const QByteArray& bytes);

// The entries joined by single LFs, no LF after the last; no entries give no bytes. Entries are
// those ReadClipPlaylist gave or names that pass IsPlainClipName, so each stays one line.
[[nodiscard]] QByteArray WriteClipPlaylist(const QStringList& entries);

// A plain base name: not empty, not "." or "..", no "/" or "\", no control character (C0, DEL,
// C1), every character in Latin-1. Used for playlist entries before a delete or a play, and for
// the names of uploaded files (a line feed in a name would split a playlist line).
[[nodiscard]] bool IsPlainClipName(const QString& name);
