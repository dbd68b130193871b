#pragma once

#include <QString>

#include <cstdint>
#include <string>

// The logger's settings, kept by the desktop program: the network card, the port the system log
// is relayed to, and the size and count limits of the log files. Read once at start-up.
struct tcK7LoggerSettings
{
    static constexpr uint16_t kDefaultLoggerPort = 52100;
    static constexpr uint32_t kDefaultMaxFileMiB = 500;
    static constexpr uint32_t kDefaultMaxFiles = 30;
    // 4096 MiB and more would wrap the byte limit of a file (4096 MiB to 0: a file per line).
    static constexpr uint32_t kMaxFileMiB = 4095;
    static constexpr uint32_t kMaxFiles = 0xFFFF;

    // The card's MAC address as text; empty when no card is chosen.
    std::string mac;
    // The card's address as text, stored beside the MAC: it names a card that has no hardware
    // address (the loopback card), whose MAC reads as zero.
    std::string address;
    uint16_t loggerPort = kDefaultLoggerPort;
    uint32_t maxBytesSys = kDefaultMaxFileMiB << 20;
    uint32_t maxFilesSys = kDefaultMaxFiles;
    uint32_t maxBytesLio = kDefaultMaxFileMiB << 20;
    uint32_t maxFilesLio = kDefaultMaxFiles;

    // "<CommonAppDataFolder>/Quillfaire/Helmsview/helmsview.ini".
    [[nodiscard]] static QString IniPath();

    // Reads the group "Network" of the ini file (a missing file gives the defaults); when it names
    // no card, the card and the port come from the system-scope registry (organisation
    // "Quillfaire", application "K7") instead. Reports where the card came from. A value that is
    // no number keeps the default, a size or count out of range is brought to the nearest valid
    // value (sizes 1 to 4095 MiB, counts 1 to 65535), a port out of 1 to 65535 keeps the default;
    // each is reported. A settings file that is there but is no regular file (a FIFO, a folder) is
    // reported and read as missing, so the start never waits on it.
    [[nodiscard]] static tcK7LoggerSettings Load(const QString& iniPath);
};
