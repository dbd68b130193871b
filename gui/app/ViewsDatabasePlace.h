#pragma once

#include <QString>
#include <QStringList>

// Earlier versions kept the views database "TLNX-Views.db" in the user data folder rather than in
// the views folder. These find it there, so saved views and filters survive the upgrade.

// The folders where earlier versions kept the views database, the one they opened last first: the
// folder given with -data; without it "Quillfaire/K7" in the documents folder, then the documents
// folder itself, where a first start put it when the documents folder did not exist yet.
[[nodiscard]] QStringList EarlierViewsFolders(const QString& dataFolderOption,
                                              const QString& documentsFolder);

// The folder to open the views database in. When `viewsFolder` holds none, the database of the
// first earlier folder that has one is moved there; one that cannot be moved is opened where it is.
// A database already in `viewsFolder` is kept, and the other earlier ones stay where they are.
[[nodiscard]] QString SettleViewsDatabase(const QString& viewsFolder,
                                          const QStringList& earlierFolders);
