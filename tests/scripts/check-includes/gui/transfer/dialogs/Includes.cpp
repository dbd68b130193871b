#include "gui/config/dialogs/tcConfigManagerDialogs.h"
#include "gui/signals/tcXmlDatabase.h"
#include "gui/transfer/tcFileX.h"
