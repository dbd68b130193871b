#pragma once

// The diagnostics of an object that is told, when it is made, whether it reports at all: each
// call formats its text and hands it to LogError as one finished text, or does nothing while the
// object is silent. Any thread; it holds no state beyond the switch.
class tcErrorReport
{
public:
    explicit tcErrorReport(bool on) : m_on(on) {}

    [[nodiscard]] bool IsOn() const { return m_on; }

    void operator()(const char* format, ...) const __attribute__((format(printf, 2, 3)));

private:
    const bool m_on;
};
