#include "gui/meters/tcTrellMeterRec.h"
#include "gui/monitoring/tcSysMetersDlg.h"
