#include "gui/widgets/tcPageContext.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/widgets/tcPrefManager.h"

tcPageContext tcPageContext::ForProgram(tcAppGlobalBase& app, tcSquareManager& hub,
                                        tcDbController& db)
{
    tcPageContext context{hub, db, app};
    context.hub = &hub;
    context.senders = &hub.Senders();
    context.prefs = app.pref_manager();
    context.icons = app.icon_manager();
    context.meters = app.meter_mgr();
    context.locator = tcK7LocatorClient::instance();
    context.systemState = &hub.SystemState();
    return context;
}

bool tcPageContext::AdvancedControls() const
{
    return prefs != nullptr && prefs->m_advancedControls;
}
