#include "gui/transfer/tcReleaseSearch.h"

#include "gui/transfer/tcTrellCriteriaProps.h"
#include "gui/transfer/tcUpdateCriteria.h"

#include <QDir>
#include <QFileInfo>

tcReleaseSearch::tcReleaseSearch(const QString& workFolder)
{
    const QDir::SortFlags order = QDir::Name | QDir::IgnoreCase;
    // Links are never followed: an unpacked release is looked at only inside the work folder.
    const QFileInfoList variants =
        QDir(workFolder)
            .entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                           order);
    for (const QFileInfo& variant : variants) {
        const QFileInfoList files =
            QDir(variant.absoluteFilePath())
                .entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, order);
        for (const QFileInfo& file : files) {
            const QString path = file.absoluteFilePath();
            if (path.endsWith(QLatin1String("criteria.xml"), Qt::CaseSensitive))
                m_files.push_back({path, nullptr, 0});
        }
    }
}

tcReleaseSearch::~tcReleaseSearch() = default;

tcReleaseSearch::tsResult tcReleaseSearch::Find(const tcTrellCriteriaProps* unit)
{
    tsResult search;
    for (tsCriteriaFile& file : m_files) {
        search.log += QStringLiteral("Reading Criteria: %1\n").arg(file.path);
        if (!file.criteria) {
            file.criteria = std::make_unique<tcUpdateCriteria>();
            file.result = file.criteria->ReadCriteria(file.path);
        }
        const tcUpdateCriteria& criteria = *file.criteria;
        if (file.result != tcUpdateCriteria::kValid) {
            search.log += file.result == tcUpdateCriteria::kNoReleaseFile
                              ? QStringLiteral("no .tgz or .rbn or .zip file\n")
                              : QStringLiteral("parse error\n");
            if (!criteria.GetReason().isEmpty())
                search.log += criteria.GetReason() + QLatin1Char('\n');
            search.outcome = teOutcome::Corrupt;
            return search;
        }
        search.log += QStringLiteral("valid criteria: %1\n").arg(criteria.ToString());
        if (!unit)
            continue;
        const tcCriteriaMatch match = MatchTrellCriteria(criteria, *unit);
        search.log += match.logLine;
        if (match.matches) {
            search.outcome = teOutcome::Matched;
            search.releaseFile = criteria.GetReleaseFile();
            search.version = criteria.GetVersion();
            return search;
        }
    }
    return search;
}
