/*
 * Pairs two signals headers with a getter call whose result is discarded.
 */
#include "gui/signals/XpSaveFile.h"
#include "gui/signals/widgets/tcMimeFieldMenu.h"

void Reach()
{
    static_cast<void>(get_app_global());
}
