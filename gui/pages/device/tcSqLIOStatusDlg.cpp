/*
 * Shows a unit's pins as a tree of groups and rows with their live state, and lets the operator
 * change the actions tied to a pin. Configuration entries pass through tcPinRow into UpdatePinRow,
 * which finds or adds the row and stores the record in its item data; ReadPinRow takes it out
 * again, so the tree is the page's own store. A double click edits one row, after which
 * slot_Apply_clicked lays the rows over the configuration held for the unit and emits the result.
 * UpdateStatus paints icons from meter records on rows that already exist and leaves the stored
 * data alone.
 */
#include "gui/pages/device/tcSqLIOStatusDlg.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SharedHelpers.h"
#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSystemState.h"
#include "gui/db/SignalLabels.h"
#include "gui/db/tcDbController.h"
#include "gui/pages/device/tcLIOCfgDlg.h"
#include "gui/pages/device/tcLIOCfgPresetDlg.h"
#include "gui/pages/device/tcLioTreeDelegates.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcSqLIOStatusDlg.h"

#include <QHeaderView>
#include <QLoggingCategory>
#include <QTreeWidgetItem>

#include <algorithm>
#include <map>
#include <vector>

namespace {

Q_LOGGING_CATEGORY(lcLioPage, "k7.pages.lio")

constexpr int kNoValue = -1;
// These are the values of a signal record's direction. sig_show_details takes them the other way
// round, see tableItemClicked.
constexpr uint32_t kSourceDirection = 1;
constexpr uint32_t kDestinationDirection = 0;
// GetLioInput's answers for a wire that is only an input or only an output.
constexpr int kWireInput = 1;
// Any other answer makes FillDirection look at the signal that uses the pin.
constexpr int kWireOutput = 2;
// The unit's state masks cover card 0, and the 16-bit masks its first 16 circuits.
constexpr int kStateBits = 16;
constexpr uint16_t kLastLiveCircuit = 255;
// A unit of this type reports no GPIO state.
constexpr uint32_t kNoGpioStateType = 0xFFFD;
// The unit has surfaces whose spare buttons carry actions.
constexpr uint32_t kSurfaceButtonsFlag = 0x2;
constexpr int kGroupWeight = 75;

const char* const kNone = "<none>";
const char* const kEditTip = "Double Click to edit this field";

// Chooses between an icon and an "X" in a state cell, and tells the update loops which rows to
// skip. Circuit 20 of card 0 passes although the masks end at 15, so it gets blank cells on an
// update; circuit 3 of card 1 fails and keeps its "X".
bool HasLiveState(uint8_t card, uint16_t circuit)
{
    return card == 0 && circuit <= kLastLiveCircuit;
}

// A role that was never set reads as 0 here, the same as a stored 0. Where that difference
// matters, the code reads the QVariant and tests isValid() first.
int RoleInt(const QTreeWidgetItem& item, int column, int role)
{
    return item.data(column, role).toInt();
}

// Whether the bit of the circuit is set; circuits past the masks have none.
bool BitOf(uint16_t mask, int circuit)
{
    // The range test must come first: shifting a 32-bit value by 32 or more is undefined. With
    // mask 0x0005, circuit 2 gives true and circuit 1 gives false.
    return circuit < kStateBits && (mask & (1u << circuit)) != 0;
}

QFont Bold(QFont font)
{
    font.setWeight(kGroupWeight);
    return font;
}

// Puts `entry` in place of the list's entry for the same pin, or at its end.
template <class tEntry, class tSame>
void ReplaceEntry(std::list<tEntry>& entries, const tcIddK7Gui::tcPinEntry& entry, tSame same)
{
    const auto found = std::find_if(entries.begin(), entries.end(), same);
    // Both list types are written through their common base, so one template serves GPIO pins and
    // surface buttons. Anything a derived entry adds to the base is left as it was by the
    // assignment.
    tcIddK7Gui::tcPinEntry& target =
        found != entries.end() ? static_cast<tcIddK7Gui::tcPinEntry&>(*found)
                               : static_cast<tcIddK7Gui::tcPinEntry&>(entries.emplace_back());
    target = entry;
}

} // namespace

// Used in two ways: AddGroup takes it as a prefix when it sorts and expands groups, while
// UpdateGpioIcons looks for a group with exactly this title. It has to agree with the name
// GetLioGroupName gives.
const QString tcSqLIOStatusDlg::kTrellLios = QStringLiteral("Trell LIOs");

// The card and the surface flag come from the caller because a pin entry carries neither;
// ToPinConfigEntry loses them again on the way back.
tcSqLIOStatusDlg::tcPinRow tcSqLIOStatusDlg::tcPinRow::From(const tcIddK7Gui::tcPinEntry& entry,
                                                            uint8_t card, bool surface)
{
    tcPinRow record;
    record.surfaceNumber = entry.surfaceNumber;
    record.card = card;
    record.circuit = entry.pinCircuit;
    record.surface = surface;
    record.momentary = entry.element153;
    record.fireSalvo = entry.element154;
    record.dstId = entry.dstId;
    record.srcId = entry.srcId;
    record.salvo = entry.salvoNumber;
    record.presets = entry.presets;
    return record;
}

