#pragma once

#include <cstdint>

// A growable array of untyped pointers that keeps its elements in order. It never shrinks its
// block; removing an element closes the gap so the remaining order is kept. Not thread-safe: the
// owner guards it.
class tcPtrArray
{
public:
    tcPtrArray() = default;
    ~tcPtrArray();
    tcPtrArray(const tcPtrArray&) = delete;
    tcPtrArray& operator=(const tcPtrArray&) = delete;

    // Makes the array hold n elements. A size of 0 or below changes nothing, so the array can
    // only be emptied by removing. Reaching the capacity regrows the block to n + 16; new
    // elements above the old count are null until the caller fills them. A size so large that
    // n + 16 would overflow also changes nothing.
    void set_size(int32_t n);

    int32_t get_count() const { return m_count; }
    int32_t get_capacity() const { return m_capacity; }

    // Index from 0 to count - 1; outside it get_at gives null and set_at does nothing.
    void* get_at(int32_t index) const;
    void set_at(int32_t index, void* element);

    // Removes the first element equal to `element`, moving later elements down one place.
    // False when no element matched; the array is then unchanged.
    bool remove(const void* element);

private:
    void** m_block = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
};
