/*
 * Recolours and crops small pictures, and gives a row height and a tool tip text. Both picture
 * functions take pixel (0, 0) as the background, which is why dot_mark leaves a border for
 * tint_pixmap to find.
 */
#include "gui/widgets/DrawHelpers.h"

#include <QFontMetrics>
#include <QImage>
#include <QTextDocument>
#include <QWidget>

namespace {

constexpr int kRowPadding = 6;

} // namespace

QPixmap tint_pixmap(const QPixmap& pixmap, const QColor& color)
{
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return QPixmap();
    // A grey colour has hue -1, which turns the recoloured pixels grey at their own value.
    const int hue = color.hsvHue();
    const QRgb key = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == key)
                continue;
            QColor tinted = QColor::fromRgb(pixel);
            tinted.setHsv(hue, tinted.hsvSaturation(), tinted.value(), qAlpha(pixel));
            image.setPixel(x, y, tinted.rgba());
        }
    }
    return QPixmap::fromImage(image);
}

QPixmap dot_mark(const QPixmap& overlay)
{
    const QImage image = overlay.toImage();
    if (image.isNull())
        return overlay;
    const QRgb background = image.pixel(0, 0);
    QRect mark;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                mark |= QRect(x, y, 1, 1);
        }
    }
    // A mark over x 5 to 7 and y 5 to 8 is cut at x 4 to 8 and y 4 to 9; at the picture's edge the
    // clipping leaves no margin.
    return mark.isEmpty() ? overlay
                          : overlay.copy(mark.adjusted(-1, -1, 1, 1).intersected(image.rect()));
}

int table_row_height(const QWidget& widget)
{
    const QFontMetrics metrics(widget.font());
    return metrics.ascent() + metrics.descent() + kRowPadding;
}

QString plain_tool_tip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // The tag makes Qt read the text as rich text; without it the escapes themselves could be
    // shown.
    return QStringLiteral("<qt>%1</qt>").arg(text.toHtmlEscaped());
}
