#include "logger/tcLogFileManager.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcScopedLock.h"
#include "common/platform/AppDataFolder.h"
#include "common/platform/NoFollowFile.h"
#include "logger/tcConsole.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace {

// Far below INT_MAX, so a rollover after the highest number found on disk cannot overflow.
constexpr long kMaxSequence = 999999999;
// Lines are gathered up to this size for one write: few system calls, bounded extra memory.
constexpr size_t kWriteChunkBytes = size_t(1) << 20;

void print_closing(const QString& name)
{
    std::printf("Closing open file %s\n", QFile::encodeName(name).constData());
}

} // namespace

tcLogFileManager::tcLogFileManager(uint32_t maxFiles, uint32_t maxBytes)
    : m_dbgMgr(tcConsoleBase::add_dbg_flag_table("mgr")), m_maxBytes(maxBytes),
      m_maxFiles(maxFiles), m_dateSource(&QDate::currentDate)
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
    m_sequence = 1;
    m_overflowSequence = 1;
    update_name(false);
    const QDir dir(get_log_dir());
    if (!dir.exists()) {
        std::printf("Unable to obtain find first file handle...\n");
        return;
    }
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    m_sequence = highest_sequence(names, m_currentName);
    m_overflowSequence = highest_sequence(
        names, make_file_name(m_date.month(), m_date.day(), m_date.year(), 1, true));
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
    if (!text)
        return;
    std::string line(text);
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    if (line.empty())
        return;
    {
        tcScopedLock lock(m_bufferMutex);
        if (m_buffer.size() < static_cast<size_t>(kMaxBufferedLines)) {
            m_buffer.push_back(std::move(line));
            return;
        }
    }
    // Lines that cannot be written to an overflow file either are the one loss the logger
    // accepts: memory stays bounded while the disk is unusable.
    if (!flush(true))
        return;
    tcScopedLock lock(m_bufferMutex);
    m_buffer.push_back(std::move(line));
}

void tcLogFileManager::tick()
{
    ++m_flushTicks;
    ++m_purgeTicks;
    if (m_flushTicks >= kTicksPerFlush || buffered_lines() >= kFlushLines) {
        // A failure keeps the lines; the next tick tries again.
        static_cast<void>(flush(false));
        m_flushTicks = 0;
    }
    if (m_purgeTicks >= kTicksPerPurge) {
        purge();
        m_purgeTicks = 0;
    }
}

bool tcLogFileManager::flush(bool overflow)
{
    tcScopedLock fileLock(m_fileMutex);
    std::deque<std::string> batch;
    {
        tcScopedLock bufferLock(m_bufferMutex);
        batch.swap(m_buffer);
    }
    if (batch.empty())
        return true;
    size_t written = 0;
    if (open_current(overflow) && write_lines(batch, overflow, written))
        return true;
    put_back(batch, written);
    return false;
}

void tcLogFileManager::put_back(std::deque<std::string>& batch, size_t written)
{
    batch.erase(batch.begin(), batch.begin() + static_cast<std::ptrdiff_t>(written));
    tcScopedLock lock(m_bufferMutex);
    batch.insert(batch.end(), std::make_move_iterator(m_buffer.begin()),
                 std::make_move_iterator(m_buffer.end()));
    m_buffer.swap(batch);
}

void tcLogFileManager::update_name(bool overflow)
{
    const QDate today = m_dateSource();
    if (today != m_date) {
        m_date = today;
        m_sequence = 1;
        m_overflowSequence = 1;
    }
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
    // Unbuffered: a line counts as written only once the system has taken it.
    if (!OpenNoFollow(m_file, get_log_dir() + QLatin1Char('/') + m_currentName,
                      QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    m_openName = m_currentName;
    // A file continued after a restart or a date change already holds data.
    m_written = static_cast<uint64_t>(m_file.size());
    return true;
}

bool tcLogFileManager::write_lines(const std::deque<std::string>& lines, bool overflow,
                                   size_t& written)
{
    std::string chunk;
    size_t chunkLines = 0;
    const auto writeChunk = [&]() {
        const qint64 done = m_file.write(chunk.data(), static_cast<qint64>(chunk.size()));
        if (done != static_cast<qint64>(chunk.size())) {
            // The lines that reached the file whole are written; the next flush opens the file
            // again and writes the rest, a line cut short again in full.
            if (done > 0)
                written +=
                    static_cast<size_t>(std::count(chunk.begin(), chunk.begin() + done, '\n'));
            close_file();
            return false;
        }
        m_written += chunk.size();
        written += chunkLines;
        chunk.clear();
        chunkLines = 0;
        return true;
    };
    for (const std::string& line : lines) {
        // A line too long for any file goes alone into a new one, so no empty file is left behind.
        while (m_written + chunk.size() > 0 &&
               m_written + chunk.size() + line.size() >= m_maxBytes) {
            if (!writeChunk())
                return false;
            print_closing(m_openName);
            close_file();
            ++(overflow ? m_overflowSequence : m_sequence);
            if (!open_current(overflow))
                return false;
        }
        chunk.append(line);
        chunk.push_back('\n');
        ++chunkLines;
        if (chunk.size() >= kWriteChunkBytes && !writeChunk())
            return false;
    }
    return writeChunk();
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
    return QStringLiteral("System");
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
    return QStringLiteral("Lio");
}
