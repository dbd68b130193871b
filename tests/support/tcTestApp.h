#pragma once

#include "gui/appbase/tcAppGlobalBase.h"

// The application object of the desktop tests, with the operator preferences that the hub and the
// proxies read settable by the test, and the preferences manager the windows read when a test
// gives one.
class tcTestApp : public tcAppGlobalBase
{
public:
    int trells_sort_by() const override { return m_sortBy; }
    bool manual_master_pref() const override { return m_manualMaster; }
    tcPrefManager* pref_manager() const override { return m_prefs; }

    int m_sortBy = 0;
    bool m_manualMaster = false;
    // Not owned; null for none.
    tcPrefManager* m_prefs = nullptr;
};
