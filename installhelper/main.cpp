#include "common/platform/AppDataFolder.h"
#include "common/platform/NetworkAdapters.h"
#include "installhelper/tcInstallHelper.h"

#include <QCoreApplication>

#include <cstdlib>

// Run once by the installation. Every step goes to standard error and the log file; the exit code
// says whether the ini file could be made where it was needed.
int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    tcInstallHelper helper(CommonAppDataFolder(), tcInstallHelper::standardLocationOfThisMachine(),
                           ListNetworkAdapters);
    return helper.locateIniFile() ? EXIT_SUCCESS : EXIT_FAILURE;
}
