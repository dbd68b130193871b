/*
 * Adds LIO entries to a signal record or edits one of them: the operator picks a wire in a tree of
 * units, groups and wires and sets its function, direction and inversion. The tree rows carry the
 * state in item roles, and selecting a row loads the settings panel from them or from the entry.
 * Apply checks the choice, writes it into the entry and then brings the rows into line. An alias
 * group that has reached its limit gets a restricted tree showing just the wires the group uses
 * already. Database uses and the record's own entries are merged to show who uses a wire.
 */
#include "gui/widgets/tcLIOSettingDlg.h"

#include "common/core/SignalId.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"
#include "gui/db/tcDbColumn.h"
#include "gui/db/tcDbController.h"
#include "gui/signals/LioWireRules.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"

#include "ui_tcLIOSettingDlg.h"

#include <QApplication>
#include <QHeaderView>
#include <QMetaObject>

#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {

constexpr int kColumns = 5;
// Capability 0, which IntRole also gives for a row without one, allows both directions.
constexpr int kCapInputOnly = 1;
constexpr int kCapOutputOnly = 2;

QString WireKey(uint32_t unit, uint32_t card, uint32_t circuit)
{
    return QStringLiteral("%1 %2 %3").arg(unit).arg(card).arg(circuit);
}

bool IsWireRow(const QTreeWidgetItem* row)
{
    // AddUnitRow and FillEntryOnly set the card role on wire rows alone, so its presence tells a
    // wire from a unit or group row.
    return row != nullptr && row->data(0, tcLIOSettingDlg::kRoleCard).isValid();
}

int IntRole(const QTreeWidgetItem* row, int role, int missing)
{
    // An absent role would read as 0 through toInt, which is a possible value; `missing` lets the
    // caller choose, for instance -1 for no function.
    const QVariant value = row->data(0, role);
    return value.isValid() ? value.toInt() : missing;
}

} // namespace

// The rows of a tree being built, away from the tree until they are complete, and its wire rows by
// unit, card and circuit, the rows of one wire in group order.
class tcLIOSettingDlg::tcTreeRows
{
public:
    void AddUnit(QTreeWidgetItem* row) { m_unitRows << row; }
    void AddWire(uint32_t unit, const tcWireEntry& wire, QTreeWidgetItem* row)
    {
        m_wires[{unit, wire.card, wire.circuit}].push_back(row);
    }

    // Plain pointers: the tree takes the rows over in FillTree's addTopLevelItems, and until then
    // nothing else deletes them.
    const QList<QTreeWidgetItem*>& Units() const { return m_unitRows; }
    const std::vector<QTreeWidgetItem*>& Wires(uint32_t unit, uint32_t card, uint32_t circuit) const
    {
        // The result is a reference, so a miss needs an empty list that outlives the call. Misses
        // are normal: the database also lists uses on units that the tree does not show.
        static const std::vector<QTreeWidgetItem*> kNone;
        const auto found = m_wires.find({unit, card, circuit});
        return found != m_wires.end() ? found->second : kNone;
    }

private:
    QList<QTreeWidgetItem*> m_unitRows;
    std::map<std::tuple<uint32_t, uint32_t, uint32_t>, std::vector<QTreeWidgetItem*>> m_wires;
};

