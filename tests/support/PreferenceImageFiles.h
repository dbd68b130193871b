#pragma once

#include "common/core/Crc.h"
#include "gui/widgets/PreferenceImage.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QtEndian>

// Pictures for the preferences' image paths, one colour all over, at and one past the pixel
// limit, and files whose headers or containers claim another size than their pictures have. One
// bit a pixel keeps them small to make, to store and, where they are let through, to decode.
namespace PreferenceImageFiles {

// 8192 x 4096: exactly kMaxImagePixels.
inline QSize AtLimit()
{
    return {8192, 4096};
}
// 8283 x 4051: kMaxImagePixels + 1, a product of two sides.
inline QSize OnePast()
{
    return {8283, 4051};
}
static_assert((qint64(1) << 25) == kMaxImagePixels, "the sizes above follow the limit");

// Writes a PNG of `size` filled with `colour` to `path`; false when it could not.
[[nodiscard]] inline bool Write(const QString& path, const QSize& size, const QColor& colour)
{
    QImage image(size, QImage::Format_Mono);
    image.setColorTable({colour.rgb(), colour.rgb()});
    image.fill(0);
    return image.save(path, "PNG");
}

inline QByteArray BigEndian32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray PngChunk(const QByteArray& type, const QByteArray& data)
{
    const QByteArray typed = type + data;
    return BigEndian32(quint32(data.size())) + typed +
           BigEndian32(CrcCompute(reinterpret_cast<const uint8_t*>(typed.constData()),
                                  size_t(typed.size()), kCrcMode32));
}

// A grey PNG of one bit a pixel whose header gives `size`, and whose one IDAT holds `rows` rows
// of zeros: all of them make a black picture, fewer one that fails once decoding began.
inline QByteArray ZeroPng(const QSize& size, int rows)
{
    const QByteArray header = BigEndian32(quint32(size.width())) +
                              BigEndian32(quint32(size.height())) + QByteArray("\x01\0\0\0\0", 5);
    const QByteArray pixels(rows * (1 + (size.width() + 7) / 8), '\0');
    // qCompress puts the length in front of the zlib stream.
    return QByteArray("\x89PNG\r\n\x1a\n") + PngChunk("IHDR", header) +
           PngChunk("IDAT", qCompress(pixels, 9).mid(4)) + PngChunk("IEND", QByteArray());
}

// An icon file whose directory gives one picture of 16 x 16 pixels, and whose picture is `png`,
// of whatever size.
inline QByteArray IconAround(const QByteArray& png)
{
    QByteArray icon("\0\0\x01\0\x01\0", 6);
    icon += QByteArray("\x10\x10\0\0\x01\0\x20\0", 8);
    QByteArray numbers(8, Qt::Uninitialized);
    qToLittleEndian(quint32(png.size()), numbers.data());
    qToLittleEndian(quint32(icon.size() + 8), numbers.data() + 4);
    return icon + numbers + png;
}

} // namespace PreferenceImageFiles
