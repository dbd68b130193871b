#include "common/platform/AppDataFolder.h"
#include "common/platform/NetworkAdapters.h"
#include "installhelper/tcInstallHelper.h"

#include <QCoreApplication>

// Run once by the installation; the log file is the only record, so the exit code is always 0.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    tcInstallHelper helper(CommonAppDataFolder(), tcInstallHelper::standardLocationOfThisMachine(),
                           ListNetworkAdapters);
    helper.locateIniFile();
    return 0;
}
