// The property editors of the one selected device and the commands for all selected ones.
#include "gui/discovery/widgets/tcLocatorWidgetBase.h"

#include "gui/discovery/widgets/LocatorCopy.h"
#include "gui/discovery/widgets/LocatorEdits.h"
#include "gui/discovery/widgets/tcLocatorSortFilterProxyModel.h"
#include "gui/discovery/widgets/tcModelLocator.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/LocatorCommands.h"
#include "gui/widgets/tcAsker.h"

#include <QComboBox>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <memory>
#include <utility>

using IddTlnxLocator::tcDevInfo;

namespace {

// Has tests for any common bit, not for all of them, so a widget that offers only LocDetails still
// passes Has(kEditorFeatures).
constexpr uint32_t kEditorFeatures = LocAddress | LocHostData | LocNameLocation | LocDetails;
// The features that give the Set All group something to act on. The group follows the selection
// only in a widget that has LocSetAll and at least one of these.
constexpr uint32_t kSetAllFeatures = LocHostData | LocNameLocation | LocReboot;

// Column positions in the details table. FillDetailsTable writes all four and
// slot_pushButton_apply reads key and value back through the same numbers. No column count is set
// here, so the table must already have these four columns when it is bound.
enum teDetailColumn : int {
    kDetailIndex = 0,
    kDetailKey,
    kDetailValue,
    kDetailWritable
};

// Each title heads its message boxes and is also the text handed to SendLocatorCommand, so a new
// wording changes both.
const char* const kRebootOneTitle = "Reboot Device";
const char* const kRebootSelectedTitle = "Reboot Selected Devices";

// The null test lets callers pass any bound pointer without asking first whether the concrete
// widget has the control.
void EnableControl(QWidget* widget, bool enabled)
{
    if (widget != nullptr)
        widget->setEnabled(enabled);
}

void ClearEditor(QLineEdit* editor)
{
    if (editor != nullptr)
        editor->clear();
}

// Shows a record text from its start, editable only where the device allows it.
void ShowRecordText(QLineEdit* editor, const QString& text, bool writable)
{
    if (editor == nullptr)
        return;
    editor->setText(text);
    // setText leaves the cursor at the end, which would scroll a long text so that only its tail
    // shows.
    editor->setCursorPosition(0);
    editor->setEnabled(writable);
}

// A control the widget lacks gives a default tcLocatorEditor. For one that exists, the text is
// paired with the editor's own length limit, so BuildLocatorChange gets both and needs no widget.
tcLocatorEditor EditorOf(const QLineEdit* editor)
{
    if (editor == nullptr)
        return {};
    return {true, editor->text(), editor->maxLength()};
}

tcLocatorEditor EditorOf(const QComboBox* editor)
{
    if (editor == nullptr)
        return {};
    // Only an editable combo box has a line edit to ask for a limit; otherwise the default of
    // tcLocatorEditor stands in.
    return {true, editor->currentText(),
            editor->lineEdit() != nullptr ? editor->lineEdit()->maxLength()
                                          : tcLocatorEditor().maxLength};
}

// Items of the details table show outside text as it stands and are edited only where allowed.
QTableWidgetItem* DetailItem(const QString& text, bool editable)
{
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = item->flags();
    // A new table item is editable by default, so the flag has to be cleared explicitly for
    // read-only cells.
    flags.setFlag(Qt::ItemIsEditable, editable);
    item->setFlags(flags);
    return item;
}

// Only the reboot field is set; everything else stays as tcDevInfo constructs it. The one record
// can therefore serve for any number of devices.
tcDevInfo RebootChange()
{
    tcDevInfo change;
    change.SetReboot(1);
    return change;
}

} // namespace

// The two arguments tell only what was added and removed, not how many rows are selected now, so
// the whole selection is read again.
void tcLocatorWidgetBase::slot_selectionChanged(const QItemSelection& /*selected*/,
                                                const QItemSelection& /*deselected*/)
{
    UpdatePropertyEditors();
}