tcSqLIOStatusDlg::tcSqLIOStatusDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSqLIOStatusDlgClass>()),
      m_context(context),
      m_onIcon(ResourcePath(QStringLiteral("LIOon.png"), QStringLiteral(":/Resources"))),
      m_offIcon(ResourcePath(QStringLiteral("LIOoff.png"), QStringLiteral(":/Resources"))),
      m_blankIcon(ResourcePath(QStringLiteral("invisible.png"), QStringLiteral(":/Resources")))
{
    m_ui->setupUi(this);
    SetupTree();
    QTreeWidget* tree = m_ui->treeWidget_Status;
    connect(tree, &QTreeWidget::itemClicked, this, &tcSqLIOStatusDlg::tableItemClicked);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &tcSqLIOStatusDlg::tableItemDoubleClicked);
    connect(m_ui->mpApply, &QPushButton::clicked, this, &tcSqLIOStatusDlg::slot_Apply_clicked);
    connect(m_ui->mpCancel, &QPushButton::clicked, this, &tcSqLIOStatusDlg::slot_Cancel_clicked);
    // Every edit is sent as it is accepted: nothing is ever left to apply or cancel.
    m_ui->mpApply->hide();
    m_ui->mpCancel->hide();
    set_modified(false);
}

tcSqLIOStatusDlg::~tcSqLIOStatusDlg() = default;

void tcSqLIOStatusDlg::SetupTree()
{
    QTreeWidget* tree = m_ui->treeWidget_Status;
    tree->setColumnCount(kColumnCount);
    tree->setHeaderLabels({"Pin Name", "Input", "Output", "Function", "Signal", "Fire Salvo",
                           "Momentary Connection", "Take Preset", ""});
    // The state columns fit "Output", and Take Preset "Take 10 presets", in the desktop's font.
    const int widths[] = {180, 64, 64, 110, 110, 90, 320, 130};
    // One width for each column before kColOrder. A column added ahead of it needs a width too, or
    // the loop reads past the array.
    for (int column = 0; column < kColOrder; ++column)
        tree->setColumnWidth(column, widths[column]);
    // Holds the sort keys that AddGroup and AddPinRow write and Refresh sorts by; it is not meant
    // for the operator.
    tree->setColumnHidden(kColOrder, true);
    tree->header()->setDefaultAlignment(Qt::AlignCenter);
    tree->header()->setStretchLastSection(false);
    // Cells are not edited in place: tableItemDoubleClicked opens a dialog instead.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setSelectionMode(QAbstractItemView::NoSelection);
    // With automatic sorting, rows could move while their texts are being set. Refresh sorts once,
    // when all rows are in.
    tree->setSortingEnabled(false);
    // Qt views do not take ownership of their delegates, so the tree is made their parent and
    // deletes them with itself.
    tree->setItemDelegate(new TreeWidgetDelegate(tree));
    tree->setItemDelegateForColumn(kColInput, new IconItemDelegate(true, tree));
    tree->setItemDelegateForColumn(kColOutput, new IconItemDelegate(true, tree));
}

void tcSqLIOStatusDlg::set_modified(bool modified)
{
    m_ui->mpApply->setEnabled(modified);
    m_ui->mpCancel->setEnabled(modified);
}

void tcSqLIOStatusDlg::Refresh()
{
    const tcSquare* square = m_context.units.GetCurrentSquare();
    if (square == nullptr)
        return;
    QTreeWidget* tree = m_ui->treeWidget_Status;
    // This deletes the items, so no item pointer may be kept across a refresh. It also drops what
    // the operator had expanded; AddGroup opens the Trell LIOs group again.
    tree->clear();
    // The column is hidden for units below version 3.2.20 and not removed, so the column numbers
    // hold for every unit.
    tree->setColumnHidden(kColTakePreset, !square->TrellInfo().IsVersionAtLeast(3, 2, 20));
    LoadGpioPinConfigs();
    LoadSurfacePinConfigs();
    // Groups by their order key, rows by their position; equal keys keep their creation order.
    tree->sortItems(kColOrder, Qt::AscendingOrder);
}

// Also runs without a preceding clear(), when a new pin configuration arrives or on Cancel. It
// then refills known rows in place and appends new ones, unsorted until the next Refresh; it takes
// no rows away.
void tcSqLIOStatusDlg::LoadGpioPinConfigs()
{
    const tcSquare* square = m_context.units.GetCurrentSquare();
    if (square == nullptr)
        return;
    for (const auto& [card, pins] : square->State().gpioPinConfig)
        for (const tcIddK7Gui::tcPinEntry& entry : pins)
            UpdatePinRow(card, entry, false);
}

