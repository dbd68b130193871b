/*
 * Shows the LIO entries of a signal record as table rows and lets the operator add, edit and
 * delete them. The table keeps no data of its own: the settings dialog or Delete changes the
 * record, and Refresh and UpdateButtons then derive rows and buttons from it, so both must run
 * after a change. Rows are packed while entries may have gaps, so a row number is never used as an
 * entry index; CurrentIndex reads the index stored in column 0.
 */
#include "gui/widgets/tcLioAssignTable.h"

#include "common/core/SignalId.h"
#include "common/core/tcSigCap.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcLIOSettingDlg.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Cards "0" to "D" name a peripheral device of the unit rather than a card.
constexpr uint8_t kFirstDeviceCard = '0';
// As character codes the range runs from 48 to 68, so it also takes in the characters between "9"
// and "A".
constexpr uint8_t kLastDeviceCard = 'D';

// The class is not a QObject and has no tr() of its own, so the translation context is named here.
QString Tr(const char* text)
{
    return QCoreApplication::translate("tcLioAssignTable", text);
}

} // namespace

// The own unit is derived from the record's id once, here; a later change of the id is not
// followed.
tcLioAssignTable::tcLioAssignTable(QTableWidget& table, QPushButton& add, QPushButton& edit,
                                   QPushButton& remove, tcSignal& record, bool source,
                                   const tcSigCapGui& capability, const tcLioTableOptions& options,
                                   const tcPageContext& context,
                                   std::function<QString()> signalName)
    : m_table(table), m_add(add), m_edit(edit), m_remove(remove), m_record(record),
      m_source(source), m_capability(capability), m_options(options), m_context(context),
      m_signalName(std::move(signalName)), m_ownUnit(SigIdUnit(record.id))
{
    // With sorting on, setting an item could move its row while FillRow is still filling it, and
    // the remaining columns would land in another row.
    m_table.setSortingEnabled(false);
    m_table.setColumnCount(kColumnCount);
    m_table.setRowCount(int(tcSignal::kLioCount));
    m_table.setHorizontalHeaderLabels(
        {Tr("Trell"), Tr("Wire"), Tr("Invert"), Tr("Direction"), Tr("Function"), Tr("Hint")});
    m_table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    if (m_options.columnWidth > 0) {
        for (int column = 0; column < kColumnCount; ++column)
            m_table.setColumnWidth(column, m_options.columnWidth);
        m_table.horizontalHeader()->setStretchLastSection(true);
    }
    m_table.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_table.verticalHeader()->setDefaultSectionSize(table_row_height(m_table));
    m_table.setColumnHidden(kHintColumn, !m_capability.IsDevType3());

    // UpdateButtons returns early for a signal that is not editable, so these calls are what turns
    // Add and Delete off in that case.
    const bool editable = m_capability.IsEditable();
    m_add.setEnabled(editable);
    m_remove.setEnabled(editable);
    Refresh();
    m_table.setCurrentCell(0, 0);
    UpdateButtons();
}

bool tcLioAssignTable::LioPageEnabled(const tcHubReader& units, const tcSigCapGui& capability)
{
    const tcSquare* square = units.GetSquare(int(capability.GetUnit()));
    // The null test must come before TrellInfo() is read, as the hub may not know the unit.
    if (!capability.IsEditable() || square == nullptr)
        return false;
    const tcTrellInfo& info = square->TrellInfo();
    return info.element120 != 0 || info.softLioCount != 0;
}

size_t tcLioAssignTable::InUseCount() const
{
    size_t count = 0;
    for (const tcSigLio& entry : m_record.lio) {
        if (entry.inUse == 1)
            ++count;
    }
    return count;
}

void tcLioAssignTable::Refresh()
{
    // clearContents deletes the items but keeps the row count, so rows below the last used entry
    // have no item, which CurrentIndex relies on. The current position is kept by row number, not
    // by entry: after a delete, the entry that moved up becomes current.
    const int current = m_table.currentRow();
    m_table.clearContents();
    int row = 0;
    for (size_t index = 0; index < tcSignal::kLioCount; ++index) {
        // With entries 0 and 3 in use, row 0 shows entry 0 and row 1 shows entry 3.
        if (m_record.lio[index].inUse != 0)
            FillRow(row++, m_record.lio[index], index);
    }
    m_table.setCurrentCell(current, 0);
}

QString tcLioAssignTable::UnitText(uint32_t unit, const tcSigLio& entry) const
{
    const tcHubReader& units = m_context.units;
    if (!m_options.peripheralNames)
        return units.GetSquareName(int(unit));
    const tcSquare* square = units.GetSquare(int(unit));
    // The device number is the card's distance from "0": card "A" (65) gives 65 - 48 = 17. An
    // unknown unit yields an empty record and so the text for an unknown product.
    if (entry.card >= kFirstDeviceCard && entry.card <= kLastDeviceCard) {
        const tcPeripheralInfo device =
            square != nullptr ? square->GetPeripheralDevice(entry.card - '0') : tcPeripheralInfo{};
        const QString product =
            device.product.empty() ? Tr("Unknown product") : QString::fromStdString(device.product);
        return QStringLiteral("%1: %2").arg(product, QString::fromStdString(device.name));
    }
    return square != nullptr ? QString::fromStdString(units.GetSquareNameStd(int(unit)))
                             : QString();
}

