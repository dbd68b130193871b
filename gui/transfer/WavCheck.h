#pragma once

#include <QString>

class QIODevice;

// The check a clip file passes before the clip player page sends it to a unit's card: a RIFF
// "WAVE" file of uncompressed PCM, 1 or 2 channels, 44100 or 48000 Hz, 16 bits per sample, with
// a "data" chunk. The chunks after the 12-byte RIFF header are walked by their sizes (each padded
// to an even length), so chunks before "fmt " or between it and "data" (LIST, fact, ...) are
// fine; the walk reads at most kWavMaxChunks chunk headers. Every read must return all the bytes
// it asks for: a short file fails, it is never taken for zeros.
//
// The result is the text the page shows, in its box titled "Audio file load error", when the
// file is refused, and empty when the file passes. Nothing here shows a box or writes a log.

// The most chunk headers the walk reads looking for "data"; a file with more is refused.
constexpr int kWavMaxChunks = 1024;

// Opens the file read-only, when it is a plain file (else the refusal is NotPlainFileText), and
// checks it. `size` receives the file's length in bytes as soon as the file is open, whatever the
// checks find (0 when it does not open); it is 64 bits wide, so a file of 4 GiB or more is never
// taken for a small one by a free-space check.
[[nodiscard]] QString CheckWavFile(const QString& path, quint64& size);

// The same checks over an open, readable, random-access device (a file, or bytes in a buffer);
// `path` only names the file in the texts.
[[nodiscard]] QString CheckWavDevice(QIODevice& device, const QString& path);
