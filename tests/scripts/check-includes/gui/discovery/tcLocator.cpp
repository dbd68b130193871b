// The locator's engine stays widget-free.
#include "gui/discovery/tcDevInfo.h"
#include "gui/discovery/widgets/tcSysLocatorDlg.h"
#include <QTreeWidget>