tcLIOSettingDlg::tcLIOSettingDlg(tcSignal* record, bool source, int entryIndex,
                                 const tcPageContext& context, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcLIOSettingDlgClass>()), m_units(context.units),
      m_db(context.db), m_system(context.system), m_record(*record), m_source(source),
      m_ownUnit(SigIdUnit(record->id)), m_sigId(record->id), m_alias(record->aliasBase != 0),
      m_cap(std::make_unique<tcSigCapGui>(source, record->id, record->width)),
      m_addMode(entryIndex < 0)
{
    m_ui->setupUi(this);
    m_ui->comboBox_Function->Init(context);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());

    if (m_addMode)
        FindFreeEntry();
    else if (entryIndex < int(tcSignal::kLioCount))
        m_entry = &m_record.lio[size_t(entryIndex)];
    // No free entry, or an index past the record's last one. The reject is queued because the
    // dialog is not running yet while it is being constructed; it takes effect once the event loop
    // delivers it. Until then the code below must cope with a null m_entry.
    if (m_entry == nullptr)
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);

    m_ui->radioButton_no_direction->hide();
    m_ui->groupBox_Settings->setTitle(tr("LIO Settings"));
    if (m_entry != nullptr) {
        m_ui->checkBox_Invert->setChecked(m_entry->invert);
        (m_entry->input ? m_ui->radioButton_Input : m_ui->radioButton_Output)->setChecked(true);
        m_ui->comboBox_Function->SetCurrentFunction(m_entry->function);
    }

    QTreeWidget& tree = *m_ui->treeWidget;
    tree.setColumnCount(kColumns);
    tree.setHeaderLabels(
        {tr("Wire"), tr("Assigned"), tr("Invert"), tr("Direction"), tr("Function")});
    tree.setSortingEnabled(false);
    tree.setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree.header()->setDefaultAlignment(Qt::AlignCenter);

    const bool editable = m_cap->IsEditable();
    m_ui->checkBox_Invert->setEnabled(editable);
    m_ui->radioButton_Input->setEnabled(editable);
    m_ui->radioButton_Output->setEnabled(editable);

    // Connected before the tree is filled, because selecting the start row is what loads the
    // settings panel. The panel's own signals are connected after the filling, so presetting the
    // controls does not run their slots.
    connect(&tree, &QTreeWidget::currentItemChanged, this,
            &tcLIOSettingDlg::slot_currentItemChanged);
    connect(&tree, &QTreeWidget::itemExpanded, this, &tcLIOSettingDlg::slot_itemExpanded);

    m_loadedInvert = false;
    m_loadedInput = false;
    m_loadedOutput = false;
    if (editable) {
        FillTree();
    } else {
        // A signal that is not editable shows just its entry's wire in a disabled tree.
        // EnableSettings then keeps direction and inversion off, which leaves the function as the
        // one setting that can change.
        FillEntryOnly();
        tree.setEnabled(false);
    }
    ResizeColumns();

    connect(m_ui->pushButton_Apply, &QPushButton::clicked, this,
            &tcLIOSettingDlg::slot_Apply_clicked);
    connect(m_ui->pushButton_close, &QPushButton::clicked, this,
            &tcLIOSettingDlg::slot_close_clicked);
    connect(m_ui->checkBox_Invert, &QCheckBox::stateChanged, this,
            &tcLIOSettingDlg::slot_invert_changed);
    connect(m_ui->radioButton_Input, &QRadioButton::clicked, this,
            &tcLIOSettingDlg::slot_input_output_clicked);
    connect(m_ui->radioButton_Output, &QRadioButton::clicked, this,
            &tcLIOSettingDlg::slot_input_output_clicked);
    connect(m_ui->comboBox_Function, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                slot_function_index_changed(m_ui->comboBox_Function->itemText(index));
            });
}

tcLIOSettingDlg::~tcLIOSettingDlg() = default;

void tcLIOSettingDlg::closeEvent(QCloseEvent* event)
{
    // The base class is not called, so closing the window does not pass through reject, nor
    // through the question slot_close_clicked asks. The event stays accepted, as Qt delivers it,
    // and the window closes with unapplied settings dropped.
    static_cast<void>(event);
}

void tcLIOSettingDlg::Refuse(const QString& text)
{
    static_cast<void>(Asker().Box(tcAsker::teBox::Information, this, tr("LIO"), text));
}

uint32_t tcLIOSettingDlg::EntryUnit() const
{
    // An entry stores 0 for a wire of the signal's own unit. With own unit 7, a remoteUnit of 0
    // gives 7 and a remoteUnit of 9 gives 9. m_entry must not be null.
    return m_entry->remoteUnit != 0 ? m_entry->remoteUnit : m_ownUnit;
}

bool tcLIOSettingDlg::IsWire(const QTreeWidgetItem* row, uint32_t unit, uint32_t card,
                             uint32_t circuit)
{
    return IsWireRow(row) && row->data(0, kRoleUnit).toUInt() == unit &&
           row->data(0, kRoleCard).toUInt() == card &&
           row->data(0, kRoleCircuit).toUInt() == circuit;
}

bool tcLIOSettingDlg::InAliasGroup() const
{
    return m_alias || m_sigId == m_record.aliasBase;
}

