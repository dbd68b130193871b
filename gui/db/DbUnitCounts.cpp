/*
 * Counts the signals of one direction per unit with a single grouped statement. A unit without
 * signals forms no group and has no key in the map, so a reader has to take a missing key as zero.
 */
#include "gui/db/DbUnitCounts.h"

#include "gui/appbase/LogCategories.h"
#include "gui/db/DbStatement.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbController.h"

#include <QSqlQuery>

std::map<uint32_t, int> DbNumSignalsByUnit(tcDbController& db, uint32_t direction)
{
    std::map<uint32_t, int> counts;
    QSqlQuery query(db.SystemDb());
    if (!DbExec(query, QStringLiteral("SELECT [SquareId], COUNT(*) FROM %1 GROUP BY [SquareId]")
                           .arg(DbSignalTable(direction)))) {
        qCWarning(lcDb).noquote() << QStringLiteral(
            "Error: DbNumSignalsByUnit: Unable to get signals [failed to execute]!");
        return counts;
    }
    // Ids are stored unsigned, so they are read as 64 bits before narrowing; 3000000000 would not
    // fit an int.
    while (query.next())
        counts[static_cast<uint32_t>(query.value(0).toLongLong())] = query.value(1).toInt();
    return counts;
}
