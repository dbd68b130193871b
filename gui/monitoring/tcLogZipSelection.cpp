/*
 * Picks a folder's recent files, newest first, and adds up their sizes.
 */
#include "gui/monitoring/tcLogZipSelection.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

tcLogZipSelection tcLogZipSelection::Select(const QString& folder, int days, const QDate& today)
{
    tcLogZipSelection selection;
    const QFileInfoList files =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time);
    for (const QFileInfo& file : files) {
        // Age counts calendar days, not 24-hour spans: with days at 1, a file changed yesterday
        // evening is already left out, while one dated today or later stays.
        if (!file.isFile() || file.lastModified().date().daysTo(today) >= days)
            continue;
        selection.names.append(file.fileName());
        selection.totalBytes += file.size();
    }
    return selection;
}

QString tcLogZipSelection::SizeText(int64_t bytes)
{
    // The fixed locale keeps the grouping the same on every system: 1234567 gives "1,234,567
    // bytes".
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(bytes)) +
           QStringLiteral(" bytes");
}
