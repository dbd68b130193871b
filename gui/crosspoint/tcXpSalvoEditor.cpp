/*
 * Edits one salvo at a time, the one numbered m_current, and draws it into the crosspoint grid. An
 * edit copies the salvo's connection list, changes the copy, stores it in the table and emits
 * sig_send_salvo_data; the later report runs slot_recv_salvo_data, which brings the combo box into
 * line with the table. A change of the combo box's index runs slot_salvo_combo_changed, which
 * shows the salvo and resets the editable state by whether it is empty. Code that only refreshes
 * the same salvo therefore saves that state and puts it back.
 */
#include "gui/crosspoint/tcXpSalvoEditor.h"

#include "gui/appbase/tcSalvoTable.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpDialogHost.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/widgets/tcAsker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QSignalBlocker>

namespace {

// Belongs to the item text only. The salvo number is the item's data, so look-ups by number work
// with or without the mark.
const QString kEmptyMark = QStringLiteral(" (empty)");

QString SalvoName(const tcSalvoTable& salvos, int number)
{
    return QString::fromLatin1(salvos.GetSalvoName(uint16_t(number)).c_str());
}

} // namespace

// The box must be fully built first: its controls are looked up by name once, here, and connected
// straight away.
tcXpSalvoEditor::tcXpSalvoEditor(tcXpDialogHost& dialog, QGroupBox& box, tcSalvoTable& salvos)
    : QObject(&dialog.Widget()), m_dialog(dialog), m_salvos(salvos),
      m_combo(box.findChild<QComboBox*>(QStringLiteral("comboBox_Salvos"))),
      m_editableBox(box.findChild<QCheckBox*>(QStringLiteral("checkBox_editable")))
{
    connect(m_combo, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &tcXpSalvoEditor::slot_salvo_combo_changed);
    // Only the operator's choice goes to the Details pane, which follows what is selected: the
    // combo box also changes when a report refills it or the grid is rebuilt, while the operator
    // may be looking at anything else.
    connect(m_combo, qOverload<int>(&QComboBox::activated), this,
            &tcXpSalvoEditor::ShowChosenSalvo);
    const auto button = [&box](const char* name) {
        return box.findChild<QAbstractButton*>(QLatin1String(name));
    };
    connect(button("FireButton"), &QAbstractButton::clicked, this,
            &tcXpSalvoEditor::slot_button_fire_salvo);
    connect(button("NewButton"), &QAbstractButton::clicked, this,
            &tcXpSalvoEditor::slot_button_new_salvo);
    connect(button("RenameButton"), &QAbstractButton::clicked, this,
            &tcXpSalvoEditor::slot_button_rename_salvo);
    connect(button("RemoveButton"), &QAbstractButton::clicked, this,
            &tcXpSalvoEditor::slot_button_remove_salvo);
    // toggled also fires when code changes the box, so m_editable follows setChecked as well, but
    // only if the state really changes.
    connect(m_editableBox, &QCheckBox::toggled, this, &tcXpSalvoEditor::slot_button_edit_toggled);
}

void tcXpSalvoEditor::Warn(const QString& title, const QString& text)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Warning, &m_dialog.Widget(), title, text, QMessageBox::Ok));
}

bool tcXpSalvoEditor::WarnReadOnly()
{
    if (m_editable)
        return false;
    Warn(
        QStringLiteral("Salvo"),
        QStringLiteral(
            "Salvos are currently read only.  Please select the editable button to make changes."));
    return true;
}

int tcXpSalvoEditor::ConnectionCount() const
{
    // A salvo the table does not know counts as 0 connections, just like an empty one.
    const tcSalvo* salvo = m_salvos.GetSalvo(uint16_t(m_current));
    return salvo == nullptr ? 0 : int(salvo->connections.size());
}

bool tcXpSalvoEditor::SalvoFull()
{
    // Asked before an entry is added: with 127 connections one more fits, with 128 the caller has
    // to stop.
    if (ConnectionCount() < kMaxConnections)
        return false;
    Warn(QStringLiteral("Salvo Connection"),
         QStringLiteral("The maximum number of %1  salvo connections has been reached.")
             .arg(kMaxConnections));
    return true;
}

// ---- the master's report and the combo box --------------------------------------------------

