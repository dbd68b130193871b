#pragma once

#include <QColor>
#include <QSize>
#include <QString>

#include <utility>
#include <vector>

// What the crosspoint grid asks of the dialog that owns it and its header tables.
class tcXpGridHost
{
public:
    virtual ~tcXpGridHost() = default;

    // The source header's column width and the destination header's row height.
    virtual QSize CellSize() const = 0;
    // The destination of the row is locked.
    virtual bool IsDstLocked(int row) const = 0;
    // The source of the column has its AES input in error.
    virtual bool IsSrcAesError(int column) const = 0;
    // Why the cell's last route request failed; empty when it did not.
    virtual QString CellErrorText(int row, int column) const = 0;
    // The cells whose last route request failed, as (row, column).
    virtual std::vector<std::pair<int, int>> FailedCells() const = 0;
    // Highlights the row and the column in the header tables; -1 for none.
    virtual void HiliteHeaders(int row, int column, const QColor& colour) = 0;
};
