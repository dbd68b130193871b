/*
 * Keeps the pointers in one heap block with spare room, so set_size need not allocate at each
 * step; the pointed-to objects are never freed here.
 */
#include "common/os/tcPtrArray.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int32_t kGrowth = 16;

} // namespace

tcPtrArray::~tcPtrArray()
{
    delete[] m_block;
}

void tcPtrArray::set_size(int32_t n)
{
    if (n <= 0 || n > std::numeric_limits<int32_t>::max() - kGrowth)
        return;
    // From empty, set_size(1) allocates 17 places; sizes up to 16 then fit, and 17 regrows to 33.
    if (n >= m_capacity) {
        void** block = new void*[n + kGrowth];
        std::copy(m_block, m_block + m_count, block);
        delete[] m_block;
        m_block = block;
        m_capacity = n + kGrowth;
    }
    // Places above the count may hold stale pointers after a removal, or nothing initialised after
    // regrowth.
    if (n > m_count)
        std::fill(m_block + m_count, m_block + n, nullptr);
    m_count = n;
}

void* tcPtrArray::get_at(int32_t index) const
{
    if (index < 0 || index >= m_count)
        return nullptr;
    return m_block[index];
}

void tcPtrArray::set_at(int32_t index, void* element)
{
    if (index < 0 || index >= m_count)
        return;
    m_block[index] = element;
}

bool tcPtrArray::remove(const void* element)
{
    void** end = m_block + m_count;
    void** found = std::find(m_block, end, element);
    if (found == end)
        return false;
    std::copy(found + 1, end, found);
    --m_count;
    return true;
}
