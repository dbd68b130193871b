/*
 * Builds WHERE texts together with their bound values and keeps the two in step: each part brings
 * one value per "?", in the same order. Single tests come from Compare and AnyOf, and Join nests
 * them for And and Or.
 */
#include "gui/db/tcDbCondition.h"

#include "gui/db/DbStatement.h"

#include <QStringList>

#include <utility>

tcDbCondition::tcDbCondition(QString text, QVariantList values)
    : m_text(std::move(text)), m_values(std::move(values))
{}

tcDbCondition tcDbCondition::Compare(teDbColumn column, const char* test, const QVariant& value)
{
    // Equals on Width with 2 gives the text [Width]=? and the one value 2. The test becomes part
    // of the text, so it must stay a fixed operator.
    return tcDbCondition(QStringLiteral("[%1]%2?").arg(DbColumnName(column), QLatin1String(test)),
                         {value});
}

tcDbCondition tcDbCondition::Equals(teDbColumn column, uint32_t value)
{
    return Compare(column, "=", DbU32(value));
}

tcDbCondition tcDbCondition::Equals(teDbColumn column, const QString& value)
{
    return Compare(column, "=", value);
}

tcDbCondition tcDbCondition::NotEquals(teDbColumn column, uint32_t value)
{
    return Compare(column, "<>", DbU32(value));
}

tcDbCondition tcDbCondition::AnyOf(teDbColumn column, const std::vector<uint32_t>& values)
{
    // A JSON array of numbers that SQLite unpacks: one bound value however long the list, where a
    // comparison or a placeholder per value would run into SQLite's limits (an expression depth
    // of 1000, 32766 placeholders) on a large system.
    QStringList numbers;
    numbers.reserve(static_cast<int>(values.size()));
    for (const uint32_t value : values)
        numbers << QString::number(value);
    // The values 3 and 7 are bound as the text [3,7]; an empty list gives [], which unpacks to no
    // rows.
    return tcDbCondition(
        QStringLiteral("[%1] IN (SELECT value FROM json_each(?))").arg(DbColumnName(column)),
        {QStringLiteral("[%1]").arg(numbers.join(QLatin1Char(',')))});
}

tcDbCondition tcDbCondition::Contains(teDbColumn column, const QString& text)
{
    // An empty text is bound as %%, which matches any text but not NULL.
    return Compare(column, " LIKE ", QLatin1Char('%') + text + QLatin1Char('%'));
}

tcDbCondition tcDbCondition::Join(const char* word, const tcDbCondition& first,
                                  const tcDbCondition& second)
{
    // AND binds tighter than OR in SQL, so without the parentheses a nested OR would regroup. The
    // values follow the order of the placeholders, first before second.
    return tcDbCondition(
        QStringLiteral("(%1) %2 (%3)").arg(first.m_text, QLatin1String(word), second.m_text),
        first.m_values + second.m_values);
}

tcDbCondition tcDbCondition::And(const tcDbCondition& first, const tcDbCondition& second)
{
    if (first.IsEmpty())
        return second;
    if (second.IsEmpty())
        return first;
    return Join("AND", first, second);
}

tcDbCondition tcDbCondition::Or(const tcDbCondition& first, const tcDbCondition& second)
{
    if (first.IsEmpty() || second.IsEmpty())
        return {};
    return Join("OR", first, second);
}
