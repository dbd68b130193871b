#pragma once

class tcTerminal;

// Runs console command lines for a terminal: the standard-input terminal, a telnet connection, or
// a console greeting a terminal.
//
// Threads: any number of threads may run lines at once, each for its own terminal; one terminal's
// lines come from one thread at a time (its input thread), since a line reads and stores the
// terminal's last command.
class tcCommandInterpreter
{
public:
    // Longer lines are cut to this many characters before they are parsed.
    static constexpr int kMaxLineLength = 80;

    // Runs one line: "!!" repeats the terminal's last line, any other line becomes it; the first
    // word names the command, the other words are its arguments. `shell` (set by every caller in
    // the program) starts each of the interpreter's own answers on a new line. A null line is
    // taken as empty.
    static void execute(tcTerminal& terminal, const char* line, bool shell);

    // The help of the command `word` names, when the terminal may run it; otherwise (or with a
    // null word) the list of the commands it may run.
    static void print_help(tcTerminal& terminal, const char* word);
};
