#pragma once

#include <QString>

#include <cstdint>

// Where the main window puts the entries of the log page: the log page itself, or a test's
// recorder. `source` 0 is the program, 1 the relayed system log, 3 the announcer. GUI thread.
class tcLogEntrySink
{
public:
    virtual ~tcLogEntrySink() = default;
    virtual void AddLogEntry(int source, uint16_t unitId, const QString& text) = 0;
};
