#pragma once

#include "gui/appbase/tcAppGlobalBase.h"

// The application object of the desktop tests, with the operator preferences that the hub and the
// proxies read settable by the test.
class tcTestApp : public tcAppGlobalBase
{
public:
    int trells_sort_by() const override { return m_sortBy; }
    bool manual_master_pref() const override { return m_manualMaster; }

    int m_sortBy = 0;
    bool m_manualMaster = false;
};
