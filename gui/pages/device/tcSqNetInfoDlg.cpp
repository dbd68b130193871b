/*
 * Fills the page from the current unit's proxy and turns the operator's edits into a changed copy
 * of that proxy's Net Info record. UpdateGui is the central step: notices, Cancel and a declined
 * restart question end in it, and it throws away whatever was typed but not applied. Apply checks
 * the typed addresses, asks about the restart, emits a rename if there is one and then the record,
 * while the two redundancy boxes send straight away. Five helper editors work on the same form,
 * each responsible for its own part, and the page passes their signals on as its own.
 */
#include "gui/pages/device/tcSqNetInfoDlg.h"

#include "common/core/SharedHelpers.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/pages/device/tcFactoryResetEditor.h"
#include "gui/pages/device/tcMasterPrefEditor.h"
#include "gui/pages/device/tcRxBufferingEditor.h"
#include "gui/pages/device/tcSdiGroupsEditor.h"
#include "gui/pages/device/tcTrellSupportEditor.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSqNetInfoDlg.h"

#include <QKeyEvent>

namespace {

// Bits of the second capability flag word.
constexpr uint32_t kFixedAddressBit = 1u << 4;
// A set bit shows the power supply group. Bit 18 is 0x40000, so a flag word of 0xC0000 has this
// bit and the next one set and shows both groups.
constexpr uint32_t kPowerSuppliesBit = 1u << 18;
constexpr uint32_t kEthernetLinksBit = 1u << 19;
// A unit of this type reports its links' redundancy but not their states.
constexpr uint32_t kTypeWithoutLinkStates = 19;

// What an address text that is no address reads as. The limited broadcast address reads the
// same: no unit can have it.
constexpr uint32_t kNoAddress = 0xFFFFFFFF;
// A masked address field shows at most this many characters.
constexpr int kAddressChars = 15;

// Only the plain dotted decimal form counts: a masked field's partly typed text does not, and
// zero-padded parts stay decimal ("010" is ten).
uint32_t TypedAddress(const QLineEdit& field)
{
    // Preset to the failure value, and returned as such explicitly on a failed parse, so nothing a
    // failed parse might leave in the variable gets out.
    uint32_t address = kNoAddress;
    if (!TryParseDottedIpv4(field.text().toStdString(), address))
        return kNoAddress;
    return address;
}

// The address text laid out for the field's input mask.
QString MaskedAddress(const QString& text)
{
    // Used for the three address fields only, because they have an input mask; other texts go to
    // ShowText as they are.
    return QString::fromStdString(DottedIpv4ForMask(text.toStdString()));
}

// The text, also as tool tip where it may be wider than its field, from its start.
void ShowText(QLineEdit& field, const QString& text, bool toolTip = false)
{
    // setText emits no textEdited, so filling a field from code never enables Apply or Cancel.
    field.setText(text);
    if (toolTip)
        field.setToolTip(plain_tool_tip(text));
    // setText leaves the cursor at the end, which would scroll a long text to its tail; position 0
    // brings its start into view.
    field.setCursorPosition(0);
}

} // namespace

