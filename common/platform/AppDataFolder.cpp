#include "common/platform/AppDataFolder.h"

#include <QtGlobal>

QString CommonAppDataFolder()
{
    QString folder = qEnvironmentVariable("K7_COMMON_APPDATA");
    if (folder.isEmpty())
        return QStringLiteral("/var/lib");
    // Callers append "/Quillfaire/..." themselves; a trailing separator would double it.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
