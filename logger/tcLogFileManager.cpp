#include "logger/tcLogFileManager.h"

#include "common/core/LogFolders.h"
#include "common/core/SharedHelpers.h"
#include "common/core/tcScopedLock.h"
#include "common/platform/AppDataFolder.h"
#include "common/platform/NoFollowFile.h"
#include "logger/tcConsole.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// Far below INT_MAX, so a rollover after the highest number found on disk cannot overflow.
constexpr long kMaxSequence = 999999999;
// Lines are gathered up to this size for one write: few system calls, bounded extra memory.
constexpr size_t kWriteChunkBytes = size_t(1) << 20;
constexpr int64_t kDropReportIntervalMs = 10000;

int64_t steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void print_closing(const QString& name)
{
    std::printf("Closing open file %s\n", QFile::encodeName(name).constData());
}

} // namespace

tcLogFileManager::tcLogFileManager(uint32_t maxFiles, uint32_t maxBytes)
    : m_dbgMgr(tcConsoleBase::add_dbg_flag_table("mgr")), m_maxBytes(maxBytes),
      m_maxFiles(maxFiles), m_dateSource(&QDate::currentDate), m_dropReports(kDropReportIntervalMs)
{}

tcLogFileManager::~tcLogFileManager()
{
    write_out_and_close();
}

void tcLogFileManager::write_out_and_close()
{
    tcScopedLock lock(m_fileMutex);
    // Nothing more can be done for lines that cannot be written now.
    static_cast<void>(flush(false));
    close_file();
}

void tcLogFileManager::set_log_dir(const QString& folder)
{
    tcScopedLock lock(m_fileMutex);
    m_logDir = folder;
}

void tcLogFileManager::set_date_source(tfDateSource source)
{
    tcScopedLock lock(m_fileMutex);
    m_dateSource = std::move(source);
}

void tcLogFileManager::set_write_wake(std::shared_ptr<tcWakeEvent> wake)
{
    m_writeWake = std::move(wake);
}

QString tcLogFileManager::get_log_dir()
{
    tcScopedLock lock(m_fileMutex);
    if (m_logDir.isEmpty())
        m_logDir = CommonAppDataFolder() + QStringLiteral("/Quillfaire/K7Logs/") + folder_name();
    // Made on every call, so a folder removed while the logger runs comes back; a failure shows
    // later as a file that cannot be opened.
    QDir().mkpath(m_logDir);
    return m_logDir;
}

QString tcLogFileManager::get_file_path()
{
    tcScopedLock lock(m_fileMutex);
    select_date(m_dateSource());
    update_name(false);
    return get_log_dir() + QLatin1Char('/') + m_currentName;
}

int tcLogFileManager::buffered_lines() const
{
    tcScopedLock lock(m_bufferMutex);
    return static_cast<int>(m_buffer.size());
}

void tcLogFileManager::init_sequence()
{
    tcScopedLock lock(m_fileMutex);
    m_date = QDate();
    select_date(m_dateSource());
}

void tcLogFileManager::select_date(const QDate& date)
{
    if (date == m_date)
        return;
    m_date = date;
    m_sequence = 1;
    m_overflowSequence = 1;
    const QDir dir(get_log_dir());
    if (!dir.exists()) {
        std::printf("Unable to obtain find first file handle...\n");
        return;
    }
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    m_sequence =
        highest_sequence(names, make_file_name(date.month(), date.day(), date.year(), 1, false));
    m_overflowSequence =
        highest_sequence(names, make_file_name(date.month(), date.day(), date.year(), 1, true));
}

int tcLogFileManager::highest_sequence(const QStringList& names, const QString& name) const
{
    const QString prefix = name.left(name.lastIndexOf(QLatin1Char('_')));
    int sequence = 1;
    for (const QString& candidate : names) {
        if (candidate.left(candidate.lastIndexOf(QLatin1Char('_'))) == prefix)
            sequence = std::max(sequence, parse_sequence(candidate));
    }
    return sequence;
}

void tcLogFileManager::add_line(const char* text)
{
    add_line(text, m_dateSource());
}

void tcLogFileManager::add_line(const char* text, const QDate& date)
{
    if (!text)
        return;
    std::string line(text);
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    if (line.empty())
        return;
    bool passedHighWater = false;
    {
        tcScopedLock lock(m_bufferMutex);
        // The receive thread never waits for the disk: memory stays bounded while the disk is
        // slow or unusable, and the count tells the operator what was lost.
        if (m_buffer.size() >= static_cast<size_t>(kMaxBufferedLines)) {
            ++m_droppedLines;
            return;
        }
        m_buffer.push_back(tcLine{std::move(line), date});
        // Only the passing wakes: a buffer that stays high because the disk refuses it is left to
        // the ticks, so a failing disk does not keep the writer busy.
        passedHighWater = m_buffer.size() == static_cast<size_t>(kHighWaterLines) + 1;
    }
    if (passedHighWater && m_writeWake)
        m_writeWake->set();
}

