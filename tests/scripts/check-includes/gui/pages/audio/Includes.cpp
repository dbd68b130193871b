// A page area sees the widget-free libraries, the shared widgets and the forms.
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/config/tcConfigManager.h"
#include "gui/db/tcDbController.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/discovery/tcDevInfo.h"
#include "gui/listen/RtpPacket.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/signals/tcSigSDP.h"
#include "gui/transfer/tcFileX.h"
#include "gui/widgets/tcK7Page.h"
#include "ui_tcMeterNameWidget.h"
#include <QWidget>

// Nothing of another page area, the crosspoint, the main window or the program.
#include "gui/app/tcAppGlobal.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/discovery/widgets/tcSysLocatorDlg.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/pages/device/tcSqNetInfoDlg.h"
#include "gui/signals/widgets/tcSignalWizard.h"
#include "gui/transfer/dialogs/tcFileTransferrer.h"
