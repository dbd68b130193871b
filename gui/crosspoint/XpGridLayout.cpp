/*
 * Computes the crosspoint dialog's geometry from sizes alone, touching no widget. Columns are
 * settled before rows, because a horizontal bar takes height from the rows.
 */
#include "gui/crosspoint/XpGridLayout.h"

#include <QtGlobal>

tcXpLayout XpGridLayout(const tcXpLayoutInput& in)
{
    const int w = in.cell.width();
    const int h = in.cell.height();
    const int s = in.scrollBar;
    tcXpLayout out;
    // The cell sizes are divisors and must not be zero. Width 500, label 100, bar 16 and cell 20
    // leave 364 pixels, so 18 columns fit.
    const int fitColumns = qMax(0, (in.dialog.width() - in.labelWidth - s - 20) / w);
    out.shownColumns = qMin(fitColumns, in.columns);
    const int fitWidth = fitColumns * w;
    out.horizontalBar = fitWidth < in.columns * w;
    const int gridTop = in.corner.bottom() + 1;
    const int below = in.below + (out.horizontalBar ? s : 0);
    const int fitRows = qMax(0, (in.dialog.height() - gridTop - below) / h);
    const int fitHeight = fitRows * h;
    out.shownRows = qMin(fitRows, in.rows);
    out.verticalBar = fitHeight < in.rows * h;

    // An axis that fits entirely shrinks the grid to its cells; otherwise the grid spans the whole
    // cells that fit.
    const int gridWidth =
        (out.horizontalBar ? fitWidth : in.columns * w) + (out.verticalBar ? s : 0);
    const int gridHeight =
        (out.verticalBar ? fitHeight : in.rows * h) + (out.horizontalBar ? s : 0);
    out.srcHeader = QRect(in.corner.right() + 2, in.corner.top(),
                          gridWidth - (out.verticalBar ? s : 0), in.corner.height());
    out.dstHeader = QRect(in.corner.left(), in.corner.bottom() + 2, in.corner.width(),
                          gridHeight - (out.horizontalBar ? s : 0));
    out.grid = QRect(out.dstHeader.right() + 1, out.srcHeader.bottom() + 1, gridWidth, gridHeight);
    return out;
}