void tcLIOSettingDlg::FindFreeEntry()
{
    m_entry = FirstFreeEntry(m_record);
    if (m_entry != nullptr) {
        // An unused entry may hold an old remote unit. Zero makes EntryUnit answer the signal's
        // own unit, which is where SelectStartRow then looks for a free wire.
        m_entry->remoteUnit = 0;
        return;
    }
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Information, this, tr("LIO"),
                    tr("The maximum number of %1 LIOs for this signal has been reached.")
                        .arg(tcSignal::kLioCount)));
    // m_entry is null from here on, and the other methods take that as nothing to edit or store.
    m_ui->groupBox_Settings->setEnabled(false);
}

// ---- the tree ---------------------------------------------------------------------------------

QTreeWidgetItem* tcLIOSettingDlg::FindUnitRow(uint32_t unit) const
{
    const QTreeWidget& tree = *m_ui->treeWidget;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = tree.topLevelItem(i);
        if (row->data(0, kRoleUnit).toUInt() == unit)
            return row;
    }
    return nullptr;
}

QTreeWidgetItem* tcLIOSettingDlg::AddUnitRow(const QString& text, uint32_t unit,
                                             const tmWireGroups& groups, tcTreeRows& rows)
{
    auto* unitRow = new QTreeWidgetItem({text});
    unitRow->setData(0, kRoleUnit, unit);
    rows.AddUnit(unitRow);
    for (const auto& [group, groupWires] : groups) {
        auto* groupRow = new QTreeWidgetItem(unitRow, {QString::fromStdString(group)});
        for (const tcWireEntry& wire : groupWires) {
            auto* row = new QTreeWidgetItem(groupRow, {QString::fromStdString(wire.name)});
            row->setData(0, kRoleUnit, unit);
            row->setData(0, kRoleCard, wire.card);
            row->setData(0, kRoleCircuit, wire.circuit);
            // -1 marks the wire as free. MarkUses overwrites it for a wire in use, and
            // slot_currentItemChanged decides by it whether the wire can be taken.
            row->setData(0, kRoleAssignment, -1);
            row->setData(0, kRoleFunction, wire.function);
            row->setData(0, kRoleCapability, wire.direction);
            rows.AddWire(unit, wire, row);
        }
    }
    return unitRow;
}

int tcLIOSettingDlg::CollectAliasGroupLios(uint32_t baseId,
                                           std::vector<tcAliasGroupWire>& items) const
{
    return CollectAliasGroupWires(m_db, m_record, m_source, baseId, items);
}

void tcLIOSettingDlg::FillTree()
{
    // The rows join the tree once they are complete: a row added to the tree, or changed in it,
    // is a notice to its view each, and a hundred units bring thousands of wires.
    tcTreeRows rows;
    bool restricted = false;
    uint32_t baseAlias = 0;
    // The restricted tree needs both a base that the database lookup finds and a full group. The
    // count is kept so that Apply can tell when the group becomes full later.
    if (m_alias && StoredAliasBase(m_db, m_source, m_record.aliasBase, baseAlias)) {
        std::vector<tcAliasGroupWire> items;
        m_aliasWireCount = CollectAliasGroupLios(m_record.aliasBase, items);
        if (IsAliasGroupFull(m_aliasWireCount)) {
            FillRestrictedTree(items, rows);
            restricted = true;
        }
    }
    if (!restricted)
        FillNormalTree(rows);
    // The uses must be marked before the start row is selected, since add mode looks for a row
    // whose assignment is still -1, and before the rows join the tree, to spare the view the
    // changes.
    MarkUses(rows);
    m_ui->treeWidget->addTopLevelItems(rows.Units());
    QTreeWidgetItem* ownRow = restricted ? nullptr : FindUnitRow(m_ownUnit);
    if (ownRow != nullptr)
        ownRow->setExpanded(true);
    // Once for all the rows: every column's width is measured over every shown row.
    ResizeColumns();
    SelectStartRow();
}

