#pragma once

#include <QVariant>

class tcPrefManager;

// The foreground role of a table row that belongs to a unit: the unit's colour as a solid brush.
// Empty when the unit has no colour or there are no preferences, so the row takes the view's own
// text colour (a brush of an invalid colour would paint black). The colour is read at each call,
// so a colour the operator changes shows at the next repaint.
QVariant TrellForeground(const tcPrefManager* prefs, int trellId);