// Builds the form first, since the editors and connections below need its widgets. The page shows
// placeholder states until the first UpdateGui finds a unit.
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

    // The editors get the form by reference, so setupUi must have run before they are made. They
    // do not reach the hub's senders through the page's methods, only through the signals
    // connected here.
    m_masterPref = new tcMasterPrefEditor(*m_ui, m_context, this);
    m_sdiGroups = new tcSdiGroupsEditor(*m_ui, m_context, this);
    m_rxBuffering = new tcRxBufferingEditor(*m_ui, m_context, this);
    // Signal to signal: the record reference is handed on within the editor's own emission, so it
    // stays valid as long as the outer connections are direct too.
    connect(m_masterPref, &tcMasterPrefEditor::sig_send_tcp_net_info, this,
            &tcSqNetInfoDlg::sig_send_tcp_net_info);
    connect(m_sdiGroups, &tcSdiGroupsEditor::sig_send_tcp_net_info, this,
            &tcSqNetInfoDlg::sig_send_tcp_net_info);
    // This editor can ask for a whole refill, which also resets the name and address fields.
    connect(m_sdiGroups, &tcSdiGroupsEditor::sig_reload_page, this, &tcSqNetInfoDlg::UpdateGui);
    connect(m_rxBuffering, &tcRxBufferingEditor::sig_send_receiver_buffering, this,
            &tcSqNetInfoDlg::sig_send_receiver_buffering);

    // As built, before any unit was read.
    m_ui->checkBox_linkShowAlarms->setChecked(false);
    m_ui->label_linkCurr->setText(QStringLiteral("?"));
    m_ui->label_linkStatusA->setPixmap(m_redDot);
    m_ui->label_linkStatusB->setPixmap(m_greenDot);
    m_ui->checkBox_psuShowAlarms->setChecked(false);
    m_ui->label_psuStatus->setPixmap(m_yellowDot);

    // textEdited reports typing only, unlike textChanged, which would also fire during UpdateGui
    // and enable the buttons on every refresh.
    for (QLineEdit* field :
         {m_ui->lineEditName, m_ui->lineEditIPAddr, m_ui->lineEditSubnet, m_ui->lineEditGateway})
        connect(field, &QLineEdit::textEdited, this, &tcSqNetInfoDlg::objectEditted);
    connect(m_ui->pushButtonCancel, &QPushButton::clicked, this, &tcSqNetInfoDlg::onButtonCancel);
    connect(m_ui->pushButtonApply, &QPushButton::clicked, this, &tcSqNetInfoDlg::onButtonApply);
    // clicked fires for the operator's click but not for setChecked. With toggled, UpdateGui
    // setting the box from the proxy would send the record back to the unit.
    connect(m_ui->checkBox_linkShowAlarms, &QCheckBox::clicked, this,
            &tcSqNetInfoDlg::slot_checkBox_linkShowAlarms);
    connect(m_ui->checkBox_psuShowAlarms, &QCheckBox::clicked, this,
            &tcSqNetInfoDlg::slot_checkBox_psuShowAlarms);
    m_support = new tcTrellSupportEditor(*m_ui, m_context, this);
    connect(m_support, &tcTrellSupportEditor::sig_send_tranlationInfo, this,
            &tcSqNetInfoDlg::sig_send_tranlationInfo);
    m_factoryReset = new tcFactoryResetEditor(*m_ui, m_context, this);
}

// Defined here because the unique_ptr deletes the form class, which the header only declares; its
// full type comes from the ui_ include above.
tcSqNetInfoDlg::~tcSqNetInfoDlg() = default;

const tcSquare* tcSqNetInfoDlg::current_square() const
{
    // Null while the hub has no proxy for the current unit. The pointer is looked up anew for each
    // action and not stored, so callers must test it each time.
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
    // Takes the keyboard focus off the field being typed in, as the refill below replaces its
    // text.
    setFocus(Qt::OtherFocusReason);

    ShowText(*ui.lineEditSWVersion, QString::fromStdString(state.swVersionText), true);
    ShowText(*ui.lineEditHWVersion, QString::fromStdString(state.hwVersionText), true);
    // One flag governs six widgets here and, together with the mixer test, the visibility of the
    // whole general group further down.
    const bool ioBoard = info.HasFlag28();
    for (QWidget* row :
         {static_cast<QWidget*>(ui.lineEditIOFPGAVersion),
          static_cast<QWidget*>(ui.lineEditIOPCBId), static_cast<QWidget*>(ui.lineEditNumDSPs),
          static_cast<QWidget*>(ui.label_IOFPGAVersion), static_cast<QWidget*>(ui.label_IOPCBId),
          static_cast<QWidget*>(ui.label_NumDSPs)})
        row->setVisible(ioBoard);
    // One nonzero dimension is enough: 0 x 4 still shows the size, only 0 x 0 hides it.
    const bool mixer = info.GetMixerWidth() != 0 || info.GetMixerHeight() != 0;
    ui.label_MixerSize->setVisible(mixer);
    ui.lineEditMixerSize->setVisible(mixer);
    m_sdiGroups->Update(*square);
    ShowText(*ui.lineEditIOFPGAVersion, square->GetIoBoardRevText());
    ShowText(*ui.lineEditIOPCBId, square->GetIoPcbIdText());
    ShowText(*ui.lineEditNumDSPs, square->GetDspCountText());

    ShowText(*ui.lineEditName, square->GetName());
    ShowText(*ui.lineEditBoxID, QString::number(square->TrellId()));
    ShowText(*ui.lineEditMACAddr, state.macText);
    ShowText(*ui.lineEditIPAddr, MaskedAddress(square->AddressText()));
    ShowText(*ui.lineEditSubnet, MaskedAddress(state.subnetText));
    ShowText(*ui.lineEditGateway, MaskedAddress(state.gatewayText));
    ShowText(*ui.lineEditMixerSize,
             QStringLiteral("%1 x %2").arg(info.GetMixerWidth()).arg(info.GetMixerHeight()));
    ShowText(*ui.lineEditType, trell_model_name(int(info.unitType)));
    // Both conditions must hold for the fields to be editable: not a Streams unit, and bit 4
    // (0x10) clear. With flags 0x30 the bit is set and the three fields are disabled.
    const bool ownAddress =
        info.unitType != kTrellTypeStreams && (info.featureFlags2 & kFixedAddressBit) == 0;
    for (QLineEdit* address : {ui.lineEditIPAddr, ui.lineEditGateway, ui.lineEditSubnet})
        address->setEnabled(ownAddress);
    // The fields now equal the proxy's values, so there is nothing to apply or cancel until the
    // next edit.
    ui.pushButtonApply->setEnabled(false);
    ui.pushButtonCancel->setEnabled(false);

    m_masterPref->Update(*square);

    ui.groupBox_cpuStatus->setVisible(state.cpuRole != 0);
    // With role 0 the texts are left from an earlier unit, which does not matter because the group
    // is hidden.
    if (state.cpuRole != 0) {
        ShowText(*ui.lineEdit_cpuActive, square->GetCpuRoleString(), true);
        ShowText(*ui.lineEdit_cpuSpare, square->GetBackupCpuStateString(), true);
        ShowText(*ui.lineEdit_cpuSpareIPaddr, square->GetBackupCpuAddressText(), true);
        ShowText(*ui.lineEdit_cpuSpareMACaddr, square->GetCPUInactiveMacString(), true);
    }
    m_support->Update(*square);
    ui.groupBox_general->setVisible(ioBoard || mixer);

    const bool links = (info.featureFlags2 & kEthernetLinksBit) != 0;
    ui.groupBox_ethLinkDualPhy->setVisible(links);
    if (links) {
        // The six state widgets are hidden for this type, but the group and its redundancy box
        // stay usable.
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
        // Sets the link widgets as well as the supply dot, so for a unit with both bits this
        // second call just repeats the first. It is needed for a unit that has supplies but no
        // links.
        show_alarm_status(*square);
    }
    m_factoryReset->Update(*square);
    m_rxBuffering->Update(*square);
}

