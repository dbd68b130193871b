#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// The folders of the program. Without a data folder each is built level by level under its
// machine folder, every missing level made; a level that cannot be made leaves the folder at its
// parent. With a data folder the user data and system folders are that folder, nothing is made,
// and the shared folders stay at the current directory.
//
// Linux stand-ins: the documents folder for "Personal", the common application-data folder for
// "Common AppData" and "Common Documents".
struct tcAppDirectories
{
    QDir app;
    QDir userData;
    QDir commonData;
    // The folder of "global.ini".
    QDir globalData;
    QDir systemInfo;
    QDir system;
    QDir temp;

    static tcAppDirectories Resolve(const QStringList& arguments, const QString& dataFolder);

    // "\nStartup: %1\n\nUser Data: %2\n\nSystem Data: %3\n".
    QString directories_text() const;
};
