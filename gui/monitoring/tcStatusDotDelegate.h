#pragma once

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <map>

// Paints a status cell as a coloured dot centred in the cell, on the highlight when its row is
// selected; the cell's text is not drawn. Which colour a cell's display value gives is the
// table's choice; an invalid colour draws no dot.
class tcStatusDotDelegate : public QStyledItemDelegate
{
public:
    using tfDotColour = std::function<QColor(const QVariant& display)>;

    tcStatusDotDelegate(tfDotColour colour, QObject* parent);

    // Green for a true value, red for a false one.
    static QColor OnlineColour(const QVariant& display);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const QPixmap& Dot(const QColor& colour) const;

    const tfDotColour m_colour;
    const QPixmap m_mark;
    // The mark in each colour met so far.
    mutable std::map<QRgb, QPixmap> m_dots;
};

// Fills the cell with the highlight of the view's palette when its row is selected, as the other
// cells of a selected row are drawn.
void PaintSelectedCell(QPainter& painter, const QStyleOptionViewItem& option);
