#include "gui/pages/device/tcSqNetInfoDlg.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/pages/device/tcFactoryResetEditor.h"
#include "gui/pages/device/tcTrellSupportEditor.h"
#include "gui/widgets/DrawHelpers.h"

#include "ui_tcSqNetInfoDlg.h"

namespace {

// Bits of the second capability flag word.
constexpr uint32_t kFixedAddressBit = 1u << 4;
constexpr uint32_t kPowerSuppliesBit = 1u << 18;
constexpr uint32_t kEthernetLinksBit = 1u << 19;
// A unit of this type reports its links' redundancy but not their states.
constexpr uint32_t kTypeWithoutLinkStates = 19;

// The text, also as tool tip where it may be wider than its field, from its start.
void ShowText(QLineEdit& field, const QString& text, bool toolTip = false)
{
    field.setText(text);
    if (toolTip)
        field.setToolTip(text);
    field.setCursorPosition(0);
}

} // namespace

tcSqNetInfoDlg::tcSqNetInfoDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSqNetInfoDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);

    const QPixmap dot(ResourcePath(QStringLiteral("dot.png"), QStringLiteral(":/Resources")));
    m_redDot = tint_pixmap(dot, Qt::red);
    m_yellowDot = tint_pixmap(dot, Qt::yellow);
    m_greenDot = tint_pixmap(dot, Qt::green);

    // As built, before any unit was read.
    m_ui->checkBox_linkShowAlarms->setChecked(false);
    m_ui->label_linkCurr->setText(QStringLiteral("?"));
    m_ui->label_linkStatusA->setPixmap(m_redDot);
    m_ui->label_linkStatusB->setPixmap(m_greenDot);
    m_ui->checkBox_psuShowAlarms->setChecked(false);
    m_ui->label_psuStatus->setPixmap(m_yellowDot);

    m_support = new tcTrellSupportEditor(*m_ui, m_context, this);
    connect(m_support, &tcTrellSupportEditor::sig_send_tranlationInfo, this,
            &tcSqNetInfoDlg::sig_send_tranlationInfo);
    m_factoryReset = new tcFactoryResetEditor(*m_ui, m_context, this);
}

tcSqNetInfoDlg::~tcSqNetInfoDlg() = default;

const tcSquare* tcSqNetInfoDlg::current_square() const
{
    return m_context.units.GetSquare(m_context.units.CurrentSquareId());
}

