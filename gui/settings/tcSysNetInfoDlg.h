#pragma once

#include "common/core/DeviceMessages.h"
#include "common/core/SettingsMessages.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <memory>
#include <vector>

namespace Ui {
class tcSysNetInfoDlgClass;
}
class QBoxLayout;
class tcSysAes67VisibleSection;
class tcSysClockSection;
class tcSysDateTimeSection;
class tcSysDisplaySection;
class tcSysPasscodeSection;
class tcSysRouteInfoSection;
class tcSysSettingsSection;
class tcSysSnmpSection;
class tcSysVersionCheckSection;

// The Info page of the System tab set: what the route master keeps for the whole system, one
// section each (multicast range, clock and PTP, date and time, front-panel passcode, SNMP,
// displays, AES67 defaults) and the version marks of the system tree. The page holds no settings:
// it reads the hub's copies of the route master's last messages and sends every change to the route
// master through the hub. It frames the sections: the edit permission, the system id, the order in
// which they are filled, and their signals as its own.
//
// The records behind the sending signals live on the emitter's stack during the emission: the
// receivers encode them before returning, so every connection to them must be direct. The hub
// signals what the page shows only while the page is the System set's current page (the route
// information always), so the window refreshes it when it becomes current. GUI thread only.
class tcSysNetInfoDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysNetInfoDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysNetInfoDlg() override;

    // Everything again from the hub's copies; sections may edit only while the route master is
    // known, the AES67 visibility section always.
    void Refresh();

    // A unit's announcement told that PTP lock was lost (1) or is back (0).
    void SetPtpLockLost(int lost);

    // tcK7Page.
    void Reload() override { Refresh(); }

signals:
    void sig_send_clock_master_info(const tcIddK7Gui::tcClockInfo* record);
    void sig_send_time_stamp(const tcIddK7Gui::tcTimeStamp* record);
    void sig_send_fp_passcode(int first, int second);
    // The version-check preferences changed: the system tree marks versions again.
    void sig_trell_version_check();
    void sig_send_snmp_info(const tcIddK7Gui::tcSnmpInfo* record);
    void sig_send_trell_disp_sett(const tcIddK7Gui::tcDispSettings* record);
    void sig_send_def_aes67_visible(const tcIddK7Gui::tcDefAES67Visible* record);
    void sig_send_route_master_set_info(const tcIddK7Gui::tcRouteMasterSetInfo* record);
    void sig_write_to_log(int source, int unit, const QString& text);

public slots:
    // The hub's copies changed: the route information always, the others only while the page is
    // current.
    void slot_square_update_route_info();
    void slot_square_update_clock_info();
    void slot_square_update_time_stamp();
    void slot_square_update_fp_passcode();
    void slot_square_update_snmp_info();
    void slot_square_update_disp_settings();
    void slot_square_update_def_aes67_visible();

private:
    // Places the section below those before it in `column` and takes its log lines as the page's.
    void AddSection(QBoxLayout& column, tcSysSettingsSection* section);

    std::unique_ptr<Ui::tcSysNetInfoDlgClass> m_ui;
    const tcPageContext m_context;
    tcSysRouteInfoSection* m_routeInfo = nullptr;
    tcSysClockSection* m_clock = nullptr;
    tcSysDateTimeSection* m_dateTime = nullptr;
    tcSysPasscodeSection* m_passcode = nullptr;
    tcSysSnmpSection* m_snmp = nullptr;
    tcSysDisplaySection* m_display = nullptr;
    tcSysAes67VisibleSection* m_aes67Visible = nullptr;
    tcSysVersionCheckSection* m_trellVersionCheck = nullptr;
    tcSysVersionCheckSection* m_pcDrvVersionCheck = nullptr;
    // In the order they are filled.
    std::vector<tcSysSettingsSection*> m_fillOrder;
};