void tcLogFileManager::tick()
{
    ++m_flushTicks;
    ++m_purgeTicks;
    if (m_flushTicks >= kTicksPerFlush || buffered_lines() >= kFlushLines) {
        write_buffer();
        m_flushTicks = 0;
    }
    if (m_purgeTicks >= kTicksPerPurge) {
        purge();
        m_purgeTicks = 0;
    }
    ++m_finishedTicks;
}

void tcLogFileManager::write_above_high_water()
{
    if (buffered_lines() > kHighWaterLines)
        write_buffer();
}

void tcLogFileManager::write_buffer()
{
    // A failure keeps the lines; the next tick tries again. Only a full buffer tries the overflow
    // file, which may be writable where the ordinary one is not.
    if (!flush(false) && buffered_lines() >= kMaxBufferedLines)
        static_cast<void>(flush(true));
}

bool tcLogFileManager::flush(bool overflow)
{
    tcScopedLock fileLock(m_fileMutex);
    report_dropped();
    tcLines batch;
    {
        tcScopedLock bufferLock(m_bufferMutex);
        batch.swap(m_buffer);
    }
    if (batch.empty())
        return true;
    drop_lost_file();
    size_t written = 0;
    const bool ok = write_lines(batch, overflow, written);
    note_outcome(ok);
    if (!ok)
        put_back(batch, written);
    return ok;
}

void tcLogFileManager::report_dropped()
{
    uint64_t dropped = 0;
    {
        tcScopedLock lock(m_bufferMutex);
        dropped = m_droppedLines;
    }
    uint64_t heldBack = 0;
    if (dropped == 0 || !m_dropReports.Allow(0, steady_ms(), heldBack))
        return;
    {
        tcScopedLock lock(m_bufferMutex);
        m_droppedLines -= dropped;
    }
    LogError("%llu lines of the \"%s\" log dropped: the line buffer was full\n",
             static_cast<unsigned long long>(dropped), folder_name().toUtf8().constData());
}

void tcLogFileManager::note_outcome(bool ok)
{
    if (ok == !m_failing)
        return;
    m_failing = !ok;
    const QByteArray folder = QFile::encodeName(m_logDir);
    if (ok)
        LogError("Log files in \"%s\" are written again\n", folder.constData());
    else
        LogError("Unable to write log files in \"%s\": %s; the lines are kept and tried again\n",
                 folder.constData(), m_failure.toLocal8Bit().constData());
}

void tcLogFileManager::put_back(tcLines& batch, size_t written)
{
    batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(written));
    tcScopedLock lock(m_bufferMutex);
    batch.insert(batch.end(), std::make_move_iterator(m_buffer.begin()),
                 std::make_move_iterator(m_buffer.end()));
    m_buffer.swap(batch);
}

void tcLogFileManager::update_name(bool overflow)
{
    m_currentName = make_file_name(m_date.month(), m_date.day(), m_date.year(),
                                   overflow ? m_overflowSequence : m_sequence, overflow);
}

