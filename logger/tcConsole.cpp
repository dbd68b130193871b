/*
 * Carries log messages to the terminals and to the console file. The hooks turn a log call into a
 * message code, and dbg_vprint finds out whether anyone wants it, formats it once and hands it
 * round. The first console object installs the hooks and fills the command registry; the last one
 * to go undoes both. The lists, the count and the log sit in one shared state behind one mutex,
 * which a thread may need to take again while it already holds it, because code under the lock can
 * print.
 */
#include "logger/tcConsole.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcScopedLock.h"
#include "common/os/OsTime.h"
#include "common/os/tcMutex.h"
#include "common/os/tcPtrArray.h"
#include "logger/tcCommandApp.h"
#include "logger/tcCommandBase.h"
#include "logger/tcCommandInterpreter.h"
#include "logger/tcCommandRegistry.h"
#include "logger/tcConsoleLog.h"
#include "logger/tcTerminal.h"

#include <memory>

namespace {

struct tcConsoleState
{
    tcMutex mutex;
    // Plain pointers: a terminal must leave the list before it is destroyed, or the next print
    // would call a dead object.
    tcPtrArray terminals;
    // An entry's position decides its mask, so entries are appended or cleared all together;
    // removing a single one would let a mask be given out twice.
    std::vector<tcDbgFlag> flags;
    int consoles = 0;
    // Made on the first message that reaches the file, so the folder is read after start-up.
    std::unique_ptr<tcConsoleLog> log;
};

// Never freed: prints may still arrive from threads that outlive every console object, even while
// the process exits.
tcConsoleState& state()
{
    static tcConsoleState* const s_state = new tcConsoleState;
    return *s_state;
}

// Call with the mutex held, since the list may change otherwise.
tcTerminal* terminal_at(int32_t index)
{
    return static_cast<tcTerminal*>(state().terminals.get_at(index));
}

// The result points into the vector, so it is good only while the mutex is held and no category is
// added.
tcDbgFlag* find_flag(const char* name)
{
    for (tcDbgFlag& flag : state().flags) {
        if (flag.name == name)
            return &flag;
    }
    return nullptr;
}

void print_hook(const uint32_t* context, int level, const char* format, va_list args)
{
    // A level above 3 would spill into the category bits, so such a message is dropped.
    if (level < 0 || level > static_cast<int>(tcConsoleBase::kLevelBits))
        return;
    // The low bits of the context are cleared so that the level alone fills them: context 0x10
    // with level 2 gives code 0x12. A null context gives a code with no category.
    const uint32_t categories = context ? (*context & ~tcConsoleBase::kLevelBits) : 0;
    tcConsoleBase::dbg_vprint(categories | static_cast<uint32_t>(level), format, args);
}

int error_hook(const char* format, va_list args)
{
    tcConsoleBase::dbg_vprint(tcConsoleBase::kErrorCode, format, args);
    return 0;
}

} // namespace

tcConsoleBase::tcConsoleBase() : tcConsoleBase(nullptr) {}

tcConsoleBase::tcConsoleBase(const tcCommandEntry* extraCommands)
{
    tcScopedLock lock(state().mutex);
    // Counted under the lock, so just one constructor sees 1. A table passed by a later console is
    // ignored.
    if (++state().consoles == 1) {
        // The uptime clock counts from its first reading, so the prefixes count from here.
        static_cast<void>(os_uptime_ms());
        SetLogHooks(print_hook, nullptr, error_hook);
        tcCommandRegistry::add_table(base_command_table());
        tcCommandRegistry::add_table(extraCommands);
    }
}

tcConsoleBase::~tcConsoleBase()
{
    tcScopedLock lock(state().mutex);
    // The log object is kept, so a console made later continues with it, while categories are
    // numbered from the start again.
    if (--state().consoles == 0) {
        SetLogHooks(nullptr, nullptr, nullptr);
        state().flags.clear();
        tcCommandRegistry::clear();
    }
}

void tcConsoleBase::on_attach(tcTerminal& terminal)
{
    // Runs as if it had been typed, so the access check applies and "ver" becomes the terminal's
    // last command.
    tcCommandInterpreter::execute(terminal, "ver", true);
    terminal.write("\nFor a command menu, type \"help\"\n");
}

tcMutex& tcConsoleBase::console_mutex()
{
    return state().mutex;
}

