#pragma once

#include "common/core/tcRateLimiter.h"
#include "common/os/tcMutex.h"
#include "common/os/tcWakeEvent.h"

#include <QDate>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

// Turns the log lines of one receiver into daily, numbered, size-limited text files in its folder
// and deletes the oldest of its files beyond a count.
//
// Names: "K7Log_<yyyy>_<MM>_<dd>_logger_<nnnn>.txt"; files written after the line buffer
// overflowed carry "_b" before the number and are numbered on their own. Each line goes to the file
// of its own date, so lines stamped just before midnight stay in their day's file. The number
// starts at 1 each day (or continues the day's highest file on disk) and moves on when the next
// line would bring the file to the size limit.
//
// A file deleted or renamed while open is made again (folder and all) before the next batch, and a
// line cut short by a full disk is taken back out of the file, so every line is in a file whole,
// once. The first failure to write and the recovery are reported (LogError), as are lines dropped
// because the buffer was full.
//
// Threads: add_line comes from the receive threads; tick and write_above_high_water from the
// writer (the service thread); flush, purge and the accessors also from the console threads. The
// setters belong to set-up, before the first line.
//
// Locks: the buffer lock guards the line buffer alone and is held only to append a line or to take
// the whole buffer over, never during file work, so a receive thread does not wait for the disk
// while the service thread writes. The file lock guards the file, its names, numbers and folder:
// flush holds it from taking the buffer over until the batch is written (or what is left of it is
// put back in front of the lines that came meanwhile), so batches reach the files one at a time and
// in the order their lines came; purge holds it so that the file being written is known. Whoever
// needs both takes the file lock first. add_line never waits for the file lock: with the buffer
// full it drops the line and counts it, and the writer writes the buffer, to an overflow file when
// the ordinary one cannot be written.
//
// The writer is woken as the buffer passes kHighWaterLines, not at its next tick, so a burst
// faster than kMaxBufferedLines a second is written while it comes in: lines are lost only when
// the disk itself falls behind, or cannot be written.
class tcLogFileManager
{
public:
    using tfDateSource = std::function<QDate()>;

    static constexpr int kMaxBufferedLines = 50000;
    static constexpr int kFlushLines = 2000;
    // Past this many lines the writer is woken at once. Fewer wait for its tick, so ordinary
    // traffic still reaches the disk in a batch a tick; the rest of the buffer gives the writer
    // time to wake and write at the fastest rate a socket delivers.
    static constexpr int kHighWaterLines = 10000;
    static constexpr int kTicksPerFlush = 16;
    static constexpr int kTicksPerPurge = 16;

    // `maxBytes` is the size limit of one file (0 puts every line in a file of its own).
    tcLogFileManager(uint32_t maxFiles, uint32_t maxBytes);
    // Writes what is still buffered.
    virtual ~tcLogFileManager();
    tcLogFileManager(const tcLogFileManager&) = delete;
    tcLogFileManager& operator=(const tcLogFileManager&) = delete;

    // The folder to write in; by default "<CommonAppDataFolder>/Quillfaire/K7Logs/" and
    // folder_name().
    void set_log_dir(const QString& folder);
    // Where today's date comes from; by default the local date.
    void set_date_source(tfDateSource source);
    // The writer's wake, set as the buffer passes kHighWaterLines. The manager shares it, so a
    // receive thread can never set one that is gone.
    void set_write_wake(std::shared_ptr<tcWakeEvent> wake);

    // Continues today's files after a restart: the next lines go to the highest-numbered file of
    // the day (and of the overflow files), which is rolled over when full. Call once, before the
    // first line.
    void init_sequence();

    // Buffers one line for the file of `date`; line feeds are removed, and a line left empty is
    // dropped. With kMaxBufferedLines waiting, the line is dropped and counted. The line that
    // brings the buffer past kHighWaterLines wakes the writer, once for each time it passes.
    void add_line(const char* text, const QDate& date);
    // As above, dated by the date source now.
    void add_line(const char* text);

    // About once a second: writes the buffer every kTicksPerFlush ticks or once kFlushLines lines
    // wait, and purges every kTicksPerPurge ticks. A full buffer that cannot be written to the
    // ordinary file goes to an overflow file.
    void tick();
    // The writer's answer to the wake: writes the buffer as a due tick does, if more than
    // kHighWaterLines lines wait. A buffer that cannot be written stays for the ticks to retry.
    void write_above_high_water();

    // Writes every buffered line. True when the buffer was empty or all of it was written; false
    // when a file could not be opened or written: the lines not written stay buffered, in order.
    [[nodiscard]] bool flush(bool overflow);

