#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>

// The hue of the middle of the dot a label shows (the pages' status dots), -1 for none. Header
// only, as the test support library has no widgets.
inline int DotHue(const QLabel& label)
{
    const QPixmap pixmap = label.pixmap(Qt::ReturnByValue);
    if (pixmap.isNull())
        return -1;
    return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2).hue();
}