// Cancel refills from the model and not from m_shownRecord, so a record replaced since the last
// fill appears with its new values.
void tcLocatorWidgetBase::slot_pushButton_cancel()
{
    UpdatePropertyEditors();
}

// Any signal counts as an edit. Typing the old text back leaves Apply enabled, as no comparison is
// made at this point.
void tcLocatorWidgetBase::slot_prop_item_changed(const QString& /*text*/)
{
    EnableControl(m_buttonApply, true);
    EnableControl(m_buttonCancel, true);
}

void tcLocatorWidgetBase::slot_prop_item_changed(int /*index*/)
{
    EnableControl(m_buttonApply, true);
    EnableControl(m_buttonCancel, true);
}

// A double click on a value opens its editor; only a value that may be written counts as a change.
void tcLocatorWidgetBase::slot_detail_item_changed(QTableWidgetItem* item)
{
    if (item == nullptr || !item->flags().testFlag(Qt::ItemIsEditable))
        return;
    // Without this flag Apply does not read the details table at all.
    m_detailsChanged = true;
    EnableControl(m_buttonApply, true);
    EnableControl(m_buttonCancel, true);
}

// Collects the editors into a change under the lock, then either shows why it was refused or sends
// it. The block ends before the message box, since the box runs its own event loop and must not
// hold m_lock meanwhile.
void tcLocatorWidgetBase::slot_pushButton_apply()
{
    tcModelLocator::tcEntry entry;
    tcDevInfo change;
    QString refused;
    {
        QMutexLocker locker(&m_lock);
        const int row = CurrentSourceRow();
        if (row < 0)
            return;
        // The entry is copied so that it can still be used after the lock is released, even if the
        // row has moved or gone by then.
        entry = m_model->GetEntry(row);
        tcLocatorEdits edits;
        edits.ips[IddTlnxLocator::kIpAddr] = EditorOf(m_editIp);
        edits.ips[IddTlnxLocator::kIpNetmask] = EditorOf(m_editNetmask);
        edits.ips[IddTlnxLocator::kIpGateway] = EditorOf(m_editGateway);
        edits.strings[IddTlnxLocator::kStrHostData] = EditorOf(m_comboHostData);
        edits.strings[IddTlnxLocator::kStrName] = EditorOf(m_editName);
        edits.strings[IddTlnxLocator::kStrLocation] = EditorOf(m_editLocation);
        if (m_details != nullptr && m_detailsChanged) {
            // The operator may have sorted the table, so a row number no longer tells which detail
            // it holds. Each value therefore travels with its key text.
            for (int i = 0; i < m_details->rowCount(); ++i) {
                const QTableWidgetItem* key = m_details->item(i, kDetailKey);
                const QTableWidgetItem* value = m_details->item(i, kDetailValue);
                if (key != nullptr && value != nullptr)
                    edits.details.append({key->text(), value->text()});
            }
        }
        // Takes both the record the editors were filled from and the one now in the model. A
        // non-empty result is the text shown to the operator, and nothing is sent in that case.
        refused = BuildLocatorChange(m_shownRecord, entry.record, edits, change);
    }
    if (!refused.isEmpty()) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, this,
                                      QStringLiteral("Set Selected Device Properties"), refused));
        return;
    }
    static_cast<void>(SendLocatorCommand(m_context, QStringLiteral("Set Device Properties"),
                                         entry.serverIp, entry.record, change));
}