void tcLioAssignTable::FillRow(int row, const tcSigLio& entry, size_t index)
{
    // A remote unit of 0 means that the wire is on the signal's own unit.
    const uint32_t unit = entry.remoteUnit != 0 ? entry.remoteUnit : m_ownUnit;
    const tcHubReader& units = m_context.units;
    const bool known = units.GetSquare(int(unit)) != nullptr;
    const QString texts[kColumnCount] = {
        UnitText(unit, entry),
        known ? QString::fromStdString(units.GetLioName(int(unit), entry.card, entry.circuit))
              : Tr("Card: %1 Circuit: %2").arg(entry.card).arg(entry.circuit),
        entry.invert ? Tr("Yes") : Tr("No"),
        entry.input ? Tr("Input") : Tr("Output"),
        m_context.system.GetLioFunctionName(entry.function),
        QString::fromStdString(entry.GetHint())};
    for (int column = 0; column < kColumnCount; ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        item->setTextAlignment(Qt::AlignCenter);
        if (column == 0)
            item->setData(kRoleEntry, int(index));
        m_table.setItem(row, column, item);
    }
    FitColumns();
}

void tcLioAssignTable::FitColumns()
{
    m_table.resizeColumnsToContents();
    m_table.horizontalHeader()->setStretchLastSection(true);
}

void tcLioAssignTable::UpdateButtons()
{
    // Without this return, the counts below would turn the buttons on for a signal that may not be
    // edited.
    if (!m_capability.IsEditable())
        return;
    const size_t used = InUseCount();
    m_add.setEnabled(used != tcSignal::kLioCount);
    m_edit.setEnabled(used != 0);
    m_remove.setEnabled(used != 0);
}

void tcLioAssignTable::RunDialog(int index, const QString& verb)
{
    tcLIOSettingDlg dialog(&m_record, m_source, index, m_context, m_table.window());
    QString title = Tr("%1 - Assign an LIO").arg(verb);
    // The name is fetched each time a dialog opens, so the title follows a rename. Passing both
    // values in one arg() call keeps a "%1" inside the name from being replaced.
    if (m_signalName)
        title = Tr("%1 - Assign an LIO to %2").arg(verb, m_signalName());
    dialog.setWindowTitle(title);
    // The result can be dropped because accepted changes are already in the record; the callers
    // refresh however the dialog ended.
    static_cast<void>(Asker().Exec(dialog));
}

int tcLioAssignTable::CurrentIndex(const QString& title, const QString& text)
{
    const int row = m_table.currentRow();
    // A row can be current and still be empty, so the item is tested as well as the row number.
    const QTableWidgetItem* item = row < 0 ? nullptr : m_table.item(row, 0);
    if (item == nullptr) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, m_table.window(), title, text));
        return -1;
    }
    return item->data(kRoleEntry).toInt();
}

void tcLioAssignTable::Add()
{
    // The first free entry is noted before the dialog runs, because afterwards it may be in use
    // and no longer recognisable as the new one.
    int free = -1;
    for (size_t index = 0; index < tcSignal::kLioCount && free < 0; ++index) {
        if (m_record.lio[index].inUse == 0)
            free = int(index);
    }
    if (free < 0) {
        static_cast<void>(Asker().Box(
            tcAsker::teBox::Information, m_table.window(), Tr("Add LIO"),
            Tr("The maximum number of %1 LIOs has been reached.").arg(tcSignal::kLioCount)));
        return;
    }
    RunDialog(-1, Tr("Add"));
    Refresh();
    UpdateButtons();
    // Selects the row of the entry noted above. With entries 0 and 2 in use, entry 1 is filled and
    // appears in row 1, pushing entry 2 down to row 2. If nothing was added, no row matches and
    // the current row stays as Refresh left it.
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const QTableWidgetItem* item = m_table.item(row, 0);
        if (item != nullptr && item->data(kRoleEntry).toInt() == free) {
            m_table.setCurrentItem(m_table.item(row, 0));
            break;
        }
    }
    if (m_options.resizeAfterDialogs)
        FitColumns();
}

void tcLioAssignTable::Edit()
{
    const int index = CurrentIndex(Tr("Edit LIO"), Tr("You must first select an LIO to edit."));
    if (index < 0)
        return;
    RunDialog(index, Tr("Edit"));
    Refresh();
    UpdateButtons();
    if (m_options.resizeAfterDialogs)
        FitColumns();
}

void tcLioAssignTable::Delete()
{
    const int index = CurrentIndex(Tr("Delete LIO"), Tr("You must first select an LIO to delete."));
    if (index < 0)
        return;
    // No is the default button, so pressing Enter at once deletes nothing.
    if (Asker().Box(tcAsker::teBox::Question, m_table.window(), Tr("Delete LIO"),
                    Tr("Are you sure?"), QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::No) != QMessageBox::Yes)
        return;
    // The entry is reset where it stands and later entries are not shifted, so their indexes stay
    // valid; only the table rows close up.
    tcSigLio& entry = m_record.lio[size_t(index)];
    entry.inUse = 0;
    entry.remoteUnit = 0;
    entry.card = kSigNoCard;
    entry.circuit = kSigNoCircuit;
    entry.input = false;
    entry.invert = false;
    entry.function = kSigNoFunction;
    Refresh();
    UpdateButtons();
}
