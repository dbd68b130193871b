/*
 * Paints the framed cells of a tree view. Both delegates do Qt's stock drawing first and call
 * DrawLioCellFrame last, so background, selection and content lie under the lines.
 * TreeWidgetDelegate also fixes the row height, while IconItemDelegate composes its cell from
 * QItemDelegate's separate drawing steps and frames it on request.
 */
#include "gui/pages/device/tcLioTreeDelegates.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>

namespace {

constexpr int kRowHeight = 25;

} // namespace

void DrawLioCellFrame(QPainter& painter, const QStyleOptionViewItem& option)
{
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Enabled)
            ? (option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive)
            : QPalette::Disabled;
    const QRect& cell = option.rect;
    painter.save();
    painter.setPen(option.palette.color(group, QPalette::Shadow));
    // With a one pixel pen drawRect puts its far edges at x + width and y + height, hence the
    // width less 1. A cell at top 50 and 25 high gets lines at y 49 and 74; the next cell starts
    // at 75 and draws its own top line at 74 again.
    painter.drawRect(QRect(cell.left(), cell.top() - 1, cell.width() - 1, cell.height()));
    painter.restore();
}

void TreeWidgetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    DrawLioCellFrame(*painter, option);
}

QSize TreeWidgetDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    static_cast<void>(option);
    static_cast<void>(index);
    return QSize(0, kRowHeight);
}

void IconItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const
{
    // setOptions works the index's own font, alignment and text colour into the copy that the
    // drawing steps below share.
    QStyleOptionViewItem cell = setOptions(index, option);
    drawBackground(painter, cell, index);
    const QStyle* style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
    const QRect inner = cell.rect.adjusted(margin, 0, -margin, 0);
    const QIcon icon = qvariant_cast<QIcon>(index.data(Qt::DecorationRole));
    if (!icon.isNull()) {
        const QRect place = QStyle::alignedRect(cell.direction, Qt::AlignCenter,
                                                QSize(kIconSize, kIconSize), inner);
        drawDecoration(painter, cell, place, icon.pixmap(kIconSize, kIconSize));
    } else {
        // The "X" of a pin the page gets no state for.
        cell.displayAlignment = Qt::AlignCenter;
        drawDisplay(painter, cell, inner, index.data(Qt::DisplayRole).toString());
    }
    drawFocus(painter, cell, cell.rect);
    if (m_grid)
        DrawLioCellFrame(*painter, cell);
}
