/*
 * Shows the AES67 devices the units report and sends requests to add, edit or remove them. Rows
 * enter the model through UpdateTrellDevices, alone or for all units through Reload, and leave it
 * by device or by unit. The button slots change no row themselves: they only emit, with the host's
 * id and either a record or a device number. The add and edit records are locals of the slot, so a
 * receiver must use or copy them during the emit.
 */
#include "gui/monitoring/tcSysTabAES67Dev.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/monitoring/DeviceTableView.h"
#include "gui/monitoring/tcModelAES67Dev.h"
#include "gui/widgets/tcAES67AddDeviceDlg.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcSysTabAES67Dev.h"

namespace {

const QString kAes67AddTitle = QStringLiteral("Add AES67 Device");
const QString kAes67EditTitle = QStringLiteral("Edit AES67 Device");
const QString kAes67RemoveTitle = QStringLiteral("Remove AES67 Device");

} // namespace

tcSysTabAES67Dev::tcSysTabAES67Dev(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysTabAES67DevClass>()),
      m_context(context), m_model(new tcModelAES67Dev(context.units, context.prefs, this)),
      m_proxy(new tcAES67SortFilterProxyModel(this))
{
    m_ui->setupUi(this);
    m_ui->gridLayout->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    SetupDeviceTable(*m_ui->tableView, *m_proxy, *m_model);
    connect(m_ui->pushButton_add, &QPushButton::clicked, this, &tcSysTabAES67Dev::slot_btn_add);
    connect(m_ui->pushButton_edit, &QPushButton::clicked, this, &tcSysTabAES67Dev::slot_btn_edit);
    connect(m_ui->pushButton_remove, &QPushButton::clicked, this,
            &tcSysTabAES67Dev::slot_btn_remove);
}

tcSysTabAES67Dev::~tcSysTabAES67Dev() = default;

void tcSysTabAES67Dev::UpdateTrellDevices(int trellId)
{
    // An id without a known unit changes nothing; rows it already has stay.
    const tcSquare* square = m_context.units.GetSquare(trellId);
    if (square == nullptr)
        return;
    // The container pairs a key with each record; only the record goes into the row. Devices gone
    // from the list keep their rows until one of the remove methods is called.
    for (const auto& device : square->State().aes67Devices)
        m_model->Update({trellId, device.second});
    // Names and addresses are cut in the default widths.
    m_ui->tableView->resizeColumnsToContents();
}

void tcSysTabAES67Dev::RemoveDevice(int trellId, int deviceId)
{
    // The range test comes before the narrowing cast: 257 would otherwise become 1 and remove
    // another device.
    if (deviceId >= 0 && deviceId <= UINT8_MAX)
        m_model->Remove(trellId, uint8_t(deviceId));
}

void tcSysTabAES67Dev::RemoveTrellDevices(int trellId)
{
    // Matches on the unit alone, so all its devices go in one call and the rows of other units
    // stay.
    m_model->RemoveIf([trellId](const tcAES67DevRow& row) { return row.trellId == trellId; });
}

void tcSysTabAES67Dev::SelectDevice(int trellId, int deviceId)
{
    // Both an id outside 0 to 255 and -1 from a failed search reach SelectModelRow as "no row".
    const int row =
        deviceId >= 0 && deviceId <= UINT8_MAX ? m_model->Find(trellId, uint8_t(deviceId)) : -1;
    SelectModelRow(*m_ui->tableView, row);
}

// Leaves `out` untouched when the id is out of range or the device has no row, so the caller has
// to fill it with a recognisable value first to tell the cases apart.
void tcSysTabAES67Dev::GetDevice(int trellId, int deviceId, tcIddK7Gui::tcAES67Info& out) const
{
    if (deviceId < 0 || deviceId > UINT8_MAX)
        return;
    const int row = m_model->Find(trellId, uint8_t(deviceId));
    if (row >= 0)
        out = m_model->At(row).device;
}

void tcSysTabAES67Dev::Reload()
{
    // Rows are updated on top of the present ones; the table is not emptied first.
    for (const int trellId : m_context.units.SquareIds())
        UpdateTrellDevices(trellId);
}

int tcSysTabAES67Dev::CurrentRow() const
{
    // A row of the model, not of the sorted view, and negative when there is none; the callers
    // test for that before they use At.
    return CurrentModelRow(*m_ui->tableView);
}

void tcSysTabAES67Dev::slot_btn_add()
{
    // With no host and no device yet, -1 and a null record stand in their place; the edit slot
    // passes both.
    tcAES67AddDeviceDlg dialog(m_context, -1, nullptr, this);
    if (dialog.NoHostTrells()) {
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Information, this, kAes67AddTitle,
                        QStringLiteral("There are no trells in the system which will accept AES67 "
                                       "devices.")));
        return;
    }
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return;
    // Only the name and address come from the dialog; the other members, if any, keep their
    // initial values. The host travels separately as the signal's first argument.
    tcIddK7Gui::tcAES67DevAdd device;
    device.name = dialog.GetName().toStdString();
    device.ipAddress = dialog.GetIpAddress();
    emit sig_send_AES67device_add(dialog.GetHostTrellId(), &device);
}

void tcSysTabAES67Dev::slot_btn_edit()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const int host = m_model->At(row).trellId;
    // Tested before the dialog opens, so no input is lost to a host that cannot receive it.
    if (!m_context.units.IsSquareConnected(host)) {
        static_cast<void>(Asker().Box(
            tcAsker::teBox::Information, this, kAes67EditTitle,
            QStringLiteral("This device cannot be modified because the host trell is not "
                           "connected.")));
        return;
    }
    // A full copy of the row's record: the dialog's name and address replace two members and the
    // rest, such as the device number, goes back to the host unchanged.
    tcIddK7Gui::tcAES67Info device = m_model->At(row).device;
    tcAES67AddDeviceDlg dialog(m_context, host, &device, this);
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return;
    device.name = dialog.GetName().toStdString();
    device.ipAddress = dialog.GetIpAddress();
    emit sig_send_AES67device_info(host, &device);
}

// Asks before it looks at the selection: with no row chosen the question is still asked.
void tcSysTabAES67Dev::slot_btn_remove()
{
    if (Asker().Box(tcAsker::teBox::Question, this, kAes67RemoveTitle,
                    QStringLiteral("Are you sure?"),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Looked up after the answer, so it is the row selected at that moment, even if reports
    // changed the table while the question was open.
    const int row = CurrentRow();
    if (row < 0)
        return;
    // A reference into the model, which holds only while the rows stay put. The path that opens
    // another message box returns without using it again.
    const tcAES67DevRow& device = m_model->At(row);
    if (!m_context.units.IsSquareConnected(device.trellId)) {
        static_cast<void>(Asker().Box(
            tcAsker::teBox::Information, this, kAes67RemoveTitle,
            QStringLiteral("This device cannot be removed because the host trell is not "
                           "connected.")));
        return;
    }
    // Sent as two plain numbers, so unlike add and edit there is no record that has to outlive the
    // emit.
    emit sig_send_AES67device_del(device.trellId, device.device.deviceNumber);
}
