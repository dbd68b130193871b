// The engines stay widget-free: their dialogs sit above them.
#include "gui/transfer/dialogs/tcFileTransferrer.h"
#include "gui/transfer/tcFileX.h"
#include <QDialog>
