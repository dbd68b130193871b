/*
 * Edits lists of connections that hang on a destination and source pair, using the two tables as
 * the working copy, with each row's ids in the user role of its cells. Refresh fills the triggers
 * from the salvo table, selecting a trigger fills the connections, and the edit slots change rows
 * and raise m_unsaved. ApplyChanges reads the rows back into one record and emits it. m_trigger
 * names the trigger whose list is shown and m_editedFrom its ids before an edit. The selection
 * handler settles unsaved changes before it loads the next list.
 */
#include "gui/crosspoint/tcSysConnectionsDlg.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSalvoTable.h"
#include "gui/comm/SystemChecks.h"
#include "gui/comm/tcSystemState.h"
#include "gui/crosspoint/tcAssocConnDlg.h"
#include "gui/db/SignalLabels.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"

#include "ui_tcSysConnectionsDlg.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace {

// The id that stands for no signal; it is also the starting value of both ids when a trigger or
// connection is added.
constexpr uint32_t kNone = 0xFFFF;
constexpr int kDstColumn = 0;
constexpr int kSrcColumn = 1;
constexpr int kThirdColumn = 2;

// The text doubles as the stored value: editing and applying compare the cell with YesNo(true), so
// a change of wording has to be made here and nowhere else.
QString YesNo(bool on)
{
    return on ? QStringLiteral("Yes") : QStringLiteral("No");
}

} // namespace

// m_salvos is a reference, so the salvo table behind the context has to outlive the page.
tcSysConnectionsDlg::tcSysConnectionsDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysConnectionsDlgClass>()),
      m_context(context), m_salvos(context.system.salvos)
{
    // Registered by name so that the record can travel as an argument of a queued signal.
    qRegisterMetaType<tcAssociatedConnections>("tcAssociatedConnections");
    m_ui->setupUi(this);
    m_ui->label_routeMasterStatus->hide();
    SetupTable(
        *m_ui->tableWidget_triggers,
        {QStringLiteral("Destination"), QStringLiteral("Source"), QStringLiteral("Crosspoints")});
    SetupTable(
        *m_ui->tableWidget_connects,
        {QStringLiteral("Destination"), QStringLiteral("Source"), QStringLiteral("Lock Override")});

    connect(m_ui->tableWidget_triggers, &QTableWidget::itemSelectionChanged, this,
            &tcSysConnectionsDlg::slot_trigger_selectionChanged);
    connect(m_ui->tableWidget_triggers, &QTableWidget::itemDoubleClicked, this,
            &tcSysConnectionsDlg::slot_trigger_itemDoubleClicked);
    connect(m_ui->tableWidget_connects, &QTableWidget::itemDoubleClicked, this,
            &tcSysConnectionsDlg::slot_connects_itemDoubleClicked);
    // The slots take no argument, so the checked flag of clicked is dropped.
    const std::pair<QPushButton*, void (tcSysConnectionsDlg::*)()> buttons[] = {
        {m_ui->pushButton_addTrigger, &tcSysConnectionsDlg::slot_pushButton_addTrigger},
        {m_ui->pushButton_editTrigger, &tcSysConnectionsDlg::slot_pushButton_editTrigger},
        {m_ui->pushButton_removeTrigger, &tcSysConnectionsDlg::slot_pushButton_removeTrigger},
        {m_ui->pushButton_addConnect, &tcSysConnectionsDlg::slot_pushButton_addConnect},
        {m_ui->pushButton_editConnect, &tcSysConnectionsDlg::slot_pushButton_editConnect},
        {m_ui->pushButton_removeConnect, &tcSysConnectionsDlg::slot_pushButton_removeConnect},
        {m_ui->pushButton_apply, &tcSysConnectionsDlg::slot_pushButton_apply},
        {m_ui->pushButton_cancel, &tcSysConnectionsDlg::slot_pushButton_cancel},
    };
    for (const auto& [button, slot] : buttons)
        connect(button, &QPushButton::clicked, this, slot);
}

// Defined here, where the generated form class is complete, because unique_ptr needs the full type
// to delete it.
tcSysConnectionsDlg::~tcSysConnectionsDlg() = default;