// Takes a copy of the entry, asks, and then looks the record up again by server address and CRC. A
// record replaced under a new CRC while the question was open therefore ends the command too.
void tcLocatorWidgetBase::slot_reboot_one()
{
    tcModelLocator::tcEntry entry;
    {
        QMutexLocker locker(&m_lock);
        const int row = CurrentSourceRow();
        if (row < 0)
            return;
        entry = m_model->GetEntry(row);
    }
    if (entry.record.GetReboot() == 0)
        return;
    const QString text = QStringLiteral("Reboot the following device:\n\n%1\n\nAre you sure?")
                             .arg(LocatorIdentityLines(entry.record));
    // No is the default button, so pressing Enter by reflex does not reboot the device.
    if (Asker().Box(tcAsker::teBox::Question, this, QLatin1String(kRebootOneTitle), text,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The record may have gone while the question was open; its CRC would then name nothing.
    if (m_model->FindRow(entry.serverIp, entry.record.GetCrc()) < 0)
        return;
    static_cast<void>(SendLocatorCommand(m_context, QLatin1String(kRebootOneTitle), entry.serverIp,
                                         entry.record, RebootChange()));
}

void tcLocatorWidgetBase::slot_button_setAll_host_data()
{
    if (m_comboHostDataAll == nullptr)
        return;
    tcDevInfo change;
    change.SetHostData(m_comboHostDataAll->currentText());
    // The row numbers are fetched once, so the loop relies on the model keeping its rows until it
    // ends. Sending does not alter the model here; the devices' new records arrive later as
    // replacements.
    for (const int row : GetSelectedSourceRows()) {
        const tcModelLocator::tcEntry entry = m_model->GetEntry(row);
        // Devices that do not allow the write are passed over without a message.
        if (entry.record.IsStringWritable(IddTlnxLocator::kStrHostData))
            static_cast<void>(SendLocatorCommand(m_context, QStringLiteral("Set Host Data"),
                                                 entry.serverIp, entry.record, change));
    }
}

void tcLocatorWidgetBase::slot_button_setAll_location()
{
    if (m_editLocationAll == nullptr)
        return;
    tcDevInfo change;
    change.SetLocation(m_editLocationAll->text());
    // Works like the host data command: with three rows selected, one of them with a read-only
    // location, two commands go out.
    for (const int row : GetSelectedSourceRows()) {
        const tcModelLocator::tcEntry entry = m_model->GetEntry(row);
        if (entry.record.IsStringWritable(IddTlnxLocator::kStrLocation))
            static_cast<void>(SendLocatorCommand(m_context, QStringLiteral("Set Location"),
                                                 entry.serverIp, entry.record, change));
    }
}

// Works in three steps: collect the selected devices that can reboot, ask once for all of them,
// then find each one again and send. Nothing is sent before the answer is Yes.
void tcLocatorWidgetBase::slot_reboot_selected()
{
    // Rows are named by (server address, CRC): row numbers move while the question is open.
    QList<std::pair<uint32_t, uint32_t>> chosen;
    QStringList identities;
    for (const int row : GetSelectedSourceRows()) {
        const tcModelLocator::tcEntry entry = m_model->GetEntry(row);
        if (entry.record.GetReboot() == 0)
            continue;
        chosen.append({entry.serverIp, entry.record.GetCrc()});
        identities << LocatorIdentityLines(entry.record);
    }
    // An empty selection and a selection without any device that can reboot both end here with the
    // same message.
    if (chosen.isEmpty()) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, this,
                                      QLatin1String(kRebootSelectedTitle),
                                      QStringLiteral("There are no bootable devices selected to "
                                                     "reboot.")));
        return;
    }
    if (Asker().Box(tcAsker::teBox::Question, this, QLatin1String(kRebootSelectedTitle),
                    LocatorRebootSelectedText(identities), QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) != QMessageBox::Yes)
        return;
    const tcDevInfo change = RebootChange();
    // A device that has gone or changed its CRC is skipped and the others still get their command.
    // With three chosen and one gone, two are rebooted.
    for (const auto& [serverIp, crc] : chosen) {
        const int row = m_model->FindRow(serverIp, crc);
        if (row < 0)
            continue;
        const tcModelLocator::tcEntry entry = m_model->GetEntry(row);
        if (entry.record.GetReboot() != 0)
            static_cast<void>(SendLocatorCommand(m_context, QLatin1String(kRebootSelectedTitle),
                                                 entry.serverIp, entry.record, change));
    }
}

