/*
 * Joins the stored filters of a crosspoint view into one selection per axis and gives the text for
 * a selection. GetWhere reads each filter from the database and ORs the conditions, keeping apart
 * filters that show nothing and filters that pass everything.
 */
#include "gui/db/tcXpView.h"

#include "gui/db/tcDbController.h"

const char* const kXpNoFilterText = "NO FILTER";
const char* const kXpShowNoSignalsText = "SHOW NO SIGNALS";

QString XpWhereText(const tcXpWhere& where)
{
    switch (where.kind) {
    case teXpWhere::NoFilter:
        return QLatin1String(kXpNoFilterText);
    case teXpWhere::ShowNoSignals:
        return QLatin1String(kXpShowNoSignalsText);
    case teXpWhere::Condition:
        break;
    }
    return where.condition.Text();
}

tcXpWhere tcXpView::GetWhere(tcDbController& db, int side) const
{
    bool showsSome = false;
    bool hasCondition = false;
    tcDbCondition joined;
    for (const QString& filterName : filters) {
        tcXpFilter filter;
        if (!db.GetXPFilter(filterName, filter))
            continue;
        const tcXpWhere& where = side == kSideSources ? filter.GetSrcWhere() : filter.GetDstWhere();
        if (where.kind == teXpWhere::ShowNoSignals)
            continue;
        // Set before the test for an empty condition, so that a view holding only pass-all filters
        // ends with an empty condition and not with ShowNoSignals.
        showsSome = true;
        // Joining an empty condition would pass every row and swallow the others' conditions;
        // such a filter counts as no filter, as one with every criterion off does.
        if (where.kind == teXpWhere::NoFilter || where.condition.IsEmpty())
            continue;
        joined = hasCondition ? tcDbCondition::Or(joined, where.condition) : where.condition;
        hasCondition = true;
    }
    // An empty filter list, or one whose names are all without a stored filter, ends here too.
    if (!showsSome)
        return {teXpWhere::ShowNoSignals, tcDbCondition::AnyOf(teDbColumn::SigId, {})};
    return {teXpWhere::Condition, joined};
}

bool tcXpView::Save(tcDbController& db) const
{
    return db.UpdateXPView(*this);
}
