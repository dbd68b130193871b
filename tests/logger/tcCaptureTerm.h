#pragma once

#include "logger/tcTerminal.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>

// A terminal that keeps everything written to it as one text. Writes may come from any thread.
class tcCaptureTerm : public tcTerminal
{
public:
    explicit tcCaptureTerm(std::shared_ptr<tcConsoleBase> console, int accessLevel = 7)
        : tcTerminal(std::move(console), accessLevel)
    {}
    ~tcCaptureTerm() override { leave_terminal_list(); }

    void write(const char* text) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_text += text;
    }
    void write_str(const tcString& text) override { write(text.c_str()); }

    // Everything written since the last call.
    std::string take()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return std::exchange(m_text, std::string());
    }

private:
    std::mutex m_mutex;
    std::string m_text;
};
