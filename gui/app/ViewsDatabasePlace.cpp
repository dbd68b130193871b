/*
 * Picks the folder to open the views database in: EarlierViewsFolders lists the candidates in
 * order, and SettleViewsDatabase walks them up to the first that holds the file, whether or not
 * the move then succeeds.
 */
#include "gui/app/ViewsDatabasePlace.h"

#include "gui/appbase/LogCategories.h"
#include "gui/db/tcDbController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString ViewsFile(const QString& folder)
{
    return QDir(folder).filePath(QLatin1String(tcDbController::kViewsFileName));
}

} // namespace

QStringList EarlierViewsFolders(const QString& dataFolderOption, const QString& documentsFolder)
{
    if (!dataFolderOption.isEmpty())
        return {dataFolderOption};
    return {documentsFolder + QStringLiteral("/Quillfaire/K7"), documentsFolder};
}

QString SettleViewsDatabase(const QString& viewsFolder, const QStringList& earlierFolders)
{
    const QString target = ViewsFile(viewsFolder);
    if (QFileInfo::exists(target))
        return viewsFolder;
    for (const QString& folder : earlierFolders) {
        const QString earlier = ViewsFile(folder);
        // isFile() passes over a folder that happens to bear the database's name.
        if (!QFileInfo(earlier).isFile())
            continue;
        // QFile::rename never overwrites, and the target was found missing above.
        if (QFile::rename(earlier, target)) {
            qCInfo(lcApp).noquote() << "Moved the views database" << earlier << "to" << target;
            return viewsFolder;
        }
        qCWarning(lcApp).noquote() << "Cannot move the views database" << earlier << "to" << target
                                   << "; it is used where it is";
        return folder;
    }
    return viewsFolder;
}
