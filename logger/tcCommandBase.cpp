/*
 * Supplies the commands that every console offers and the table through which the registry learns
 * of them. The interpreter calls a handler with the words that followed the command name: help
 * goes straight back to the interpreter, dbg is handled by tcCommandDbg, and os is handled here.
 * For os, a lister turns the list of OS objects into one text, which goes to the terminal in a
 * single write. The handler's return code tells the interpreter whether it still has to answer.
 */
#include "logger/tcCommandBase.h"

#include "common/os/tcMutex.h"
#include "common/os/tcOsObject.h"
#include "common/os/tcPtrArray.h"
#include "common/os/tcThread.h"
#include "logger/tcCommandDbg.h"
#include "logger/tcCommandInterpreter.h"
#include "logger/tcTerminal.h"

namespace {

const char* const kHelpHelp =
    "\"help\"|\"?\" shows command help. If no parameter is specified, lists the available\r\n"
    "commands. If a command is specified, then help is given for that specific\r\n"
    "command.\r\n"
    "SYNTAX:  help\r\n"
    "SYNTAX:  help <command>\r\n";

const char* const kDbgHelp =
    "\"debug\"|\"dbg\"          Displays or modifies the filter mask for debug messages\n"
    " dbg                   Displays the current debug flags\n"
    " dbg asynchlock <1|0>  Locks out (1) or allows (0) all asynchronous messages\n";

const char* const kOsHelp =
    "\"os\" prints out information about OS objects\r\n"
    "Syntax:  os             displays summary info about all objects\r\n"
    "         os thr         displays information about each thread\r\n"
    "         os mut         displays information about each mutex\r\n"
    "         os sem         displays information about each semaphore\r\n"
    "         os tcp         displays information about each tcp connection\r\n"
    "         os tim         displays information about each timer\r\n";

// Without an argument the null word makes print_help list the commands; words after the first are
// ignored. CmdDone, because print_help has already written the answer.
int help_command(tcTerminal& terminal, const tcDynArray<tcString>& args)
{
    tcCommandInterpreter::print_help(terminal, args.count > 0 ? args.data[0].c_str() : nullptr);
    return CmdDone;
}

// The list hands out its pointers without the element type, so this cast holds only for a list of
// tcOsObject, such as the one lock_list returns.
const tcOsObject& object_at(const tcPtrArray& list, int32_t index)
{
    return *static_cast<const tcOsObject*>(list.get_at(index));
}

// Only the total is taken from the list; the two numbers on each line come from tcOsObject's
// static functions for that type.
tcString os_summary(const tcPtrArray& list)
{
    struct tcSummaryLine
    {
        const char* format;
        int32_t type;
    };
    // Padded names and minimum widths keep the columns aligned: 12 allocated and 3 active threads
    // give "Thread:    12 allocated,   3 active".
    static const tcSummaryLine lines[] = {
        {"Thread: %5d allocated, %3d active\r\n", OsThread},
        {"Mutex : %5d allocated, %3d active\r\n", OsMutex},
        {"Timer : %5d allocated, %3d active\r\n", OsTimer},
        {"Sem   : %5d allocated, %3d active\r\n", OsSem},
        {"Mbx   : %5d allocated, %3d active\r\n", OsMbx},
    };
    tcString text;
    text.Format("\n\r%d active OS objects\r\n", list.get_count());
    for (const tcSummaryLine& line : lines) {
        text.Append(tcString().Format(line.format, tcOsObject::get_allocated(line.type),
                                      tcOsObject::count_active(line.type)));
    }
    return text;
}

tcString os_threads(const tcPtrArray& list)
{
    tcString text;
    // Counts printed threads only, so the numbering has no gaps although the index also passes
    // over other kinds of object.
    int number = 0;
    for (int32_t i = 0; i < list.get_count(); ++i) {
        if (object_at(list, i).get_type() != OsThread)
            continue;
        // The type check above is what makes this cast valid; without it another kind of owner
        // would be read as a thread.
        const auto* thread = static_cast<const tcThread*>(object_at(list, i).get_owner());
        text.Append(tcString().Format("%3d: id: %3s, %s, name: %s pri: %d\r\n", ++number,
                                      thread->get_id().c_str(), thread->get_info().c_str(),
                                      thread->get_name().c_str(), thread->get_priority()));
    }
    return text;
}

tcString os_mutexes(const tcPtrArray& list)
{
    tcString text;
    int number = 0;
    for (int32_t i = 0; i < list.get_count(); ++i) {
        if (object_at(list, i).get_type() != OsMutex)
            continue;
        // Valid only after the OsMutex check, as with the threads.
        const auto* mutex = static_cast<const tcMutex*>(object_at(list, i).get_owner());
        text.Append(tcString().Format("%3d: id: %3s, %s, name: %s\r\n", ++number,
                                      mutex->get_id().c_str(), mutex->get_info().c_str(),
                                      mutex->get_name().c_str()));
    }
    return text;
}

// The listing is built while the registry is held, so no object comes or goes meanwhile, and
// written after it is released: writing to a terminal may print, and printing may build a lock.
int os_command(tcTerminal& terminal, const tcDynArray<tcString>& args)
{
    const tcString what = args.count > 0 ? args.data[0] : tcString();
    // No semaphores or mailboxes exist in these programs: nothing to list.
    if (what == "sem" || what == "mbx")
        return CmdDone;
    // The lister is chosen before the list is locked, so a word that selects none can return with
    // nothing to release.
    tcString (*lister)(const tcPtrArray&) = nullptr;
    if (args.count == 0)
        lister = os_summary;
    else if (what == "thr")
        lister = os_threads;
    else if (what == "mut")
        lister = os_mutexes;
    else
        return CmdOk;

    // lock_list takes the registry and returns its list, which stays valid for the whole walk. No
    // return may come between this line and unlock_list, or the registry would stay locked.
    const tcString text = lister(tcOsObject::lock_list());
    tcOsObject::unlock_list();
    terminal.write_str(text);
    return CmdDone;
}

// A mask of all ones admits every non-zero access level. Mask 7 needs one of bits 0 to 2, so level
// 4 may run "os" and level 8 may not. The row of nulls is what stops add_table.
const tcCommandEntry kBaseCommands[] = {
    {"help", "?", help_command, 0xFFFFFFFF, kHelpHelp},
    {"dbg", nullptr, tcCommandDbg::run, 0xFFFFFFFF, kDbgHelp},
    {"os", "os", os_command, 7, kOsHelp},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

} // namespace

const tcCommandEntry* base_command_table()
{
    return kBaseCommands;
}
