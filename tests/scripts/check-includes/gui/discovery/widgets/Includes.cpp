#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/settings/tcSysPrefsDlg.h"
#include <QTreeWidget>