void tcSqLIOStatusDlg::LoadSurfacePinConfigs()
{
    const tcSquare* square = m_context.units.GetCurrentSquare();
    if (square == nullptr || (square->TrellInfo().featureFlags & kSurfaceButtonsFlag) == 0)
        return;
    // A surface button has no card, so 0 is filled in; the surface flag keeps it apart from the
    // GPIO pins of card 0.
    for (const tcIddK7Gui::tcSurfPinEntry& entry : square->State().surfaceButtonConfig)
        UpdatePinRow(0, entry, true);
}

void tcSqLIOStatusDlg::UpdatePinRow(uint8_t card, const tcIddK7Gui::tcPinEntry& entry, bool surface)
{
    const tcPinRow record = tcPinRow::From(entry, card, surface);
    const QTreeWidget* tree = m_ui->treeWidget_Status;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        for (int r = 0; r < group->childCount(); ++r) {
            QTreeWidgetItem* row = group->child(r);
            // A row is known by card, circuit, surface flag and surface number together. Circuit 3
            // of card 0 and spare button 3 of surface 0 can differ in the flag alone, so none of
            // the four may be left out.
            if (RoleInt(*row, kColInput, kRoleCard) == record.card &&
                RoleInt(*row, kColInput, kRoleCircuit) == record.circuit &&
                row->data(kColInput, kRoleSurfaceFlag).toBool() == record.surface &&
                RoleInt(*row, kColInput, kRoleSurface) == record.surfaceNumber) {
                FillPinRow(*row, record);
                return;
            }
        }
    }
    // A null row means a GPIO pin without a group title; it is left off the page. For a new row,
    // FillPinRow writes the roles that the search above will match next time.
    if (QTreeWidgetItem* row = AddPinRow(record.surfaceNumber, card, record.circuit, surface))
        FillPinRow(*row, record);
}

// Needs a current unit, since the proxy is used without a null test; both loaders check for one
// before they get here.
QTreeWidgetItem* tcSqLIOStatusDlg::AddPinRow(uint8_t surfaceNumber, uint8_t card, uint16_t circuit,
                                             bool surface)
{
    const tcSquare* square = m_context.units.GetCurrentSquare();
    QString title;
    if (surface) {
        // Numbers are shown counting from 1: surface 0 without a name becomes "Surface 1 Spares",
        // and its circuit 0 below becomes "Spare Btn 1".
        const QString name = square->GetSurfaceName(surfaceNumber);
        title = name.isEmpty() ? QString("Surface %1 Spares").arg(surfaceNumber + 1)
                               : QString("Surface Spares: %1").arg(name);
    } else {
        title = square->GetLioGroupName(card, circuit);
        if (title.isEmpty()) {
            qCDebug(lcLioPage,
                    "Got Unknown GPIO config pin, no category found. Card: %d "
                    "Circuit: %d",
                    card, circuit);
            return nullptr;
        }
    }
    // Groups are shared by title: the first pin with a title creates the group and later ones join
    // it.
    QTreeWidgetItem* group = FindGroup(title);
    if (group == nullptr)
        group = AddGroup(title, surfaceNumber, surface);

    // Its pin's roles come with FillPinRow, which follows every addition.
    auto* row = new QTreeWidgetItem(group);
    row->setFont(kColPinName, Bold(row->font(kColPinName)));
    if (surface) {
        row->setText(kColPinName, QString("Spare Btn %1").arg(circuit + 1));
    } else {
        row->setText(kColPinName, QString::fromStdString(m_context.units.GetLioName(
                                      square->TrellId(), card, circuit)));
        row->setBackground(kColPinName, palette().brush(QPalette::Current, QPalette::Button));
        // Signal and function are looked up once, when the row is made, and later configuration
        // updates do not repeat it. Surface rows skip this and so have no signal roles, which
        // tableItemClicked relies on.
        FillGpioColumns(*row, card, circuit);
    }
    row->setToolTip(kColFireSalvo, kEditTip);
    row->setToolTip(kColMomentary, kEditTip);
    // The keys are compared as text, hence the zero padding: "0002" sorts before "0010", whereas
    // "2" would sort after "10". The new row is already counted, so the first one gets "0001".
    row->setText(kColOrder, QString("%1").arg(group->childCount(), 4, 10, QChar('0')));
    return row;
}

