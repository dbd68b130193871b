#pragma once

#include <cstdint>
#include <limits>
#include <utility>

// A small growable array of values that callers index directly through `data[0 .. count - 1]`.
// Storage grows 16 elements beyond the need, never by doubling, because the arrays in use are
// short. `new T[n]` leaves plain values uninitialised and default-constructs class elements;
// callers write every element they add. The array owns its storage and frees it on destruction.
template <typename T>
class tcDynArray
{
public:
    // Largest count the array accepts, so that the 16 elements of slack still fit the field.
    static constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max() - 16;

    T* data = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;

    tcDynArray() = default;
    tcDynArray(const tcDynArray& other) { CopyFrom(other); }
    tcDynArray(tcDynArray&& other) noexcept { TakeFrom(other); }

    tcDynArray& operator=(const tcDynArray& other)
    {
        CopyFrom(other);
        return *this;
    }

    tcDynArray& operator=(tcDynArray&& other) noexcept
    {
        if (this != &other) {
            Free();
            TakeFrom(other);
        }
        return *this;
    }

    ~tcDynArray() { Free(); }

    // Sets the count to n. A count of 0 or less, or one beyond kMaxCount, changes nothing. Growing
    // to or past the capacity moves the elements into a new block of n + 16; elements between the
    // old and the new count keep what they last held.
    void SetSize(int32_t n)
    {
        if (n <= 0 || n > kMaxCount)
            return;
        if (n >= capacity) {
            const int32_t newCapacity = n + 16;
            T* block = new T[newCapacity];
            for (int32_t i = 0; i < count; ++i)
                block[i] = std::move(data[i]);
            delete[] data;
            data = block;
            capacity = newCapacity;
        }
        count = n;
    }

    void Free()
    {
        delete[] data;
        data = nullptr;
        count = 0;
        capacity = 0;
    }

    // Replaces the contents with a copy of `other`, keeping its capacity. An array without elements
    // copies as the empty array, without storage.
    void CopyFrom(const tcDynArray& other)
    {
        if (this == &other)
            return;
        Free();
        if (other.count <= 0)
            return;
        data = new T[other.capacity];
        for (int32_t i = 0; i < other.count; ++i)
            data[i] = other.data[i];
        count = other.count;
        capacity = other.capacity;
    }

    // `element` may live in this array: when the storage is about to move, it is copied first.
    void Append(const T& element)
    {
        if (count + 1 < capacity) {
            SetSize(count + 1);
            data[count - 1] = element;
            return;
        }
        T copy(element);
        const int32_t before = count;
        SetSize(count + 1);
        if (count != before)
            data[count - 1] = std::move(copy);
    }

    // Removes the elements [first, last) and returns first. A range that is empty or not inside
    // the array removes nothing.
    int32_t Erase(int32_t first, int32_t last)
    {
        if (first < 0 || last > count || first >= last)
            return first;
        for (int32_t from = last, to = first; from < count; ++from, ++to)
            data[to] = std::move(data[from]);
        count -= last - first;
        return first;
    }

private:
    void TakeFrom(tcDynArray& other) noexcept
    {
        data = std::exchange(other.data, nullptr);
        count = std::exchange(other.count, 0);
        capacity = std::exchange(other.capacity, 0);
    }
};
