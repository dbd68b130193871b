/*
 * Splits the search into a part that touches the disk and a part that only compares. Read stores
 * every criteria file with its parse result in m_files, failed ones included, and judges none of
 * them. Find walks that list in the stored order and stops at the first refused file or the first
 * match, so a unit that fits an earlier file never meets a corrupt later one. Find changes no
 * member, so one Read serves any number of units.
 */
#include "gui/transfer/tcReleaseSearch.h"

#include "gui/transfer/tcTrellCriteriaProps.h"
#include "gui/transfer/tcUpdateCriteria.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

tcReleaseSearch::tcReleaseSearch(const QString& workFolder)
    : m_workFolder(workFolder), m_owner(QThread::currentThread())
{}

void tcReleaseSearch::Read()
{
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    // Links are never followed: an unpacked release is looked at only inside the work folder.
    const QFileInfoList variants =
        QDir(m_workFolder)
            .entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                           order);
    for (const QFileInfo& variant : variants) {
        const QFileInfoList files =
            QDir(variant.absoluteFilePath())
                .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, order);
        for (const QFileInfo& file : files) {
            const QString path = file.absoluteFilePath();
            if (!path.endsWith(QLatin1String("criteria.xml"), Qt::CaseSensitive))
                continue;
            auto criteria = std::make_unique<tcUpdateCriteria>();
            const int result = criteria->ReadCriteria(path);
            // An object can only be pushed to another thread from the one it lives in, so this has
            // to happen here, on the reading thread.
            criteria->moveToThread(m_owner);
            m_files.push_back({path, std::move(criteria), result});
        }
    }
}

// Defined here, where tcUpdateCriteria is complete, as the header only declares it and unique_ptr
// must delete it.
tcReleaseSearch::~tcReleaseSearch() = default;

tcReleaseSearch::tsResult tcReleaseSearch::Find(const tcTrellCriteriaProps* unit) const
{
    tsResult search;
    int misses = 0;
    // Empty up to the cap; with 40 misses it reports 8 more.
    const auto unlisted = [&misses] {
        return misses > kLoggedMisses
                   ? QStringLiteral("... and %1 more criteria files that do not fit\n")
                         .arg(misses - kLoggedMisses)
                   : QString();
    };
    for (const tsCriteriaFile& file : m_files) {
        QString lines = QStringLiteral("Reading Criteria: %1\n").arg(file.path);
        const tcUpdateCriteria& criteria = *file.criteria;
        if (file.result != tcUpdateCriteria::kValid) {
            lines += file.result == tcUpdateCriteria::kNoReleaseFile
                         ? QStringLiteral("no .tgz or .rbn or .zip file\n")
                         : QStringLiteral("parse error\n");
            if (!criteria.GetReason().isEmpty())
                lines += criteria.GetReason() + QLatin1Char('\n');
            search.log += unlisted() + lines;
            search.outcome = teOutcome::Corrupt;
            return search;
        }
        lines += QStringLiteral("valid criteria: %1\n").arg(criteria.ToString());
        // Without a unit each valid file counts as a miss, yet a refused one still ends the search
        // as corrupt.
        if (unit) {
            const tcCriteriaMatch match = MatchTrellCriteria(criteria, *unit);
            lines += match.logLine;
            if (match.matches) {
                search.log += unlisted() + lines;
                search.outcome = teOutcome::Matched;
                search.releaseFile = criteria.GetReleaseFile();
                search.version = criteria.GetVersion();
                return search;
            }
        }
        // Counted before comparing: the 32nd miss is still logged, the 33rd only counted.
        if (++misses <= kLoggedMisses)
            search.log += lines;
    }
    search.log += unlisted();
    return search;
}