bool tcLogFileManager::open_current(bool overflow)
{
    update_name(overflow);
    if (m_file.isOpen() && m_openName != m_currentName) {
        print_closing(m_openName);
        close_file();
    }
    if (m_file.isOpen())
        return true;
    const QString path = get_log_dir() + QLatin1Char('/') + m_currentName;
    // Unbuffered: a line counts as written only once the system has taken it.
    if (!OpenNoFollow(m_file, path,
                      QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_failure = QStringLiteral("cannot open \"%1\": %2")
                        .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_openName = m_currentName;
    // A file continued after a restart or a date change already holds data.
    m_written = static_cast<uint64_t>(m_file.size());
    return true;
}

void tcLogFileManager::drop_lost_file()
{
    if (!m_file.isOpen())
        return;
    struct stat open
    {};
    struct stat named
    {};
    const QByteArray path = QFile::encodeName(m_logDir + QLatin1Char('/') + m_openName);
    if (fstat(m_file.handle(), &open) == 0 && lstat(path.constData(), &named) == 0 &&
        open.st_dev == named.st_dev && open.st_ino == named.st_ino)
        return;
    // Lines written to a file nobody can reach any more would be lost without a trace.
    LogError("Log file \"%s\" was removed; it is made again\n", path.constData());
    close_file();
}

bool tcLogFileManager::write_chunk(std::string& chunk, size_t& chunkLines, size_t& written)
{
    size_t done = 0;
    while (done < chunk.size()) {
        const ssize_t result = ::write(m_file.handle(), chunk.data() + done, chunk.size() - done);
        if (result > 0) {
            done += static_cast<size_t>(result);
            continue;
        }
        if (result < 0 && errno == EINTR)
            continue;
        const int error = result < 0 ? errno : ENOSPC;
        m_failure = QStringLiteral("cannot write \"%1\": %2")
                        .arg(m_openName, QString::fromLocal8Bit(std::strerror(error)));
        // The lines that reached the file whole stay; a line cut short is taken out again, so the
        // next flush writes it whole and only once.
        size_t whole = 0;
        if (done > 0) {
            const size_t lastEnd = chunk.rfind('\n', done - 1);
            whole = lastEnd == std::string::npos ? 0 : lastEnd + 1;
        }
        written += static_cast<size_t>(std::count(chunk.begin(), chunk.begin() + whole, '\n'));
        struct stat info
        {};
        if (whole < done && fstat(m_file.handle(), &info) == 0)
            static_cast<void>(
                ftruncate(m_file.handle(), info.st_size - static_cast<off_t>(done - whole)));
        close_file();
        return false;
    }
    m_written += chunk.size();
    written += chunkLines;
    chunk.clear();
    chunkLines = 0;
    return true;
}

bool tcLogFileManager::write_lines(const tcLines& lines, bool overflow, size_t& written)
{
    std::string chunk;
    size_t chunkLines = 0;
    for (const tcLine& line : lines) {
        // The first line may find another kind of file open, or none.
        if (&line == &lines.front() || line.date != m_date) {
            if (!write_chunk(chunk, chunkLines, written))
                return false;
            select_date(line.date);
            if (!open_current(overflow))
                return false;
        }
        // A line too long for any file goes alone into a new one, so no empty file is left behind.
        while (m_written + chunk.size() > 0 &&
               m_written + chunk.size() + line.text.size() >= m_maxBytes) {
            if (!write_chunk(chunk, chunkLines, written))
                return false;
            print_closing(m_openName);
            close_file();
            ++(overflow ? m_overflowSequence : m_sequence);
            if (!open_current(overflow))
                return false;
        }
        chunk.append(line.text);
        chunk.push_back('\n');
        ++chunkLines;
        if (chunk.size() >= kWriteChunkBytes && !write_chunk(chunk, chunkLines, written))
            return false;
    }
    return write_chunk(chunk, chunkLines, written);
}

void tcLogFileManager::close_file()
{
    m_file.close();
    m_openName.clear();
    m_written = 0;
}

void tcLogFileManager::purge()
{
    tcScopedLock lock(m_fileMutex);
    const QString folder = get_log_dir();
    const QDir dir(folder);
    if (!dir.exists()) {
        std::printf("Unable to obtain find first file handle...\n");
        return;
    }
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (is_own_file(name))
            names.append(name);
    }
    // The names begin with the date, so this puts the oldest first; QString compares UTF-16 code
    // units, case-sensitively.
    std::sort(names.begin(), names.end());
    int64_t excess = static_cast<int64_t>(names.size()) - static_cast<int64_t>(m_maxFiles);
    for (int i = 0; i < names.size() && excess > 0; ++i) {
        if (names.at(i) == m_openName)
            continue;
        // A file that cannot be deleted still counts, so no newer file goes in its place; the
        // next purge tries it again.
        --excess;
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + names.at(i));
        if (std::remove(path.constData()) == 0)
            LogPrint(&m_dbgMgr, 1, "Deleted file: %s\n", path.constData());
        else
            LogPrint(&m_dbgMgr, 1, "Unable to delete file: %s  error: %d\n", path.constData(),
                     errno);
    }
}

bool tcLogFileManager::is_own_file(const QString& name) const
{
    static const QRegularExpression shape(
        QStringLiteral("^K7Log_(\\d{4})_(\\d{2})_(\\d{2})_[^_]+(_b)?_(\\d+)\\.txt$"));
    const QRegularExpressionMatch match = shape.match(name);
    if (!match.hasMatch())
        return false;
    // Made again from its parts, the name must come out the same: that tells this manager's files
    // from those of another kind.
    return make_file_name(match.captured(2).toInt(), match.captured(3).toInt(),
                          match.captured(1).toInt(), parse_sequence(name),
                          !match.captured(4).isEmpty()) == name;
}

int tcLogFileManager::parse_sequence(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return 0;
    const int underscore = name.lastIndexOf(QLatin1Char('_'), dot - 1);
    if (underscore < 0 || underscore + 1 == dot)
        return 0;
    // As atoi reads it (leading digits, sign allowed), but bounded instead of undefined on
    // overflow.
    const QByteArray digits = name.mid(underscore + 1, dot - underscore - 1).toLatin1();
    const long value = std::strtol(digits.constData(), nullptr, 10);
    return static_cast<int>(std::clamp(value, -kMaxSequence, kMaxSequence));
}

QString tcLogFileManager::format_file_name(const char* kind, int month, int day, int year,
                                           int sequence, bool overflow)
{
    return QString::asprintf("K7Log_%04d_%02d_%02d_%s%s_%04d.txt", year, month, day, kind,
                             overflow ? "_b" : "", sequence);
}

QString tcLogFileManager::make_file_name(int month, int day, int year, int sequence,
                                         bool overflow) const
{
    return format_file_name("logger", month, day, year, sequence, overflow);
}

QString tcLogFileManager::folder_name() const
{
    return QString::fromLatin1(kSystemLogFolder);
}

QString tcLioLogFileManager::make_file_name(int month, int day, int year, int sequence,
                                            bool overflow) const
{
    return format_file_name("lio", month, day, year, sequence, overflow);
}

tcLioLogFileManager::~tcLioLogFileManager()
{
    write_out_and_close();
}

QString tcLioLogFileManager::folder_name() const
{
    return QString::fromLatin1(kLioLogFolder);
}