void tcXpSalvoEditor::slot_recv_salvo_data()
{
    {
        // The refill must not choose salvos on the way: the current one is chosen at the end.
        const QSignalBlocker blocker(m_combo);
        // Only the first empty salvo gets an item. If 0 and 2 hold connections and 1, 3 and 4 do
        // not, the items are 0, 1 with the mark, and 2, and m_firstEmpty is 1. Once 1 is filled,
        // the next report takes its mark off and adds 3.
        bool emptyOffered = false;
        m_firstEmpty = -1;
        for (uint16_t number = 0; number < tcSalvo::kTableSize; ++number) {
            const tcSalvo* salvo = m_salvos.GetSalvo(number);
            if (salvo == nullptr)
                continue;
            const int index = m_combo->findData(int(number));
            const QString name = SalvoName(m_salvos, number);
            if (!salvo->connections.empty()) {
                if (index < 0)
                    m_combo->addItem(name, int(number));
                else if (m_combo->itemText(index).contains(kEmptyMark))
                    m_combo->setItemText(index, m_combo->itemText(index).remove(kEmptyMark));
            } else if (emptyOffered) {
                // A later empty salvo may still have an item from an earlier report, when it was
                // filled or was the first empty one.
                if (index >= 0)
                    m_combo->removeItem(index);
            } else {
                if (index < 0)
                    m_combo->addItem(name + kEmptyMark, int(number));
                else
                    m_combo->setItemText(index, name + kEmptyMark);
                m_firstEmpty = number;
                emptyOffered = true;
            }
        }
        // Sorts by item text and so moves items: an index taken before this point no longer holds,
        // and the current salvo is looked up again by its number.
        m_combo->model()->sort(0);
    }
    int index = m_combo->findData(m_current);
    // The current salvo has lost its item, for instance because it is now a later empty one, so
    // salvo 0 takes over. If that has no item either, the grid stays as it is.
    if (index < 0) {
        m_current = 0;
        index = m_combo->findData(0);
    }
    if (index < 0)
        return;
    if (index != m_combo->currentIndex()) {
        // The blocker is gone by now, so this runs slot_salvo_combo_changed, which shows the salvo
        // and sets the editable state.
        m_combo->setCurrentIndex(index);
        return;
    }
    // The same salvo again: its content may have changed, its editable state stays.
    const bool editable = m_editableBox->isChecked();
    // Called directly because an unchanged index emits nothing. This also serves a combo box that
    // was empty before: Qt makes the first item added the current one, but the signal for it was
    // blocked.
    slot_salvo_combo_changed(index);
    m_editableBox->setChecked(editable);
    m_editable = editable;
}

void tcXpSalvoEditor::slot_salvo_combo_changed(int index)
{
    // Without rows there is nothing to show, and m_current keeps its value; ApplyCurrent later
    // sets the combo box by m_current once the grid is built.
    if (m_dialog.Grid()->rowCount() == 0)
        return;
    // Index -1, from a combo box without a selection, leaves m_current alone.
    if (index >= 0 && index < m_combo->count())
        m_current = m_combo->itemData(index).toInt();
    ShowSalvo();
    const bool empty = ConnectionCount() == 0;
    // An empty salvo opens editable, a filled one read only until the operator ticks the box.
    m_editableBox->setChecked(empty);
    // Set here too, since toggled stays silent when the box already had this state.
    m_editable = empty;
}

void tcXpSalvoEditor::ApplyCurrent()
{
    if (m_dialog.Grid()->rowCount() == 0 || m_dialog.Grid()->columnCount() == 0)
        return;
    const int index = m_combo->findData(m_current);
    if (index < 0) {
        // No report yet: the grid still shows what the table holds for the salvo.
        ShowSalvo();
        return;
    }
    if (index != m_combo->currentIndex()) {
        // m_current wins over the combo box. The index change runs slot_salvo_combo_changed, so
        // nothing more is to do here.
        m_combo->setCurrentIndex(index);
        return;
    }
    const bool editable = m_editable;
    slot_salvo_combo_changed(index);
    // A rebuilt grid is no choice of the operator's: the editable state stays.
    m_editableBox->setChecked(editable);
    m_editable = editable;
}

void tcXpSalvoEditor::ShowSalvo()
{
    tcXpTable& grid = *m_dialog.Grid();
    tcXPModel& destinations = *m_dialog.DstModel();
    tcXPModel& sources = *m_dialog.SrcModel();
    // First wipes what the previous content left: each cell goes back to state 0 with no column,
    // and each Locked flag is cleared. Without this pass, connections of the salvo shown before
    // would stay beside the new ones.
    for (int row = 0; row < grid.CellCount(); ++row) {
        grid.CellAt(row)->SetConnection(0, -1, tcXpDialogHost::kNoSignal);
        tcSigDbRec record = destinations.GetRecord(row);
        if (record.locked) {
            record.locked = false;
            destinations.UpdateRecord(record);
        }
    }
    if (const tcSalvo* salvo = m_salvos.GetSalvo(uint16_t(m_current))) {
        // With destination 7 on row 3 and source 12 on column 5, the cell of row 3 gets column 5.
        // An entry whose source is kNoSignal sets only the destination's Locked flag, and its cell
        // stays without a column. Entries whose signals are not on the axes are skipped in the
        // drawing but remain in the salvo.
        for (const tcConnection& connection : salvo->connections) {
            const int row = destinations.PositionOf(connection.dstId);
            if (row < 0)
                continue;
            if (connection.srcId == tcXpDialogHost::kNoSignal) {
                SetDisconnectLook(connection.dstId, true);
                continue;
            }
            const int column = sources.PositionOf(connection.srcId);
            if (column < 0)
                continue;
            grid.CellAt(row)->SetConnection(
                tcCrossPointCell::CellState(destinations.GetRecord(row), sources.GetRecord(column)),
                column, tcXpDialogHost::kNoSignal);
        }
    }
    grid.viewport()->update();
}