void tcSqNetInfoDlg::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::AltModifier;
    // Masking leaves other modifiers out of the test, so Ctrl+Alt+Shift+B matches as well, while
    // Ctrl+B alone goes on to the base class.
    if (event->key() == Qt::Key_B && (event->modifiers() & both) == both) {
        m_rxBuffering->ToggleUnlock();
        event->accept();
        return;
    }
    tcK7TabDialog::keyPressEvent(event);
}

// Whatever the groups' visibility: a group shown later shows the last states.
void tcSqNetInfoDlg::show_alarm_status(const tcSquare& square)
{
    const tcIddK7Gui::tcAlarmStatus& alarms = square.State().alarmFlags;
    // Just the value 1 shows link 1; every other value, 0 included, reads as link 2.
    m_ui->label_linkCurr->setText(alarms.element382 == 1 ? QStringLiteral("1")
                                                         : QStringLiteral("2"));
    m_ui->label_linkStatusA->setPixmap(alarms.element383 ? m_greenDot : m_redDot);
    m_ui->label_linkStatusB->setPixmap(alarms.element384 ? m_greenDot : m_redDot);
    // The sense is the reverse of the link flags: here a set flag gives the yellow dot and a clear
    // one the green, while a set link flag gives green.
    m_ui->label_psuStatus->setPixmap(alarms.element387 ? m_yellowDot : m_greenDot);
}

// The state value is not used: for the current unit any change leads to a full refill, and notices
// about other units are ignored.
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

// Touches no text field, so an alarm report arriving while the operator types does not disturb the
// edit.
void tcSqNetInfoDlg::slot_square_update_alarm_status()
{
    if (const tcSquare* square = current_square())
        show_alarm_status(*square);
}

void tcSqNetInfoDlg::slot_pref_color_changed()
{
    UpdateGui();
}

void tcSqNetInfoDlg::objectEditted(const QString& text)
{
    static_cast<void>(text);
    m_ui->pushButtonApply->setEnabled(true);
    m_ui->pushButtonCancel->setEnabled(true);
}

// No old values are kept for this: the refill reads them from the proxy again and disables both
// buttons.
void tcSqNetInfoDlg::onButtonCancel()
{
    UpdateGui();
}

