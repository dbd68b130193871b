#include "gui/app/tcAppDirectories.h"

#include "common/platform/AppDataFolder.h"
#include "gui/appbase/LogCategories.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kMaker = QStringLiteral("Quillfaire");

// `base`, then each of `levels`, made when missing; stops at the last level that exists.
QDir Build(const QString& base, const QStringList& levels)
{
    QDir dir(base);
    for (const QString& level : levels) {
        if (!dir.exists(level) && !dir.mkdir(level))
            break;
        if (!dir.cd(level))
            break;
    }
    return dir;
}

// The folder of the program file named by argument 0. A program the shell found through PATH gets
// only its name there, which would make the current folder the program's: the running program's
// own folder is taken then.
QDir ProgramDirectory(const QString& program)
{
    if (!program.contains(QLatin1Char('/')) && QCoreApplication::instance() != nullptr)
        return QDir(QCoreApplication::applicationDirPath());
    return QFileInfo(program).absoluteDir();
}

} // namespace

tcAppDirectories tcAppDirectories::Resolve(const QStringList& arguments, const QString& dataFolder)
{
    tcAppDirectories dirs;
    const QDir current(QDir::currentPath());
    dirs.app = arguments.isEmpty() ? current : ProgramDirectory(arguments.first());
    if (!dataFolder.isEmpty()) {
        dirs.userData = QDir(dataFolder);
        dirs.globalData = current;
    } else {
        dirs.userData = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                             QLatin1Char('/') + kMaker + QStringLiteral("/Helmsview"));
        dirs.globalData = Build(CommonAppDataFolder(), {kMaker, QStringLiteral("Global")});
    }

    // The temporary files of the program (FTP listings, transfer markers) go where Qt puts them.
    qCDebug(lcApp).noquote() << "Data directory       :" << dirs.userData.absolutePath();
    qCDebug(lcApp).noquote() << "Application directory:" << dirs.app.absolutePath();
    qCDebug(lcApp).noquote() << "User data directory  :" << dirs.userData.absolutePath();
    qCDebug(lcApp).noquote() << "Global data directory:" << dirs.globalData.absolutePath();
    qCDebug(lcApp).noquote() << "Temp directory       :" << QDir(QDir::tempPath()).absolutePath();
    return dirs;
}
