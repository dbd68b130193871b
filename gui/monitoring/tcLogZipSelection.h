#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

// The system log files of the last days, as the log archive takes them: the plain files of one
// folder whose last change falls on one of the `days` dates up to and including `today` (one day
// is today alone), newest first, with their total size. Links are left out: the archive holds the
// logger's own files, never what a link in its folder points to.
struct tcLogZipSelection
{
    QStringList names;
    int64_t totalBytes = 0;

    [[nodiscard]] static tcLogZipSelection Select(const QString& folder, int days,
                                                  const QDate& today);
    // "3,221,225,472 bytes": the whole count with English group separators.
    [[nodiscard]] static QString SizeText(int64_t bytes);
};