QTableWidget* tcSysConnectionsDlg::Triggers() const
{
    return m_ui->tableWidget_triggers;
}

QTableWidget* tcSysConnectionsDlg::Connects() const
{
    return m_ui->tableWidget_connects;
}

void tcSysConnectionsDlg::SetupTable(QTableWidget& table, const QStringList& headers)
{
    table.setColumnCount(headers.size());
    table.setHorizontalHeaderLabels(headers);
    // While sorting is on, writing a cell of the sort column can move its row at once. Code that
    // fills a row therefore switches sorting off first and on again afterwards, which sorts the
    // table.
    table.setSortingEnabled(true);
    table.sortByColumn(kDstColumn, Qt::AscendingOrder);
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::SingleSelection);
    table.verticalHeader()->hide();
    table.verticalHeader()->setDefaultSectionSize(table_row_height(table));
    table.horizontalHeader()->setStretchLastSection(true);
}

QString tcSysConnectionsDlg::SignalText(bool source, uint32_t id) const
{
    if (id == kNone)
        return QStringLiteral("Disconnect");
    const QString label = SigLabelById(m_context.app, m_context.db, source, id);
    return label.isEmpty() ? m_context.app.sig_id_text(id) : label;
}

// Replaces all three items, so pointers to the row's old cells are invalid afterwards. Call it
// with sorting off: otherwise the first cell could move the row and the other two would land in a
// different one.
void tcSysConnectionsDlg::SetRow(QTableWidget& table, int row, uint32_t dstId, uint32_t srcId,
                                 const QString& third)
{
    const auto cell = [&](int column, const QString& text, const QVariant& data) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        if (data.isValid())
            item->setData(Qt::UserRole, data);
        table.setItem(row, column, item);
    };
    cell(kDstColumn, SignalText(false, dstId), dstId);
    cell(kSrcColumn, SignalText(true, srcId), srcId);
    cell(kThirdColumn, third, &table == m_ui->tableWidget_triggers ? QVariant(0) : QVariant());
}

std::optional<tcSysConnectionsDlg::tcTrigger> tcSysConnectionsDlg::RowIds(const QTableWidget& table,
                                                                          int row)
{
    // currentRow() is -1 when there is no current row, and callers pass that straight in.
    const QTableWidgetItem* dst = row < 0 ? nullptr : table.item(row, kDstColumn);
    const QTableWidgetItem* src = row < 0 ? nullptr : table.item(row, kSrcColumn);
    if (dst == nullptr || src == nullptr)
        return std::nullopt;
    // The ids come from the user role and not from the text, so two signals with the same label
    // stay distinct.
    return tcTrigger{dst->data(Qt::UserRole).toUInt(), src->data(Qt::UserRole).toUInt()};
}

// Row numbers do not survive sorting, so callers look a row up again by its ids after switching
// sorting back on. The first match wins; -1 means none.
int tcSysConnectionsDlg::FindRow(const QTableWidget& table, const tcTrigger& trigger)
{
    for (int row = 0; row < table.rowCount(); ++row) {
        if (RowIds(table, row) == trigger)
            return row;
    }
    return -1;
}

void tcSysConnectionsDlg::SelectQuietly(QTableWidget& table, int row)
{
    // This silences the table's own signals, such as itemSelectionChanged. The selection model
    // still works, so the row is selected as usual.
    const QSignalBlocker blocker(table);
    table.selectRow(row);
}

// The ids and the flag are both the dialog's starting values and its result; they stay untouched
// when the dialog is not accepted.
bool tcSysConnectionsDlg::Pick(int mode, uint32_t& dstId, uint32_t& srcId, bool& lockOverride)
{
    tcAssocConnDlg dialog(m_context, dstId, srcId, lockOverride, mode, this);
    if (Asker().Exec(dialog) != 1)
        return false;
    dstId = dialog.DstId();
    srcId = dialog.SrcId();
    lockOverride = dialog.LockOverride();
    return true;
}

// The flag and the Apply button change together here and in ClearUnsaved, so neither should be set
// alone.
void tcSysConnectionsDlg::MarkUnsaved()
{
    m_unsaved = true;
    m_ui->pushButton_apply->setEnabled(true);
}

