/*
 * Decides which console messages a terminal shows and keeps the state of its input; start resets
 * first and enters the terminal list last, so a print from another thread meets the fresh filter,
 * not the old one.
 */
#include "logger/tcTerminal.h"

#include "common/core/tcScopedLock.h"
#include "logger/tcConsole.h"

#include <utility>

tcTerminal::tcTerminal(std::shared_ptr<tcConsoleBase> console, int accessLevel)
    : m_console(std::move(console)), m_accessLevel(accessLevel)
{}

tcTerminal::~tcTerminal()
{
    leave_terminal_list();
}

void tcTerminal::start()
{
    reset();
    tcConsoleBase::enter_terminal(this);
}

void tcTerminal::reset()
{
    // Overwrites the level given to the constructor.
    m_accessLevel = 7;
    m_filterMask.store(0);
    m_allowedCategories.store(0xFFFFFFFF);
    m_asynchlock = false;
    m_lastCommand = "";
}

bool tcTerminal::accepts(uint32_t code) const
{
    if (!m_outputAllowed.load())
        return false;
    if (code == tcConsoleBase::kErrorCode)
        return true;
    const uint32_t filter = m_filterMask.load();
    const uint32_t levels = tcConsoleBase::kLevelBits;
    // With filter 0x6 (level 2, category bit 2), code 0x7 passes, 0x5 fails on its level and 0xB
    // has no category in common.
    return (code & levels) >= (filter & levels) && (code & filter & ~levels) != 0;
}

void tcTerminal::set_output_allowed(bool allowed)
{
    tcScopedLock lock(tcConsoleBase::console_mutex());
    m_outputAllowed.store(allowed);
}

void tcTerminal::set_last_command(const tcString& line)
{
    m_lastCommand = line.Left(kLastCommandLength);
}

void tcTerminal::leave_terminal_list()
{
    tcConsoleBase::leave_terminal(this);
}
