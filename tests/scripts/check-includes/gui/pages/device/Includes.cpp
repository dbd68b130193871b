#include "gui/pages/audio/tcSqSignalsDlg.h"
#include "gui/pages/device/tcSqNetInfoDlg.h"
