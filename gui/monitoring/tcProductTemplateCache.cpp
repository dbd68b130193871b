/*
 * Answers program counts from definitions held in memory. Each count first goes through Refresh,
 * which compares the folder's present stamp with the one kept from the last reading.
 */
#include "gui/monitoring/tcProductTemplateCache.h"

#include <QFileInfo>

namespace {

// Longer than the steps of the file system's clock, which lags the wall clock by up to one step.
constexpr qint64 kRacyMs = 100;

} // namespace

tcProductTemplateCache::tcProductTemplateCache(const QString& folder) : m_templates(folder) {}

int tcProductTemplateCache::ProgramCount(const QString& vendor, const QString& product) const
{
    Refresh();
    return int(tcProductTemplates::Select(m_entries, vendor, product).size());
}

tcProductTemplateCache::tcStamp tcProductTemplateCache::StampNow() const
{
    const QFileInfo folder(m_templates.Folder());
    if (!folder.exists())
        return {};
    return {true, folder.lastModified().toUTC(), folder.metadataChangeTime().toUTC()};
}

void tcProductTemplateCache::Refresh() const
{
    // Taken before loading, so a change made during the load differs from the kept stamp next
    // time.
    const tcStamp now = StampNow();
    // A folder changed 50 ms before the reading is read again; one changed 150 ms before is not.
    const QDateTime settled = m_readAt.addMSecs(-kRacyMs);
    if (m_stamp && *m_stamp == now &&
        (!now.exists || (now.modified < settled && now.changed < settled)))
        return;
    m_readAt = QDateTime::currentDateTimeUtc();
    m_entries = m_templates.LoadAll();
    m_stamp = now;
    ++m_readings;
}
