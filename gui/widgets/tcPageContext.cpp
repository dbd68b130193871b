#include "gui/widgets/tcPageContext.h"

#include "gui/widgets/tcPrefManager.h"

bool tcPageContext::AdvancedControls() const
{
    return prefs != nullptr && prefs->m_advancedControls;
}
