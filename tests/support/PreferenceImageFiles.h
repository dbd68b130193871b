#pragma once

#include "gui/widgets/PreferenceImage.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures for the preferences' image paths, one colour all over, at and one past the pixel
// limit. One bit a pixel keeps them small to make, to store and, where they are let through, to
// decode.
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

} // namespace PreferenceImageFiles
