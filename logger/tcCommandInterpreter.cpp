/*
 * Turns a typed line into a call of a command handler and reports the result. The execute method
 * settles which text to run, splits off the first word, looks it up in the registry, checks the
 * access level and passes the other words on; the returned code decides what is answered. The
 * print_help method serves both the help command and the syntax-error path. Both treat a command
 * the terminal may not run like one that does not exist.
 */
#include "logger/tcCommandInterpreter.h"

#include "logger/tcCommandDbg.h"
#include "logger/tcCommandRegistry.h"
#include "logger/tcTerminal.h"

#include <cstring>
#include <vector>

namespace {

constexpr int kNamesPerLine = 6;
const char* const kDashes = "-----------  -----------  -----------  -----------  -----------  "
                            "-----------\n";

void answer(tcTerminal& terminal, bool shell, const char* text)
{
    tcString out(shell ? "\n" : "");
    out.Append(text);
    terminal.write_str(out);
}

tcString command_list(int accessLevel)
{
    tcString text("\nAvailable Commands:\n");
    text.Append(kDashes);
    // Names on the current row. A row closes after six, so 14 commands make two full rows and one
    // of two, which the check after the loop closes.
    int onLine = 0;
    for (const tcCommandEntry& entry : tcCommandRegistry::get_entries()) {
        if (!tcCommandRegistry::may_run(entry, accessLevel))
            continue;
        text.Append(tcString().Format("%-12s ", entry.name));
        if (++onLine == kNamesPerLine) {
            text.Append("\n");
            onLine = 0;
        }
    }
    if (onLine > 0)
        text.Append("\n");
    text.Append(kDashes);
    text.Append("Type \"help <command>\" for help on a specific command.\n");
    text.Append("Type \"!!\" to repeat the last command.\n\n");
    return text;
}

} // namespace

void tcCommandInterpreter::execute(tcTerminal& terminal, const char* line, bool shell)
{
    tcString text(line != nullptr ? line : "", kMaxLineLength);
    // The "!!" itself is not stored, so typing it again repeats the same command.
    if (text == "!!")
        text = terminal.get_last_command();
    else
        terminal.set_last_command(text);
    if (text.Length() == 0) {
        if (shell)
            terminal.write("\n");
        return;
    }

    // Only the first blank separates the command from its arguments: "dbg lvl 2" gives the word
    // "dbg" and the rest "lvl 2".
    const char* start = text.c_str();
    const char* blank = std::strchr(start, ' ');
    const tcString word = blank ? tcString(start, static_cast<int32_t>(blank - start)) : text;
    const tcString rest(blank ? blank + 1 : "");

    tcCommandEntry entry{};
    if (!tcCommandRegistry::find(word.c_str(), entry) ||
        !tcCommandRegistry::may_run(entry, terminal.get_access_level())) {
        answer(terminal, shell, "Unrecognized Command, type help\n");
        return;
    }

    switch (entry.handler(terminal, rest.Split(" ", false))) {
    case CmdOk:
        answer(terminal, shell, "OK\n");
        break;
    case CmdError:
        answer(terminal, shell, "Error\n");
        break;
    case CmdSyntaxError:
        answer(terminal, shell, "Syntax Error\n");
        print_help(terminal, word.c_str());
        break;
    // CmdDone ends here, as does any code not named above: nothing is added to what the handler
    // wrote.
    default:
        break;
    }
}

void tcCommandInterpreter::print_help(tcTerminal& terminal, const char* word)
{
    tcCommandEntry entry{};
    if (word == nullptr || !tcCommandRegistry::find(word, entry) ||
        !tcCommandRegistry::may_run(entry, terminal.get_access_level())) {
        terminal.write_str(command_list(terminal.get_access_level()));
        return;
    }
    tcString text("\n\n--- HELP ---\n");
    text.Append(entry.help);
    // The fixed help of "dbg" cannot name the categories, so the part that depends on the terminal
    // is added here.
    if (std::strcmp(word, "dbg") == 0) {
        text.Append("\r\n");
        text.Append(tcCommandDbg::filter_help(terminal));
    }
    terminal.write_str(text);
}
