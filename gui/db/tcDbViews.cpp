/*
 * Saves crosspoint filters and views by removing the rows of a name and inserting the new ones,
 * and reads them back in [ID] order. Each public operation passes its own name down as `who`,
 * checks the connection with IsOpen and sends its SQL through Run, so a failure is logged under
 * that operation. Both removals and both updates delete through RemoveRows. The filter readers
 * share FillXPFilter, which turns a row into a tcXpFilter. The one link between the tables is the
 * filter name, which an XPView row holds as text.
 */
#include "gui/db/tcDbViews.h"

#include "gui/appbase/LogCategories.h"
#include "gui/db/DbStatement.h"

#include <QSqlError>

namespace {

// Shared by the insert and both filter selects. The order matters to the insert: UpdateXPFilter
// binds its eleven values by position, so a column added or moved here needs the same change in
// its value list and its placeholders. FillXPFilter reads by column name and doesn't depend on the
// order.
const QString kFilterColumns =
    QStringLiteral("[Filtername], [UseLocation], [Location], [UseType], [Type], [UseDirection], "
                   "[Direction], [UseSquare], [SquareId], [UseSigName], [SigName]");

// Texts are stored as texts even when empty: a NULL name could never be found or removed again.
QVariant Text(const QString& text)
{
    // Lookups and removals convert names the same way, so a null and an empty QString find the
    // same rows.
    return text.isNull() ? QVariant(QLatin1String("")) : QVariant(text);
}

// Stored as the number 1 or 0, which FillXPFilter turns back with toBool.
QVariant Flag(bool on)
{
    return on ? 1 : 0;
}

} // namespace

tcDbViews::tcDbViews(const QSqlDatabase& db) : m_db(db) {}

bool tcDbViews::IsOpen(const char* who) const
{
    if (m_db.isOpen()) {
        return true;
    }
    qCWarning(lcDb).noquote()
        << QStringLiteral("Database: %1 the views database is not open").arg(QLatin1String(who));
    return false;
}

// The values go to the placeholders by position. On failure the query still holds the driver's
// error, which the warning quotes.
bool tcDbViews::Run(QSqlQuery& query, const char* who, const QString& text,
                    const QVariantList& values)
{
    // Has to be set before the statement runs. The readers here just step forward with next(), so
    // the driver need not keep earlier rows.
    query.setForwardOnly(true);
    if (DbExec(query, text, values)) {
        return true;
    }
    qCWarning(lcDb).noquote() << QStringLiteral("Database: %1 Query Failed with Error: %2")
                                     .arg(QLatin1String(who), query.lastError().text());
    return false;
}

// Counts the rows first, so that the warning about a refused delete can say how many were to go. A
// name without rows is a success: the delete matches nothing and the result is true, which lets
// the update methods store a new name the same way as a known one.
bool tcDbViews::RemoveRows(const char* who, const char* table, const char* column,
                           const QString& name)
{
    // A placeholder can't stand for a table or column, so these two are put into the text; the
    // callers pass literals for them. The name is bound. Starting at FROM lets the count and the
    // delete share the same condition.
    const QString where =
        QStringLiteral(" FROM %1 WHERE [%2]=?").arg(QLatin1String(table), QLatin1String(column));
    QSqlQuery count(m_db);
    // When the count fails, nothing has been deleted yet.
    if (!Run(count, who, QStringLiteral("SELECT COUNT(*)") + where, {Text(name)}) ||
        !count.next()) {
        return false;
    }
    const int rows = count.value(0).toInt();
    QSqlQuery remove(m_db);
    if (!Run(remove, who, QStringLiteral("DELETE") + where, {Text(name)})) {
        qCWarning(lcDb, "%s Unable to %d removeRows.", who, rows);
        return false;
    }
    return true;
}

