#include "gui/app/tcAppDirectories.h"

#include "common/platform/AppDataFolder.h"
#include "gui/appbase/LogCategories.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

const QString kMaker = QStringLiteral("Quillfaire");
const QString kApplicationCode = QStringLiteral("K7");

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
    dirs.userData = dirs.commonData = dirs.globalData = dirs.systemInfo = dirs.system = dirs.temp =
        current;

    if (!dataFolder.isEmpty()) {
        dirs.userData = dirs.system = QDir(dataFolder);
    } else {
        const QString personal =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString common = CommonAppDataFolder();
        dirs.userData = Build(personal, {kMaker, kApplicationCode});
        dirs.system = Build(common, {kMaker, kApplicationCode});
        dirs.commonData = Build(common, {kMaker, kApplicationCode});
        dirs.globalData = Build(common, {kMaker, QStringLiteral("Global")});
        dirs.systemInfo = Build(common, {kMaker, QStringLiteral("SysInfo")});
        const QString temp = QDir::tempPath();
        dirs.temp = !temp.isEmpty() && QDir(temp).exists()
                        ? QDir(temp)
                        : Build(common, {kMaker, QStringLiteral("Temp")});
    }

    qCDebug(lcApp).noquote() << "Data directory       :" << dirs.userData.absolutePath();
    qCDebug(lcApp).noquote() << "Application directory:" << dirs.app.absolutePath();
    qCDebug(lcApp).noquote() << "User data directory  :" << dirs.userData.absolutePath();
    qCDebug(lcApp).noquote() << "Common data directory:" << dirs.commonData.absolutePath();
    qCDebug(lcApp).noquote() << "Global data directory:" << dirs.globalData.absolutePath();
    qCDebug(lcApp).noquote() << "System directory     :" << dirs.system.absolutePath();
    qCDebug(lcApp).noquote() << "System info directory:" << dirs.systemInfo.absolutePath();
    qCDebug(lcApp).noquote() << "Temp directory       :" << dirs.temp.absolutePath();
    return dirs;
}

QString tcAppDirectories::directories_text() const
{
    return QStringLiteral("\nStartup: %1\n\nUser Data: %2\n\nSystem Data: %3\n")
        .arg(app.absolutePath(), userData.absolutePath(), system.absolutePath());
}