void tcLocatorWidgetBase::slot_PingContextMenu(const QPoint& position)
{
    if (m_table == nullptr)
        return;
    const QList<int> rows = GetSelectedSourceRows();
    // The menu copies from a single record, so with none or several rows selected it does not
    // open.
    if (rows.size() != 1)
        return;
    // The menu is a child of this widget, but the unique_ptr deletes it on return; otherwise one
    // menu per click would stay until the widget is destroyed. Deleting a child first is allowed,
    // as Qt then takes it off its parent's list.
    const std::unique_ptr<QMenu> menu(
        MakeLocatorCopyMenu(m_model->GetEntry(rows.first()).record, this));
    // The position is taken as relative to the table's viewport, not to this widget. exec returns
    // only when the menu has closed, so the menu outlives its use.
    if (menu)
        menu->exec(m_table->viewport()->mapToGlobal(position));
}

// Empties every editor first and then fills them if exactly one row is selected, so values of the
// former device never remain when none or several are selected. Selection changes and Cancel both
// come through here.
void tcLocatorWidgetBase::UpdatePropertyEditors()
{
    if (!Has(kEditorFeatures | LocReboot))
        return;
    QMutexLocker locker(&m_lock);
    // The count decides which groups are usable: no row disables both, one row enables both, and
    // three rows enable only Set All.
    const QList<int> rows = GetSelectedSourceRows();
    if (Has(kEditorFeatures))
        EnableControl(m_groupProperties, rows.size() == 1);
    if (Has(LocSetAll) && Has(kSetAllFeatures))
        EnableControl(m_groupSetAll, !rows.isEmpty());

    if (Has(LocAddress)) {
        ClearEditor(m_editIp);
        ClearEditor(m_editNetmask);
        ClearEditor(m_editGateway);
    }
    // Must run before the combo boxes are blanked and filled below. Adding items to an empty combo
    // box makes the first one current, which would otherwise show as if it were the device's host
    // data.
    FillHostDataChoices();
    if (Has(LocHostData)) {
        if (m_comboHostData != nullptr)
            m_comboHostData->setCurrentIndex(-1);
        if (Has(LocSetAll) && m_comboHostDataAll != nullptr)
            m_comboHostDataAll->setCurrentIndex(-1);
    }
    if (Has(LocNameLocation)) {
        ClearEditor(m_editName);
        ClearEditor(m_editLocation);
    }
    if (Has(LocDetails) && m_details != nullptr) {
        m_details->clearContents();
        m_details->setRowCount(0);
    }

    const int row = CurrentSourceRow();
    // This becomes the baseline for the next Apply. Without a single selected row it is reset to
    // an empty record, so no former device's values stay behind as the baseline.
    m_shownRecord = row >= 0 ? m_model->GetEntry(row).record : tcDevInfo();
    FillDetailsTable(row);
    if (row >= 0) {
        const tcDevInfo& record = m_shownRecord;
        if (Has(LocAddress)) {
            QLineEdit* const editors[IddTlnxLocator::kIpCount] = {m_editIp, m_editNetmask,
                                                                  m_editGateway};
            // The position in the array is also the index given to GetIp and IsIpWritable, so the
            // editors must stay in the order of the IddTlnxLocator address indexes.
            for (int i = 0; i < IddTlnxLocator::kIpCount; ++i)
                ShowRecordText(editors[i], MaskedLocatorAddressText(record.GetIp(i)),
                               record.IsIpWritable(i));
        }
        if (Has(LocHostData) && m_comboHostData != nullptr) {
            // Sets the text and not an index, because the device's host data need not be among the
            // choices.
            m_comboHostData->setEditText(record.GetHostData().toQString());
            m_comboHostData->setEnabled(record.IsStringWritable(IddTlnxLocator::kStrHostData));
        }
        if (Has(LocNameLocation)) {
            ShowRecordText(m_editName, record.GetName().toQString(),
                           record.IsStringWritable(IddTlnxLocator::kStrName));
            ShowRecordText(m_editLocation, record.GetLocation().toQString(),
                           record.IsStringWritable(IddTlnxLocator::kStrLocation));
        }
        if (Has(LocReboot))
            EnableControl(m_buttonRebootOne, record.GetReboot() != 0);
    }
    // Filling the editors announces edits of its own; nothing is changed yet.
    EnableControl(m_buttonApply, false);
    EnableControl(m_buttonCancel, false);
}

