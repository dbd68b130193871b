// The shared widgets see every widget-free library, and no window area.
#include "gui/aes67/tcAES67SigWizard.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/signals/tcSigSDP.h"
#include "gui/signals/widgets/tcSignalWizard.h"