void tcLIOSettingDlg::FillRestrictedTree(const std::vector<tcAliasGroupWire>& items,
                                         tcTreeRows& rows)
{
    // Per unit, per group text, the wires in the items' order.
    std::map<uint32_t, tmWireGroups> wires;
    std::set<QString> seen;
    for (const tcAliasGroupWire& item : items) {
        // Several signals of the group may use one wire. The first item makes the row and later
        // ones with the same remote unit, card and circuit are dropped, so the row keeps the first
        // item's function.
        if (!seen.insert(WireKey(item.remoteUnit, item.card, item.circuit)).second)
            continue;
        // A remote unit of 0 refers to the unit of the signal that holds the entry, so it is taken
        // from that item's signal id and not from the signal being edited.
        const uint32_t unit = item.remoteUnit != 0 ? item.remoteUnit : SigIdUnit(item.sigId);
        const tcSquare* square = m_units.GetSquare(int(unit));
        tcWireEntry wire;
        if (square != nullptr) {
            wire = square->GetLio(item.card, item.circuit);
            // The group's stored function replaces the one the unit reports, because a shared wire
            // is taken over with the settings it already has.
            wire.function = item.function;
        } else {
            wire.name = "N/A";
        }
        wires[unit][wire.group].push_back(wire);
    }
    for (const auto& [unit, groups] : wires) {
        const tcSquare* square = m_units.GetSquare(int(unit));
        AddUnitRow(square != nullptr ? square->GetName() : tr("Trell %1").arg(unit), unit, groups,
                   rows);
    }
}

void tcLIOSettingDlg::FillNormalTree(tcTreeRows& rows)
{
    const tcSquare* own = m_units.GetSquare(int(m_ownUnit));
    // Without the own unit's data the rules for offering other units cannot be checked, so the
    // tree stays empty.
    if (own == nullptr)
        return;
    const tcTrellInfo& ownInfo = own->TrellInfo();
    for (int id : m_units.SquareIds()) {
        const auto unit = uint32_t(id);
        const tcSquare* square = m_units.GetSquare(id);
        if (square == nullptr || square->State().lioWires.empty())
            continue;
        const tcTrellInfo& info = square->TrellInfo();
        // The own unit is offered regardless of its software. Another unit qualifies by its own
        // 1.7.4 check alone; failing that, the own unit must pass the 1.6.20 check and the other
        // must carry the flag.
        const bool offered = unit == m_ownUnit ||
                             (ownInfo.IsSwAtLeast_1_6_20() && info.HasFlag20000()) ||
                             info.IsSwAtLeast_1_7_4();
        if (offered)
            AddUnitRow(m_units.GetSquareName(id), unit, square->GetLioGroups(), rows);
    }
}

void tcLIOSettingDlg::MarkUses(const tcTreeRows& rows)
{
    // Per wire row: the database's uses in the order read, then the record's own.
    std::map<QTreeWidgetItem*, std::vector<tcUse>> uses;
    // One read for all units: a read per unit costs a statement each, with a hundred units.
    for (const auto& [unit, stored] : m_db.GetRemoteLiosByUnit()) {
        for (const tcLioDbRec& lio : stored) {
            // This signal's uses are taken from the record below, which may hold changes not
            // stored yet. Counting the stored ones too would turn one use into two, and a count of
            // 2 locks the entry's wire in slot_currentItemChanged for a signal in an alias group.
            if (lio.id == m_sigId && (lio.direction == kDbDirSource) == m_source)
                continue;
            for (QTreeWidgetItem* row : rows.Wires(unit, lio.lio.card, lio.lio.circuit))
                uses[row].push_back({lio.id, lio.direction == kDbDirSource, lio.name, lio.lio});
        }
    }

    const QString ownName = QString::fromStdString(m_record.GetName());
    for (const tcSigLio& entry : m_record.lio) {
        if (entry.inUse == 0)
            continue;
        const uint32_t unit = entry.remoteUnit != 0 ? entry.remoteUnit : m_ownUnit;
        // The first row of the wire in each group.
        const QTreeWidgetItem* group = nullptr;
        for (QTreeWidgetItem* row : rows.Wires(unit, entry.card, entry.circuit)) {
            // The rows of a wire come in group order, so comparing with the last marked group is
            // enough: for rows in groups A, A and B, the first and the third are marked.
            if (row->parent() == group)
                continue;
            group = row->parent();
            uses[row].push_back({m_sigId, m_source, ownName, entry});
        }
    }

    for (const auto& [row, list] : uses) {
        QStringList names;
        for (const tcUse& use : list)
            names << use.name;
        // All the names are joined, but direction, inversion and function come from the first use.
        // As database uses were added first, a wire shared with another signal shows that signal's
        // settings. A list is never empty here, since it comes into being with its first use.
        const tcUse& first = list.front();
        ShowUses(row, names.join(QLatin1Char(',')), first.sigId, first.source, first.entry,
                 int(list.size()));
    }
}