void tcSysConnectionsDlg::ClearUnsaved()
{
    m_unsaved = false;
    m_ui->pushButton_apply->setEnabled(false);
}

// With 9 connections Add is enabled, with 10 it is not.
void tcSysConnectionsDlg::UpdateAddConnect()
{
    m_ui->pushButton_addConnect->setEnabled(m_ui->tableWidget_connects->rowCount() <
                                            kMaxConnections);
}

// Looks for the row by m_trigger, since the current row may already be another trigger. Example:
// (5, 7) was edited to (5, 9), so m_editedFrom is (5, 7) and m_trigger is (5, 9); the row holding
// (5, 9) gets (5, 7) back, and so does m_trigger.
void tcSysConnectionsDlg::DropTriggerEdit()
{
    if (!m_editedFrom)
        return;
    const tcTrigger old = *m_editedFrom;
    m_editedFrom.reset();
    QTableWidget& triggers = *m_ui->tableWidget_triggers;
    const int row = m_trigger ? FindRow(triggers, *m_trigger) : -1;
    if (row >= 0) {
        // Taken before SetRow, which replaces the cell that holds it.
        const QString count = triggers.item(row, kThirdColumn) != nullptr
                                  ? triggers.item(row, kThirdColumn)->text()
                                  : QStringLiteral("0");
        const QSignalBlocker blocker(triggers);
        triggers.setSortingEnabled(false);
        SetRow(triggers, row, old.dstId, old.srcId, count);
        triggers.setSortingEnabled(true);
    }
    m_trigger = old;
}

// Serves as the selection handler and also as a plain reload, called directly after adding or
// removing a trigger, by Cancel and by Refresh when no trigger is left.
void tcSysConnectionsDlg::slot_trigger_selectionChanged()
{
    // This has to come first: m_trigger and the connection table still belong to the trigger being
    // left, so ApplyChanges sends the right list under the right ids.
    if (m_unsaved) {
        const auto answer = Asker().Box(
            tcAsker::teBox::Warning, this, QStringLiteral("Apply changes?"),
            QStringLiteral(
                "There are unsaved changes to the current trigger. Apply these changes?"),
            QMessageBox::Yes | QMessageBox::No);
        if (answer == QMessageBox::Yes) {
            ApplyChanges();
        } else {
            ClearUnsaved();
            DropTriggerEdit();
        }
    }
    QTableWidget& triggers = *m_ui->tableWidget_triggers;
    QTableWidget& connects = *m_ui->tableWidget_connects;
    // Read after the question is settled, because DropTriggerEdit sorts the table again and may
    // move the selected row.
    const std::optional<tcTrigger> trigger = RowIds(triggers, triggers.currentRow());
    connects.setRowCount(0);
    // A current row can remain although nothing is selected, hence both tests. m_trigger keeps its
    // value on this path.
    if (!trigger || triggers.selectedItems().isEmpty()) {
        m_ui->groupBox_connects->setEnabled(false);
        m_ui->lineEdit_triggerDst->clear();
        m_ui->lineEdit_triggerSrc->clear();
        return;
    }
    m_trigger = trigger;
    // Without a route master the list is shown but not edited.
    m_ui->groupBox_connects->setEnabled(m_editable);
    m_ui->lineEdit_triggerDst->setText(SignalText(false, trigger->dstId));
    m_ui->lineEdit_triggerSrc->setText(SignalText(true, trigger->srcId));
    const tcAssociatedConnections stored =
        m_salvos.FindAssocConnections(trigger->dstId, trigger->srcId);
    connects.setSortingEnabled(false);
    for (const tcConnection& connection : stored.connections) {
        const int row = connects.rowCount();
        connects.insertRow(row);
        SetRow(connects, row, connection.dstId, connection.srcId, YesNo(connection.lockOverride));
    }
    connects.setSortingEnabled(true);
    FitColumns(triggers);
    FitColumns(connects);
    UpdateAddConnect();
}

void tcSysConnectionsDlg::slot_trigger_itemDoubleClicked(QTableWidgetItem* item)
{
    static_cast<void>(item);
    slot_pushButton_editTrigger();
}

