/*
 * Answers questions about preferences, network card and log folder through pointers that may be
 * null, giving false, 0 or an empty string where the service is absent.
 */
#include "gui/widgets/tcPageContext.h"

#include "gui/appbase/tcLoggerSettings.h"
#include "gui/appbase/tcNicChoice.h"
#include "gui/widgets/tcPrefManager.h"

bool tcPageContext::AdvancedControls() const
{
    return prefs != nullptr && prefs->m_advancedControls;
}

int tcPageContext::TrellsSortBy() const
{
    return prefs != nullptr ? prefs->m_trellsSortBy : 0;
}

QString tcPageContext::NicAddress() const
{
    return nic != nullptr ? nic->get_nic_address() : QString();
}

QString tcPageContext::LoggerFolder() const
{
    return logger != nullptr ? logger->GetLoggerFolder() : QString();
}
