/*
 * Two lists run in parallel, the id pairs and their error texts, tied together only by index. Each
 * insertion or removal must therefore touch both at the same place.
 */
#include "gui/crosspoint/tcXpFailureMarks.h"

#include "gui/crosspoint/tcXPModel.h"

int tcXpFailureMarks::IndexOf(uint32_t dst, uint32_t src) const
{
    for (size_t i = 0; i < m_failed.size(); ++i) {
        if (m_failed[i].first == dst && m_failed[i].second == src)
            return int(i);
    }
    return -1;
}

// A repeated failure rewrites the text in place, so the pair keeps its position in the order of
// age. Clearing an unmarked pair does nothing.
void tcXpFailureMarks::Set(uint32_t dst, uint32_t src, const QString& error, bool failed)
{
    const int index = IndexOf(dst, src);
    if (failed) {
        if (index < 0) {
            m_failed.emplace_back(dst, src);
            m_texts.append(error);
        } else {
            m_texts[index] = error;
        }
    } else if (index >= 0) {
        m_failed.erase(m_failed.begin() + index);
        m_texts.removeAt(index);
    }
}

QString tcXpFailureMarks::Text(uint32_t dst, uint32_t src) const
{
    const int index = IndexOf(dst, src);
    return index < 0 ? QString() : m_texts.at(index);
}

std::vector<std::pair<int, int>> tcXpFailureMarks::Cells(const tcXPModel& destinations,
                                                         const tcXPModel& sources) const
{
    std::vector<std::pair<int, int>> cells;
    cells.reserve(m_failed.size());
    // Positions are looked up on each call because marks hold ids, which stay valid when an axis
    // is reordered.
    for (const auto& pair : m_failed)
        cells.emplace_back(destinations.PositionOf(pair.first), sources.PositionOf(pair.second));
    return cells;
}