// The new trigger exists only as a table row: nothing is sent and nothing counts as unsaved until
// a connection is added or the trigger is edited. A Refresh before that drops it unless the mirror
// has it.
void tcSysConnectionsDlg::slot_pushButton_addTrigger()
{
    uint32_t dstId = kNone;
    uint32_t srcId = kNone;
    bool lockOverride = false;
    if (!Pick(tcAssocConnDlg::kAddTrigger, dstId, srcId, lockOverride))
        return;
    QTableWidget& triggers = *m_ui->tableWidget_triggers;
    const int existing = FindRow(triggers, {dstId, srcId});
    if (existing >= 0) {
        // Selected quietly, because the handler is called once below for both branches; it may ask
        // about the trigger that was current before.
        SelectQuietly(triggers, existing);
        static_cast<void>(Asker().Box(
            tcAsker::teBox::Information, this,
            QStringLiteral("Duplicate Associated Connection Trigger"),
            QStringLiteral("Associated connections for this trigger already exist.\nExisting "
                           "trigger will be selected.")));
    } else {
        triggers.setSortingEnabled(false);
        const int row = triggers.rowCount();
        triggers.insertRow(row);
        SetRow(triggers, row, dstId, srcId, QStringLiteral("0"));
        triggers.setSortingEnabled(true);
        // Sorting may have moved the new row away from the end, so it is found by its ids.
        SelectQuietly(triggers, FindRow(triggers, {dstId, srcId}));
    }
    slot_trigger_selectionChanged();
    FitColumns(triggers);
}

// The edited trigger reaches the unit only with Apply, which first removes the old one there:
// sending the old trigger's removal at once would lose it when the operator then discards the
// edit.
void tcSysConnectionsDlg::slot_pushButton_editTrigger()
{
    QTableWidget& triggers = *m_ui->tableWidget_triggers;
    const int row = triggers.currentRow();
    const std::optional<tcTrigger> old = RowIds(triggers, row);
    if (!old)
        return;
    uint32_t dstId = old->dstId;
    uint32_t srcId = old->srcId;
    // A trigger has no lock override; the variable only fills the parameter of Pick.
    bool lockOverride = false;
    if (!Pick(tcAssocConnDlg::kEditTrigger, dstId, srcId, lockOverride))
        return;
    // Kept over several edits: (5, 7) to (5, 9) to (6, 9) leaves (5, 7) here, the pair that Apply
    // has to remove.
    if (!m_editedFrom)
        m_editedFrom = old;
    const QString count = triggers.item(row, kThirdColumn) != nullptr
                              ? triggers.item(row, kThirdColumn)->text()
                              : QStringLiteral("0");
    {
        // The selection handler must not run here: it would empty the connection table, whose rows
        // Apply is going to send under the new ids.
        const QSignalBlocker blocker(triggers);
        triggers.setSortingEnabled(false);
        SetRow(triggers, row, dstId, srcId, count);
        triggers.setSortingEnabled(true);
        triggers.selectRow(FindRow(triggers, {dstId, srcId}));
    }
    m_trigger = tcTrigger{dstId, srcId};
    m_ui->lineEdit_triggerDst->setText(SignalText(false, dstId));
    m_ui->lineEdit_triggerSrc->setText(SignalText(true, srcId));
    // Editing back to the ids the unit holds is no change of trigger.
    if (m_editedFrom == m_trigger)
        m_editedFrom.reset();
    // Raised even when the ids are back at the old pair; Apply then sends the list again without a
    // removal.
    MarkUnsaved();
}