QTreeWidgetItem* tcSqLIOStatusDlg::AddGroup(const QString& title, int surfaceNumber, bool surface)
{
    auto* group = new QTreeWidgetItem(m_ui->treeWidget_Status);
    group->setText(kColPinName, title);
    group->setFont(kColPinName, Bold(group->font(kColPinName)));
    group->setIcon(kColInput, m_blankIcon);
    group->setIcon(kColOutput, m_blankIcon);
    // Groups that are not surfaces need the explicit kNoValue: an unset role would read as 0, and
    // FindSurfaceGroup(0) would take them for surface 0.
    group->setData(kColInput, kRoleSurface, surface ? surfaceNumber : kNoValue);
    // A surface's title is longer than the pin names' column.
    group->setFirstColumnSpanned(true);
    // Gives the order Trell LIOs, Software, Functional, surfaces, then the rest. The keys are
    // single digits, so comparing them as text is enough. Surface titles begin with "Surface" and
    // thus match none of the prefixes below.
    QString key = surface ? QStringLiteral("4") : QStringLiteral("5");
    if (title.startsWith(kTrellLios)) {
        key = QStringLiteral("1");
        group->setExpanded(true);
    } else if (title.startsWith(QLatin1String("Software"))) {
        key = QStringLiteral("2");
    } else if (title.startsWith(QLatin1String("Functional"))) {
        key = QStringLiteral("3");
    }
    group->setText(kColOrder, key);
    return group;
}

void tcSqLIOStatusDlg::FillGpioColumns(QTreeWidgetItem& row, uint8_t card, uint16_t circuit) const
{
    const int trellId = m_context.units.CurrentSquareId();
    std::vector<tcSigDbRec> users;
    static_cast<void>(m_context.db.GetLiosByCircuit(uint32_t(trellId), card, circuit, users));
    QStringList names;
    int function = kNoValue;
    for (const tcSigDbRec& signal : users) {
        names << signal.name;
        // Overwritten on each pass, so the last signal decides, in step with the users.back()
        // stored below. If signals A and B share the pin, the row lists "A,B" but shows B's
        // function, and a click opens B.
        function = m_context.db.GetLioFunction(signal.id, signal.direction, card, circuit,
                                               uint32_t(trellId));
    }
    row.setText(kColSignal, users.empty() ? QString(kNone) : names.join(','));
    row.setData(kColSignal, kRoleSignalId, users.empty() ? kNoValue : int(users.back().id));
    row.setData(kColSignal, kRoleSignalDirection,
                users.empty() ? kNoValue : int(users.back().direction));
    row.setText(kColFunction, function < 0
                                  ? QString(kNone)
                                  : m_context.system.GetLioFunctionName(uint16_t(function)));
    // The number is kept next to its name so that slot_recv_lio_data can look the name up again
    // without asking the database.
    row.setData(kColFunction, kRoleFunction, function < 0 ? kNoValue : function);
}

// Writes each action twice: as text for the operator and as roles for ReadPinRow. The two must
// change together, because slot_Apply_clicked sends what the roles say. kNoValue in a role means
// that the action is off.
void tcSqLIOStatusDlg::FillPinRow(QTreeWidgetItem& row, const tcPinRow& record) const
{
    FillTakePreset(row, record);

    if (record.fireSalvo) {
        row.setText(kColFireSalvo, QString::fromStdString(m_context.system.salvos.GetSalvoName(
                                       uint16_t(record.salvo))));
        row.setData(kColFireSalvo, kRoleSalvo, record.salvo);
    } else {
        row.setText(kColFireSalvo, kNone);
        row.setData(kColFireSalvo, kRoleSalvo, kNoValue);
    }

    if (record.momentary) {
        row.setText(kColMomentary,
                    QString("DST %1 => SRC %2")
                        .arg(SigLabelById(m_context.app, m_context.db, false, record.dstId),
                             SigLabelById(m_context.app, m_context.db, true, record.srcId)));
        row.setData(kColMomentary, kRoleSourceId, record.srcId);
        row.setData(kColMomentary, kRoleDestinationId, record.dstId);
    } else {
        row.setText(kColMomentary, kNone);
        row.setData(kColMomentary, kRoleSourceId, kNoValue);
        row.setData(kColMomentary, kRoleDestinationId, kNoValue);
    }

    row.setData(kColInput, kRoleCard, record.card);
    row.setData(kColInput, kRoleSurface, record.surfaceNumber);
    row.setData(kColInput, kRoleCircuit, record.circuit);
    row.setData(kColInput, kRoleSurfaceFlag, record.surface);
    // Besides choosing the column, this puts a live pin back to the off icon until the next meter
    // record paints its real state.
    FillDirection(row, record.card, record.circuit);
}

