#pragma once

#include <memory>
#include <utility>

// The reference-counted holder in which signal records travel in lists: copies of a list share its
// records, and a record is deleted, through its virtual destructor, with the last holder. The
// count is atomic, so holders of one record may be copied and released on different threads; the
// record itself is not guarded.
template <typename T>
class tcSharedPtr
{
public:
    // Takes ownership of a new record; this holder is its only one.
    explicit tcSharedPtr(std::unique_ptr<T> record) : m_record(std::move(record)) {}

    // Drops this holder's reference. Afterwards the holder is empty; releasing it again, or
    // destroying it, does nothing more.
    void Release() { m_record.reset(); }

    T* get() const { return m_record.get(); }
    T* operator->() const { return m_record.get(); }
    T& operator*() const { return *m_record; }
    explicit operator bool() const { return m_record != nullptr; }

    // Holders sharing the record, this one included; 0 when empty. A snapshot for diagnostics:
    // other threads may change it at any time.
    long UseCount() const { return m_record.use_count(); }

private:
    std::shared_ptr<T> m_record;
};
