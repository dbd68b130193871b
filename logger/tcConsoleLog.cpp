#include "logger/tcConsoleLog.h"

#include "common/core/tcScopedLock.h"
#include "common/platform/AppDataFolder.h"
#include "common/platform/NoFollowFile.h"
#include "logger/LoggerVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr const char* kFileName = "console.log";
constexpr const char* kOldFileName = "console_old.log";
constexpr const char* kRolledFileName = "console.log.1";

// Replaces `to` with `from`; a missing `from` leaves everything as it was.
void replace_file(const QString& from, const QString& to)
{
    if (!QFile::exists(from))
        return;
    QFile::remove(to);
    QFile::rename(from, to);
}

} // namespace

tcConsoleLog::tcConsoleLog(const QString& folder, int64_t maxBytes)
    : m_folder(folder), m_maxBytes(maxBytes)
{}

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
    if (!m_started) {
        m_started = true;
        start_file();
    }
    if (m_path.isEmpty())
        return;
    const int64_t size = QFileInfo(m_path).size();
    if (size > 0 && size + text.Length() > m_maxBytes) {
        replace_file(m_path, m_folder + QLatin1Char('/') + QLatin1String(kRolledFileName));
        begin_new_file();
    }
    // A failed write loses only this text; the next one tries again.
    static_cast<void>(append(text.c_str(), text.Length()));
}

void tcConsoleLog::start_file()
{
    if (m_folder.isEmpty() || !QDir().mkpath(m_folder))
        return;
    m_path = m_folder + QLatin1Char('/') + QLatin1String(kFileName);
    replace_file(m_path, m_folder + QLatin1Char('/') + QLatin1String(kOldFileName));
    begin_new_file();
}

void tcConsoleLog::begin_new_file()
{
    QFile file;
    // Truncates whatever is left, so the header always opens the file.
    if (!OpenNoFollow(file, m_path, QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.close();
    tcString header;
    header.Format("\nStarting a new log file. \"%s\"\n", QFile::encodeName(m_path).constData());
    static_cast<void>(append(header.c_str(), header.Length()));
    header.Format("Telvinet IP Trell System Logger Version %d.%d.%d\n", kLoggerVersionMajor,
                  kLoggerVersionMinor, kLoggerVersionBuild);
    static_cast<void>(append(header.c_str(), header.Length()));
}

bool tcConsoleLog::append(const char* text, int64_t length)
{
    QFile file;
    if (!OpenNoFollow(file, m_path, QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(text, length) == length;
}
