#pragma once

#include <QRect>
#include <QSize>

// What the layout of a crosspoint dialog's headers and grid starts from, in pixels.
struct tcXpLayoutInput
{
    QSize dialog;
    // The corner label, already placed: the source header goes right of it, the destination
    // header below it.
    QRect corner;
    // A source column's width and a destination row's height.
    QSize cell;
    // The destination header's label width and the style's scroll bar extent.
    int labelWidth = 0;
    int scrollBar = 0;
    int columns = 0;
    int rows = 0;
    // What lies under the grid: the find bar while shown, the gap and the status line.
    int below = 0;
};

// Where the headers and the grid go, the whole rows and columns shown, and the grid's scroll bars.
struct tcXpLayout
{
    int shownRows = 0;
    int shownColumns = 0;
    bool horizontalBar = false;
    bool verticalBar = false;
    QRect srcHeader;
    QRect dstHeader;
    QRect grid;
};

// The grid shows only whole cells: as many columns as fit beside the destination header with room
// for a vertical bar, and as many rows as fit between the source header and what lies below, a
// horizontal bar taking its part only when there is one.
tcXpLayout XpGridLayout(const tcXpLayoutInput& in);
