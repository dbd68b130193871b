#include "logger/tcStdioTerm.h"

#include "logger/tcConsole.h"

#include <utility>

tcStdioTerm::tcStdioTerm(std::shared_ptr<tcConsoleBase> console, FILE* out)
    : tcTerminal(std::move(console), 7), m_out(out)
{}

tcStdioTerm::~tcStdioTerm()
{
    leave_terminal_list();
}

void tcStdioTerm::start()
{
    tcTerminal::start();
    console().on_attach(*this);
}

void tcStdioTerm::reset()
{
    tcTerminal::reset();
    set_filter_mask(1);
}

void tcStdioTerm::write(const char* text)
{
    // Written as data, never as a format: a "%" in the text stays as it is.
    std::fputs(text, m_out);
    std::fflush(m_out);
}

void tcStdioTerm::write_str(const tcString& text)
{
    write(text.c_str());
}