void tcLIOSettingDlg::SelectStartRow()
{
    if (m_entry == nullptr)
        return;
    QTreeWidgetItem* unitRow = FindUnitRow(EntryUnit());
    if (unitRow == nullptr)
        return;
    QTreeWidgetItem* chosen = nullptr;
    for (int g = 0; g < unitRow->childCount() && chosen == nullptr; ++g) {
        QTreeWidgetItem* group = unitRow->child(g);
        for (int w = 0; w < group->childCount() && chosen == nullptr; ++w) {
            QTreeWidgetItem* row = group->child(w);
            // Add mode takes the first free wire of the unit, edit mode the wire the entry holds.
            // If there is no such row, nothing is selected and the panel is not loaded from the
            // tree.
            if (m_addMode ? row->data(0, kRoleAssignment).toInt() == -1
                          : IsWire(row, EntryUnit(), m_entry->card, m_entry->circuit))
                chosen = row;
        }
    }
    if (chosen == nullptr)
        return;
    // Remembered so that Apply can take the signal's name off the old wire when the entry moves to
    // another one.
    if (!m_addMode)
        m_entryRow = chosen;
    // Runs slot_currentItemChanged, which loads and enables the settings panel.
    m_ui->treeWidget->setCurrentItem(chosen);
    m_ui->treeWidget->scrollToItem(chosen);
}

void tcLIOSettingDlg::SetWireRow(QTreeWidgetItem* row, const QString& names, uint32_t sigId,
                                 bool source, const tcSigLio& entry, int count)
{
    // For changing a single row in the shown tree; MarkUses calls ShowUses directly, as measuring
    // the columns for every row would be slow.
    ShowUses(row, names, sigId, source, entry, count);
    ResizeColumns();
}

void tcLIOSettingDlg::ResizeColumns()
{
    for (int column = 0; column < kColumns; ++column)
        m_ui->treeWidget->resizeColumnToContents(column);
}

void tcLIOSettingDlg::ShowUses(QTreeWidgetItem* row, const QString& names, uint32_t sigId,
                               bool source, const tcSigLio& entry, int count)
{
    row->setText(1, names);
    row->setToolTip(1, names);
    // The count sits in column 1's data beside the names, and Apply and slot_currentItemChanged
    // read it from there. The other roles are in column 0.
    row->setData(1, kRoleUseCount, count);
    row->setText(2, entry.invert ? tr("Yes") : tr("No"));
    row->setText(3, entry.input ? tr("Input") : tr("Output"));
    row->setText(4, m_system.GetLioFunctionName(entry.function));
    for (int column = 1; column < kColumns; ++column)
        row->setTextAlignment(column, Qt::AlignCenter);
    row->setData(0, kRoleAssignment, sigId);
    row->setData(0, kRoleDirection, source ? 1 : 0);
    row->setData(0, kRoleInvert, entry.invert);
    row->setData(0, kRoleInput, entry.input);
    row->setData(0, kRoleFunction, entry.function);
    // Green marks this signal's wires. The id alone is not enough: a source and a destination are
    // told apart by the direction flag as well.
    if (sigId == m_sigId && source == m_source) {
        for (int column = 0; column < kColumns; ++column)
            row->setForeground(column, QBrush(Qt::darkGreen));
    }
}

void tcLIOSettingDlg::ClearWireRow(QTreeWidgetItem* row)
{
    // Column 0 keeps its text, so its colour has to be reset; the other columns are emptied and
    // show none.
    row->setForeground(0, QBrush(Qt::black));
    row->setData(0, kRoleAssignment, -1);
    row->setData(0, kRoleFunction, -1);
    row->setText(1, QString());
    row->setToolTip(1, QString());
    row->setData(1, kRoleUseCount, 0);
    for (int column = 2; column < kColumns; ++column)
        row->setText(column, QString());
}

