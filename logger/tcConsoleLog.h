#pragma once

#include "common/core/tcString.h"
#include "common/os/tcMutex.h"

#include <QString>

#include <cstdint>

// "console.log": a copy of everything the console shows. The first write of the process keeps the
// previous run's file as "console_old.log" and starts a new one with a header. The file is kept
// below a size limit: when the next text would pass it, the file becomes "console.log.1" (replacing
// the one before) and a new "console.log" begins, so a flood of reports cannot fill the disk.
// Thread-safe; the file is opened for each write, so it can be read or removed at any time.
class tcConsoleLog
{
public:
    static constexpr int64_t kDefaultMaxBytes = 8 << 20;

    // `folder` is created on the first write; when that fails nothing is ever written.
    explicit tcConsoleLog(const QString& folder, int64_t maxBytes = kDefaultMaxBytes);
    tcConsoleLog(const tcConsoleLog&) = delete;
    tcConsoleLog& operator=(const tcConsoleLog&) = delete;

    // "<CommonAppDataFolder>/Quillfaire/K7Logs/Console".
    static QString default_folder();

    void write(const tcString& text);

    // The file's full path; empty before the first write or when the folder cannot be made.
    QString get_path() const;

private:
    void start_file();
    void begin_new_file();
    [[nodiscard]] bool append(const char* text, int64_t length);

    mutable tcMutex m_mutex;
    QString m_folder;
    QString m_path;
    int64_t m_maxBytes;
    bool m_started = false;
};
