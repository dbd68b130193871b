#pragma once

#include "gui/appbase/tcAppGlobalBase.h"

#include <functional>

// The application object of the desktop tests, with the operator preferences that the hub and the
// proxies read settable by the test, and the preferences manager the windows read when a test
// gives one.
class tcTestApp : public tcAppGlobalBase
{
public:
    int trells_sort_by() const override { return m_sortBy; }
    bool manual_master_pref() const override { return m_manualMaster; }
    tcPrefManager* pref_manager() const override { return m_prefs; }
    tcMasterState route_master_state() const override { return m_routeMaster; }
    tcMasterState clock_master_state() const override { return m_clockMaster; }
    tcSquareManager* hub() const override { return m_hub; }
    tcConfigManager* config_manager() const override { return m_configManager; }
    tcSigUserInfo* sig_user_info() const override { return m_sigUserInfo; }
    QString styles_folder() const override { return m_stylesFolder; }

    int m_sortBy = 0;
    bool m_manualMaster = false;
    // Not owned; null for none.
    tcPrefManager* m_prefs = nullptr;
    // The signal rows behind the labels; none without it.
    std::function<bool(bool source, uint32_t id, tcSigDbRec& item)> m_findSigItem;
    // No route or clock master until a test names one.
    tcMasterState m_routeMaster;
    tcMasterState m_clockMaster;
    // Not owned; null for none.
    tcSquareManager* m_hub = nullptr;
    // Not owned; null for none.
    tcConfigManager* m_configManager = nullptr;
    // Not owned; null for none.
    tcSigUserInfo* m_sigUserInfo = nullptr;
    // Empty for none.
    QString m_stylesFolder;

protected:
    bool find_sig_item(bool source, uint32_t id, tcSigDbRec& item) const override
    {
        return m_findSigItem && m_findSigItem(source, id, item);
    }
};
