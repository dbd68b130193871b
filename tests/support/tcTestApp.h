#pragma once

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcNicChoice.h"
#include "gui/appbase/tcSystemLogLines.h"
#include "gui/comm/tcHubPrefs.h"

class tcConfigManager;
class tcMeterMgr;
class tcPrefManager;
class tcSigUserInfo;
class tcSquareManager;

// The application object of the desktop tests, with the operator preferences that the hub and the
// proxies read settable by the test, and the preferences manager the windows read when a test
// gives one.
class tcTestApp : public tcAppGlobalBase
{
public:
    tcPrefManager* pref_manager() const { return m_prefs; }
    tcSquareManager* hub() const { return m_hub; }
    tcConfigManager* config_manager() const { return m_configManager; }
    tcSigUserInfo* sig_user_info() const { return m_sigUserInfo; }
    // The preferences a hub of the test reads: the members below, as the test sets them.
    tcHubPrefs HubPrefs() const
    {
        return {[this] { return m_sortBy; }, [this] { return m_manualMaster; }, {}};
    }

    int m_sortBy = 0;
    bool m_manualMaster = false;
    // Not owned; null for none.
    tcPrefManager* m_prefs = nullptr;
    // Not owned; null for none.
    tcSquareManager* m_hub = nullptr;
    // Not owned; null for none.
    tcMeterMgr* m_meters = nullptr;
    // Not owned; null for none.
    tcConfigManager* m_configManager = nullptr;
    // Not owned; null for none.
    tcSigUserInfo* m_sigUserInfo = nullptr;
    // Empty for none.
    QString m_stylesFolder;
    // The card the pages are told of; none until the test chooses one.
    tcNicChoice m_nic;
    // The program's lines for the system log, which go nowhere until the test names a sender.
    tcSystemLogLines m_logLines;
};
