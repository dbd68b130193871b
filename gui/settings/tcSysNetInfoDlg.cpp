/*
 * Puts the settings sections into two columns and stands between them and the window. What a
 * section wants to send or log is passed on as the page's own signal, and an update from outside
 * goes straight to the section it concerns. Refresh works through the sections twice: first
 * whether they may be edited, then their contents. A new section therefore has to be placed in a
 * column, have its own signals connected and be entered in the fill order.
 */
#include "gui/settings/tcSysNetInfoDlg.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/SystemChecks.h"
#include "gui/settings/tcSysAes67VisibleSection.h"
#include "gui/settings/tcSysClockSection.h"
#include "gui/settings/tcSysDateTimeSection.h"
#include "gui/settings/tcSysDisplaySection.h"
#include "gui/settings/tcSysPasscodeSection.h"
#include "gui/settings/tcSysRouteInfoSection.h"
#include "gui/settings/tcSysSettingsSection.h"
#include "gui/settings/tcSysSnmpSection.h"
#include "gui/settings/tcSysVersionCheckSection.h"
#include "gui/widgets/tcSideBySideColumns.h"

#include "ui_tcSysNetInfoDlg.h"

#include <QBoxLayout>

tcSysNetInfoDlg::tcSysNetInfoDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysNetInfoDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);

    // The range, the clock and the time, which take room, on the left; the short ones beside.
    QBoxLayout& left = *m_ui->layout_leftSections;
    // Created without a parent: adding a section to the column gives it one, so Qt deletes it with
    // the page and the member is only a plain pointer to it.
    m_routeInfo = new tcSysRouteInfoSection(context);
    AddSection(left, m_routeInfo);
    m_clock = new tcSysClockSection(context);
    AddSection(left, m_clock);
    m_dateTime = new tcSysDateTimeSection(context);
    AddSection(left, m_dateTime);
    QBoxLayout& right = *m_ui->layout_rightSections;
    m_passcode = new tcSysPasscodeSection(context);
    AddSection(right, m_passcode);
    m_snmp = new tcSysSnmpSection(context);
    AddSection(right, m_snmp);
    m_display = new tcSysDisplaySection(context);
    AddSection(right, m_display);
    m_aes67Visible = new tcSysAes67VisibleSection(context);
    AddSection(right, m_aes67Visible);
    m_trellVersionCheck =
        new tcSysVersionCheckSection(tcSysVersionCheckSection::teCheck::Trell, context);
    AddSection(right, m_trellVersionCheck);
    m_pcDrvVersionCheck =
        new tcSysVersionCheckSection(tcSysVersionCheckSection::teCheck::PcDriver, context);
    AddSection(right, m_pcDrvVersionCheck);

    using Page = tcSysNetInfoDlg;
    // The records live on the sections' stacks during the emission: passed on directly.
    connect(m_routeInfo, &tcSysRouteInfoSection::sig_send_route_master_set_info, this,
            &Page::sig_send_route_master_set_info, Qt::DirectConnection);
    connect(m_clock, &tcSysClockSection::sig_send_clock_master_info, this,
            &Page::sig_send_clock_master_info, Qt::DirectConnection);
    connect(m_dateTime, &tcSysDateTimeSection::sig_send_time_stamp, this,
            &Page::sig_send_time_stamp, Qt::DirectConnection);
    connect(m_passcode, &tcSysPasscodeSection::sig_send_fp_passcode, this,
            &Page::sig_send_fp_passcode, Qt::DirectConnection);
    connect(m_snmp, &tcSysSnmpSection::sig_send_snmp_info, this, &Page::sig_send_snmp_info,
            Qt::DirectConnection);
    connect(m_display, &tcSysDisplaySection::sig_send_trell_disp_sett, this,
            &Page::sig_send_trell_disp_sett, Qt::DirectConnection);
    connect(m_aes67Visible, &tcSysAes67VisibleSection::sig_send_def_aes67_visible, this,
            &Page::sig_send_def_aes67_visible, Qt::DirectConnection);
    // This signal carries no record, so it needs no direct connection. Both checks end in the same
    // page signal, which does not tell which one changed.
    for (tcSysVersionCheckSection* check : {m_trellVersionCheck, m_pcDrvVersionCheck})
        connect(check, &tcSysVersionCheckSection::sig_trell_version_check, this,
                &Page::sig_trell_version_check);

    // The stretch must follow the last section of its column: it takes up the spare height below,
    // and a section added later would land under it.
    left.addStretch();
    right.addStretch();
    // One column below the other where the window is too narrow for both.
    new tcSideBySideColumns(*m_ui->scrollArea, *m_ui->layout_sections, left, right);
    // Not the order on screen: the version checks come before SNMP here. Refresh fills sections
    // and sets their edit permission through this list, so one left out would get neither.
    m_fillOrder = {m_routeInfo,         m_clock, m_dateTime, m_passcode,    m_trellVersionCheck,
                   m_pcDrvVersionCheck, m_snmp,  m_display,  m_aes67Visible};
}

tcSysNetInfoDlg::~tcSysNetInfoDlg() = default;

// The log signal belongs to the common base class, so it is connected here for every section;
// signals of one section type are connected in the constructor.
void tcSysNetInfoDlg::AddSection(QBoxLayout& column, tcSysSettingsSection* section)
{
    column.addWidget(section);
    connect(section, &tcSysSettingsSection::sig_write_to_log, this,
            &tcSysNetInfoDlg::sig_write_to_log);
}

void tcSysNetInfoDlg::Refresh()
{
    QString reason;
    const bool permitted = CheckRouteMasterInfo(m_context.units, reason);
    m_ui->label_sysInfoStatus->setText(reason);
    m_ui->label_sysInfoStatus->setVisible(!permitted);
    m_ui->label_for_sysId->setEnabled(permitted);
    m_ui->label_sysId->setEnabled(permitted);
    m_ui->label_sysId->setText(QString::number(m_context.systemId));
    // Sections that do not need the route master are left as they are. The others are switched as
    // a whole; a control the section itself disables, such as the passcode button, stays disabled
    // when the section is enabled.
    for (tcSysSettingsSection* section : m_fillOrder) {
        if (section->NeedsRouteMaster())
            section->setEnabled(permitted);
    }
    // Runs before the sections' Fill, the clock's own included.
    m_clock->FillReferenceLists();
    for (tcSysSettingsSection* section : m_fillOrder)
        section->Fill();
}

void tcSysNetInfoDlg::SetPtpLockLost(int lost)
{
    m_clock->SetPtpLockLost(lost);
}

void tcSysNetInfoDlg::slot_square_update_route_info()
{
    m_routeInfo->slot_square_update_route_info();
}

void tcSysNetInfoDlg::slot_square_update_clock_info()
{
    m_clock->slot_square_update_clock_info();
}

void tcSysNetInfoDlg::slot_square_update_time_stamp()
{
    m_dateTime->slot_square_update_time_stamp();
}

// The section answers with its Fill, which puts both boxes back on "*", so a passcode typed but
// not yet set is gone from them.
void tcSysNetInfoDlg::slot_square_update_fp_passcode()
{
    m_passcode->slot_square_update_fp_passcode();
}

void tcSysNetInfoDlg::slot_square_update_snmp_info()
{
    m_snmp->slot_square_update_snmp_info();
}

void tcSysNetInfoDlg::slot_square_update_disp_settings()
{
    m_display->slot_square_update_disp_settings();
}

void tcSysNetInfoDlg::slot_square_update_def_aes67_visible()
{
    m_aes67Visible->slot_square_update_def_aes67_visible();
}
