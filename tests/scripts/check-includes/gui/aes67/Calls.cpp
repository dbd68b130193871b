/*
 * Gives callers the one database controller by reference, so nobody copies or owns it.
 */
#include "gui/signals/widgets/tcSignalWizard.h"

tcDbController& Database()
{
    return tcDbController::GetInstance();
}
