#pragma once

#include <QStringList>

// Collects what the process's diagnostic hooks receive while it lives, so a test can say what was
// reported. Lines arrive from any thread; every member may be called while they do. On destruction
// every hook is null again. Only one may live at a time.
class tcLogHookCapture
{
public:
    // The error hook is always caught; the print hook only when a test asks for it.
    enum class teHooks {
        Error,
        ErrorAndPrint,
    };

    explicit tcLogHookCapture(teHooks hooks = teHooks::Error);
    ~tcLogHookCapture();

    tcLogHookCapture(const tcLogHookCapture&) = delete;
    tcLogHookCapture& operator=(const tcLogHookCapture&) = delete;

    // Each formatted report, in arrival order, since construction or the last Take or Clear.
    QStringList Lines() const;

    // As Lines, and forgets them.
    QStringList Take();

    void Clear();
};
