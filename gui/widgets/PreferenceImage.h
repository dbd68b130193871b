#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

// The pictures the preferences name (crosspoint and salvo backgrounds, corner logos) are files
// from outside, and a small compressed file can stand for a picture of gigabytes once decoded. So
// the size its header gives is checked before anything is decoded: 2^25 pixels hold an 8K UHD
// screen (7680 x 4320), more than a grid or a logo ever shows, and take 128 MiB at 32 bits a pixel.
constexpr qint64 kMaxImagePixels = qint64(1) << 25;

// The picture at `path`; a null image for an empty path, a file that does not read as a picture,
// or one whose header gives more than kMaxImagePixels pixels, which is told on the warning level
// of "k7.app" with the file, its size and the limit. GUI thread.
QImage ReadPreferenceImage(const QString& path);