void tcSqLIOStatusDlg::FillTakePreset(QTreeWidgetItem& row, const tcPinRow& record) const
{
    // The presets are stored as three parallel lists, one index for each preset. Unit 2, input 0,
    // preset 5 followed by unit 3, input 1, preset 7 gives [2, 3], [0, 1] and [5, 7], and the cell
    // reads "Take 2 presets".
    QVariantList trells;
    QVariantList inputs;
    QVariantList presets;
    QStringList lines;
    for (const tcIddK7Gui::tcPinPreset& preset : record.presets) {
        trells.append(int(preset.unitId));
        inputs.append(int(preset.processorInput));
        presets.append(int(preset.preset));
        lines << PresetLine(preset);
    }
    row.setText(kColTakePreset, record.presets.empty()
                                    ? QString(kNone)
                                    : QString("Take %1 presets").arg(record.presets.size()));
    row.setData(kColTakePreset, kRolePresetTrells, trells);
    row.setData(kColTakePreset, kRolePresetInputs, inputs);
    row.setData(kColTakePreset, kRolePresets, presets);
    // Rich text, so that names from the units show as they are and never as markup.
    row.setToolTip(kColTakePreset,
                   lines.isEmpty() ? QString() : "<qt>" + lines.join("<br>") + "</qt>");
}

QString tcSqLIOStatusDlg::PresetLine(const tcIddK7Gui::tcPinPreset& preset) const
{
    const tcSquare* target = m_context.units.GetSquare(preset.unitId);
    // Without a proxy there are no names to show. This text consists of fixed words and numbers,
    // so it needs no escaping.
    if (target == nullptr)
        return QString("TrellId=%1, Input=%2, Preset=%3")
            .arg(preset.unitId)
            .arg(preset.processorInput)
            .arg(preset.preset);
    const auto nameAt = [](const std::vector<std::string>& names, uint16_t index,
                           const char* placeholder) {
        // An index past the end of the names is shown by number: input 4 of a unit with four names
        // reads "<input 4>". The brackets survive in the rich text tooltip because the whole line
        // is escaped at the end.
        return size_t(index) < names.size() ? QString::fromStdString(names[index])
                                            : QString(placeholder).arg(index);
    };
    const tcSquareState& state = target->State();
    return QString("%1:%2, %3:%4, %5:%6")
        .arg(preset.unitId)
        .arg(target->GetName())
        .arg(preset.processorInput)
        .arg(nameAt(state.processorInputNames, preset.processorInput, "<input %1>"))
        .arg(preset.preset)
        .arg(nameAt(state.processorPresetNames, preset.preset, "<preset %1>"))
        .toHtmlEscaped();
}

void tcSqLIOStatusDlg::FillDirection(QTreeWidgetItem& row, uint8_t card, uint16_t circuit) const
{
    const int trellId = m_context.units.CurrentSquareId();
    const bool live = HasLiveState(card, circuit);
    const int direction = m_context.units.GetLioInput(trellId, card, circuit);
    // The wire's direction is fixed: its own column gets the state cell and the other one is
    // blanked.
    if (direction == kWireInput || direction == kWireOutput) {
        const bool input = direction == kWireInput;
        SetStateCell(row, input ? kColInput : kColOutput, live);
        SetIcon(row, input ? kColOutput : kColInput, m_blankIcon);
        return;
    }
    // A wire that may be either: the signal that uses the pin tells.
    std::vector<tcSigDbRec> users;
    static_cast<void>(m_context.db.GetLiosByCircuit(uint32_t(trellId), card, circuit, users));
    // A pin that no signal uses is shown as an input.
    if (users.empty()) {
        SetStateCell(row, kColInput, live);
        SetIcon(row, kColOutput, m_blankIcon);
        return;
    }
    const tcSigDbRec& first = users.front();
    tcSrcSignal source;
    tcDstSignal destination;
    tcSignal* signal = nullptr;
    // The object filled by GetSignal must be of the kind that fits the direction. Both candidates
    // live in this scope, so the base pointer stays good for the loop below. With another
    // direction, or when the lookup fails, the cells stay as they are.
    if (first.direction == kSourceDirection)
        signal = &source;
    else if (first.direction == kDestinationDirection)
        signal = &destination;
    if (signal == nullptr || !m_context.db.GetSignal(first.direction, first.id, *signal))
        return;
    for (const tcSigLio& lio : signal->lio) {
        // A record names no unit for a circuit of the signal's own unit.
        const uint32_t unit = lio.remoteUnit != 0 ? lio.remoteUnit : SigIdUnit(signal->id);
        // The signal may use several circuits, so only a record in use for exactly this unit, card
        // and circuit counts. For a signal of unit 4, a record with remoteUnit 0 is taken as unit
        // 4.
        if (lio.inUse == 0 || unit != uint32_t(trellId) || lio.card != card ||
            lio.circuit != circuit)
            continue;
        SetStateCell(row, lio.input ? kColInput : kColOutput, live);
        SetIcon(row, lio.input ? kColOutput : kColInput, m_blankIcon);
    }
}

// A pin with live state starts with the off icon. The others get a bold "X", which stays because
// the update loops skip them by the same HasLiveState test.
void tcSqLIOStatusDlg::SetStateCell(QTreeWidgetItem& row, int column, bool live) const
{
    if (live) {
        SetIcon(row, column, m_offIcon);
        return;
    }
    row.setIcon(column, QIcon());
    row.setText(column, QStringLiteral("X"));
    row.setFont(column, Bold(row.font(column)));
    row.setTextAlignment(column, Qt::AlignCenter);
}

