#pragma once

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcPageContext.h"

// The pages' context of a widget test: the units the test set up (a tcFakeHubReader, or a hub),
// the system database and the test's application with the managers it holds. No hub signals and
// no senders: a test that needs them sets them.
inline tcPageContext TestPageContext(const tcHubReader& units, tcAppGlobalBase& app)
{
    tcPageContext context{units, tcDbController::GetInstance(), app};
    context.prefs = app.pref_manager();
    context.icons = app.icon_manager();
    context.meters = app.meter_mgr();
    return context;
}
