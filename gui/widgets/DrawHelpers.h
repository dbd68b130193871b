#pragma once

#include <QColor>
#include <QPixmap>

class QWidget;

// A copy of the picture in the colour's hue: every pixel other than the one at (0, 0) takes the
// hue and keeps its saturation, value and alpha, so a plain background and soft edges stay as
// they were.
[[nodiscard]] QPixmap tint_pixmap(const QPixmap& pixmap, const QColor& color);

// The height of a table row in the widget's font: ascent + descent + 6.
[[nodiscard]] int table_row_height(const QWidget& widget);
