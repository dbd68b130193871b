#pragma once

#include "common/core/tcString.h"

#include <atomic>
#include <cstdint>
#include <memory>

class tcConsoleBase;

// One endpoint that shows console output: the standard-output terminal or a telnet connection.
//
// A terminal receives console output (from any thread) only while it is in the process-wide
// terminal list. It enters the list in `start`, once it is fully built, and must leave it before
// its derived part is gone: a derived destructor calls leave_terminal_list() first, or a print of
// another thread could reach a write function that no longer exists.
class tcTerminal
{
public:
    static constexpr int kLastCommandLength = 80;

    virtual ~tcTerminal();
    tcTerminal(const tcTerminal&) = delete;
    tcTerminal& operator=(const tcTerminal&) = delete;

    // Resets the terminal and enters the terminal list.
    virtual void start();
    // Access level 7, filter 0 (errors only), every category allowed, asynchlock off, no last
    // command. Whether output is allowed stays as it is.
    virtual void reset();
    virtual void write(const char* text) = 0;
    virtual void write_str(const tcString& text) = 0;

    // Whether a message of `code` reaches this terminal: none does while its output is withheld;
    // otherwise an error print always does, and any other needs a level not below the filter's
    // level and a category bit in common with the filter.
    [[nodiscard]] bool accepts(uint32_t code) const;

    // Whether console output may reach this terminal at all; allowed from construction. A telnet
    // connection withholds it until its login has succeeded. Changing it takes the console mutex,
    // so once it returns no print still in progress writes to the terminal under the old state;
    // never call it while holding a lock that this terminal's write takes.
    void set_output_allowed(bool allowed);
    bool is_output_allowed() const { return m_outputAllowed.load(); }

    tcConsoleBase& console() const { return *m_console; }

    // The filter: the level in bits 0 and 1, the enabled categories in bits 2 to 31. Read by the
    // printing threads, so it may be changed from any thread.
    uint32_t get_filter_mask() const { return m_filterMask.load(); }
    void set_filter_mask(uint32_t mask) { m_filterMask.store(mask); }
    // The categories this terminal may enable.
    uint32_t get_allowed_categories() const { return m_allowedCategories.load(); }
    void set_allowed_categories(uint32_t mask) { m_allowedCategories.store(mask); }

    // Only the thread that reads this terminal's input uses these.
    int get_access_level() const { return m_accessLevel; }
    void set_access_level(int level) { m_accessLevel = level; }
    bool get_asynchlock() const { return m_asynchlock; }
    void set_asynchlock(bool on) { m_asynchlock = on; }
    const tcString& get_last_command() const { return m_lastCommand; }
    // Keeps the first kLastCommandLength characters.
    void set_last_command(const tcString& line);

protected:
    // The console is shared by the terminals built with it and freed with the last of them.
    tcTerminal(std::shared_ptr<tcConsoleBase> console, int accessLevel);

    void leave_terminal_list();

private:
    std::shared_ptr<tcConsoleBase> m_console;
    std::atomic<uint32_t> m_filterMask{0};
    std::atomic<uint32_t> m_allowedCategories{0xFFFFFFFF};
    std::atomic<bool> m_outputAllowed{true};
    int m_accessLevel;
    bool m_asynchlock = false;
    tcString m_lastCommand;
};
