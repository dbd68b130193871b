#pragma once

#include "gui/db/tcDbColumn.h"

#include <QString>
#include <QVariantList>

#include <cstdint>
#include <vector>

// A condition on the rows of a signal table, as the list queries take it. Only the builders below
// make one: its text holds column names of teDbColumn, fixed operators and "?" placeholders, and
// every value travels beside it to be bound, so a value holding quotes or SQL text can only ever be
// compared, never run. Identifiers are bound as the unsigned numbers the writers store.
class tcDbCondition
{
public:
    // No condition: every row passes.
    tcDbCondition() = default;

    static tcDbCondition Equals(teDbColumn column, uint32_t value);
    static tcDbCondition Equals(teDbColumn column, const QString& value);
    static tcDbCondition NotEquals(teDbColumn column, uint32_t value);
    // The column holds one of the values; an empty list passes no row. The list is bound as one
    // value, so it may be longer than the placeholders one statement allows.
    static tcDbCondition AnyOf(teDbColumn column, const std::vector<uint32_t>& values);
    // The text column contains `text`, ASCII letters in either case. The crosspoint filters let
    // operators type LIKE wildcards, so "%" and "_" in `text` keep that meaning.
    static tcDbCondition Contains(teDbColumn column, const QString& text);

    // Both pass; a missing condition adds nothing.
    static tcDbCondition And(const tcDbCondition& first, const tcDbCondition& second);
    // Either passes. A missing condition passes every row, so the result is missing too: a caller
    // folding several conditions starts from the first, not from an empty one.
    static tcDbCondition Or(const tcDbCondition& first, const tcDbCondition& second);

    bool IsEmpty() const { return m_text.isEmpty(); }
    // What follows WHERE; empty for no condition.
    const QString& Text() const { return m_text; }
    // One per placeholder of Text, in order.
    const QVariantList& Values() const { return m_values; }

private:
    tcDbCondition(QString text, QVariantList values);
    static tcDbCondition Compare(teDbColumn column, const char* test, const QVariant& value);
    static tcDbCondition Join(const char* word, const tcDbCondition& first,
                              const tcDbCondition& second);

    QString m_text;
    QVariantList m_values;
};
