#pragma once

#include <QString>

#include <cstdint>

// One system log line as the logger relays it to the desktop program: "005 ...:...:...:...: text",
// the sending unit in its first three characters and the message after the fifth colon.
struct tcRelayedLogLine
{
    int unitId = 0;
    QString text;
};

// Reads `length` bytes of Latin-1 text, up to the first NUL when one comes earlier, and nothing
// beyond. Text that does not begin with a number (or is shorter than three characters) is unit 0;
// text with fewer than five colons has no message part, so its text is empty (the line is still
// logged, under its unit).
[[nodiscard]] tcRelayedLogLine ParseRelayedLogLine(const uint8_t* data, int length);
