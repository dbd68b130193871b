#pragma once

#include "logger/tcTerminal.h"

#include <cstdio>
#include <memory>

// The terminal of console mode: console output goes to the process's standard output.
class tcStdioTerm : public tcTerminal
{
public:
    // `out` is where the text goes (standard output in the program); it must outlive the terminal.
    explicit tcStdioTerm(std::shared_ptr<tcConsoleBase> console, FILE* out = stdout);
    ~tcStdioTerm() override;

    // Starts the terminal and lets the console greet it.
    void start() override;
    // As a terminal's reset, with the filter at level 1 (info and above).
    void reset() override;
    void write(const char* text) override;
    void write_str(const tcString& text) override;

private:
    FILE* m_out;
};
