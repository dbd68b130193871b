/*
 * Copies the window's chosen AES67 device into four text fields; the constructor only builds the
 * form, and the fields are not filled until UpdateInfo() runs.
 */
#include "gui/aes67/tcAES67InfoDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/TextHelpers.h"
#include "gui/comm/tcAes67DeviceChoice.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"

#include "ui_tcAES67InfoDlg.h"

tcAES67InfoDlg::tcAES67InfoDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcAES67InfoDlgClass>()), m_context(context)
{
    // Creates the widgets and the layout, so it must run before the margins and frame are touched.
    m_ui->setupUi(this);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
}

tcAES67InfoDlg::~tcAES67InfoDlg() = default;

void tcAES67InfoDlg::UpdateInfo()
{
    // Without a device choice in the context these defaults stand, and the unit is looked up with
    // -1.
    int trellId = -1;
    tcIddK7Gui::tcAES67Info device;
    if (m_context.aes67Device != nullptr)
        m_context.aes67Device->current_aes67_device(trellId, device);

    const tcSquare* host = m_context.units.GetSquare(trellId);
    m_ui->lineEdit_name->setText(QString::fromStdString(device.name));
    m_ui->lineEdit_ipAddr->setText(QString::fromStdString(Ipv4ToStr(device.ipAddress)));
    m_ui->lineEdit_hostTrell->setText(host != nullptr ? host->GetName() : QString::number(trellId));
    m_ui->lineEdit_id->setText(QString::number(device.deviceNumber));
}
