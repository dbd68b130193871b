/*
 * Looks up the unit's colour; null preferences and an unknown id both end as an invalid colour.
 */
#include "gui/widgets/TrellForeground.h"

#include "gui/widgets/tcPrefManager.h"

#include <QBrush>

QVariant TrellForeground(const tcPrefManager* prefs, int trellId)
{
    const QColor colour = prefs != nullptr ? prefs->m_trellColors.value(trellId) : QColor();
    return colour.isValid() ? QVariant(QBrush(colour)) : QVariant();
}