void tcLIOSettingDlg::FillEntryOnly()
{
    if (m_entry == nullptr)
        return;
    const std::string wire = m_units.GetLioName(int(m_ownUnit), m_entry->card, m_entry->circuit);
    auto* row = new QTreeWidgetItem(m_ui->treeWidget, {QString::fromStdString(wire)});
    row->setData(0, kRoleUnit, m_ownUnit);
    row->setData(0, kRoleAssignment, m_sigId);
    row->setData(0, kRoleCard, m_entry->card);
    row->setData(0, kRoleCircuit, m_entry->circuit);
    row->setData(0, kRoleFunction, m_entry->function);
    SetWireRow(row, QString::fromStdString(m_record.GetName()), m_sigId, m_source, *m_entry, 1);
    m_ui->treeWidget->setCurrentItem(row);
}

// ---- the settings panel -----------------------------------------------------------------------

void tcLIOSettingDlg::LoadSettings(int function, bool input, bool output, bool invert)
{
    m_ui->comboBox_Function->SetCurrentFunction(function);
    // Unchecking the checked button of an exclusive group has no effect in Qt, so having neither
    // direction needs a button of its own. The hidden one is checked first and thereby releases
    // the other two.
    if (!input && !output)
        m_ui->radioButton_no_direction->setChecked(true);
    m_ui->radioButton_Input->setChecked(input);
    m_ui->radioButton_Output->setChecked(output);
    m_ui->checkBox_Invert->setChecked(invert);
    // The values UpdateApplyButton compares with. The control changes above may already have run
    // it against the old values, so callers follow with EnableSettings or DisableSettings, which
    // evaluate the button again.
    m_loadedInput = input;
    m_loadedOutput = output;
    m_loadedInvert = invert;
}

void tcLIOSettingDlg::EnableSettings(bool enable, bool functionAllowed, int capability,
                                     bool directionAllowed, bool invertAllowed)
{
    if (!enable) {
        DisableSettings();
        return;
    }
    const bool editable = m_cap->IsEditable();
    m_ui->groupBox_Settings->setEnabled(true);
    m_ui->comboBox_Function->setEnabled(functionAllowed);
    // A capability of 1 leaves Input available and turns Output off, 2 does the reverse, and 0
    // leaves both. A signal that is not editable gets neither, whatever the wire can do.
    m_ui->radioButton_Input->setEnabled(directionAllowed && capability != kCapOutputOnly &&
                                        editable);
    m_ui->radioButton_Output->setEnabled(directionAllowed && capability != kCapInputOnly &&
                                         editable);
    m_ui->checkBox_Invert->setEnabled(invertAllowed && editable);
    UpdateApplyButton();
}

void tcLIOSettingDlg::DisableSettings()
{
    m_ui->groupBox_Settings->setEnabled(false);
    UpdateApplyButton();
}

void tcLIOSettingDlg::UpdateApplyButton()
{
    if (!m_ui->groupBox_Settings->isEnabled()) {
        m_ui->pushButton_Apply->setEnabled(false);
        return;
    }
    // With a function selected, Apply is on even when direction and inversion are as loaded. It is
    // off when those match and the function list has no selection.
    const bool unchanged = m_ui->checkBox_Invert->isChecked() == m_loadedInvert &&
                           m_ui->radioButton_Output->isChecked() == m_loadedOutput &&
                           m_ui->radioButton_Input->isChecked() == m_loadedInput &&
                           m_ui->comboBox_Function->currentIndex() < 0;
    m_ui->pushButton_Apply->setEnabled(!unchanged);
}

void tcLIOSettingDlg::slot_invert_changed(int state)
{
    static_cast<void>(state);
    UpdateApplyButton();
}

void tcLIOSettingDlg::slot_input_output_clicked()
{
    UpdateApplyButton();
}

void tcLIOSettingDlg::slot_function_index_changed(const QString& text)
{
    static_cast<void>(text);
    UpdateApplyButton();
}

void tcLIOSettingDlg::slot_itemExpanded(QTreeWidgetItem* item)
{
    static_cast<void>(item);
    m_ui->treeWidget->resizeColumnToContents(0);
}

