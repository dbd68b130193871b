#include "logger/tcLoggerObjects.h"

#include "common/core/tcScopedLock.h"
#include "common/os/tcMutex.h"

namespace {

struct tcPublished
{
    // Held by every command holder and by Withdraw, so a withdrawal waits for running commands.
    tcMutex mutex;
    tcLoggerObjects objects;
};

// Never freed: a console thread may still hold it while the process exits.
tcPublished& published()
{
    static tcPublished* const s_published = new tcPublished;
    return *s_published;
}

} // namespace

void tcLoggerObjects::Publish(const tcLoggerObjects& objects)
{
    tcScopedLock lock(published().mutex);
    published().objects = objects;
}

void tcLoggerObjects::Withdraw()
{
    Publish(tcLoggerObjects());
}

tcLoggerObjectsHold::tcLoggerObjectsHold()
{
    published().mutex.lock();
    m_objects = published().objects;
}

tcLoggerObjectsHold::~tcLoggerObjectsHold()
{
    // This thread took the lock in the constructor.
    static_cast<void>(published().mutex.unlock());
}
