#pragma once

#include "common/core/tcString.h"
#include "common/os/tcMutex.h"

#include <QString>

#include <cstdint>
#include <functional>

// "console.log": a copy of everything the console shows. The first write of the process keeps the
// previous run's file as "console_old.log" and starts a new one with a header. The file is kept
// below a size limit: when the next text would pass it, the file becomes "console.log.1" (replacing
// the one before) and a new "console.log" begins, so a flood of reports cannot fill the disk.
// Thread-safe; the file is opened for each write, so it can be read or removed at any time.
//
// A folder that cannot be made or that goes away does not end the copy: each write tries to make
// it again and starts a new file there. The first failed write is reported with its reason, and
// the first write after it with the count of texts lost meanwhile, also in the file itself. The
// reports cannot go to the console (this is its copy), so they go to the report function, by
// default standard error.
class tcConsoleLog
{
public:
    static constexpr int64_t kDefaultMaxBytes = 8 << 20;
    using tfReport = std::function<void(const char* text)>;

    // `folder` is created on the first write.
    explicit tcConsoleLog(const QString& folder, int64_t maxBytes = kDefaultMaxBytes,
                          tfReport report = {});
    tcConsoleLog(const tcConsoleLog&) = delete;
    tcConsoleLog& operator=(const tcConsoleLog&) = delete;

    // "<CommonAppDataFolder>/Quillfaire/K7Logs/Console".
    static QString default_folder();

    void write(const tcString& text);

    // The file's full path; empty before the first write or when the folder cannot be made.
    QString get_path() const;

private:
    // Keeps the previous run's file and begins a new one; false when the folder cannot be made.
    [[nodiscard]] bool start_file();
    [[nodiscard]] bool begin_new_file();
    // Writes the text, first making the folder and a new file again when the folder is gone.
    [[nodiscard]] bool write_text(const tcString& text);
    [[nodiscard]] bool make_folder();
    // Appends; on failure the reason is in m_error.
    [[nodiscard]] bool append(const char* text, int64_t length);
    void note_failure();
    void note_recovery();

    mutable tcMutex m_mutex;
    QString m_folder;
    QString m_path;
    int64_t m_maxBytes;
    tfReport m_report;
    bool m_started = false;
    bool m_failing = false;
    uint64_t m_lost = 0; // texts not written since the failure
    int m_error = 0;     // why the last write failed
};
