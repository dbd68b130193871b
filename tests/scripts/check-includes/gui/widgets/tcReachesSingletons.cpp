#include "gui/widgets/tcReachesSingletons.h"

#include "gui/signals/LioWireRules.h"

// A definition is no call either.
tcReachesSingletons& tcReachesSingletons::GetInstance()
{
    static tcReachesSingletons instance;
    return instance;
}

void tcReachesSingletons::Show()
{
    const tcAppGlobalBase* app = get_app_global();
    tcDbController& db = tcDbController::GetInstance();
    Use(get_app_global()->hub(), db, app);
    // get_app_global() in a comment is no call, nor "tcDbController::GetInstance()" in a text.
    Print("get_app_global()");
}