void tcSqLIOStatusDlg::SetIcon(QTreeWidgetItem& row, int column, const QIcon& icon) const
{
    // Clears an earlier "X", which would otherwise stand beside the icon.
    row.setText(column, QString());
    row.setIcon(column, icon);
}

// Also null while the link is down, so the update methods then leave the icons as last painted.
const tcSquare* tcSqLIOStatusDlg::ConnectedSquare() const
{
    const int trellId = m_context.units.CurrentSquareId();
    return m_context.units.IsSquareConnected(trellId) ? m_context.units.GetSquare(trellId)
                                                      : nullptr;
}

// The order of the arguments carries the meaning, as they share one type: direction, input states,
// output states for GPIO; inputs present, input states, outputs present, output states for the
// surface. The casts keep the low 16 bits of each word.
void tcSqLIOStatusDlg::UpdateStatus(const tcTrellMeterRec& record)
{
    const auto& pins = record.lioPins.masks;
    UpdateGpioIcons(pins[0], pins[1], pins[2]);
    const auto& words = record.lioWords.words;
    UpdateLioIcons(uint16_t(words[0]), uint16_t(words[1]), uint16_t(words[2]), uint16_t(words[3]));
}

void tcSqLIOStatusDlg::UpdateGpioIcons(uint16_t directionMask, uint16_t inputStates,
                                       uint16_t outputStates)
{
    const tcSquare* square = ConnectedSquare();
    if (square == nullptr || square->TrellInfo().unitType == kNoGpioStateType)
        return;
    const QTreeWidgetItem* group = FindGroup(kTrellLios);
    if (group == nullptr)
        return;
    // By each row's pin, not its place: groups may hold pins of other cards, and a pin the
    // masks do not cover keeps its "X".
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem& row = *group->child(i);
        const tcPinRow pin = ReadPinRow(row);
        if (!HasLiveState(pin.card, pin.circuit))
            continue;
        // Circuits 16 to 255 pass the test above but have no bit in the masks, so both cells are
        // blanked.
        if (pin.circuit >= kStateBits) {
            SetIcon(row, kColInput, m_blankIcon);
            // A set direction bit means input. With direction 0x0003, inputs 0x0001 and outputs
            // 0x0004, circuit 0 is an input that is on, circuit 1 an input that is off, and
            // circuit 2 an output that is on.
            SetIcon(row, kColOutput, m_blankIcon);
        } else if (BitOf(directionMask, pin.circuit)) {
            SetIcon(row, kColInput, BitOf(inputStates, pin.circuit) ? m_onIcon : m_offIcon);
            SetIcon(row, kColOutput, m_blankIcon);
        } else {
            SetIcon(row, kColInput, m_blankIcon);
            SetIcon(row, kColOutput, BitOf(outputStates, pin.circuit) ? m_onIcon : m_offIcon);
        }
    }
}

void tcSqLIOStatusDlg::UpdateLioIcons(uint16_t inputsPresent, uint16_t inputStates,
                                      uint16_t outputsPresent, uint16_t outputStates)
{
    if (ConnectedSquare() == nullptr)
        return;
    // These words are applied to the group of surface 0; other surfaces' rows are not painted from
    // them.
    const QTreeWidgetItem* group = FindSurfaceGroup(0);
    if (group == nullptr)
        return;
    // Blank means not present, off means present with its state bit clear. Present 0x0003 with
    // states 0x0002 gives off for circuit 0, on for circuit 1 and blank for circuit 2. Input and
    // output are judged separately, so both cells of a row may show an icon.
    const auto icon = [this](uint16_t present, uint16_t states, int circuit) -> const QIcon& {
        if (!BitOf(present, circuit))
            return m_blankIcon;
        return BitOf(states, circuit) ? m_onIcon : m_offIcon;
    };
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem& row = *group->child(i);
        const tcPinRow pin = ReadPinRow(row);
        if (!HasLiveState(pin.card, pin.circuit))
            continue;
        SetIcon(row, kColInput, icon(inputsPresent, inputStates, pin.circuit));
        SetIcon(row, kColOutput, icon(outputsPresent, outputStates, pin.circuit));
    }
}

QTreeWidgetItem* tcSqLIOStatusDlg::FindGroup(const QString& title) const
{
    const QTreeWidget* tree = m_ui->treeWidget_Status;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        if (tree->topLevelItem(g)->text(kColPinName) == title)
            return tree->topLevelItem(g);
    }
    return nullptr;
}

QTreeWidgetItem* tcSqLIOStatusDlg::FindSurfaceGroup(int surfaceNumber) const
{
    const QTreeWidget* tree = m_ui->treeWidget_Status;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        if (RoleInt(*tree->topLevelItem(g), kColInput, kRoleSurface) == surfaceNumber)
            return tree->topLevelItem(g);
    }
    return nullptr;
}

