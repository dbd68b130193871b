#pragma once

class tcCommLogger;
class tcLogFileManager;

// The running objects of the logger service that the console commands look at. The service owns
// them; this is only where the commands find them.
struct tcLoggerObjects
{
    tcLogFileManager* sysFiles = nullptr;
    tcLogFileManager* lioFiles = nullptr;
    tcCommLogger* sysComm = nullptr;
    tcCommLogger* lioComm = nullptr;

    // Makes the objects known to the commands, replacing any known before. Call once they are
    // all built (null for one that could not be).
    static void Publish(const tcLoggerObjects& objects);
    // Forgets the objects. Returns only when no command uses them any more, so the caller may
    // delete them afterwards. Call before deleting any of them; a second call does nothing more.
    static void Withdraw();
};

// Holds the published objects for the time of one command: while a holder lives, Withdraw waits,
// so nothing it reaches is deleted under it. Every pointer may be null (the service is not
// running, or is stopping). Keep a holder only for the command's own work: it blocks the stop.
class tcLoggerObjectsHold
{
public:
    tcLoggerObjectsHold();
    ~tcLoggerObjectsHold();
    tcLoggerObjectsHold(const tcLoggerObjectsHold&) = delete;
    tcLoggerObjectsHold& operator=(const tcLoggerObjectsHold&) = delete;

    const tcLoggerObjects& get() const { return m_objects; }

private:
    tcLoggerObjects m_objects;
};
