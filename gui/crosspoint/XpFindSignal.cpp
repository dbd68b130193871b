/*
 * Searches all labels afresh on each call and picks one match relative to a start position, so
 * successive calls step along the axis through the find position it stores.
 */
#include "gui/crosspoint/XpFindSignal.h"

#include "gui/crosspoint/tcXPModel.h"

#include <QScrollBar>

QString XpFindSignal(tcXPModel& axis, QScrollBar& bar, int first, int visible, const QString& text,
                     int mode)
{
    const QList<int> matches = axis.FindAll(text);
    if (matches.isEmpty())
        return QStringLiteral("Not Found");
    // Starting one before `first` lets a match at `first` itself count.
    const int start = mode == 4 ? first - 1 : axis.FindPosition();
    int found = -1;
    // Needs ascending matches: with 3, 8, 20 and start 8, mode 2 finds 3, other modes 20.
    if (mode == 2) {
        found = matches.last();
        for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
            if (*it < start) {
                found = *it;
                break;
            }
        }
    } else {
        found = matches.first();
        for (const int position : matches) {
            if (position > start) {
                found = position;
                break;
            }
        }
    }
    if (found < first || found >= first + visible)
        bar.setValue(found - visible / 2);
    axis.SetFindPosition(found);
    return QStringLiteral("%1 of %2 Matches").arg(matches.indexOf(found) + 1).arg(matches.size());
}
