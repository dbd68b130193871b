// The stream pages show meters and listen to streams.
#include "gui/listen/tcMulticastAudio.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/monitoring/tcSysMetersDlg.h"
