/*
 * Keeps the command entries of the process in one sorted vector behind one mutex. Consoles add
 * whole tables and clear them again, while the interpreter searches the vector or copies it for
 * its command list. Finding a command does not check access: the caller asks may_run afterwards,
 * which needs no lock because it reads only the entry it is given.
 */
#include "logger/tcCommandRegistry.h"

#include "common/core/tcScopedLock.h"
#include "common/os/tcMutex.h"

#include <algorithm>
#include <cstring>

namespace {

struct tcRegistryState
{
    tcMutex mutex;
    std::vector<tcCommandEntry> entries;
};

// Never freed: an input thread may still look a command up while the process exits.
tcRegistryState& state()
{
    static tcRegistryState* const s_state = new tcRegistryState;
    return *s_state;
}

bool equals(const char* text, const char* word)
{
    // Stops a null alias from reaching strcmp, which cannot take one.
    return text != nullptr && std::strcmp(text, word) == 0;
}

} // namespace

void tcCommandRegistry::add_table(const tcCommandEntry* table)
{
    tcScopedLock lock(state().mutex);
    std::vector<tcCommandEntry>& entries = state().entries;
    // A null table adds nothing, which is how a console without extra commands passes through
    // here.
    for (; table != nullptr && table->name != nullptr; ++table)
        entries.push_back(*table);
    // The sort is stable, so of two entries with the same name the one added first is the one find
    // returns.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const tcCommandEntry& a, const tcCommandEntry& b) {
                         return std::strcmp(a.name, b.name) < 0;
                     });
}

void tcCommandRegistry::clear()
{
    tcScopedLock lock(state().mutex);
    state().entries.clear();
}

bool tcCommandRegistry::find(const char* word, tcCommandEntry& entry)
{
    if (word == nullptr)
        return false;
    tcScopedLock lock(state().mutex);
    for (const tcCommandEntry& candidate : state().entries) {
        // Name and alias are tested together, so an earlier entry's alias wins over a later
        // entry's name.
        if (equals(candidate.name, word) || equals(candidate.alias, word)) {
            entry = candidate;
            return true;
        }
    }
    return false;
}

std::vector<tcCommandEntry> tcCommandRegistry::get_entries()
{
    tcScopedLock lock(state().mutex);
    return state().entries;
}

bool tcCommandRegistry::may_run(const tcCommandEntry& entry, int accessLevel)
{
    // Level 2 with mask 7 gives 2, so the command may run; level 0 shares no bit with any mask and
    // may run nothing.
    return (entry.accessMask & static_cast<uint32_t>(accessLevel)) != 0;
}
