#pragma once

#include <QString>

class QScrollBar;
class tcXPModel;

// The find bar's search on one axis of a crosspoint dialog: the next (mode 3; mode 4, edited text,
// from the first shown position) or, for mode 2, the previous signal whose label holds `text`,
// wrapping around. The found signal is marked on the axis and scrolled to the middle when it lies
// outside the `visible` positions from `first` on. Returns the find bar's status text.
QString XpFindSignal(tcXPModel& axis, QScrollBar& bar, int first, int visible, const QString& text,
                     int mode);