// The reverse of FillPinRow: a role added or changed there has to be followed here, or the value
// is lost when the rows are sent.
tcSqLIOStatusDlg::tcPinRow tcSqLIOStatusDlg::ReadPinRow(const QTreeWidgetItem& row)
{
    tcPinRow record;
    record.surfaceNumber = uint8_t(RoleInt(row, kColInput, kRoleSurface));
    record.card = uint8_t(RoleInt(row, kColInput, kRoleCard));
    record.circuit = uint16_t(RoleInt(row, kColInput, kRoleCircuit));
    record.surface = row.data(kColInput, kRoleSurfaceFlag).toBool();
    const QVariantList trells = row.data(kColTakePreset, kRolePresetTrells).toList();
    const QVariantList inputs = row.data(kColTakePreset, kRolePresetInputs).toList();
    const QVariantList presets = row.data(kColTakePreset, kRolePresets).toList();
    // Stops at the shortest list, so an index is used only where all three have a value.
    for (int i = 0; i < trells.size() && i < inputs.size() && i < presets.size(); ++i)
        record.presets.push_back({uint16_t(trells[i].toInt()), uint16_t(inputs[i].toInt()),
                                  uint16_t(presets[i].toInt())});
    const QVariant salvo = row.data(kColFireSalvo, kRoleSalvo);
    // Both tests are needed. kNoValue means no salvo, while a role that was never set would
    // convert to 0 and pass for salvo 0.
    if (salvo.isValid() && salvo.toInt() != kNoValue) {
        record.fireSalvo = true;
        record.salvo = salvo.toInt();
    }
    const QVariant source = row.data(kColMomentary, kRoleSourceId);
    const QVariant destination = row.data(kColMomentary, kRoleDestinationId);
    // A connection needs both ends; with either one missing the action counts as off.
    if (source.isValid() && destination.isValid() && source.toInt() != kNoValue &&
        destination.toInt() != kNoValue) {
        record.momentary = true;
        record.srcId = source.toUInt();
        record.dstId = destination.toUInt();
    }
    return record;
}

// The card and the surface flag have no place in the entry, so the caller must use them to pick
// the right list. element153 tells whether dstId and srcId count, element154 whether salvoNumber
// does.
tcIddK7Gui::tcPinEntry tcSqLIOStatusDlg::ToPinConfigEntry(const tcPinRow& record)
{
    tcIddK7Gui::tcPinEntry entry;
    entry.surfaceNumber = record.surfaceNumber;
    entry.pinCircuit = record.circuit;
    entry.element153 = record.momentary;
    entry.element154 = record.fireSalvo;
    entry.dstId = record.dstId;
    entry.srcId = record.srcId;
    entry.salvoNumber = uint16_t(record.salvo);
    entry.presets = record.presets;
    return entry;
}

// Looks the function names up again from the numbers stored in the rows, so names that arrive
// after the tree was built replace the earlier texts. Rows without a function are passed over and
// keep their text.
void tcSqLIOStatusDlg::slot_recv_lio_data()
{
    const QTreeWidget* tree = m_ui->treeWidget_Status;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = tree->topLevelItem(g);
        for (int r = 0; r < group->childCount(); ++r) {
            QTreeWidgetItem* row = group->child(r);
            const QVariant function = row->data(kColFunction, kRoleFunction);
            if (function.isValid() && function.toInt() != kNoValue)
                row->setText(kColFunction,
                             m_context.system.GetLioFunctionName(uint16_t(function.toInt())));
        }
    }
}

void tcSqLIOStatusDlg::slot_square_gpio_pin_config()
{
    LoadGpioPinConfigs();
}

void tcSqLIOStatusDlg::slot_square_surf_btn_config()
{
    LoadSurfacePinConfigs();
}

void tcSqLIOStatusDlg::tableItemClicked(QTreeWidgetItem* item, int column)
{
    static_cast<void>(column);
    // Groups, surface buttons and pins no signal uses have no signal to show.
    const QVariant id = item != nullptr ? item->data(kColSignal, kRoleSignalId) : QVariant();
    if (!id.isValid() || id.toInt() == kNoValue)
        return;
    const int direction = RoleInt(*item, kColSignal, kRoleSignalDirection);
    // Turns the direction round for the receiver: a source, stored as 1, is sent as 0, and any
    // other direction as 1.
    emit sig_show_details(direction == int(kSourceDirection) ? 0 : 1, id.toUInt());
}