void tcSqNetInfoDlg::UpdateGui()
{
    const tcSquare* square = current_square();
    if (square == nullptr)
        return;
    const tcTrellInfo& info = square->TrellInfo();
    const tcSquareState& state = square->State();
    Ui::tcSqNetInfoDlgClass& ui = *m_ui;
    setFocus(Qt::OtherFocusReason);

    ShowText(*ui.lineEditSWVersion, QString::fromStdString(state.swVersionText), true);
    ShowText(*ui.lineEditHWVersion, QString::fromStdString(state.hwVersionText), true);
    const bool ioBoard = info.HasFlag28();
    for (QWidget* row :
         {static_cast<QWidget*>(ui.lineEditIOFPGAVersion),
          static_cast<QWidget*>(ui.lineEditIOPCBId), static_cast<QWidget*>(ui.lineEditNumDSPs),
          static_cast<QWidget*>(ui.label_IOFPGAVersion), static_cast<QWidget*>(ui.label_IOPCBId),
          static_cast<QWidget*>(ui.label_NumDSPs)})
        row->setVisible(ioBoard);
    const bool mixer = info.GetMixerWidth() != 0 || info.GetMixerHeight() != 0;
    ui.label_MixerSize->setVisible(mixer);
    ui.lineEditMixerSize->setVisible(mixer);
    ShowText(*ui.lineEditIOFPGAVersion, square->GetIoBoardRevText());
    ShowText(*ui.lineEditIOPCBId, square->GetIoPcbIdText());
    ShowText(*ui.lineEditNumDSPs, square->GetDspCountText());

    ShowText(*ui.lineEditName, square->GetName());
    ShowText(*ui.lineEditBoxID, QString::number(square->TrellId()));
    ShowText(*ui.lineEditMACAddr, state.macText);
    ShowText(*ui.lineEditIPAddr, square->AddressText());
    ShowText(*ui.lineEditSubnet, state.subnetText);
    ShowText(*ui.lineEditGateway, state.gatewayText);
    ShowText(*ui.lineEditMixerSize,
             QStringLiteral("%1 x %2").arg(info.GetMixerWidth()).arg(info.GetMixerHeight()));
    ShowText(*ui.lineEditType, trell_model_name(int(info.unitType)));
    const bool ownAddress =
        info.unitType != kTrellTypeStreams && (info.featureFlags2 & kFixedAddressBit) == 0;
    for (QLineEdit* address : {ui.lineEditIPAddr, ui.lineEditGateway, ui.lineEditSubnet})
        address->setEnabled(ownAddress);

    ui.groupBox_cpuStatus->setVisible(state.cpuRole != 0);
    if (state.cpuRole != 0) {
        ShowText(*ui.lineEdit_cpuActive, square->GetCpuRoleString(), true);
        ShowText(*ui.lineEdit_cpuSpare, square->GetBackupCpuStateString(), true);
        ShowText(*ui.lineEdit_cpuSpareIPaddr, square->GetBackupCpuAddressText(), true);
        ShowText(*ui.lineEdit_cpuSpareMACaddr, square->GetCPUInactiveMacString(), true);
    }
    ui.groupBox_general->setVisible(ioBoard || mixer);

    const bool links = (info.featureFlags2 & kEthernetLinksBit) != 0;
    ui.groupBox_ethLinkDualPhy->setVisible(links);
    if (links) {
        const bool states = info.unitType != kTypeWithoutLinkStates;
        for (QWidget* row :
             {ui.label_current_link_label, ui.label_linkCurr, ui.label_link_1_status_label,
              ui.label_link_2_status_label, ui.label_linkStatusA, ui.label_linkStatusB})
            row->setVisible(states);
        ui.checkBox_linkShowAlarms->setChecked(state.netInfo.element385);
        show_alarm_status(*square);
    }
    const bool supplies = (info.featureFlags2 & kPowerSuppliesBit) != 0;
    ui.groupBox_psu->setVisible(supplies);
    if (supplies) {
        ui.checkBox_psuShowAlarms->setChecked(state.netInfo.element386);
        show_alarm_status(*square);
    }
    m_support->Update(*square);
    m_factoryReset->Update(*square);
}

// Whatever the groups' visibility: a group shown later shows the last states.
void tcSqNetInfoDlg::show_alarm_status(const tcSquare& square)
{
    const tcIddK7Gui::tcAlarmStatus& alarms = square.State().alarmFlags;
    m_ui->label_linkCurr->setText(alarms.element382 == 1 ? QStringLiteral("1")
                                                         : QStringLiteral("2"));
    m_ui->label_linkStatusA->setPixmap(alarms.element383 ? m_greenDot : m_redDot);
    m_ui->label_linkStatusB->setPixmap(alarms.element384 ? m_greenDot : m_redDot);
    m_ui->label_psuStatus->setPixmap(alarms.element387 ? m_yellowDot : m_greenDot);
}

void tcSqNetInfoDlg::slot_connection_status(int unit, int state)
{
    static_cast<void>(state);
    if (unit == m_context.units.CurrentSquareId() && current_square() != nullptr)
        UpdateGui();
}

void tcSqNetInfoDlg::slot_update_gui()
{
    UpdateGui();
}

void tcSqNetInfoDlg::slot_square_update_alarm_status()
{
    if (const tcSquare* square = current_square())
        show_alarm_status(*square);
}

void tcSqNetInfoDlg::slot_pref_color_changed()
{
    UpdateGui();
}