uint32_t tcConsoleBase::add_dbg_flag_table(const char* name, const char* description)
{
    if (!name || name[0] == '\0')
        return 0;
    tcScopedLock lock(state().mutex);
    if (tcDbgFlag* existing = find_flag(name)) {
        if (description)
            existing->description = description;
        return existing->mask;
    }
    // Thirty categories fill bits 2 to 31. One more would shift a 32-bit value by 32, which is
    // undefined.
    if (static_cast<int>(state().flags.size()) >= kMaxDbgFlags) {
        // This print comes back into dbg_vprint on the same thread while the lock is held, so the
        // mutex must let its owner take it again.
        LogError("ERROR: tcConsole::add_dbg_flag_table - \"%s\"- Too many debug flags.\n", name);
        return 0;
    }
    tcDbgFlag flag;
    // The first category gets 4, the second 8 and the thirtieth the top bit.
    flag.mask = 1u << (state().flags.size() + 2);
    flag.name = name;
    flag.description = description ? description : "???";
    state().flags.push_back(flag);
    return flag.mask;
}

void tcConsoleBase::add_dbg_flag_table(const tcDbgFlagEntry* table)
{
    for (; table && table->name; ++table)
        static_cast<void>(add_dbg_flag_table(table->name, table->description));
}

std::vector<tcDbgFlag> tcConsoleBase::get_dbg_flags()
{
    tcScopedLock lock(state().mutex);
    return state().flags;
}

void tcConsoleBase::dbg_vprint(uint32_t code, const char* format, va_list args)
{
    tcScopedLock lock(state().mutex);
    // An error print is wanted even with no terminal, so it still reaches the file. For other
    // messages the search stops at the first taker, and without one nothing is formatted.
    bool wanted = code == kErrorCode;
    for (int32_t i = 0; i < state().terminals.get_count() && !wanted; ++i)
        wanted = terminal_at(i)->accepts(code);
    if (!wanted)
        return;

    tcString text = uptime_prefix();
    text.Append(tcString().FormatV(format, args));
    // A terminal may print while it writes (a failed send reports itself), which can change the
    // list, so the count is read again on every step.
    for (int32_t i = 0; i < state().terminals.get_count(); ++i) {
        tcTerminal* terminal = terminal_at(i);
        // Asked again for each terminal, because the search above only showed that at least one
        // accepts the message.
        if (terminal->accepts(code))
            terminal->write_str(text);
    }
    if (!state().log)
        state().log = std::make_unique<tcConsoleLog>(tcConsoleLog::default_folder());
    // Still under the mutex, so the file keeps messages in the same order as the terminals.
    state().log->write(text);
}

void tcConsoleBase::term_printf(tcTerminal& terminal, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const tcString text = tcString().FormatV(format, args);
    va_end(args);
    terminal.write_str(text);
}

tcString tcConsoleBase::uptime_prefix()
{
    // Read once, so that both parts belong to the same instant: 65007 ms gives "[65.007] ".
    const uint32_t ms = os_uptime_ms();
    tcString prefix;
    prefix.Format("[%u.%03u] ", ms / 1000, ms % 1000);
    return prefix;
}

int tcConsoleBase::get_console_count()
{
    tcScopedLock lock(state().mutex);
    return state().consoles;
}

void tcConsoleBase::enter_terminal(tcTerminal* terminal)
{
    tcScopedLock lock(state().mutex);
    tcPtrArray& list = state().terminals;
    for (int32_t i = 0; i < list.get_count(); ++i) {
        // A second entry for the same terminal would show it every message twice.
        if (list.get_at(i) == terminal)
            return;
    }
    list.set_size(list.get_count() + 1);
    list.set_at(list.get_count() - 1, terminal);
}

void tcConsoleBase::leave_terminal(tcTerminal* terminal)
{
    // Waits for a print under way on another thread, which holds the mutex throughout; once the
    // terminal is removed, later prints no longer reach it.
    tcScopedLock lock(state().mutex);
    static_cast<void>(state().terminals.remove(terminal));
}

tcConsole::tcConsole() : tcConsoleBase(app_command_table()) {}

void tcConsole::on_attach(tcTerminal& terminal)
{
    tcConsoleBase::on_attach(terminal);
    // The standard-input terminal is greeted before the service, its file managers and its
    // receivers exist to register their categories. Registering them here, in the program's
    // order, keeps their masks and lets the lines below find them.
    for (const char* name : {"svc", "mgr", "comm"})
        static_cast<void>(add_dbg_flag_table(name));
    // If no category existed before, the three masks are 4, 8 and 16, so a terminal allowed all of
    // them ends with at least 0x1C set and level 0. Without a "q", each line also shows the
    // filter.
    for (const char* line : {"dbg svc 1", "dbg mgr 1", "dbg comm 1", "dbg lvl 0"})
        tcCommandInterpreter::execute(terminal, line, true);
}
