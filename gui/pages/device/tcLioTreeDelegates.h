#pragma once

#include <QItemDelegate>
#include <QStyledItemDelegate>

class QPainter;

// The cell frame of the LIO page's tree: one pixel in the palette's shadow colour, its top and
// bottom one pixel above the cell's, so that stacked rows share one line.
void DrawLioCellFrame(QPainter& painter, const QStyleOptionViewItem& option);

// The tree's cells as usual, framed, 25 pixels high.
class TreeWidgetDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A state cell: its icon 18 x 18 in the middle, or, for a pin without live state, its centred
// text; framed like the other cells when `grid` is set.
class IconItemDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    static constexpr int kIconSize = 18;

    explicit IconItemDelegate(bool grid, QObject* parent = nullptr)
        : QItemDelegate(parent), m_grid(grid)
    {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    bool m_grid;
};