void tcSqLIOStatusDlg::tableItemDoubleClicked(QTreeWidgetItem* item, int column)
{
    // An item without a parent is a group and has no pin to edit. Of the columns, just the three
    // that hold actions open a dialog.
    if (item == nullptr || item->parent() == nullptr ||
        (column != kColFireSalvo && column != kColMomentary && column != kColTakePreset))
        return;
    const tcPinRow record = ReadPinRow(*item);
    tcIddK7Gui::tcPinEntry entry = ToPinConfigEntry(record);
    // The dialog works on a copy made from the row, so a refusal leaves both the row and the unit
    // unchanged.
    if (!EditAction(column, entry))
        return;
    // The dialogs change the actions only; the pin stays the row's.
    FillPinRow(*item, tcPinRow::From(entry, record.card, record.surface));
    // Must follow FillPinRow, because the method collects what it sends from the rows and would
    // otherwise send the old action.
    slot_Apply_clicked();
    set_modified(true);
}

// The entry is taken by reference so that an accepted edit reaches the caller. The 1 is the value
// of QDialog::Accepted; any other result counts as a cancel. One dialog class serves both salvo
// and momentary connection, told apart by its third argument.
bool tcSqLIOStatusDlg::EditAction(int column, tcIddK7Gui::tcPinEntry& entry)
{
    if (column == kColTakePreset) {
        tcLIOCfgPresetDlg dialog(m_context, entry, this);
        return Asker().Exec(dialog) == 1;
    }
    tcLIOCfgDlg dialog(m_context, entry,
                       column == kColFireSalvo ? tcLIOCfgDlg::kFireSalvo
                                               : tcLIOCfgDlg::kMomentaryConnection,
                       this);
    return Asker().Exec(dialog) == 1;
}

void tcSqLIOStatusDlg::slot_Apply_clicked()
{
    const tcSquare* square = m_context.units.GetCurrentSquare();
    if (square == nullptr)
        return;
    // The unit's configuration as the hub holds it: pins the page does not show (no LIO group,
    // or surface buttons the unit does not offer) keep their actions.
    std::map<uint8_t, std::list<tcIddK7Gui::tcPinEntry>> gpio = square->State().gpioPinConfig;
    tcIddK7Gui::tcSurfPinConfig buttons;
    buttons.pins = square->State().surfaceButtonConfig;
    const QTreeWidget* tree = m_ui->treeWidget_Status;
    for (int g = 0; g < tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem* group = tree->topLevelItem(g);
        for (int r = 0; r < group->childCount(); ++r) {
            // Lays each row over the copied configuration. If the copy holds circuits 0 and 5 of
            // card 0 and the tree has a row for circuit 5, entry 5 is replaced in its place and
            // entry 0 stays. A pin not in the copy is appended, and gpio[] creates the list for a
            // card not there yet.
            const tcPinRow record = ReadPinRow(*group->child(r));
            const tcIddK7Gui::tcPinEntry entry = ToPinConfigEntry(record);
            if (record.surface)
                ReplaceEntry(buttons.pins, entry, [&](const tcIddK7Gui::tcSurfPinEntry& pin) {
                    return pin.surfaceNumber == entry.surfaceNumber &&
                           pin.pinCircuit == entry.pinCircuit;
                });
            else
                ReplaceEntry(gpio[record.card], entry, [&](const tcIddK7Gui::tcPinEntry& pin) {
                    return pin.pinCircuit == entry.pinCircuit;
                });
        }
    }

    // While this is set, slot_send_refused gathers the reasons. That covers refusals reported from
    // within the emits below; one that comes later finds the flag cleared and is ignored.
    m_applying = true;
    m_refusals.clear();
    for (auto& [card, pins] : gpio) {
        tcIddK7Gui::tcGpioPinConfig record;
        record.card = card;
        // The lists can be moved out because gpio is a local copy and is not read again.
        record.pins = std::move(pins);
        qCDebug(lcLioPage, "Send Card: %d", card);
        // Sends a card's whole list in one record. The receiver gets a pointer to a local
        // variable, so it must finish with it, or copy it, before the emit returns; a queued
        // connection would not do. The same holds for the buttons below.
        emit sig_send_gpio_pin_config(&record);
    }
    if (!buttons.pins.empty())
        emit sig_send_surf_btn_config(&buttons);
    // Cleared before the box opens, so a refusal that arrives while the box is up is not gathered.
    // The reasons appear together in one box, not one for each card.
    m_applying = false;
    set_modified(false);
    if (!m_refusals.isEmpty())
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Warning, this, windowTitle(),
                        "The pin configuration was not sent:\n" + m_refusals.join('\n')));
}

// Writes the held configuration over the rows without rebuilding the tree, so the expanded groups
// stay open.
void tcSqLIOStatusDlg::slot_Cancel_clicked()
{
    LoadGpioPinConfigs();
    LoadSurfacePinConfigs();
    set_modified(false);
}

void tcSqLIOStatusDlg::slot_send_refused(int trellId, int msgId, const QString& reason)
{
    static_cast<void>(trellId);
    // Refusals outside an apply, or of other messages, are not this page's to report.
    if (m_applying && (msgId == kMsgGpioPinConfig || msgId == kMsgSurfacePinConfig))
        m_refusals << reason;
}
