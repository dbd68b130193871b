#pragma once

#include "common/core/tcString.h"

#include <cstdarg>
#include <cstdint>
#include <vector>

class tcMutex;
class tcTerminal;
struct tcCommandEntry;

// One debug category as the console knows it.
struct tcDbgFlag
{
    uint32_t mask = 0;
    tcString name;
    tcString description;
};

// One entry of a category table; a table ends with an entry whose name is null.
struct tcDbgFlagEntry
{
    const char* name;
    const char* description;
};

// The debug console. Its state is process-wide: the category list, the terminal list, the command
// list and the print functions behind LogPrint and LogError. Console objects only count: the first
// one installs the print functions, starts the uptime clock and registers the commands of every
// console ("help", "dbg", "os"); the last one to go uninstalls the print functions and frees the
// category and command lists. Terminals hold their console, so it lives as long as they do.
//
// Thread contract: every static function may be called from any thread. One process-wide console
// mutex serialises the category list, the terminal list and each printed message, so messages of
// different threads never interleave on a terminal or in "console.log".
class tcConsoleBase
{
public:
    // The message code of an error print: every terminal shows it, whatever its filter.
    static constexpr uint32_t kErrorCode = 0xFFFFFFFF;
    static constexpr uint32_t kLevelBits = 3;
    static constexpr int kMaxDbgFlags = 30;

    tcConsoleBase();
    virtual ~tcConsoleBase();
    tcConsoleBase(const tcConsoleBase&) = delete;
    tcConsoleBase& operator=(const tcConsoleBase&) = delete;

    // Greets a terminal that has just started: runs "ver" for it and tells it how to get help.
    // Called before the terminal's input is read, or on the thread that reads it.
    virtual void on_attach(tcTerminal& terminal);

    // The mask of the category `name`, registering it when it is new: 1 << (index + 2) in order of
    // registration. A non-null description replaces the stored one ("???" for a new category
    // without one). 0 for an empty name, and 0 with an error print once 30 categories exist.
    static uint32_t add_dbg_flag_table(const char* name, const char* description = nullptr);
    // Registers every entry of a table, as above.
    static void add_dbg_flag_table(const tcDbgFlagEntry* table);
    // A copy of the category list in registration order.
    static std::vector<tcDbgFlag> get_dbg_flags();

    // Formats the message once, puts the uptime prefix before it and writes it to every started
    // terminal that accepts `code`, then to "console.log". A message that no terminal accepts is
    // dropped unless it is an error print.
    static void dbg_vprint(uint32_t code, const char* format, va_list args)
        __attribute__((format(printf, 2, 0)));
    // Writes straight to one terminal: no prefix, no filter, no copy in "console.log".
    static void term_printf(tcTerminal& terminal, const char* format, ...)
        __attribute__((format(printf, 2, 3)));
    // "[seconds.milliseconds] " of the process uptime.
    static tcString uptime_prefix();

    // The number of console objects alive.
    static int get_console_count();

protected:
    // When this is the first console object, `extraCommands` (a table ended by a null name) is
    // registered with the commands of every console.
    explicit tcConsoleBase(const tcCommandEntry* extraCommands);

private:
    friend class tcTerminal;
    // Guards the category list, the terminal list and every print.
    static tcMutex& console_mutex();
    // Called by tcTerminal only; entering twice keeps one entry.
    static void enter_terminal(tcTerminal* terminal);
    static void leave_terminal(tcTerminal* terminal);
};

// The logger's console: the first console object of the program is one, so the application's
// commands ("ver", "writelog", "logfp", "purgelogs", "sysid", "nic") are registered too, and a
// terminal it greets is set to show the service's, file managers' and receivers' messages from the
// debug level up.
class tcConsole : public tcConsoleBase
{
public:
    tcConsole();

    void on_attach(tcTerminal& terminal) override;
};