    // Deletes this manager's oldest files until at most maxFiles of them remain. Other files in
    // the folder and the file being written are never deleted.
    void purge();

    // The folder, made when missing.
    QString get_log_dir();
    // The path of the file the buffered lines go to now, named as a flush would name it.
    QString get_file_path();

    int buffered_lines() const;
    // How many ticks have ended; any thread may ask. A line added after a tick has ended is left
    // to the high-water mark or a later tick.
    uint64_t finished_ticks() const { return m_finishedTicks.load(); }

    // The number between the last "_" and the last "." of a file name; 0 when there is none.
    static int parse_sequence(const QString& name);

protected:
    // Writes what is still buffered and closes the file. Each destructor calls it, so the lines go
    // out under the names of the most derived manager.
    void write_out_and_close();

    // The name of a file; `overflow` adds the "_b" mark.
    virtual QString make_file_name(int month, int day, int year, int sequence, bool overflow) const;
    // The sub-folder under the logs folder.
    virtual QString folder_name() const;

    // The file name shape shared by the managers; `kind` tells the logs apart ("logger", "lio").
    static QString format_file_name(const char* kind, int month, int day, int year, int sequence,
                                    bool overflow);

private:
    static_assert(kFlushLines <= kHighWaterLines && kHighWaterLines < kMaxBufferedLines,
                  "the writer is woken before the buffer is full, after a tick's batch");

    struct tcLine
    {
        std::string text;
        QDate date;
    };
    using tcLines = std::deque<tcLine>;

    // Writes the buffer, to an overflow file when the ordinary one fails and the buffer is full.
    void write_buffer();

    // All below run under the file lock.
    // Makes `date` the date of the names; a new date continues that day's highest numbers on disk.
    void select_date(const QDate& date);
    // The current name for the date and number in force.
    void update_name(bool overflow);
    [[nodiscard]] bool open_current(bool overflow);
    // Closes the open file when it is no longer in the folder under its name, so the next open
    // makes it (and the folder) again.
    void drop_lost_file();
    // Writes the lines in order in as few writes as the dates and rollovers allow; `written` tells
    // how many of them reached a file whole, also on failure.
    [[nodiscard]] bool write_lines(const tcLines& lines, bool overflow, size_t& written);
    // Writes whole lines; on a short write the cut line is taken back out, `written` counts the
    // lines that are in the file, and the file is closed.
    [[nodiscard]] bool write_chunk(std::string& chunk, size_t& chunkLines, size_t& written);
    void close_file();
    // Puts the lines of a failed flush, less the `written` first ones, back in front of the buffer.
    void put_back(tcLines& batch, size_t written);
    // Reports the first failure after success and the first success after failure.
    void note_outcome(bool ok);
    // Reports the lines dropped for a full buffer, at most once an interval.
    void report_dropped();
    [[nodiscard]] bool is_own_file(const QString& name) const;
    [[nodiscard]] int highest_sequence(const QStringList& names, const QString& name) const;

    uint32_t m_dbgMgr;
    mutable tcMutex m_bufferMutex;
    tcLines m_buffer; // guarded by m_bufferMutex with the count below; the rest by m_fileMutex
    uint64_t m_droppedLines = 0;
    tcMutex m_fileMutex;
    uint32_t m_maxBytes;
    uint32_t m_maxFiles;
    uint64_t m_written = 0; // bytes in the open file, counted from its size when it was opened
    QDate m_date;           // of the current name; invalid until the first name is made
    int m_sequence = 1;
    int m_overflowSequence = 1;
    int m_flushTicks = 0; // the tick counters belong to the service thread
    int m_purgeTicks = 0;
    std::atomic<uint64_t> m_finishedTicks{0};
    QString m_currentName;
    QString m_logDir;
    QString m_openName;
    QFile m_file;
    tfDateSource m_dateSource;
    std::shared_ptr<tcWakeEvent> m_writeWake; // null: no writer to wake, only the ticks write
    bool m_failing = false;
    QString m_failure; // what went wrong last, for the report
    tcRateLimiter m_dropReports;
};

// The manager of the LIO log: "lio" in the names, sub-folder "Lio".
class tcLioLogFileManager : public tcLogFileManager
{
public:
    using tcLogFileManager::tcLogFileManager;
    // Writes what is still buffered while the LIO names are still in force: the base destructor
    // would name the file after the system log.
    ~tcLioLogFileManager() override;

protected:
    QString make_file_name(int month, int day, int year, int sequence,
                           bool overflow) const override;
    QString folder_name() const override;
};
