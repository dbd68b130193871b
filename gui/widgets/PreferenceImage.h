#pragma once

#include <QImage>
#include <QString>
#include <QtGlobal>

// The pictures the preferences name (crosspoint and salvo backgrounds, corner logos) are files
// from outside, and a small compressed file can stand for a picture of gigabytes once decoded. So
// the size its header gives is checked before anything is decoded: 2^25 pixels hold an 8K UHD
// screen (7680 x 4320), more than a grid or a logo ever shows, and take 128 MiB at 32 bits a pixel.
constexpr qint64 kMaxImagePixels = qint64(1) << 25;

// The chooser's filter of the pictures: PNG, XPM and JPEG, the formats whose header gives the size
// that decoding then uses. Only these are decoded, told by content whatever the name says: a
// container of other pictures (an icon file) may give a size in its directory that its pictures
// do not keep to.
inline const QString kPreferenceImageFilter = QStringLiteral("Images (*.png *.xpm *.jpg)");

// The picture at `path`, a file or one of the program's resources (":/..."); a null image for an
// empty path, a file that does not read as a picture, and, told on the warning level of "k7.app"
// as "Image <path> not shown: <why>", a file that is not a plain file (tcPlainFile), of another
// format than the filter offers, or whose header gives more than kMaxImagePixels pixels (with its
// size and the limit). GUI thread.
QImage ReadPreferenceImage(const QString& path);
