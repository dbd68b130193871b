#pragma once

#include <QDir>
#include <QStringList>

// The folders of the program that its start decides. Only the folder of "global.ini" is made
// here, level by level under the common application-data folder, every missing level made; a
// level that cannot be made leaves it at its parent. The data folder is made by the preferences,
// which keep their files there. With a data folder given, "global.ini" stays in the current
// directory and nothing is made.
//
// Linux stand-ins: the documents folder for "Personal", the common application-data folder for
// "Common Documents".
struct tcAppDirectories
{
    // The folder of the program file.
    QDir app;
    // The data folder: the one given, else "Quillfaire/Helmsview" in the documents folder.
    QDir userData;
    // The folder of "global.ini".
    QDir globalData;

    static tcAppDirectories Resolve(const QStringList& arguments, const QString& dataFolder);
};
