/*
 * Supplies the pictures of crosspoint grid marks and recolours them to show levels.
 * XpMarkImageName picks the picture of a kind, XpTint gives the whole picture one hue, and
 * XpRetintRight then changes only the pixels that XpRightChannelPixel assigns to the right
 * channel, so one mark can show two states. Both recolouring passes work on a converted copy and
 * take its top-left pixel as background, so that pixel must not belong to the mark.
 */
#include "gui/crosspoint/XpMarkImages.h"

namespace {

QRgb Rehue(QRgb pixel, int hue)
{
    QColor colour = QColor::fromRgba(pixel);
    // Alpha is passed on because setHsv would otherwise make the pixel opaque. A grey target
    // colour has hue -1, which turns the pixel grey at its own value.
    colour.setHsv(hue, colour.hsvSaturation(), colour.value(), colour.alpha());
    return colour.rgba();
}

} // namespace

const char* XpMarkImageName(int kind)
{
    // Indexed by kind, so the order must follow teXpKind; pending and connected share one picture.
    static const char* const names[kXpKindCount] = {nullptr,
                                                    "xpConnected.png",
                                                    "xpConnected.png",
                                                    "xpConnMonoStereo.png",
                                                    "xpConnMonoMono.png",
                                                    "xpConnMSumStereo.png",
                                                    "xpConnMSumMono.png",
                                                    "xpConnStereoStereo.png",
                                                    "xpConnStereoMono.png",
                                                    "xpConnLIOOnly.png"};
    return kind >= 0 && kind < kXpKindCount ? names[kind] : nullptr;
}

bool XpMonoSource(int kind)
{
    return kind == kXpMonoFromMono || kind == kXpSumFromMono || kind == kXpStereoFromMono;
}

QImage XpTint(const QImage& image, const QColor& colour)
{
    // In ARGB32 the colour is not multiplied by alpha, so each 32-bit pixel can change hue in
    // place.
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32);
    if (tinted.isNull())
        return tinted;
    const QRgb background = tinted.pixel(0, 0);
    const int hue = colour.hsvHue();
    for (int y = 0; y < tinted.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(tinted.scanLine(y));
        for (int x = 0; x < tinted.width(); ++x) {
            if (line[x] != background)
                line[x] = Rehue(line[x], hue);
        }
    }
    return tinted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

bool XpRightChannelPixel(int kind, int x, int y, int width)
{
    // The two stereo shapes use fixed pixel coordinates and ignore `width`, so they fit only
    // pictures drawn to that layout. For summing, the right part starts at x = 8 in row 0, x = 7
    // in row 5 and x = 6 in row 7.
    switch (kind) {
    case kXpSumFromStereo:
        return x >= 8 || (x == 7 && y >= 4 && y <= 11) || (x == 6 && y >= 6 && y <= 9);
    case kXpStereoFromStereo:
        return (x >= 7 && y >= 7) || (y == 6 && x >= 8) || (x == 6 && y >= 8);
    default:
        return x >= width / 2;
    }
}

QImage XpRetintRight(const QImage& image, int kind, const QColor& colour)
{
    QImage copy = image.convertToFormat(QImage::Format_ARGB32);
    if (copy.isNull())
        return copy;
    const QRgb background = copy.pixel(0, 0);
    const int hue = colour.hsvHue();
    for (int y = 0; y < copy.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(copy.scanLine(y));
        for (int x = 0; x < copy.width(); ++x) {
            if (line[x] != background && XpRightChannelPixel(kind, x, y, copy.width()))
                line[x] = Rehue(line[x], hue);
        }
    }
    return copy.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