void tcSysConnectionsDlg::slot_pushButton_removeTrigger()
{
    QTableWidget& triggers = *m_ui->tableWidget_triggers;
    const int row = triggers.currentRow();
    const std::optional<tcTrigger> trigger = RowIds(triggers, row);
    if (!trigger)
        return;
    if (Asker().Box(tcAsker::teBox::Question, this, QStringLiteral("Remove associated trigger?"),
                    QStringLiteral("Are you sure you want to remove this associated connection "
                                   "entry?"),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    {
        // The removed trigger's changes go with it.
        const QSignalBlocker blocker(triggers);
        triggers.removeRow(row);
    }
    // An edited trigger is still held by the unit under its old ids.
    const tcTrigger onUnit = m_editedFrom && m_trigger == trigger ? *m_editedFrom : *trigger;
    // Example: the unit holds (5, 7) and the row shows (5, 9), so the removal names (5, 7). Both
    // states are cleared before the handler below runs, or it would offer to apply changes to a
    // trigger that is gone.
    m_editedFrom.reset();
    ClearUnsaved();
    emit sig_send_del_associated_connects(onUnit.dstId, onUnit.srcId);
    // The view may have moved the selection along while the row went; the handling runs once,
    // for the row now at the same index.
    if (triggers.rowCount() > 0)
        SelectQuietly(triggers, std::min(row, triggers.rowCount() - 1));
    // After the last of 4 rows (index 3) was removed, min(3, 2) has selected row 2. With no row
    // left this call empties and disables the connection half.
    slot_trigger_selectionChanged();
}

void tcSysConnectionsDlg::slot_connects_itemDoubleClicked(QTableWidgetItem* item)
{
    static_cast<void>(item);
    slot_pushButton_editConnect();
}

void tcSysConnectionsDlg::slot_pushButton_addConnect()
{
    QTableWidget& connects = *m_ui->tableWidget_connects;
    // The slot is public, so the limit is checked here as well as through the button's state.
    if (connects.rowCount() >= kMaxConnections)
        return;
    uint32_t dstId = kNone;
    uint32_t srcId = kNone;
    bool lockOverride = false;
    if (!Pick(tcAssocConnDlg::kAddConnection, dstId, srcId, lockOverride))
        return;
    connects.setSortingEnabled(false);
    const int row = connects.rowCount();
    connects.insertRow(row);
    SetRow(connects, row, dstId, srcId, YesNo(lockOverride));
    connects.setSortingEnabled(true);
    UpdateTriggerCount();
    MarkUnsaved();
    // The row may have moved when sorting came back on, so the insert position is no longer good.
    connects.selectRow(FindRow(connects, {dstId, srcId}));
    FitColumns(connects);
    UpdateAddConnect();
}

void tcSysConnectionsDlg::slot_pushButton_editConnect()
{
    QTableWidget& connects = *m_ui->tableWidget_connects;
    const int row = connects.currentRow();
    const std::optional<tcTrigger> ids = RowIds(connects, row);
    // The lock override is read from the third cell, so that cell has to exist too.
    if (!ids || connects.item(row, kThirdColumn) == nullptr)
        return;
    uint32_t dstId = ids->dstId;
    uint32_t srcId = ids->srcId;
    bool lockOverride = connects.item(row, kThirdColumn)->text() == YesNo(true);
    if (!Pick(tcAssocConnDlg::kEditConnection, dstId, srcId, lockOverride))
        return;
    connects.setSortingEnabled(false);
    SetRow(connects, row, dstId, srcId, YesNo(lockOverride));
    connects.setSortingEnabled(true);
    FitColumns(connects);
    UpdateTriggerCount();
    MarkUnsaved();
}

// Removing the last connection is a change too: Apply then sends the trigger with an empty list.
void tcSysConnectionsDlg::slot_pushButton_removeConnect()
{
    QTableWidget& connects = *m_ui->tableWidget_connects;
    const int row = connects.currentRow();
    if (row < 0 || connects.selectedItems().isEmpty())
        return;
    if (Asker().Box(tcAsker::teBox::Question, this, QStringLiteral("Remove associated connection?"),
                    QStringLiteral("Are you sure you want to remove this associated connection "
                                   "entry?"),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    connects.removeRow(row);
    // Going from 10 connections to 9 makes Add available again.
    UpdateAddConnect();
    if (connects.rowCount() > 0)
        connects.selectRow(std::min(row, connects.rowCount() - 1));
    UpdateTriggerCount();
    MarkUnsaved();
}

// Shows the size of the working list, applied or not, in the current trigger's row, which is the
// trigger being edited.
void tcSysConnectionsDlg::UpdateTriggerCount()
{
    QTableWidget& triggers = *m_ui->tableWidget_triggers;
    // item() returns null for row -1, so the lookup may precede the test.
    QTableWidgetItem* count = triggers.item(triggers.currentRow(), kThirdColumn);
    if (triggers.currentRow() >= 0 && count != nullptr)
        count->setText(QString::number(m_ui->tableWidget_connects->rowCount()));
}

void tcSysConnectionsDlg::slot_pushButton_apply()
{
    ApplyChanges();
}

// Removes the old pair first and then sends the new one: after editing (5, 7) to (5, 9) the
// signals are the removal of (5, 7) and the record of (5, 9). An unedited trigger is sent without
// a removal.
void tcSysConnectionsDlg::ApplyChanges()
{
    // No trigger has been selected yet, so there are no ids to send under.
    if (!m_trigger)
        return;
    if (m_editedFrom && !(*m_editedFrom == *m_trigger))
        emit sig_send_del_associated_connects(m_editedFrom->dstId, m_editedFrom->srcId);
    m_editedFrom.reset();
    tcAssociatedConnections record;
    record.triggerDstId = m_trigger->dstId;
    record.triggerSrcId = m_trigger->srcId;
    const QTableWidget& connects = *m_ui->tableWidget_connects;
    // The connections go out in the order the table shows, which follows its current sorting.
    for (int row = 0; row < connects.rowCount(); ++row) {
        const std::optional<tcTrigger> ids = RowIds(connects, row);
        const QTableWidgetItem* lock = connects.item(row, kThirdColumn);
        if (ids)
            record.connections.push_back(
                {ids->dstId, ids->srcId, lock != nullptr && lock->text() == YesNo(true)});
    }
    emit sig_send_add_associated_connects(record);
    // The changes count as applied once they are emitted; no answer is awaited.
    ClearUnsaved();
}

// Unsaved changes are not dropped outright: the handler asks first, then reloads the list from the
// mirror.
void tcSysConnectionsDlg::slot_pushButton_cancel()
{
    slot_trigger_selectionChanged();
}

void tcSysConnectionsDlg::FitColumns(QTableWidget& table)
{
    for (int column = 0; column + 1 < table.columnCount(); ++column)
        table.resizeColumnToContents(column);
}

void tcSysConnectionsDlg::Refresh()
{
    QString message;
    const bool master = CheckRouteMasterInfo(m_context.units, message);
    m_editable = master;
    m_ui->pushButton_cancel->setEnabled(master);
    m_ui->groupBox_triggers->setEnabled(master);
    // Provisional: the selection handling at the end disables the group again when no trigger is
    // selected.
    m_ui->groupBox_connects->setEnabled(master);
    m_ui->label_routeMasterStatus->setText(message);
    m_ui->label_routeMasterStatus->setVisible(!master);

    // The mirror replaces whatever was not applied.
    m_editedFrom.reset();
    // Cleared before a row is selected below, or the handler would ask about changes that the
    // reload has just discarded.
    ClearUnsaved();
    QTableWidget& triggers = *m_ui->tableWidget_triggers;
    {
        // Emptying and filling the table would otherwise run the selection handler on a half-built
        // list.
        const QSignalBlocker blocker(triggers);
        triggers.setRowCount(0);
        triggers.setSortingEnabled(false);
        for (const tcAssociatedConnections& record : m_salvos.GetAssocConnections(false)) {
            const int row = triggers.rowCount();
            triggers.insertRow(row);
            SetRow(triggers, row, record.triggerDstId, record.triggerSrcId,
                   QString::number(record.connections.size()));
        }
        triggers.setSortingEnabled(true);
    }
    // The trigger shown before the reload is picked again by its ids, whatever row it has now; if
    // it is gone, the first row takes its place.
    int row = m_trigger ? FindRow(triggers, *m_trigger) : -1;
    if (row < 0 && triggers.rowCount() > 0)
        row = 0;
    // The blocker is gone and the rebuilt table has no selection, so selectRow runs the handler by
    // its signal. An empty table sends none, hence the direct call.
    if (row >= 0)
        triggers.selectRow(row);
    else
        slot_trigger_selectionChanged();
    FitColumns(triggers);
}
