#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

class tcXPModel;

// The failure marks of a crosspoint dialog: the (destination, source) pairs whose last route
// request failed, oldest first, each with its error text. A pair is listed once; a new failure of
// it replaces the text. A mark stays until cleared, whatever the units report later.
class tcXpFailureMarks
{
public:
    // Records (failed) or clears the mark of the pair.
    void Set(uint32_t dst, uint32_t src, const QString& error, bool failed);
    // The pair's error text; empty when it has no mark.
    QString Text(uint32_t dst, uint32_t src) const;
    const std::vector<std::pair<uint32_t, uint32_t>>& Pairs() const { return m_failed; }
    // Each mark as (row, column) on the axes; -1 where its signal is not shown.
    std::vector<std::pair<int, int>> Cells(const tcXPModel& destinations,
                                           const tcXPModel& sources) const;

private:
    int IndexOf(uint32_t dst, uint32_t src) const;

    std::vector<std::pair<uint32_t, uint32_t>> m_failed;
    QStringList m_texts;
};
