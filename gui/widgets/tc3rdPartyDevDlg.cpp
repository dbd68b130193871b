/*
 * Edits a peripheral device record that belongs to the caller. The constructor fills the form,
 * from the record when editing and with a default port when adding. OK then checks the name, the
 * port, the address, the host and its room in turn, and writes the record only after the last
 * check. A refused OK or a cancel leaves the record as it was, and the dialog's result, 1 or 0,
 * tells the caller which way it ended.
 */
#include "gui/widgets/tc3rdPartyDevDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/TextHelpers.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/widgets/DeviceDialogFields.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"

#include "ui_tc3rdPartyDevDlg.h"

#include <QApplication>

namespace {

constexpr uint16_t kDefaultTcpPort = 60021;
constexpr uint32_t kMaxTcpPort = 65535;

// The filter for FillDeviceHosts: a unit whose maximum is 0 cannot host a device.
bool CanHostPeripherals(const tcTrellInfo& info)
{
    return info.GetMaxPeripheralDevices() != 0;
}

} // namespace

// The host id alone decides between adding and editing. The mode is fixed here for the dialog's
// life, so the locked fields and the check for room in the OK slot agree.
tc3rdPartyDevDlg::tc3rdPartyDevDlg(const tcPageContext& context, int hostTrellId,
                                   tcPeripheralInfo& device, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tc3rdPartyDevDlgClass>()), m_units(context.units),
      m_device(device), m_editing(hostTrellId != 0)
{
    m_ui->setupUi(this);
    FitDeviceAddressField(*m_ui->lineEdit_ipAddr);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    FillDeviceHosts(*m_ui->comboBox_trell, m_units, &CanHostPeripherals);
    if (m_editing) {
        setWindowTitle(QStringLiteral("Edit Peripheral Device"));
        m_ui->lineEdit_ipAddr->setText(
            QString::fromStdString(DottedIpv4ForMask(Ipv4ToStr(device.ipAddress))));
        m_ui->lineEdit_name->setText(QString::fromStdString(device.name));
        m_ui->lineEdit_tcpPort->setText(QString::number(device.port));
        // The box must be filled by now, since the device's unit is picked from its items.
        SelectDeviceHost(*m_ui->comboBox_trell, hostTrellId);
        m_ui->comboBox_trell->setEnabled(false);
        m_ui->lineEdit_name->setEnabled(false);
    } else {
        setWindowTitle(QStringLiteral("Add Peripheral Device"));
        m_ui->lineEdit_tcpPort->setText(QString::number(kDefaultTcpPort));
    }
    connect(m_ui->pushButton_ok, &QPushButton::clicked, this,
            &tc3rdPartyDevDlg::slot_pushButton_ok);
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this,
            &tc3rdPartyDevDlg::slot_pushButton_cancel);
}

// Defined here, where the Ui class is complete, because unique_ptr needs the full type to delete
// it.
tc3rdPartyDevDlg::~tc3rdPartyDevDlg() = default;

int tc3rdPartyDevDlg::GetHostTrellId() const
{
    return CurrentDeviceHostId(*m_ui->comboBox_trell);
}

bool tc3rdPartyDevDlg::NoHostTrells() const
{
    return m_ui->comboBox_trell->count() == 0;
}

void tc3rdPartyDevDlg::slot_pushButton_ok()
{
    // A missing name or port is plain to see in the form: the dialog just waits for it.
    if (m_ui->lineEdit_name->text().isEmpty()) {
        m_ui->lineEdit_name->setFocus();
        return;
    }
    if (m_ui->lineEdit_tcpPort->text().isEmpty()) {
        m_ui->lineEdit_tcpPort->setFocus();
        return;
    }
    // Both values stay in locals until all checks have passed, so a refusal cannot leave the
    // record half changed.
    uint32_t address = 0;
    uint16_t port = 0;
    if (!CheckAddressAndPort(address, port))
        return;
    // The box yields only an id, so the unit is looked up at the click. Without one nothing is
    // written and the dialog stays open.
    const tcSquare* host = m_units.GetSquare(GetHostTrellId());
    if (host == nullptr)
        return;
    // An edited device is one of those already counted.
    const uint16_t maximum = host->TrellInfo().GetMaxPeripheralDevices();
    // With a maximum of 4, a host with 3 devices takes a new one and a host with 4 refuses it.
    if (!m_editing && host->State().peripherals.size() >= maximum) {
        static_cast<void>(Asker().Box(
            tcAsker::teBox::Information, this, QStringLiteral("Peripheral Device"),
            QStringLiteral(
                "The maximum number of %1 Peripheral devices for this trell has been reached.")
                .arg(maximum)));
        return;
    }
    m_device.name = m_ui->lineEdit_name->text().toStdString();
    m_device.ipAddress = address;
    m_device.port = port;
    done(1);
}

void tc3rdPartyDevDlg::slot_pushButton_cancel()
{
    done(0);
}

bool tc3rdPartyDevDlg::CheckAddressAndPort(uint32_t& address, uint16_t& port)
{
    if (!ReadDeviceAddress(*m_ui->lineEdit_ipAddr, address)) {
        RefuseDeviceField(*this, *m_ui->lineEdit_ipAddr,
                          QStringLiteral("You must specify an IP address."));
        return false;
    }
    bool isNumber = false;
    const uint32_t typed = m_ui->lineEdit_tcpPort->text().toUInt(&isNumber);
    // The range is checked before the value is narrowed to 16 bits: 65616 would otherwise become
    // port 80. Text that is no number, such as "80a", fails through the flag.
    if (!isNumber || typed == 0 || typed > kMaxTcpPort) {
        RefuseDeviceField(
            *this, *m_ui->lineEdit_tcpPort,
            QStringLiteral("You must specify a TCP port from 1 to %1.").arg(kMaxTcpPort));
        return false;
    }
    port = static_cast<uint16_t>(typed);
    return true;
}
