/*
 * Shows and changes the message filter of one terminal. The run method checks the number of
 * arguments, passes the setting and its value to apply_setting and prints the outcome with
 * show_filter. A change to the level or a category starts from the terminal's present mask and
 * goes back through store_filter, so bits the terminal may not have are dropped. Category names
 * are looked up in the console's list, so a name works only once it has been registered.
 */
#include "logger/tcCommandDbg.h"

#include "logger/tcCommandRegistry.h"
#include "logger/tcConsole.h"
#include "logger/tcTerminal.h"

#include <cstdlib>
#include <vector>

namespace {

// Indexed directly by the two level bits, so there must be a line for each value from 0 to 3.
const char* const kLevelLines[] = {
    "lvl    0 (dbg,info,warn,error)\n",
    "lvl    1 (info,warn,error)\n",
    "lvl    2 (warn,error)\n",
    "lvl    3 (error)\n",
};

const char* on_off(bool on)
{
    return on ? "ON" : "OFF";
}

// Keeps the level and only the categories the terminal may enable.
void store_filter(tcTerminal& terminal, uint32_t filter)
{
    terminal.set_filter_mask(filter &
                             (terminal.get_allowed_categories() | tcConsoleBase::kLevelBits));
}

// False when `setting` is none of the known settings.
bool apply_setting(tcTerminal& terminal, const tcString& setting, const tcString& value)
{
    // Only the exact text "1" switches something on; "0", "on" and "01" all switch it off.
    const bool one = value == "1";
    if (setting == "asynchlock") {
        terminal.set_asynchlock(one);
        return true;
    }
    const uint32_t filter = terminal.get_filter_mask();
    if (setting == "lvl") {
        // Text that is no number gives 0, and only the low two bits are kept: "2" gives 2, "5"
        // gives 1 and "abc" gives 0.
        const uint32_t level = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10)) &
                               tcConsoleBase::kLevelBits;
        // The old level is cleared first, because OR alone could not lower it: filter 0x17 with
        // level 1 becomes 0x14 and then 0x15.
        store_filter(terminal, (filter & ~tcConsoleBase::kLevelBits) | level);
        return true;
    }
    bool found = false;
    uint32_t changed = filter;
    // A registered category that this terminal may not enable still counts as found; store_filter
    // then drops its bit, so the command succeeds and the category stays off.
    for (const tcDbgFlag& flag : tcConsoleBase::get_dbg_flags()) {
        if (flag.name != setting)
            continue;
        found = true;
        // Clearing first serves both directions: with mask 0x08, filter 0x0D becomes 0x05 for "0"
        // and returns to 0x0D for "1".
        changed &= ~flag.mask;
        if (one)
            changed |= flag.mask;
    }
    if (found)
        store_filter(terminal, changed);
    return found;
}

tcString show_filter(const tcTerminal& terminal)
{
    const uint32_t filter = terminal.get_filter_mask();
    tcString text;
    text.Format("\nasynchlock  %s\n", on_off(terminal.get_asynchlock()));
    text.Append(tcString().Format("FILTER MASK 0x%08X\n", filter));
    text.Append(kLevelLines[filter & tcConsoleBase::kLevelBits]);
    for (const tcDbgFlag& flag : tcConsoleBase::get_dbg_flags()) {
        if (flag.mask & terminal.get_allowed_categories())
            text.Append(
                tcString().Format("%-6s %s\n", flag.name.c_str(), on_off(flag.mask & filter)));
    }
    text.Append("\n");
    return text;
}

} // namespace

int tcCommandDbg::run(tcTerminal& terminal, const tcDynArray<tcString>& args)
{
    if (args.count == 0) {
        terminal.write_str(show_filter(terminal));
        return CmdDone;
    }
    // A setting without a value is refused here, so args.data[1] exists whenever apply_setting is
    // called.
    if (args.count != 2 && args.count != 3)
        return CmdSyntaxError;
    if (!apply_setting(terminal, args.data[0], args.data[1]))
        return CmdSyntaxError;
    if (args.count == 2 || args.data[2] != "q")
        terminal.write_str(show_filter(terminal));
    return CmdDone;
}

// Built on each call, since the categories depend on what has been registered so far and on the
// terminal. The interpreter appends it to the fixed help of "dbg".
tcString tcCommandDbg::filter_help(const tcTerminal& terminal)
{
    tcString text(" dbg lvl <N>           Sets the message level filter to N\n"
                  "                       Where N is one of:\n"
                  "                         0 = debug, info, warnings, errors\n"
                  "                         1 = info, warnings, errors\n"
                  "                         2 = warnings, errors\n"
                  "                         3 = errors\n"
                  " dbg <C> <1|0>         Enables (1) or disables (0) message category C\n"
                  "                       Where category C is one of:\n");
    for (const tcDbgFlag& flag : tcConsoleBase::get_dbg_flags()) {
        if (flag.mask & terminal.get_allowed_categories())
            text.Append(tcString().Format("                         %-6s = %s\n", flag.name.c_str(),
                                          flag.description.c_str()));
    }
    return text;
}
