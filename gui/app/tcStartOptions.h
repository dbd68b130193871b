#pragma once

#include <QString>
#include <QStringList>

// The command line of Helmsview. Options are compared exactly; an option that needs a value and is
// the last argument is ignored, and so is every other argument. Argument 0, the program's path,
// is scanned too and decides the brand when no "-force" with a value is given.
struct tcStartOptions
{
    bool secondBrand = false;
    // "-data": the user data and system folder, empty when absent.
    QString dataFolder;
    // "-engineering" with a number other than 0.
    bool engineering = false;
    bool mcastRelaxed = false;
    bool showSigGroupSurfInt = false;

    static tcStartOptions Parse(const QStringList& arguments);
    // "VX&Q Helmsview" or "Telvinet-IP Helmsview".
    QString ApplicationName() const;
};
