/*
 * Turns unit reports into table rows, and the user's choices into send signals. m_model holds the
 * rows and m_proxy stands between it and the view, so a row number from the view goes through
 * CurrentModelRow or ModelRowOf before it indexes the model. The button slots leave the model
 * alone: they ask, check that a host is available and emit. Reports can arrive while a dialog or
 * question is open, so edit and remove work on a copy of the row taken beforehand.
 */
#include "gui/monitoring/tcSysTab3rdPartyDev.h"

#include "ui_tcSysTab3rdPartyDev.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/monitoring/DeviceTableView.h"
#include "gui/monitoring/tc3rdPartyModel.h"
#include "gui/widgets/tc3rdPartyDevDlg.h"
#include "gui/widgets/tcAsker.h"

namespace {

const QString kPeripheralAddTitle = QStringLiteral("Add Peripheral Device");
const QString kPeripheralEditTitle = QStringLiteral("Edit Peripheral Device");
const QString kPeripheralRemoveTitle = QStringLiteral("Remove Peripheral Device");

// For messages with nothing to decide; the answer of the box is dropped.
void Tell(QWidget* parent, const QString& title, const QString& text)
{
    static_cast<void>(Asker().Box(tcAsker::teBox::Information, parent, title, text));
}

} // namespace

tcSysTab3rdPartyDev::tcSysTab3rdPartyDev(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysTab3rdPartyDevClass>()),
      m_context(context), m_launcher(context)
{
    m_ui->setupUi(this);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    m_ui->gridLayout->setContentsMargins(0, 0, 0, 0);

    m_model = new tc3rdPartyModel(m_context, this);
    m_proxy = new tc3rdPartySortFilterProxyModel(this);
    QTableView& table = *m_ui->tableView;
    SetupDeviceTable(table, *m_proxy, *m_model);
    // A view does not take ownership of its delegates; the parent given here and below is what
    // deletes them.
    table.setItemDelegateForColumn(tc3rdPartyModel::kStatus,
                                   new tc3rdPartyStatusViewDelegate(this));
    // Room for any address and a name of common length without eliding them.
    const QFontMetrics metrics(table.font());
    // Widths act only on columns the view already has, so they are set after SetupDeviceTable.
    table.setColumnWidth(tc3rdPartyModel::kDevice,
                         metrics.horizontalAdvance(QStringLiteral("Peripheral Device 00")));
    // The widest dotted address in the table's font, plus 16 pixels.
    table.setColumnWidth(tc3rdPartyModel::kAddress,
                         metrics.horizontalAdvance(QStringLiteral("255.255.255.255")) + 16);
    auto* launch = new tc3rdPartyLaunchViewDelegate(m_launcher, this);
    table.setItemDelegateForColumn(tc3rdPartyModel::kLaunch, launch);

    connect(launch, &tcLaunchCellDelegate::sig_launch_btn, this,
            &tcSysTab3rdPartyDev::slot_launch_gui);
    connect(m_ui->pushButton_add, &QPushButton::clicked, this, &tcSysTab3rdPartyDev::slot_btn_add);
    connect(m_ui->pushButton_edit, &QPushButton::clicked, this,
            &tcSysTab3rdPartyDev::slot_btn_edit);
    connect(m_ui->pushButton_remove, &QPushButton::clicked, this,
            &tcSysTab3rdPartyDev::slot_btn_remove);
}

tcSysTab3rdPartyDev::~tcSysTab3rdPartyDev() = default;

QTableView& tcSysTab3rdPartyDev::Table() const
{
    return *m_ui->tableView;
}

void tcSysTab3rdPartyDev::UpdateTrellDevices(int trellId)
{
    const tcSquare* square = m_context.units.GetSquare(trellId);
    if (square == nullptr)
        return;
    // Only adds or overwrites: a row whose device is no longer in the list is left as it is.
    for (const tcPeripheralInfo& device : square->State().peripherals)
        UpdateDevice(trellId, device);
}

void tcSysTab3rdPartyDev::UpdateDevice(int trellId, const tcPeripheralInfo& device)
{
    m_model->Update({trellId, device});
}

void tcSysTab3rdPartyDev::RemoveDevice(int trellId, int deviceId)
{
    // Checked before the cast, which would wrap: 256 would become 0 and remove device 0 of that
    // unit.
    if (deviceId >= 0 && deviceId <= UINT8_MAX)
        m_model->Remove(trellId, uint8_t(deviceId));
}

