/*
 * Draws a status cell as a tinted dot. The colour function maps the display value to a colour, and
 * Dot tints the one loaded mark on first use of that colour and keeps the result for later paints.
 */
#include "gui/monitoring/tcStatusDotDelegate.h"

#include "common/core/SharedHelpers.h"
#include "gui/widgets/DrawHelpers.h"

#include <QPainter>
#include <QWidget>

#include <utility>

tcStatusDotDelegate::tcStatusDotDelegate(tfDotColour colour, QObject* parent)
    : QStyledItemDelegate(parent), m_colour(std::move(colour)),
      m_mark(
          dot_mark(QPixmap(ResourcePath(QStringLiteral("dot.png"), QStringLiteral(":/Resources")))))
{}

QColor tcStatusDotDelegate::OnlineColour(const QVariant& display)
{
    return display.toBool() ? QColor(Qt::green) : QColor(Qt::red);
}

void tcStatusDotDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    // Painted before the colour is checked, so a selected cell without a dot still shows its
    // highlight.
    PaintSelectedCell(*painter, option);
    const QColor colour = m_colour(index.data(Qt::DisplayRole));
    if (!colour.isValid())
        return;
    const QPixmap& dot = Dot(colour);
    const QRect& cell = option.rect;
    // A 16 pixel dot in a cell 40 wide starting at 100 is drawn at 100 + 20 - 8 = 112.
    painter->drawPixmap(cell.left() + cell.width() / 2 - dot.width() / 2,
                        cell.top() + cell.height() / 2 - dot.height() / 2, dot);
}

const QPixmap& tcStatusDotDelegate::Dot(const QColor& colour) const
{
    const auto found = m_dots.find(colour.rgb());
    if (found != m_dots.end())
        return found->second;
    // The returned reference stays valid as further colours are added, since std::map does not
    // move its elements.
    return m_dots.emplace(colour.rgb(), tint_pixmap(m_mark, colour)).first->second;
}

void PaintSelectedCell(QPainter& painter, const QStyleOptionViewItem& option)
{
    if (!(option.state & QStyle::State_Selected))
        return;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    const QPalette& palette = option.widget != nullptr ? option.widget->palette() : option.palette;
    painter.fillRect(option.rect, palette.brush(group, QPalette::Highlight));
}