void tcXpSalvoEditor::SetDisconnectLook(uint32_t dst, bool on)
{
    tcXPModel& destinations = *m_dialog.DstModel();
    tcSigDbRec record = destinations.RecordById(dst);
    // Skips destinations the model does not have and flags that are already right, so the model is
    // updated only on a real change.
    if (record.id == tcSigDbRec::kNoRow || record.locked == on)
        return;
    record.locked = on;
    destinations.UpdateRecord(record);
}

// ---- the buttons ------------------------------------------------------------------------------

void tcXpSalvoEditor::slot_button_edit_toggled(bool on)
{
    m_editable = on;
}

void tcXpSalvoEditor::slot_button_fire_salvo()
{
    // Firing changes nothing in the table, so the read only state does not matter here.
    emit sig_fire_salvo(m_current);
}

void tcXpSalvoEditor::slot_button_new_salvo()
{
    // m_firstEmpty dates from the last report, so its item is looked up afresh.
    const int index = m_firstEmpty < 0 ? -1 : m_combo->findData(m_firstEmpty);
    if (index < 0) {
        Warn(QStringLiteral("New Salvo"),
             QStringLiteral("The maximum number of salvos has been reached."));
        return;
    }
    m_combo->setCurrentIndex(index);
    // Needed when the empty salvo was already current: the index then does not change, and the
    // slot that would tick the box does not run.
    m_editableBox->setChecked(true);
    // setCurrentIndex does not emit activated, so the Details pane has to be told by a direct
    // call.
    ShowChosenSalvo(index);
}

void tcXpSalvoEditor::ShowChosenSalvo(int index)
{
    if (index >= 0 && index < m_combo->count())
        emit sig_show_details(4, m_combo->itemData(index).toUInt());
}

