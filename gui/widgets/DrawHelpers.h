#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

class QWidget;

// A copy of the picture in the colour's hue: every pixel other than the one at (0, 0) takes the
// hue and keeps its saturation, value and alpha, so a plain background and soft edges stay as
// they were.
[[nodiscard]] QPixmap tint_pixmap(const QPixmap& pixmap, const QColor& color);

// The mark of an overlay picture (a small mark in a larger clear picture, as "dot.png"): the part
// that differs from the background pixel (0, 0), with a margin of background so that the cut's
// pixel (0, 0) is still the background tint_pixmap skips. A picture without a mark is returned as
// it is.
[[nodiscard]] QPixmap dot_mark(const QPixmap& overlay);

// The height of a table row in the widget's font: ascent + descent + 6.
[[nodiscard]] int table_row_height(const QWidget& widget);

// Text from outside as a tool tip that shows it as it is: text Qt would take for markup is escaped
// and marked as rich text, any other stays as it is.
[[nodiscard]] QString plain_tool_tip(const QString& text);