void tcLIOSettingDlg::slot_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous)
{
    static_cast<void>(previous);
    if (current == nullptr)
        return;
    const int capability = IntRole(current, kRoleCapability, 0);
    if (IsWireRow(current) && current->data(0, kRoleAssignment).toInt() == -1) {
        // A free wire gets a direction preset just when it has a single one. With capability 0
        // neither is checked, and CommitEntry refuses until the operator chooses.
        LoadSettings(current->data(0, kRoleFunction).toInt(), capability == kCapInputOnly,
                     capability == kCapOutputOnly, current->data(0, kRoleInvert).toBool());
        EnableSettings(m_entry != nullptr, true, capability, true, true);
        return;
    }
    if (m_entry == nullptr) {
        DisableSettings();
        return;
    }
    const uint32_t unit = EntryUnit();
    const bool entryWire = IsWire(current, unit, m_entry->card, m_entry->circuit);
    // Outside an alias group a wire in use cannot be shared, so the panel opens for the entry's
    // own wire and stays off for those of other signals.
    if (!InAliasGroup()) {
        if (entryWire) {
            LoadSettings(m_entry->function, m_entry->input, !m_entry->input, m_entry->invert);
            EnableSettings(true, true, capability, true, true);
        } else {
            DisableSettings();
        }
        return;
    }

    const bool input = current->data(0, kRoleInput).toBool();
    LoadSettings(IntRole(current, kRoleFunction, -1), input, !input,
                 current->data(0, kRoleInvert).toBool());
    uint32_t userBase = 0;
    // Looks up the alias base of the signal shown first on the wire and compares it with this
    // record's base, which tells whether both belong to the same group.
    const bool shares = StoredAliasBase(m_db, current->data(0, kRoleDirection).toInt() == 1,
                                        current->data(0, kRoleAssignment).toUInt(), userBase) &&
                        userBase == m_record.aliasBase;
    if (!m_addMode && entryWire) {
        // The entry's own wire can be changed while this signal is its one user. With a count of 2
        // the panel is off, since a change would leave the other user with different settings.
        EnableSettings(current->data(1, kRoleUseCount).toInt() == 1, true, capability, true, true);
    } else if (!shares) {
        DisableSettings();
    } else if (IsWireUsedBySignal(m_record, m_ownUnit, current->data(0, kRoleUnit).toUInt(),
                                  current->data(0, kRoleCard).toUInt(),
                                  current->data(0, kRoleCircuit).toUInt())) {
        DisableSettings();
    } else {
        // A wire of the group is shared only with the settings it already has.
        EnableSettings(true, false, capability, false, false);
    }
}

// ---- storing ----------------------------------------------------------------------------------

bool tcLIOSettingDlg::CommitEntry()
{
    // Having nothing to store counts as success, so closing is not held up. Every check below
    // comes before the first write, and a refused choice leaves the entry as it was.
    if (m_entry == nullptr)
        return true;
    const QTreeWidgetItem* row = m_ui->treeWidget->currentItem();
    if (!IsWireRow(row)) {
        Refuse(tr("An LIO wire must be selected."));
        return false;
    }
    const int function = m_ui->comboBox_Function->GetCurrentFunction();
    if (function == -1) {
        Refuse(tr("A function must be selected."));
        return false;
    }
    if (m_ui->radioButton_no_direction->isChecked()) {
        Refuse(tr("An LIO Direction must be selected."));
        return false;
    }
    const bool input = m_ui->radioButton_Input->isChecked();
    // Two outputs of a signal may carry the same function; uniqueness is asked of inputs alone.
    if (input && IsInputFunctionTaken(m_record, *m_entry, function)) {
        Refuse(tr("Functions on input LIOs must be unique to the signal. Please change the "
                  "direction or select a unique function."));
        return false;
    }
    const uint32_t unit = row->data(0, kRoleUnit).toUInt();
    m_entry->inUse = 1;
    m_entry->card = uint8_t(row->data(0, kRoleCard).toUInt());
    m_entry->circuit = uint16_t(row->data(0, kRoleCircuit).toUInt());
    m_entry->input = input;
    m_entry->invert = m_ui->checkBox_Invert->isChecked();
    m_entry->function = uint16_t(function);
    // The reverse of EntryUnit: with own unit 7, a wire of unit 7 is stored as 0 and one of unit 9
    // as 9.
    m_entry->remoteUnit = unit == m_ownUnit ? 0 : uint16_t(unit);
    return true;
}

