#pragma once

#include <cstdint>

class tcMutex;
class tcPtrArray;

// Kinds of registered objects, as the console lists them. Only threads and mutexes exist; the
// other kinds keep zero counters and are still reported.
enum teOsObjectType : int32_t {
    OsThread = 0,
    OsTimer = 1,
    OsMutex = 2,
    OsSem = 3,
    OsMbx = 4,
};
constexpr int32_t kOsObjectTypeCount = 5;

// "Thread", "Timer", "Mutex", "Sem" or "Mbx"; empty text for any other code.
const char* os_object_type_label(int32_t type);

// The registry entry that every thread and mutex embeds: it enters the process-wide list when
// built and leaves it when destroyed, so a console can list the live objects in order of
// construction.
//
// Locks: once the first thread has created the registry mutex, every entry takes it while
// entering or leaving, so a lister holding it (lock_list .. unlock_list) sees a still list. A
// private lock keeps the list and counters whole in any case, also before that mutex exists.
class tcOsObject
{
public:
    // `owner` is the object embedding this entry; it is listed from the moment the entry is.
    // Any type code is listed; only the codes 0 to 4 are counted as allocated.
    tcOsObject(int32_t type, void* owner);
    ~tcOsObject();
    tcOsObject(const tcOsObject&) = delete;
    tcOsObject& operator=(const tcOsObject&) = delete;

    void* get_owner() const { return m_owner; }
    int32_t get_type() const { return m_type; }
    // Its type's allocated counter right after this entry counted itself (0 for other codes):
    // the first mutex of the process has serial 1.
    int32_t get_serial() const { return m_serial; }

    // Takes the registry mutex, when there is one, and returns the list of tcOsObject pointers.
    // Read it only until the matching unlock_list; the accessors of listed objects take no lock.
    static const tcPtrArray& lock_list();
    static void unlock_list();

    // Live entries of that type. Safe with or without holding the list.
    static int32_t count_active(int32_t type);
    // Entries of that type ever built; never falls. 0 for codes outside 0 to 4.
    static int32_t get_allocated(int32_t type);

    // The registry mutex is created with the first thread and never freed. Set it only while no
    // lister holds the list.
    static void set_list_mutex(tcMutex* mutex);
    static tcMutex* get_list_mutex();

private:
    void* m_owner;
    int32_t m_type;
    int32_t m_serial = 0;
};
