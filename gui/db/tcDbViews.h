#pragma once

#include "gui/db/tcXpFilter.h"
#include "gui/db/tcXpView.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <map>

// The operator's saved crosspoint filters and views in the views file: one XPFilter row per
// filter, one XPView row per filter name of a view. Names and texts reach SQL only as bound
// values, and every statement names the columns it uses, so a file whose tables are not ours makes
// the statements fail instead of giving filters with missing fields. A failure is written to the
// warning log, naming the operation; writers then give false, readers false or nothing. A removal
// that succeeded stays done when the insert after it is refused.
class tcDbViews
{
public:
    explicit tcDbViews(const QSqlDatabase& db);

    // Replaces every row of the filter's name with one row of its fields.
    bool UpdateXPFilter(const tcXpFilter& filter);
    // Replaces every row of the view's name with one row per filter name, in list order.
    bool UpdateXPView(const tcXpView& view);
    bool RemoveXPView(const QString& viewName);
    // Also takes the filter out of every view that names it.
    bool RemoveXPFilter(const QString& filterName);

    // The first row of that name; false, with `filter` untouched, when there is none.
    [[nodiscard]] bool GetXPFilter(const QString& filterName, tcXpFilter& filter);
    // Every stored field from a row holding the XPFilter columns, then both axis selections.
    static void FillXPFilter(const QSqlRecord& row, tcXpFilter& filter);
    // Fills the filter of each row's name, adding it when the map has none; of two rows with one
    // name the later wins.
    void GetXPFilters(std::map<QString, tcXpFilter>& filters);
    // Sets the view's name and appends the filter names of its rows; false, with `view` untouched,
    // when it has none.
    [[nodiscard]] bool GetXPView(const QString& viewName, tcXpView& view);
    // Appends the filter names of every row to the view of its name, adding it when the map has
    // none.
    void GetXPViews(std::map<QString, tcXpView>& views);
    // Each view name once, in the order of the view's first row.
    [[nodiscard]] QStringList GetXPViewNames();

private:
    // Warns when the file is not open: statements on it could only fail.
    bool IsOpen(const char* who) const;
    // Runs `text` with `values` bound; false, after a warning, when it failed.
    bool Run(QSqlQuery& query, const char* who, const QString& text, const QVariantList& values);
    // Deletes the rows of `table` whose `column` is `name`.
    bool RemoveRows(const char* who, const char* table, const char* column, const QString& name);

    QSqlDatabase m_db;
};
