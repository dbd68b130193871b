#include "common/os/tcOsObject.h"

#include "common/os/tcMutex.h"
#include "common/os/tcPtrArray.h"

#include <atomic>
#include <mutex>

namespace {

struct tcRegistry
{
    std::mutex guard; // held only for a list or counter update, never while taking another lock
    tcPtrArray list;
    int32_t allocated[kOsObjectTypeCount] = {};
    std::atomic<tcMutex*> listMutex{nullptr};
};

// Built on first use and never destroyed, so objects with static storage in any translation unit
// may register and unregister during start-up and exit.
tcRegistry& registry()
{
    static tcRegistry* instance = new tcRegistry;
    return *instance;
}

bool is_counted(int32_t type)
{
    return type >= 0 && type < kOsObjectTypeCount;
}

// Holds the registry mutex that existed when it was built, so the same mutex is released even if
// another one is installed meanwhile.
class tcListLock
{
public:
    tcListLock() : m_mutex(registry().listMutex.load())
    {
        if (m_mutex != nullptr)
            m_mutex->lock();
    }
    ~tcListLock()
    {
        if (m_mutex != nullptr)
            m_mutex->unlock();
    }
    tcListLock(const tcListLock&) = delete;
    tcListLock& operator=(const tcListLock&) = delete;

private:
    tcMutex* m_mutex;
};

} // namespace

const char* os_object_type_label(int32_t type)
{
    static const char* const labels[kOsObjectTypeCount] = {"Thread", "Timer", "Mutex", "Sem",
                                                           "Mbx"};
    return is_counted(type) ? labels[type] : "";
}

tcOsObject::tcOsObject(int32_t type, void* owner) : m_owner(owner), m_type(type)
{
    tcListLock listLock;
    tcRegistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.guard);
    if (is_counted(type))
        m_serial = ++reg.allocated[type];
    reg.list.set_size(reg.list.get_count() + 1);
    reg.list.set_at(reg.list.get_count() - 1, this);
}

tcOsObject::~tcOsObject()
{
    tcListLock listLock;
    tcRegistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.guard);
    reg.list.remove(this);
}

const tcPtrArray& tcOsObject::lock_list()
{
    if (tcMutex* mutex = registry().listMutex.load())
        mutex->lock();
    return registry().list;
}

void tcOsObject::unlock_list()
{
    if (tcMutex* mutex = registry().listMutex.load())
        mutex->unlock();
}

int32_t tcOsObject::count_active(int32_t type)
{
    tcRegistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.guard);
    int32_t active = 0;
    for (int32_t i = 0; i < reg.list.get_count(); ++i) {
        if (static_cast<const tcOsObject*>(reg.list.get_at(i))->m_type == type)
            ++active;
    }
    return active;
}

int32_t tcOsObject::get_allocated(int32_t type)
{
    if (!is_counted(type))
        return 0;
    tcRegistry& reg = registry();
    std::lock_guard<std::mutex> guard(reg.guard);
    return reg.allocated[type];
}

void tcOsObject::set_list_mutex(tcMutex* mutex)
{
    registry().listMutex.store(mutex);
}

tcMutex* tcOsObject::get_list_mutex()
{
    return registry().listMutex.load();
}
