#pragma once

#include "common/os/tcThread.h"

#include <functional>
#include <utility>

// A thread whose body is given as a function, for owners that run one loop of their own: the body
// gets the thread so that it can poll stopping().
class tcFunctionThread : public tcThread
{
public:
    using tfBody = std::function<void(const tcFunctionThread&)>;

    tcFunctionThread(const char* name, int priority, size_t stackSize, tfBody body)
        : tcThread(name, priority, stackSize), m_body(std::move(body))
    {}

    bool stopping() const { return stop_requested(); }

protected:
    void run() override { m_body(*this); }

private:
    tfBody m_body;
};