void tcSysTab3rdPartyDev::SelectDevice(int trellId, int deviceId)
{
    const bool inRange = deviceId >= 0 && deviceId <= UINT8_MAX;
    // An id outside 0 to 255 is treated like a device that is not listed, with -1 as the row.
    SelectModelRow(Table(), inRange ? m_model->Find(trellId, uint8_t(deviceId)) : -1);
}

void tcSysTab3rdPartyDev::Reload()
{
    for (const int trellId : m_context.units.SquareIds())
        UpdateTrellDevices(trellId);
}

void tcSysTab3rdPartyDev::slot_btn_add()
{
    // The dialog works on this record: after acceptance the address and port are read from it, and
    // only the host is asked of the dialog.
    tcPeripheralInfo device;
    tc3rdPartyDevDlg dialog(m_context, 0, device, this);
    // Asked before the dialog is shown, so the user does not fill in a form that no unit could
    // take.
    if (dialog.NoHostTrells()) {
        Tell(this, kPeripheralAddTitle,
             QStringLiteral(
                 "There are no trells in the system which will accept peripheral devices."));
        return;
    }
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return;
    // Compared with the rows of the table, so the check covers what the units have reported so
    // far. A match ends the add without reopening the dialog.
    if (m_model->HasAddressAndPort(device.ipAddress, device.port)) {
        Tell(this, kPeripheralAddTitle,
             QStringLiteral("An entry already exists for that IP address and port."));
        return;
    }
    emit sig_send_3rdPartyAdd(dialog.GetHostTrellId(), &device);
}

void tcSysTab3rdPartyDev::slot_btn_edit()
{
    const int row = CurrentModelRow(Table());
    if (row < 0)
        return;
    const int host = m_model->At(row).trellId;
    // Checked before the dialog opens, so nobody edits a device whose host cannot be reached.
    if (!m_context.units.IsSquareConnected(host)) {
        Tell(this, kPeripheralEditTitle,
             QStringLiteral(
                 "This device cannot be modified because the host trell is not connected."));
        return;
    }
    // The dialog edits this copy. The table keeps the old values until the host reports the
    // change, and a cancelled dialog leaves no trace.
    tcPeripheralInfo device = m_model->At(row).device;
    tc3rdPartyDevDlg dialog(m_context, host, device, this);
    if (Asker().Exec(dialog) == QDialog::Accepted)
        emit sig_send_3rdPartyInfo(host, &device);
}

void tcSysTab3rdPartyDev::slot_btn_remove()
{
    const int row = CurrentModelRow(Table());
    if (row < 0)
        return;
    // A copy: while the question is open the host's reports go on changing the rows.
    const tc3rdPartyRow entry = m_model->At(row);
    if (Asker().Box(tcAsker::teBox::Question, this, kPeripheralRemoveTitle,
                    QStringLiteral("Are you sure?"),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Checked after the answer, because the host may have disconnected while the question was
    // open.
    if (!m_context.units.IsSquareConnected(entry.trellId)) {
        Tell(this, kPeripheralRemoveTitle,
             QStringLiteral(
                 "This device cannot be removed because the host trell is not connected."));
        return;
    }
    emit sig_send_3rdPartyDel(entry.trellId, entry.device.deviceNumber);
}

void tcSysTab3rdPartyDev::slot_launch_gui(int row, QPoint pos)
{
    // The view's row follows its sorting and filtering; the model's row does not. A click that
    // maps to no model row is ignored.
    const int modelRow = ModelRowOf(Table(), row);
    if (modelRow < 0)
        return;
    // Copied, so the launch does not depend on the row staying in place.
    const tcPeripheralInfo device = m_model->At(modelRow).device;
    tcProductLaunchInfo info;
    info.address = tc3rdPartyModel::DottedText(device.ipAddress);
    info.port = QString::number(device.port);
    info.deviceId = QString::number(device.deviceNumber);
    info.name = QString::fromStdString(device.name);
    info.vendor = QString::fromStdString(device.vendor);
    info.product = QString::fromStdString(device.product);
    // The click position is relative to the viewport and is converted to this tab's coordinates,
    // matching the parent passed with it.
    m_launcher.Launch(info, this, Table().viewport()->mapTo(this, pos));
}
