/*
 * Builds the text block that heads the log, framed by two rows of 70 dashes, from the
 * application's name and version, the Qt runtime's version, the clock and the two database
 * connections.
 */
#include "gui/mainwindow/LogBanner.h"

#include "gui/appbase/AppVersion.h"
#include "gui/db/tcDbController.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>

QStringList LogBannerLines(tcDbController& db)
{
    const QString dashes(70, QLatin1Char('-'));
    // Read once, so that the date and the time printed below belong to the same instant, even
    // around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    return {
        dashes,
        QStringLiteral("-- %1 Version: %2.%3.%4")
            .arg(QCoreApplication::applicationName())
            .arg(tcAppVersion::kMajor)
            .arg(tcAppVersion::kMinor)
            .arg(tcAppVersion::kBuild),
        QStringLiteral("-- Qt Version: %1").arg(QLatin1String(qVersion())),
        QStringLiteral("-- System started: ") + now.date().toString() + QLatin1Char(' ') +
            now.time().toString(),
        QStringLiteral("-- Using system database: %1").arg(db.SystemDb().databaseName()),
        QStringLiteral("-- Using views database: %1 %2")
            .arg(db.ViewsDb().databaseName(),
                 db.ViewsDb().isOpen() ? QString() : QStringLiteral("ERROR")),
        dashes,
    };
}
