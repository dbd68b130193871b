#include "gui/settings/tcSysNetInfoDlg.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/settings/tcSysSettingsSection.h"

#include "ui_tcSysNetInfoDlg.h"

tcSysNetInfoDlg::tcSysNetInfoDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysNetInfoDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
}

tcSysNetInfoDlg::~tcSysNetInfoDlg() = default;

void tcSysNetInfoDlg::AddSection(tcSysSettingsSection* section)
{
    m_ui->layout_sections->addWidget(section);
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
    for (tcSysSettingsSection* section : m_fillOrder)
        section->Fill();
}