void tcLIOSettingDlg::slot_Apply_clicked()
{
    if (!CommitEntry() || m_entry == nullptr)
        return;
    QTreeWidgetItem* row = m_ui->treeWidget->currentItem();
    // Read before the old row is changed below, because the selected row may be that same row.
    // Re-applying on an unshared wire clears it first and then draws it again from these values.
    const QString names = row->text(1);
    const int count = row->data(1, kRoleUseCount).toInt();
    const QString ownName = QString::fromStdString(m_record.GetName());

    if (!m_addMode && m_entryRow != nullptr) {
        // Below 2 this signal was the only user and the wire becomes free. Otherwise just its name
        // goes: "A,B" with own name B becomes "A" with a count of 1.
        if (m_entryRow->data(1, kRoleUseCount).toInt() < 2) {
            ClearWireRow(m_entryRow);
        } else {
            QStringList rest = m_entryRow->text(1).split(QLatin1Char(','));
            rest.removeAll(ownName);
            const QString text = rest.join(QLatin1Char(','));
            m_entryRow->setText(1, text);
            m_entryRow->setToolTip(1, text);
            m_entryRow->setData(1, kRoleUseCount, int(rest.size()));
        }
    }

    QString newNames = names;
    int newCount = count;
    if (names.isEmpty()) {
        newNames = ownName;
        newCount = 1;
    } else if (!names.split(QLatin1Char(',')).contains(ownName)) {
        // A wire showing "A" with a count of 1 becomes "A,B" with 2. If the name is listed
        // already, both stay as they were.
        newNames += QLatin1Char(',') + ownName;
        ++newCount;
    }

    bool rebuilt = false;
    if (m_record.aliasBase != 0) {
        std::vector<tcAliasGroupWire> items;
        const int wires = CollectAliasGroupLios(m_record.aliasBase, items);
        // The entry has just been written, so this count includes it. Only the step from not full
        // to full shows the message and rebuilds the tree; a group that was full before has its
        // restricted tree already.
        if (IsAliasGroupFull(wires) && !IsAliasGroupFull(m_aliasWireCount)) {
            m_aliasWireCount = wires;
            static_cast<void>(Asker().Box(
                tcAsker::teBox::Information, this, tr("Maximum LIOs reached"),
                tr("This Alias group has reached its maximum number of %1 LIOs. You can now only "
                   "use existing wires in the base signal.")
                    .arg(tcSignal::kLioCount)));
            // Clearing the tree deletes its rows, so the pointer must go first. In edit mode
            // FillTree sets it again through SelectStartRow. The local `row` is dead as well,
            // which is why `rebuilt` skips the update below.
            m_entryRow = nullptr;
            m_ui->treeWidget->clear();
            FillTree();
            rebuilt = true;
        }
    }
    if (!rebuilt) {
        SetWireRow(row, newNames, m_sigId, m_source, *m_entry, newCount);
        m_entryRow = row;
    }

    if (m_addMode) {
        // Moves on to the next unused entry, so further LIOs can be added without reopening the
        // dialog. The panel stays off until another row is selected, which keeps a second click
        // from storing the same wire again.
        FindFreeEntry();
        DisableSettings();
    } else if (m_entryRow != nullptr) {
        // The selection has not moved, so no signal will come; the direct call takes the applied
        // values as the new loaded ones.
        slot_currentItemChanged(m_entryRow, nullptr);
    }
}

void tcLIOSettingDlg::slot_close_clicked()
{
    if (m_entry != nullptr && m_ui->groupBox_Settings->isEnabled() &&
        m_ui->pushButton_Apply->isEnabled()) {
        // An enabled Apply button does not prove a change, because a selected function is enough
        // to enable it. The controls and the wire are therefore compared with the entry itself
        // before asking.
        const bool same = m_ui->checkBox_Invert->isChecked() == m_entry->invert &&
                          m_ui->radioButton_Input->isChecked() == m_entry->input &&
                          m_ui->comboBox_Function->GetCurrentFunction() == m_entry->function;
        const QTreeWidgetItem* row = m_ui->treeWidget->currentItem();
        const bool sameWire =
            row == nullptr || IsWire(row, EntryUnit(), m_entry->card, m_entry->circuit);
        if (!same || !sameWire) {
            const QMessageBox::StandardButton answer = Asker().Box(
                tcAsker::teBox::Question, this, tr("LIO"), tr("Do you wish to apply this LIO?"),
                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
            // After Yes, a refused entry keeps the dialog open for correction. No leaves the entry
            // untouched, yet the dialog still ends with result 1.
            if (answer == QMessageBox::Yes && !CommitEntry())
                return;
        }
    }
    done(1);
}
