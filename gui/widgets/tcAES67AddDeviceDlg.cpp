/*
 * Collects a name, an address and a host, and keeps them in members for the caller to read after
 * acceptance. OK checks the three in that order and stops at the first failure with a box; the
 * members are set only when all have passed. The device passed in is only read, to fill the form,
 * so an edit reaches the caller's record through the getters alone. When editing, the host is
 * locked while name and address stay open.
 */
#include "gui/widgets/tcAES67AddDeviceDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/TextHelpers.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/widgets/DeviceDialogFields.h"
#include "gui/widgets/tcPageContext.h"

#include "ui_tcAES67AddDeviceDlg.h"

#include <QApplication>

namespace {

// Here -1 means adding, unlike the 0 of tc3rdPartyDevDlg; 0 together with a device would count as
// an edit.
constexpr int kAddMode = -1;

bool CanHostAes67Devices(const tcTrellInfo& info)
{
    return info.IsSwAtLeast_3_3();
}

} // namespace

// The device pointer is used during construction and not kept, so the device need not outlive the
// dialog. A null device turns m_editing off, which keeps the code below from dereferencing it.
tcAES67AddDeviceDlg::tcAES67AddDeviceDlg(const tcPageContext& context, int hostTrellId,
                                         const tcIddK7Gui::tcAES67Info* device, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcAES67AddDeviceDlgClass>()),
      m_units(context.units), m_editing(hostTrellId != kAddMode && device != nullptr)
{
    m_ui->setupUi(this);
    FitDeviceAddressField(*m_ui->lineEdit_ipAddr);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    FillDeviceHosts(*m_ui->comboBox_trell, m_units, &CanHostAes67Devices);
    if (m_editing) {
        setWindowTitle(QStringLiteral("Edit AES67 Device"));
        m_ui->lineEdit_ipAddr->setText(
            QString::fromStdString(DottedIpv4ForMask(Ipv4ToStr(device->ipAddress))));
        m_ui->lineEdit_name->setText(QString::fromStdString(device->name));
        SelectDeviceHost(*m_ui->comboBox_trell, hostTrellId);
        m_ui->comboBox_trell->setEnabled(false);
    }
    connect(m_ui->pushButton_ok, &QPushButton::clicked, this,
            &tcAES67AddDeviceDlg::slot_pushButton_okay);
    connect(m_ui->pushButton_cancel, &QPushButton::clicked, this,
            &tcAES67AddDeviceDlg::slot_pushButton_cancel);
}

// The Ui class is only declared in the header, so the destructor that deletes it has to be here.
tcAES67AddDeviceDlg::~tcAES67AddDeviceDlg() = default;

bool tcAES67AddDeviceDlg::NoHostTrells() const
{
    return m_ui->comboBox_trell->count() == 0;
}

void tcAES67AddDeviceDlg::slot_pushButton_okay()
{
    const QString name = m_ui->lineEdit_name->text();
    if (name.isEmpty()) {
        RefuseDeviceField(*this, *m_ui->lineEdit_name,
                          QStringLiteral("You must specify a device name."));
        return;
    }
    uint32_t address = 0;
    if (!ReadDeviceAddress(*m_ui->lineEdit_ipAddr, address)) {
        RefuseDeviceField(*this, *m_ui->lineEdit_ipAddr,
                          QStringLiteral("You must specify an IP address."));
        return;
    }
    // Read once, so the id that CheckHost passes is the id that is stored.
    const int hostTrellId = CurrentDeviceHostId(*m_ui->comboBox_trell);
    if (!CheckHost(hostTrellId))
        return;
    // Stored before accept(), whose signals may already lead a listener to the getters.
    m_name = name;
    m_ipAddress = address;
    m_hostTrellId = hostTrellId;
    accept();
}

void tcAES67AddDeviceDlg::slot_pushButton_cancel()
{
    reject();
}

// Runs last in the OK slot, so the operator is told about the name and the address before the
// host.
bool tcAES67AddDeviceDlg::CheckHost(int hostTrellId)
{
    // A host whose proxy went while the dialog was open is as good as none.
    const tcSquare* host = m_units.GetSquare(hostTrellId);
    if (host == nullptr) {
        RefuseDeviceField(*this, *m_ui->comboBox_trell,
                          QStringLiteral("You must specify a host trell."));
        return false;
    }
    // An edited device is one of those already counted.
    if (!m_editing && host->State().aes67Devices.size() >= kMaxDevices) {
        // The sixteenth device still fits: a host with 15 passes, one with 16 is refused.
        RefuseDeviceField(
            *this, *m_ui->comboBox_trell,
            QStringLiteral(
                "The maximum number of %1 AES67 devices for this trell has been reached.")
                .arg(kMaxDevices));
        return false;
    }
    return true;
}
