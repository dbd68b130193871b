#pragma once

#include "common/core/tcDynArray.h"
#include "common/core/tcString.h"

#include <cstdint>
#include <vector>

class tcTerminal;

// What a command handler returns; the interpreter answers by it.
enum teCommandResult : int {
    CmdOk = 0,           // "OK"
    CmdDone = 1,         // the handler wrote its own answer
    CmdSyntaxError = -1, // "Syntax Error" and the command's help
    CmdError = -2,       // "Error"
};

// A handler runs on the thread of its terminal's input and writes only to that terminal.
using tfCommandHandler = int (*)(tcTerminal& terminal, const tcDynArray<tcString>& args);

// One console command. Tables of entries end with an entry whose name is null; the texts are
// static.
struct tcCommandEntry
{
    const char* name;
    const char* alias; // null when the command has none
    tfCommandHandler handler;
    // The command runs only for a terminal whose access level shares a bit with it.
    uint32_t accessMask;
    const char* help;
};

// The process-wide list of commands, sorted by name in ascending byte order.
//
// Threads: tables are added while the first console object is built and the list is cleared when
// the last one goes; the look-ups come from every terminal's input thread. A lock makes both
// safe, and entries are handed out as copies, so a handler never runs under it.
class tcCommandRegistry
{
public:
    // Appends the entries of `table` and sorts the whole list again (equal names keep their order).
    static void add_table(const tcCommandEntry* table);
    static void clear();

    // The first entry in list order whose name or alias is exactly `word`.
    [[nodiscard]] static bool find(const char* word, tcCommandEntry& entry);
    // A copy of the list.
    static std::vector<tcCommandEntry> get_entries();

    [[nodiscard]] static bool may_run(const tcCommandEntry& entry, int accessLevel);
};
