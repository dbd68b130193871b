#pragma once

#include <QByteArray>

// A clip playlist of `count` lines of `width` bytes, each ended by a line feed and naming a clip
// of its own ("<n>.wav", padded in front with 'x'); a width below the name's own gives the name.
inline QByteArray PlaylistLines(int count, int width)
{
    QByteArray bytes;
    bytes.reserve(count * (width + 1));
    for (int i = 1; i <= count; ++i)
        bytes += (QByteArray::number(i) + ".wav").rightJustified(width, 'x') + '\n';
    return bytes;
}
