#pragma once

#include "common/os/tcMutex.h"

#include <QDate>
#include <QFile>
#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

// Turns the log lines of one receiver into daily, numbered, size-limited text files in its folder
// and deletes the oldest of its files beyond a count.
//
// Names: "K7Log_<yyyy>_<MM>_<dd>_logger_<nnnn>.txt"; files written after the line buffer
// overflowed carry "_b" before the number and are numbered on their own. The number starts at 1
// each day and moves on when the next line would bring the file to the size limit.
//
// Threads: add_line comes from the receive threads; tick from the service thread; flush, purge and
// the accessors also from the console threads. One mutex guards the buffer, the file and the names;
// file work happens only in flush, tick and purge. The setters belong to set-up, before the first
// line.
class tcLogFileManager
{
public:
    using tfDateSource = std::function<QDate()>;

    static constexpr int kMaxBufferedLines = 50000;
    static constexpr int kFlushLines = 2000;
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

    // Continues today's files after a restart: the next lines go to the highest-numbered file of
    // the day (and of the overflow files), which is rolled over when full. Call once, before the
    // first line.
    void init_sequence();

    // Buffers one line; line feeds are removed, and a line left empty is dropped. With
    // kMaxBufferedLines waiting, it first writes them to an overflow file and drops the line only
    // when that fails too.
    void add_line(const char* text);

    // About once a second: writes the buffer every kTicksPerFlush ticks or once kFlushLines lines
    // wait, and purges every kTicksPerPurge ticks.
    void tick();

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
    // The file names below are made for today, so they follow a date change. All run under the
    // mutex.
    void update_name(bool overflow);
    [[nodiscard]] bool open_current(bool overflow);
    [[nodiscard]] bool write_line(const std::string& line, bool overflow);
    void close_file();
    [[nodiscard]] bool is_own_file(const QString& name) const;
    [[nodiscard]] int highest_sequence(const QStringList& names, const QString& name) const;

    uint32_t m_dbgMgr;
    mutable tcMutex m_mutex;
    std::deque<std::string> m_buffer;
    uint32_t m_maxBytes;
    uint32_t m_maxFiles;
    uint64_t m_written = 0; // bytes in the open file, counted from its size when it was opened
    QDate m_date;           // of the current name; invalid until the first name is made
    int m_sequence = 1;
    int m_overflowSequence = 1;
    int m_flushTicks = 0;
    int m_purgeTicks = 0;
    QString m_currentName;
    QString m_logDir;
    QString m_openName;
    QFile m_file;
    tfDateSource m_dateSource;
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
