/*
 * Builds the ORDER BY text of list queries from column and direction pairs, the first pair being
 * the main sort key.
 */
#include "gui/db/tcDbOrdering.h"

#include <QStringList>

tcDbOrdering::tcDbOrdering(teDbColumn column, teDbOrder order) : m_keys{{column, order}} {}

tcDbOrdering tcDbOrdering::Then(teDbColumn column, teDbOrder order) const
{
    // Extends a copy, so the ordering it is called on stays as it was.
    tcDbOrdering longer = *this;
    longer.m_keys.emplace_back(column, order);
    return longer;
}

QString tcDbOrdering::Text() const
{
    QStringList keys;
    for (const auto& [column, order] : m_keys) {
        keys << QStringLiteral("[%1]%2").arg(DbColumnName(column), order == teDbOrder::Descending
                                                                       ? QLatin1String(" DESC")
                                                                       : QLatin1String());
    }
    return keys.join(QLatin1Char(','));
}