void tcXpSalvoEditor::slot_button_rename_salvo()
{
    const int index = m_combo->currentIndex();
    if (index < 0)
        return;
    QInputDialog input(&m_dialog.Widget());
    input.setObjectName(QStringLiteral("renameSalvoDialog"));
    // Takes the question mark button off the title bar.
    input.setWindowFlags(input.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    input.setWindowIcon(QApplication::windowIcon());
    input.setWindowTitle(QStringLiteral("Rename Salvo"));
    input.setLabelText(QStringLiteral("Salvo name:"));
    const QString start = m_combo->itemText(index);
    input.setTextValue(start);
    // Unchanged text counts as a cancel: nothing is stored or sent.
    if (Asker().Exec(input) != QDialog::Accepted || input.textValue() == start)
        return;
    // The record holds 8 Latin-1 characters: the item shows what the table keeps.
    m_salvos.SetSalvoName(uint16_t(m_current), input.textValue().toLatin1().left(8).toStdString());
    // Read back from the table rather than from the dialog: "Evening News" was cut to its first 8
    // characters, "Evening ".
    m_combo->setItemText(index, SalvoName(m_salvos, m_current));
    emit sig_send_salvo_data(m_current);
}

void tcXpSalvoEditor::slot_button_remove_salvo()
{
    const QString title = QStringLiteral("Remove Salvo");
    if (ConnectionCount() == 0) {
        Warn(title, QStringLiteral("Cannot remove an empty salvo."));
        return;
    }
    if (Asker().Box(tcAsker::teBox::Warning, &m_dialog.Widget(), title,
                    QStringLiteral("Are you sure you wish to remove %1?")
                        .arg(SalvoName(m_salvos, m_current)),
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const auto number = uint16_t(m_current);
    // Removing empties the salvo and gives it its default name; the number itself stays in use.
    // Both are stored before the one signal goes out.
    m_salvos.SetSalvo(number, {});
    m_salvos.SetSalvoName(number, tcSalvoTable::DefaultSalvoName(number));
    emit sig_send_salvo_data(m_current);
    {
        // Clearing changes the index to -1. Unblocked, that would run slot_salvo_combo_changed
        // while m_current still names the removed salvo.
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
    }
    m_current = 0;
    // The combo stays empty until the master's report; the grid shows salvo 0 meanwhile.
    if (m_dialog.Grid()->rowCount() > 0)
        ShowSalvo();
}

// ---- the grid and the destination menu ----------------------------------------------------------

void tcXpSalvoEditor::CellClicked(int row, int column)
{
    if (WarnReadOnly())
        return;
    // A click below the last row arrives as row -1, for which CellAt gives null.
    tcCrossPointCell* cell = m_dialog.Grid()->CellAt(row);
    if (cell == nullptr)
        return;
    const tcSigDbRec destination = m_dialog.DstModel()->GetRecord(row);
    const tcSigDbRec source = m_dialog.SrcModel()->GetRecord(column);
    if (destination.id == tcSigDbRec::kNoRow || source.id == tcSigDbRec::kNoRow)
        return;
    const int state = cell->Kind();
    if (state == 0) {
        // Only a cell in state 0 is checked against the limit, because in the other accepted
        // states the click replaces or removes an entry.
        if (SalvoFull())
            return;
    } else if (state < 2 || state > 9) {
        return;
    } else if (cell->Column() == column) {
        // A click on the connected crosspoint takes the connection out again.
        cell->SetConnection(0, -1, tcXpDialogHost::kNoSignal);
        RemoveSalvoConnection(destination.id);
        return;
    }
    // A row has one cell and so one column: with column 5 connected, a click on column 8 moves the
    // connection there.
    cell->SetConnection(tcCrossPointCell::CellState(destination, source), column,
                        tcXpDialogHost::kNoSignal);
    SetSalvoConnection(destination.id, source.id);
}

void tcXpSalvoEditor::SalvoDisconnectDestination(uint32_t dst)
{
    if (WarnReadOnly() || SalvoFull())
        return;
    const int row = m_dialog.DstModel()->PositionOf(dst);
    if (row < 0)
        return;
    // A disconnect is an entry of its own, with kNoSignal as its source, and counts towards the
    // limit. The cell is cleared because such an entry has no column to mark.
    SetDisconnectLook(dst, true);
    m_dialog.Grid()->CellAt(row)->SetConnection(0, -1, tcXpDialogHost::kNoSignal);
    m_dialog.Grid()->viewport()->update();
    SetSalvoConnection(dst, tcXpDialogHost::kNoSignal);
}

void tcXpSalvoEditor::SalvoRemoveEntry(uint32_t dst)
{
    if (WarnReadOnly())
        return;
    const int row = m_dialog.DstModel()->PositionOf(dst);
    if (row < 0)
        return;
    SetDisconnectLook(dst, false);
    m_dialog.Grid()->CellAt(row)->SetConnection(0, -1, tcXpDialogHost::kNoSignal);
    m_dialog.Grid()->viewport()->update();
    // Unlike SalvoDisconnectDestination, this leaves no entry for the destination, whether it was
    // a connection or a disconnect.
    RemoveSalvoConnection(dst);
}

void tcXpSalvoEditor::SetSalvoConnection(uint32_t dst, uint32_t src)
{
    const tcSalvo* salvo = m_salvos.GetSalvo(uint16_t(m_current));
    if (salvo == nullptr)
        return;
    // The table hands out a const salvo, so the change is made on a copy that StoreAndSend puts
    // back.
    std::list<tcConnection> connections = salvo->connections;
    bool found = false;
    for (tcConnection& connection : connections) {
        // The loop runs to the end, so if a destination is listed twice, both entries get the new
        // source.
        if (connection.dstId == dst) {
            connection.srcId = src;
            found = true;
        }
    }
    // The limit is not checked at this point; callers ask SalvoFull before they add an entry.
    if (!found)
        connections.push_back({dst, src, false});
    StoreAndSend(connections);
}

void tcXpSalvoEditor::RemoveSalvoConnection(uint32_t dst)
{
    const tcSalvo* salvo = m_salvos.GetSalvo(uint16_t(m_current));
    if (salvo == nullptr)
        return;
    std::list<tcConnection> connections = salvo->connections;
    connections.remove_if(
        [dst](const tcConnection& connection) { return connection.dstId == dst; });
    StoreAndSend(connections);
}

void tcXpSalvoEditor::StoreAndSend(const std::list<tcConnection>& connections)
{
    // Stored before the signal, which carries only the number: a receiver that reads the table
    // finds the new list. The combo box is left alone, so an empty mark stays until the next
    // report.
    m_salvos.SetSalvo(uint16_t(m_current), connections);
    emit sig_send_salvo_data(m_current);
}