// The steps are chained with ||, so each runs only after the one before it succeeded: open,
// remove, insert. The warning at the end comes on top of the more exact one from the step that
// failed.
bool tcDbViews::UpdateXPFilter(const tcXpFilter& filter)
{
    const char* who = "tcDbController::UpdateXPFilter";
    QSqlQuery insert(m_db);
    // Without the removal the insert would leave two rows of one name.
    if (!IsOpen(who) || !RemoveRows(who, "XPFilter", "Filtername", filter.name) ||
        !Run(insert, who,
             QStringLiteral("INSERT INTO XPFilter (%1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                 .arg(kFilterColumns),
             {Text(filter.name), Flag(filter.useLocation), Text(filter.location),
              Flag(filter.useType), filter.type, Flag(filter.useDirection), filter.direction,
              Flag(filter.useSquare), filter.squareId, Flag(filter.useSigName),
              Text(filter.sigName)})) {
        qCWarning(lcDb, "%s Unable to insert filter record.", who);
        return false;
    }
    return true;
}

// A view exists only through its filter rows. With filters x and y, view A becomes the rows (A, x)
// and (A, y). With an empty list the old rows go, nothing is inserted and the result is true;
// GetXPView then finds no such view.
bool tcDbViews::UpdateXPView(const tcXpView& view)
{
    const char* who = "tcDbController::UpdateXPView";
    bool written = IsOpen(who) && RemoveRows(who, "XPView", "Viewname", view.name);
    // `written` is part of the condition, so a failed removal skips the loop and the first refused
    // insert ends it.
    for (int index = 0; written && index < view.filters.size(); ++index) {
        QSqlQuery insert(m_db);
        written = Run(insert, who,
                      QStringLiteral("INSERT INTO XPView ([Viewname], [Filtername]) VALUES (?, ?)"),
                      {Text(view.name), Text(view.filters[index])});
    }
    if (!written) {
        qCWarning(lcDb, "%s Unable to insert view record.", who);
    }
    return written;
}

// True also when no row had that name.
bool tcDbViews::RemoveXPView(const QString& viewName)
{
    const char* who = "tcDbController::RemoveXPView";
    return IsOpen(who) && RemoveRows(who, "XPView", "Viewname", viewName);
}

bool tcDbViews::RemoveXPFilter(const QString& filterName)
{
    const char* who = "tcDbController::RemoveXPFilter";
    if (!IsOpen(who)) {
        return false;
    }
    // The views lose the filter even when its own row could not go.
    const bool filterRemoved = RemoveRows(who, "XPFilter", "Filtername", filterName);
    // The call stands left of && so that it runs whatever happened to the filter's own row. The
    // result is true only when both removals succeeded.
    return RemoveRows(who, "XPView", "Filtername", filterName) && filterRemoved;
}

// False covers a closed file, a failed statement and a missing name alike; the first two also
// leave a warning in the log.
bool tcDbViews::GetXPFilter(const QString& filterName, tcXpFilter& filter)
{
    const char* who = "tcDbController::GetXPFilter";
    QSqlQuery query(m_db);
    if (!IsOpen(who) ||
        !Run(query, who,
             QStringLiteral("SELECT %1 FROM XPFilter WHERE [Filtername]=? ORDER BY [ID] LIMIT 1")
                 .arg(kFilterColumns),
             {Text(filterName)}) ||
        !query.next()) {
        return false;
    }
    FillXPFilter(query.record(), filter);
    return true;
}

// Needs a row that has all the columns of kFilterColumns under their plain names.
void tcDbViews::FillXPFilter(const QSqlRecord& row, tcXpFilter& filter)
{
    filter.name = row.value(QStringLiteral("Filtername")).toString();
    filter.useLocation = row.value(QStringLiteral("UseLocation")).toBool();
    filter.location = row.value(QStringLiteral("Location")).toString();
    filter.useType = row.value(QStringLiteral("UseType")).toBool();
    filter.type = row.value(QStringLiteral("Type")).toInt();
    filter.useDirection = row.value(QStringLiteral("UseDirection")).toBool();
    filter.direction = row.value(QStringLiteral("Direction")).toInt();
    filter.useSquare = row.value(QStringLiteral("UseSquare")).toBool();
    filter.squareId = row.value(QStringLiteral("SquareId")).toInt();
    filter.useSigName = row.value(QStringLiteral("UseSigName")).toBool();
    filter.sigName = row.value(QStringLiteral("SigName")).toString();
    // These come last, when every field already holds the value of the new row.
    filter.UpdateSrcWhere();
    filter.UpdateDstWhere();
}

// The map isn't cleared: an entry whose name has no row stays as it was, also when the query
// fails.
void tcDbViews::GetXPFilters(std::map<QString, tcXpFilter>& filters)
{
    const char* who = "tcDbController::GetXPFilters";
    QSqlQuery query(m_db);
    if (!IsOpen(who) ||
        !Run(query, who,
             QStringLiteral("SELECT %1 FROM XPFilter ORDER BY [ID]").arg(kFilterColumns), {})) {
        return;
    }
    while (query.next()) {
        const QSqlRecord row = query.record();
        // operator[] adds a missing filter and otherwise gives the present one, which FillXPFilter
        // overwrites. Since rows arrive by [ID], the row with the highest one decides.
        FillXPFilter(row, filters[row.value(QStringLiteral("Filtername")).toString()]);
    }
}

bool tcDbViews::GetXPView(const QString& viewName, tcXpView& view)
{
    const char* who = "tcDbController::GetXPView";
    QSqlQuery query(m_db);
    if (!IsOpen(who) ||
        !Run(query, who,
             QStringLiteral("SELECT [Filtername] FROM XPView WHERE [Viewname]=? ORDER BY [ID]"),
             {Text(viewName)})) {
        return false;
    }
    // Collected apart from `view`, so that a view without rows leaves the caller's object alone.
    QStringList filters;
    while (query.next()) {
        filters << query.value(0).toString();
    }
    if (filters.isEmpty()) {
        return false;
    }
    view.name = viewName;
    // Appends: a view passed in with filter x and stored with y and z comes out with x, y, z. Pass
    // an empty view to get just the stored list.
    view.filters << filters;
    return true;
}

void tcDbViews::GetXPViews(std::map<QString, tcXpView>& views)
{
    const char* who = "tcDbController::GetXPViews";
    QSqlQuery query(m_db);
    if (!IsOpen(who) ||
        !Run(query, who,
             QStringLiteral("SELECT [Viewname], [Filtername] FROM XPView ORDER BY [ID]"), {})) {
        return;
    }
    while (query.next()) {
        const QString name = query.value(0).toString();
        // The rows of one view need not be neighbours; the map brings them together by name, and
        // each view's filters keep their [ID] order.
        tcXpView& view = views[name];
        view.name = name;
        view.filters << query.value(1).toString();
    }
}

// An empty list means either no views or a failed query; only the failure is logged.
QStringList tcDbViews::GetXPViewNames()
{
    const char* who = "tcDbController::GetXPViewNames";
    QSqlQuery query(m_db);
    QStringList names;
    if (!IsOpen(who) ||
        !Run(query, who,
             QStringLiteral("SELECT [Viewname] FROM XPView GROUP BY [Viewname] ORDER BY MIN([ID])"),
             {})) {
        return names;
    }
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}
