#include "gui/settings/tcSysNetInfoDlg.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/settings/tcSysClockSection.h"
#include "gui/settings/tcSysDateTimeSection.h"
#include "gui/settings/tcSysRouteInfoSection.h"
#include "gui/settings/tcSysSettingsSection.h"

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
    m_routeInfo = new tcSysRouteInfoSection(context);
    AddSection(left, m_routeInfo);
    m_clock = new tcSysClockSection(context);
    AddSection(left, m_clock);
    m_dateTime = new tcSysDateTimeSection(context);
    AddSection(left, m_dateTime);

    using Page = tcSysNetInfoDlg;
    // The records live on the sections' stacks during the emission: passed on directly.
    connect(m_routeInfo, &tcSysRouteInfoSection::sig_send_route_master_set_info, this,
            &Page::sig_send_route_master_set_info, Qt::DirectConnection);
    connect(m_clock, &tcSysClockSection::sig_send_clock_master_info, this,
            &Page::sig_send_clock_master_info, Qt::DirectConnection);
    connect(m_dateTime, &tcSysDateTimeSection::sig_send_time_stamp, this,
            &Page::sig_send_time_stamp, Qt::DirectConnection);

    left.addStretch();
    m_ui->layout_rightSections->addStretch();
    m_fillOrder = {m_routeInfo, m_clock, m_dateTime};
}

tcSysNetInfoDlg::~tcSysNetInfoDlg() = default;

void tcSysNetInfoDlg::AddSection(QBoxLayout& column, tcSysSettingsSection* section)
{
    column.addWidget(section);
    connect(section, &tcSysSettingsSection::sig_write_to_log, this,
            &tcSysNetInfoDlg::sig_write_to_log);
}

void tcSysNetInfoDlg::Refresh()
{
    QString reason;
    const bool permitted = m_context.app.check_route_master_info(reason);
    m_ui->label_sysInfoStatus->setText(reason);
    m_ui->label_sysInfoStatus->setVisible(!permitted);
    m_ui->label_for_sysId->setEnabled(permitted);
    m_ui->label_sysId->setEnabled(permitted);
    m_ui->label_sysId->setText(QString::number(m_context.systemId));
    for (tcSysSettingsSection* section : m_fillOrder) {
        if (section->NeedsRouteMaster())
            section->setEnabled(permitted);
    }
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
