#pragma once

#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcPageContext.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestApp.h"

// The pages' context of a widget test: the units the test set up (a tcFakeHubReader, or a hub) with
// their system state, the system database and the test's application with the managers, the card,
// the system log lines and the styles folder it holds.
// No hub signals and no senders: a test that needs them sets them.
inline tcPageContext TestPageContext(const tcHubReader& units, tcSystemState& system,
                                     tcTestApp& app)
{
    tcPageContext context{units, tcDbController::GetInstance(), app, system};
    context.nic = &app.m_nic;
    context.logLines = &app.m_logLines;
    context.stylesFolder = app.m_stylesFolder;
    context.prefs = app.pref_manager();
    context.meters = app.m_meters;
    context.userInfo = app.sig_user_info();
    context.configs = app.config_manager();
    return context;
}

inline tcPageContext TestPageContext(tcFakeHubReader& units, tcTestApp& app)
{
    return TestPageContext(units, units.State(), app);
}

inline tcPageContext TestPageContext(tcSquareManager& hub, tcTestApp& app)
{
    return TestPageContext(hub, hub.SystemState(), app);
}