void tcLocatorWidgetBase::FillHostDataChoices()
{
    if (!Has(LocHostData))
        return;
    QStringList choices;
    // as_const keeps the loop from detaching the implicitly shared list, which would copy it for
    // nothing.
    for (const uint32_t address : std::as_const(m_addressChoices))
        choices << LocatorAddressText(address);
    choices << m_macChoices;
    // Both boxes offer the same list, addresses first and then m_macChoices. The Set All box takes
    // part only when the widget has that feature.
    QComboBox* const combos[] = {m_comboHostData, Has(LocSetAll) ? m_comboHostDataAll : nullptr};
    for (QComboBox* combo : combos) {
        if (combo == nullptr)
            continue;
        combo->clear();
        combo->addItems(choices);
    }
}

void tcLocatorWidgetBase::FillDetailsTable(int modelRow)
{
    // Done before the early return, so edits made for the former device are forgotten even when no
    // row is shown now.
    m_detailsChanged = false;
    if (modelRow < 0 || !Has(LocDetails) || m_details == nullptr)
        return;
    // The details are used by reference below, so the record is held in a local for the whole
    // fill.
    const tcDevInfo record = m_model->GetEntry(modelRow).record;
    const tcDynArray<IddTlnxLocator::tcDetail>& details = record.GetDetails();
    // With sorting on, setting an item in the sorted column could move the row at once, and the
    // remaining cells of detail i would land in another detail's row.
    m_details->setSortingEnabled(false);
    m_details->clearContents();
    m_details->setRowCount(details.count);
    for (int32_t i = 0; i < details.count; ++i) {
        const IddTlnxLocator::tcDetail& detail = details.data[i];
        const bool writable = detail.writable != 0;
        const QString value = detail.value.toQString();
        // The number as a number, so the column sorts 2 before 10.
        auto* index = DetailItem(QString(), false);
        // The number is the detail's position in the record, counted from 0, so sorting by this
        // column brings back the device's own order.
        index->setData(Qt::DisplayRole, int(i));
        m_details->setItem(i, kDetailIndex, index);
        m_details->setItem(i, kDetailKey, DetailItem(detail.key.toQString(), false));
        QTableWidgetItem* valueItem = DetailItem(value, writable);
        valueItem->setToolTip(plain_tool_tip(value));
        m_details->setItem(i, kDetailValue, valueItem);
        m_details->setItem(
            i, kDetailWritable,
            DetailItem(writable ? QStringLiteral("Yes") : QStringLiteral("No"), false));
    }
    // Turning sorting on sorts the table right away by the header's current column. From here on,
    // table row i need not be detail i.
    m_details->setSortingEnabled(true);
    m_details->resizeColumnsToContents();
}

// Table rows are positions in the sorted and filtered proxy, while GetEntry wants model rows. The
// first visible row may, for example, be model row 7. Without a table or a selection model the
// list is empty.
QList<int> tcLocatorWidgetBase::GetSelectedSourceRows() const
{
    QList<int> rows;
    if (m_table == nullptr || m_table->selectionModel() == nullptr)
        return rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        const QModelIndex source = m_proxy->mapToSource(index);
        if (source.isValid())
            rows << source.row();
    }
    return rows;
}

// Selected model rows {4} give 4, while {4, 9} and an empty selection give -1. Callers must test
// for a negative result before they use it as a row.
int tcLocatorWidgetBase::CurrentSourceRow() const
{
    const QList<int> rows = GetSelectedSourceRows();
    return rows.size() == 1 ? rows.first() : -1;
}