// Expects address, mask and gateway in that order. The tests run from form to meaning, and the
// first fault found is the one told, so later tests may rely on all three being real addresses.
bool tcSqNetInfoDlg::check_addresses(const std::array<uint32_t, 3>& typed)
{
    const uint32_t address = typed[0];
    const uint32_t mask = typed[1];
    const uint32_t gateway = typed[2];
    QString fault;
    // Same order as the typed values, because the loop pairs them by index.
    const std::array<QLineEdit*, 3> fields = {m_ui->lineEditIPAddr, m_ui->lineEditSubnet,
                                              m_ui->lineEditGateway};
    for (size_t i = 0; i < fields.size() && fault.isEmpty(); ++i) {
        if (typed[i] == kNoAddress) {
            fault = QStringLiteral("Invalid Address");
            // Four groups of three digits and three dots make 15 characters, so this selects the
            // whole field for retyping.
            fields[i]->setSelection(0, kAddressChars);
        }
    }
    // Compares the network parts only. With a mask whose last octet is 0, an address ending in
    // 1.10 and a gateway ending in 1.1 match; a gateway ending in 2.1 differs in the third octet
    // and is refused.
    if (fault.isEmpty() && (mask & gateway) != (address & mask))
        fault = QStringLiteral("IP address and Gateway address are not on the same Subnet.");
    if (fault.isEmpty()) {
        // Each of the three negative codes names the value at fault; any other result leaves the
        // fault text empty and the addresses pass.
        switch (CheckNetmask(address, mask, gateway)) {
        case -3:
            fault = QStringLiteral("Gateway address is invalid.");
            break;
        case -2:
            fault = QStringLiteral("Subnet address is invalid.");
            break;
        case -1:
            fault = QStringLiteral("IP address is invalid.");
            break;
        default:
            break;
        }
    }
    if (fault.isEmpty())
        return true;
    static_cast<void>(Asker().Box(tcAsker::teBox::Information, this, QStringLiteral("Error"), fault,
                                  QMessageBox::Ok));
    return false;
}

// Runs check, question, rename and send in that order; leaving at the check keeps what was typed
// so it can be corrected.
void tcSqNetInfoDlg::onButtonApply()
{
    const tcSquare* square = current_square();
    if (square == nullptr)
        return;
    const Ui::tcSqNetInfoDlgClass& ui = *m_ui;
    const QString name = ui.lineEditName->text();
    const std::array<uint32_t, 3> typed = {TypedAddress(*ui.lineEditIPAddr),
                                           TypedAddress(*ui.lineEditSubnet),
                                           TypedAddress(*ui.lineEditGateway)};
    // Streams units keep the addresses they were given; only their name changes here.
    if (square->TrellInfo().unitType != kTrellTypeStreams && !check_addresses(typed))
        return;
    const tcSquareState& state = square->State();
    const bool newAddresses = ui.lineEditIPAddr->text() != state.addressText ||
                              ui.lineEditSubnet->text() != state.subnetText ||
                              ui.lineEditGateway->text() != state.gatewayText;
    // The unit takes new addresses only when it restarts.
    if (newAddresses &&
        Asker().Box(tcAsker::teBox::Question, this, QStringLiteral("Net Info"),
                    QStringLiteral("Please reboot the box for the changes to take effect.\n"
                                   "Are you sure?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
        // Declining drops all edits, a typed name included, since the refill covers every field.
        UpdateGui();
        return;
    }
    const int unit = square->TrellId();
    // Starts from the full stored record, so settings that belong to the editors or the redundancy
    // boxes go out unchanged. Only the three addresses are replaced.
    tcIddK7Gui::tcNetInfo record = state.netInfo;
    record.ipAddress = NetInfoStoredAddress(typed[0]);
    record.subnetMask = NetInfoStoredAddress(typed[1]);
    record.gateway = NetInfoStoredAddress(typed[2]);
    // The message takes the proxy's name, so the rename is stored first.
    if (name != square->GetName())
        emit sig_square_name_change(unit, name);
    emit sig_send_tcp_net_info(unit, record);
}

// The member pointer picks which of the record's flags changes, letting both boxes share one path.
void tcSqNetInfoDlg::send_redundancy(bool tcIddK7Gui::tcNetInfo::*flag, bool present)
{
    const tcSquare* square = current_square();
    if (square == nullptr)
        return;
    // Copied from the proxy and not from the form, so addresses typed but not yet applied are not
    // sent along with a switch.
    tcIddK7Gui::tcNetInfo record = square->State().netInfo;
    record.*flag = present;
    emit sig_send_tcp_net_info(square->TrellId(), record);
}

void tcSqNetInfoDlg::slot_checkBox_linkShowAlarms()
{
    // The box has already changed when clicked arrives, so isChecked gives the new state.
    send_redundancy(&tcIddK7Gui::tcNetInfo::element385, m_ui->checkBox_linkShowAlarms->isChecked());
}

void tcSqNetInfoDlg::slot_checkBox_psuShowAlarms()
{
    send_redundancy(&tcIddK7Gui::tcNetInfo::element386, m_ui->checkBox_psuShowAlarms->isChecked());
}
