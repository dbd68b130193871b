/*
 * Registers the compiled-in pictures on the first call; later calls do nothing.
 */
#include "gui/widgets/ProgramImages.h"

#include <QtGlobal>

void InitProgramImages()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(k7images);
        return true;
    }();
    static_cast<void>(registered);
}
