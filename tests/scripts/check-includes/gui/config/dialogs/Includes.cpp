// The config dialogs show a transfer in the transfer's progress dialog, and no other window.
#include "gui/config/tcConfigManager.h"
#include "gui/pages/device/tcSqNetInfoDlg.h"
#include "gui/transfer/dialogs/tcFileTransferrer.h"
