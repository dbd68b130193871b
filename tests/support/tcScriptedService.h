#pragma once

#include "common/platform/ServiceControl.h"

#include <cerrno>

// What a scripted service answers, and what it was asked.
struct tcServiceScript
{
    int open = 0;
    bool stopAccepted = true;
    // IsRunning answers true this many times, then false.
    int runningPolls = 0;
    int start = 0;
    int stops = 0;
    int starts = 0;
    int waits = 0;
    int waitedMs = 0;

    // Counts the waits between polls instead of sleeping.
    tfServiceWait Wait()
    {
        return [this](int ms) {
            ++waits;
            waitedMs += ms;
        };
    }
};

// A service whose answers the test sets, counting what it was asked. Nothing is installed or run.
class tcScriptedService : public tcServiceControl
{
public:
    explicit tcScriptedService(tcServiceScript& script) : m_script(script) {}

    int Open() override { return m_script.open; }
    int Create(const tcServiceDefinition&) override { return EPERM; }
    int Start() override
    {
        ++m_script.starts;
        return m_script.start;
    }
    bool Stop() override
    {
        ++m_script.stops;
        return m_script.stopAccepted;
    }
    int Delete() override { return EPERM; }
    QString Placement(const tcServiceDefinition&) const override
    {
        return QStringLiteral("a script");
    }
    bool IsRunning() override
    {
        if (m_script.runningPolls <= 0)
            return false;
        --m_script.runningPolls;
        return true;
    }

private:
    tcServiceScript& m_script;
};
