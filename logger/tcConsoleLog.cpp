/*
 * Appends console texts to a file, rolls it over by size and carries on after failures. The first
 * write moves the previous run's file aside and starts a new one; later writes append, rolling
 * over first when the text would not fit. The file is opened anew for each append, so no handle
 * stays open between texts. A failing step leaves its cause in m_error, and the two note methods
 * report only the change between failing and working, not each lost text.
 */
#include "logger/tcConsoleLog.h"

#include "common/core/tcScopedLock.h"
#include "common/platform/AppDataFolder.h"
#include "common/platform/NoFollowFile.h"
#include "logger/LoggerVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kFileName = "console.log";
constexpr const char* kOldFileName = "console_old.log";
constexpr const char* kRolledFileName = "console.log.1";

// Replaces `to` with `from`; a missing `from` leaves everything as it was.
void replace_file(const QString& from, const QString& to)
{
    if (!QFile::exists(from))
        return;
    // QFile::rename does not overwrite, so the target has to go first. The check above keeps it
    // from being deleted when there is nothing to replace it.
    QFile::remove(to);
    QFile::rename(from, to);
}

} // namespace

tcConsoleLog::tcConsoleLog(const QString& folder, int64_t maxBytes, tfReport report)
    : m_folder(folder), m_maxBytes(maxBytes), m_report(std::move(report))
{
    // The default goes straight to stderr, because a log print would lead back into write. The
    // report function runs while m_mutex is held.
    if (!m_report)
        m_report = [](const char* text) { std::fputs(text, stderr); };
}

QString tcConsoleLog::default_folder()
{
    return CommonAppDataFolder() + QStringLiteral("/Quillfaire/K7Logs/Console");
}

QString tcConsoleLog::get_path() const
{
    tcScopedLock lock(m_mutex);
    return m_path;
}

void tcConsoleLog::write(const tcString& text)
{
    tcScopedLock lock(m_mutex);
    // Stays false until a start succeeds, so a failed start is tried again with the next text.
    if (!m_started)
        m_started = start_file();
    if (m_started && write_text(text)) {
        note_recovery();
        return;
    }
    note_failure();
}

bool tcConsoleLog::write_text(const tcString& text)
{
    const int64_t size = QFileInfo(m_path).size();
    // With a limit of 1000 and a file of 990 bytes, a text of 10 still fits and one of 20 rolls
    // the file over. The limit is not checked again afterwards, so a text longer than the limit is
    // written whole.
    if (size > 0 && size + text.Length() > m_maxBytes) {
        replace_file(m_path, m_folder + QLatin1Char('/') + QLatin1String(kRolledFileName));
        if (!begin_new_file())
            return false;
    }
    if (append(text.c_str(), text.Length()))
        return true;
    // If the folder is still there, the cause noted by append stands. If it was removed while the
    // program runs, the folder and a new file are made and the text gets one more try.
    if (QFileInfo::exists(m_folder))
        return false;
    return make_folder() && begin_new_file() && append(text.c_str(), text.Length());
}

bool tcConsoleLog::make_folder()
{
    if (!m_folder.isEmpty() && QDir().mkpath(m_folder))
        return true;
    // An empty folder name never reaches mkpath, so errno would say nothing about it and ENOENT is
    // used instead.
    m_error = m_folder.isEmpty() ? ENOENT : errno;
    return false;
}

void tcConsoleLog::note_failure()
{
    // Counts each lost text, though only the first of a series is reported.
    ++m_lost;
    if (m_failing)
        return;
    m_failing = true;
    tcString report;
    report.Format(
        "Unable to write \"%s\": %s; console output is not kept until it can be "
        "written again\n",
        QFile::encodeName(m_folder + QLatin1Char('/') + QLatin1String(kFileName)).constData(),
        std::strerror(m_error));
    m_report(report.c_str());
}

void tcConsoleLog::note_recovery()
{
    if (!m_failing)
        return;
    m_failing = false;
    tcString report;
    report.Format("\"%s\" is written again; %llu console texts were lost meanwhile\n",
                  QFile::encodeName(m_path).constData(), static_cast<unsigned long long>(m_lost));
    m_lost = 0;
    m_report(report.c_str());
    // Uses append directly, since write would lock and check again. The result can be ignored: the
    // text that ended the failure is already stored, and new trouble shows at the next write.
    static_cast<void>(append(report.c_str(), report.Length()));
}

bool tcConsoleLog::start_file()
{
    if (!make_folder())
        return false;
    m_path = m_folder + QLatin1Char('/') + QLatin1String(kFileName);
    // The previous run's file and the one rolled over by size get different names, so neither
    // replaces the other.
    replace_file(m_path, m_folder + QLatin1Char('/') + QLatin1String(kOldFileName));
    return begin_new_file();
}

bool tcConsoleLog::begin_new_file()
{
    QFile file;
    // Truncates whatever is left, so the header always opens the file.
    if (!OpenNoFollow(file, m_path, QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Read before another call can change errno.
        m_error = errno;
        return false;
    }
    // Closed here because append opens the file by itself.
    file.close();
    tcString header;
    header.Format("\nStarting a new log file. \"%s\"\n", QFile::encodeName(m_path).constData());
    if (!append(header.c_str(), header.Length()))
        return false;
    header.Format("Telvinet IP Trell System Logger Version %d.%d.%d\n", kLoggerVersionMajor,
                  kLoggerVersionMinor, kLoggerVersionBuild);
    return append(header.c_str(), header.Length());
}

bool tcConsoleLog::append(const char* text, int64_t length)
{
    QFile file;
    // Unbuffered, so a full disk shows here and not in a close nobody looks at.
    if (!OpenNoFollow(file, m_path,
                      QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        m_error = errno;
        return false;
    }
    // Cleared so that a value left by an earlier call is not taken for the cause of this write.
    errno = 0;
    if (file.write(text, length) == length)
        return true;
    // A short write may set no errno; it is then put down to a full disk.
    m_error = errno != 0 ? errno : ENOSPC;
    return false;
}
