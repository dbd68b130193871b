/*
 * Drives one signals page of the current unit for a fixed direction. Refresh is the centre: it
 * takes the current unit's id, reloads the table and the free wires, rebuilds the strips when the
 * flag allows and puts the buttons in order. Button handlers run a wizard or change the database,
 * then refresh so that the page shows the stored records. A cell edit is sent without a refresh,
 * and only the strip's name is touched. Reports from the unit reach the strips directly, except
 * gain information, which forces a full refresh.
 */
#include "gui/pages/audio/tcSqSignalsDlg.h"

#include "common/core/SignalRecords.h"
#include "common/core/tcSigCap.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcWizardRunners.h"
#include "gui/db/tcCircuitSigRec.h"
#include "gui/db/tcDbCondition.h"
#include "gui/db/tcDbController.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/pages/audio/tcSignalStrips.h"
#include "gui/widgets/SignalTableView.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcSigSortFilterProxyModel.h"
#include "gui/widgets/tcSignalTableActions.h"

#include "ui_tcSqSignalsDlg.h"

#include <QHeaderView>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <array>
#include <vector>

namespace {

// Bit of the second capability flag word: the unit has surround (5.1) wires.
constexpr uint32_t kSignalsPageSurroundBit = 1u << 1;

// 365 * 86400; leap days are not counted.
constexpr uint32_t kSecondsPerYear = 31536000;
constexpr uint32_t kSecondsPerDay = 86400;

// The widths the fixed items of "Free Resources" count, in the order of their items.
constexpr std::array<int, 3> kFixedWireWidths = {8, 2, 1};
// Width 0 asks for the unit's logic wires by group.
constexpr int kLioWireWidth = 0;

// The sets of device type 0 whose signals an operator made (user signals and aliases, the older
// units' alias set among them), and the set of device type 2 that holds a PC driver's signals.
constexpr uint32_t kUserSet = 0;
constexpr uint32_t kOldAliasSet = 8;
constexpr uint32_t kAliasSet = 125;
constexpr uint32_t kPcDriverSet = 1;

// A user signal in set 0 gives false here although MayDelete lets it go: deleting one leaves the
// alias bases alone.
bool IsAliasSignal(uint32_t id)
{
    return SigIdDeviceType(id) == kSigDevTrell &&
           (SigIdSet(id) == kAliasSet || SigIdSet(id) == kOldAliasSet);
}

QString CountedText(const QString& name, int count)
{
    return QStringLiteral("%1 (%2)").arg(name).arg(count);
}

} // namespace

// The order matters: the form must exist before anything reaches for its widgets, and the model
// and its proxy before the table is set up and the actions are created.
tcSqSignalsDlg::tcSqSignalsDlg(int direction, const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSqSignalsDlgClass>()), m_context(context),
      m_direction(direction)
{
    BuildForm();
    // The strips object is a child of the page, not of the container it empties at each rebuild,
    // so it lives as long as the page does.
    m_strips = new tcSignalStrips(*m_ui->stripContainer, *m_ui->groupBoxMeters, m_direction,
                                  m_context, this);
    connect(m_strips, &tcSignalStrips::sig_send_gain_level2, this,
            &tcSqSignalsDlg::sig_send_gain_level2);
    connect(m_strips, &tcSignalStrips::sig_send_phantom_power, this,
            &tcSqSignalsDlg::sig_send_phantom_power);
    // Connected ahead of the wiring: the flag is down before the unit can answer.
    connect(this, &tcSqSignalsDlg::sig_send_tcp_signal, this, [this] { m_rebuildStrips = false; });
    connect(this, &tcSqSignalsDlg::sig_send_tcp_delete_signal, this,
            [this] { m_rebuildStrips = false; });

    m_model = new tcSigModel(this, m_direction, m_context);
    m_proxy = new tcSigSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    QTableView& view = table();
    std::vector<int> shown = {tcSigModel::kColName, tcSigModel::kColLocation};
    if (m_context.prefs != nullptr && m_context.prefs->m_showIdOnSignalsPage)
        shown.push_back(tcSigModel::kColId);
    SetUpSignalTableView(view, *m_proxy, shown);
    // The Id column, when shown, stands right of Location.
    view.horizontalHeader()->moveSection(0, tcSigModel::kColLocation);

    connect(m_ui->pushButtonAdd, &QPushButton::clicked, this, &tcSqSignalsDlg::onButtonAdd);
    connect(m_ui->pushButtonAddAlias, &QPushButton::clicked, this,
            &tcSqSignalsDlg::onButtonAddAlias);
    // A view gets a new selection model whenever a model is set on it. This connection therefore
    // follows the table setup, and giving the view another model later would lose it.
    connect(view.selectionModel(), &QItemSelectionModel::currentChanged, this,
            &tcSqSignalsDlg::slot_currentChanged);

    m_actions = new tcSignalTableActions(*this, m_direction, m_context, *m_model,
                                         tcSignalTableActions::tePastedText::WizardText);
    m_actions->ForwardTo(*this);
    connect(m_ui->pushButtonEdit, &QPushButton::clicked, this, &tcSqSignalsDlg::onButtonEdit);
    connect(m_ui->pushButtonDelete, &QPushButton::clicked, this, &tcSqSignalsDlg::onButtonDelete);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &tcSqSignalsDlg::tableDataChanged);
    connect(&view, &QWidget::customContextMenuRequested, this,
            &tcSqSignalsDlg::showSignalsContextMenu);
}

// Defined here, where the form class is complete: the header only declares that class, and the
// unique_ptr needs its full type to delete it.
tcSqSignalsDlg::~tcSqSignalsDlg() = default;

QTableView& tcSqSignalsDlg::table() const
{
    return *m_ui->tableView;
}

// Runs once, from the constructor: the group's maximum height is raised relative to its present
// value, so a second call would add the scroll bar's height again.
void tcSqSignalsDlg::BuildForm()
{
    m_ui->setupUi(this);
    m_ui->groupBoxSignals->setTitle(m_direction == kSources
                                        ? QStringLiteral("Source Signals")
                                        : QStringLiteral("Destination Signals"));
    m_ui->groupBoxMeters->setContentsMargins(6, 6, 6, 0);
    // The strip columns fill the container's height: the strip area keeps room for it and for the
    // horizontal scroll bar that many columns bring, and the group grows by that bar.
    QScrollArea& strips = *m_ui->scrollAreaStrips;
    const int bar = strips.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &strips);
    // With a container of at most 300 pixels, a frame of 1 and a bar of 16, the minimum is 300 + 2
    // + 16 = 318.
    strips.setMinimumHeight(m_ui->stripContainer->maximumHeight() + 2 * strips.frameWidth() + bar);
    m_ui->groupBoxMeters->setMaximumHeight(m_ui->groupBoxMeters->maximumHeight() + bar);
}

// Looked up anew at each use and not kept, since the current unit can change between calls.
// Callers must expect null.
const tcSquare* tcSqSignalsDlg::CurrentSquare() const
{
    return m_context.units.GetSquare(m_context.units.CurrentSquareId());
}

// Without a current unit this returns before touching anything, the rebuild flag included, so a
// pending request to keep or rebuild the strips survives until a refresh that has a unit.
void tcSqSignalsDlg::Refresh()
{
    const tcSquare* square = CurrentSquare();
    if (square == nullptr)
        return;
    // Off until slot_currentChanged has judged a chosen row; no other place enables this button.
    m_ui->pushButtonAddAlias->setEnabled(false);
    m_ui->textBrowserDetails->clear();
    // Set before the steps below: the table filter, the free wires, the strips' channels and the
    // type rule all go by this id and would otherwise use the previous unit's.
    m_trellId = square->TrellId();

    ReloadTable();

    if (m_rebuildStrips)
        BuildStrips();
    // Clearing the flag spares the strips for one refresh only. An edit in a cell does not refresh
    // the page itself, so the unit's echo uses that one up; a wizard or a delete refreshes at
    // once, and the echo after it rebuilds the strips.
    m_rebuildStrips = true;

    // Enabled again because an earlier unit of the special type may have left it off;
    // ApplyTypeRule then has the last word for this unit.
    m_ui->pushButtonDelete->setEnabled(true);
    ApplyTypeRule();

    // The browser was cleared above, so a row that is current after the reload has its text
    // requested again. Only the page's own browser is filled here, not the window's Details pane.
    const QModelIndex current = table().currentIndex();
    if (current.isValid())
        emit sig_show_details(m_direction == kSources ? 0 : 1,
                              current.data(tcSigModel::kRoleSigId).toUInt(),
                              m_ui->textBrowserDetails);
}

void tcSqSignalsDlg::ReloadTable()
{
    QTableView& view = table();
    ReloadSignalTable(view, *m_model, *m_proxy, m_context.db,
                      tcDbCondition::Equals(teDbColumn::SquareId, uint32_t(m_trellId)),
                      "tcSqSignalsDlg::ProxyModel fetch more");
    // Names and locations are short: the table keeps room for them whole.
    view.setMinimumWidth(view.horizontalHeader()->length() + 2 * view.frameWidth() +
                         view.verticalScrollBar()->sizeHint().width());

    FillFreeResources();
}

// Item texts carry counts, so the three fixed items are created first, filled, and named at the
// end. Clearing the tree deletes the old items, and new ones belong to the tree through their
// parent.
void tcSqSignalsDlg::FillFreeResources()
{
    const tcSquare* square = CurrentSquare();
    if (square == nullptr)
        return;
    QTreeWidget& tree = *m_ui->treeWidgetFreeResources;
    tree.clear();

    // Without a hub every width yields no choices: the fixed items stay, with no wires under them,
    // and "Add..." ends up disabled.
    const auto wires = [this](int width) {
        if (m_context.hub == nullptr)
            return tcWireChoices();
        return m_context.hub->Wizards().GetAvailableWires(m_trellId, m_direction, width);
    };

    // Both arrays share the index of kFixedWireWidths: 0 is width 8 (surround), 1 is width 2
    // (stereo), 2 is width 1 (mono). The texts set further down rely on that order.
    std::array<QTreeWidgetItem*, kFixedWireWidths.size()> fixed{};
    std::array<int, kFixedWireWidths.size()> counts{};
    for (size_t k = 0; k < kFixedWireWidths.size(); ++k) {
        fixed[k] = new QTreeWidgetItem(&tree);
        for (const auto& [group, choices] : wires(kFixedWireWidths[k])) {
            for (const tcWireChoice& choice : choices) {
                auto* child = new QTreeWidgetItem(fixed[k], {choice.label});
                // The user data is the circuit here, but for logic wires below it is the position
                // within the group. Code that reads it must know which kind of item it has.
                child->setData(0, Qt::UserRole, choice.circuit);
                ++counts[k];
            }
        }
        fixed[k]->setExpanded(true);
    }

    // Logic wires keep their groups as top-level items, one for each group returned, while the
    // groups of the audio wires above are merged under their width.
    int lioCount = 0;
    for (const auto& [group, choices] : wires(kLioWireWidth)) {
        auto* groupItem = new QTreeWidgetItem(&tree);
        groupItem->setExpanded(true);
        for (size_t position = 0; position < choices.size(); ++position) {
            auto* child = new QTreeWidgetItem(groupItem, {choices[position].label});
            child->setData(0, Qt::UserRole, int(position));
        }
        groupItem->setText(0, CountedText(group, int(choices.size())));
        lioCount += int(choices.size());
    }

    const QString way = m_direction == kSources ? QStringLiteral("In") : QStringLiteral("Out");
    // Without the surround bit the item stays in the tree but shows "(n/a)" in place of a count,
    // for example "Audio In Surround 5.1 (n/a)".
    const bool surround = (square->TrellInfo().featureFlags2 & kSignalsPageSurroundBit) != 0;
    const QString surroundName = QStringLiteral("Audio %1 Surround 5.1").arg(way);
    fixed[0]->setText(0, surround ? CountedText(surroundName, counts[0])
                                  : surroundName + QStringLiteral(" (n/a)"));
    fixed[1]->setText(0, CountedText(QStringLiteral("Audio %1 Stereo").arg(way), counts[1]));
    fixed[2]->setText(0, CountedText(QStringLiteral("Audio %1 Mono").arg(way), counts[2]));

    // The wires are read whole: their names are long and alike at the start.
    tree.resizeColumnToContents(0);
    tree.setMinimumWidth(tree.columnWidth(0) + 2 * tree.frameWidth() +
                         tree.verticalScrollBar()->sizeHint().width());

    // One free wire of whatever kind is enough to enable the button. The type rule must follow, as
    // it can only take the permission away.
    m_ui->pushButtonAdd->setEnabled(counts[0] + counts[1] + counts[2] + lioCount != 0);
    ApplyTypeRule();
}

// Only ever disables, so it has to run after the code that enables a button; run earlier, its
// effect would be overwritten.
void tcSqSignalsDlg::ApplyTypeRule()
{
    const tcSquare* square = m_context.units.GetSquare(m_trellId);
    if (square == nullptr || square->TrellInfo().unitType != kTrellTypeSpecial)
        return;
    m_ui->pushButtonAdd->setEnabled(false);
    m_ui->pushButtonAddAlias->setEnabled(false);
    m_ui->pushButtonDelete->setEnabled(false);
}

// The status line has no timer of its own here: it is renewed with each set of meter levels, which
// keeps the clock and the processor load moving between refreshes.
void tcSqSignalsDlg::UpdateMeters(const tcTrellMeterRec::tLevelWords& levels, int count)
{
    m_strips->UpdateMeters(levels, count);
    UpdateStatusLine();
}

void tcSqSignalsDlg::BuildStrips()
{
    // Only the strips use the unit's channels, so they are read when the strips are rebuilt.
    std::vector<tcCircuitSigRec> circuits;
    m_context.db.GetSquareSignalsByCircuit(uint32_t(m_trellId), uint32_t(m_direction), circuits);
    m_strips->BuildStrips(CurrentSquare(), circuits);
}

void tcSqSignalsDlg::UpdateStripName(int sigId, const QString& name, uint8_t width)
{
    m_strips->UpdateStripName(sigId, name, width);
}

void tcSqSignalsDlg::slot_square_gain_info(int trellId, int direction)
{
    if (trellId != m_trellId || direction != m_direction)
        return;
    // Raised even if a change sent from this page has just cleared it: new gain information means
    // the strips must be built again from the unit's values.
    m_rebuildStrips = true;
    Refresh();
}

void tcSqSignalsDlg::slot_square_gain_level2(int trellId, int direction, int sigId, int level,
                                             int balance)
{
    if (trellId != m_trellId || direction != m_direction)
        return;
    qCDebug(lcApp, "A new gain level2: Dir=%d SigId=%d dB=%d bal=%d", direction, sigId, level,
            balance);
    m_strips->SetGainLevel2(sigId, level, balance);
}

// The report names no unit, so the current unit's whole set of switches is applied again.
void tcSqSignalsDlg::slot_square_phantom_power()
{
    if (const tcSquare* square = CurrentSquare())
        m_strips->SetPhantomPower(*square);
}

// Takes years, then days, off the seconds and formats the rest as a clock. 31535999 gives "364
// days, 23:59:59"; one second more gives "1 year, 0 days, 00:00:00". The largest value,
// 4294967295, gives "136 years, 70 days, 06:28:15".
QString tcSqSignalsDlg::UptimeText(uint32_t seconds)
{
    const uint32_t years = seconds / kSecondsPerYear;
    seconds %= kSecondsPerYear;
    const uint32_t days = seconds / kSecondsPerDay;
    seconds %= kSecondsPerDay;
    QString text;
    if (years != 0)
        text += QStringLiteral("%1 %2, ").arg(years).arg(years == 1 ? "year" : "years");
    if (days != 0 || years != 0)
        text += QStringLiteral("%1 %2, ").arg(days).arg(days == 1 ? "day" : "days");
    return text +
           QString::asprintf("%02u:%02u:%02u", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

void tcSqSignalsDlg::UpdateStatusLine()
{
    QLabel& label = *m_ui->labelStatus;
    const tcSquare* square = CurrentSquare();
    if (square == nullptr) {
        label.clear();
        return;
    }
    if (square->TrellInfo().unitType == kTrellTypeStreams) {
        label.setText(QStringLiteral("PC Audio Driver"));
        return;
    }
    QString text;
    if (m_context.meters != nullptr) {
        tcMeterMgr& meters = *m_context.meters;
        const int id = square->TrellId();
        // Units write their clock in UTF-8, month names included.
        text = QString::fromUtf8(meters.GetSquareDateTime(id).c_str());
        // Tenths of a degree, read as a signed 16-bit number: a word of 65486 becomes -50 and
        // shows as -5.0. Zero leaves the temperature out of the line.
        const auto temperature = int16_t(meters.GetSquareTemperature(id));
        if (temperature != 0)
            text += QString::asprintf(" - temperature %0.1f deg C", temperature / 10.0);
        // The load also comes in tenths: 253 shows as 25.3%.
        text += QString::asprintf(" - cpu %0.1f%%", meters.GetSquareCpuLoad(id) / 10.0);
    }
    if (square->State().uptime != 0)
        text += QStringLiteral(" - uptime ") + UptimeText(square->State().uptime);
    label.setText(text);
}

void tcSqSignalsDlg::slot_currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    static_cast<void>(previous);
    if (!current.isValid())
        return;
    ShowDetails(current);
    if (m_context.units.GetSquare(m_trellId) != nullptr) {
        const tcSigCapGui capability(m_direction == kSources,
                                     current.data(tcSigModel::kRoleSigId).toUInt(),
                                     uint8_t(current.data(tcSigModel::kRoleWidth).toUInt()));
        // The id and width of the chosen signal decide whether it can be aliased, so the button is
        // judged again with every change of row.
        m_ui->pushButtonAddAlias->setEnabled(capability.HasFlag2000Feature());
    }
    ApplyTypeRule();
}

void tcSqSignalsDlg::ShowDetails(const QModelIndex& index)
{
    // The kinds run opposite to the directions: a source is direction 1 but kind 0, a destination
    // direction 0 but kind 1.
    const int kind = m_direction == kSources ? 0 : 1;
    const quint32 id = index.data(tcSigModel::kRoleSigId).toUInt();
    emit sig_show_details(kind, id, nullptr);
    emit sig_show_details(kind, id, m_ui->textBrowserDetails);
}

void tcSqSignalsDlg::onButtonAdd()
{
    if (m_context.hub != nullptr)
        AfterWizard(
            m_context.hub->Wizards().RunSignalWizard(tcWizardRunners::kNewSignal, m_direction));
}

void tcSqSignalsDlg::onButtonAddAlias()
{
    const uint32_t id = table().currentIndex().data(tcSigModel::kRoleSigId).toUInt();
    // Only sources are checked for this refusal; a destination goes straight to the wizard.
    if (m_direction == kSources) {
        tcSrcSignal source;
        // A signal that does not load is aliased all the same: the wizard reads it again.
        if (m_context.db.GetSignal(kSources, id, source) && source.translatorLatency) {
            static_cast<void>(Asker().Box(tcAsker::teBox::Information, this, tr("Add Alias..."),
                                          tr("Cannot Add Alias when AES67 Support is enabled.")));
            return;
        }
    }
    if (m_context.hub != nullptr)
        AfterWizard(m_context.hub->Wizards().RunAliasSignalWizard(id, m_direction));
}

void tcSqSignalsDlg::AfterWizard(int result)
{
    // Accepted: the records are stored and sent; the table shows them now, and again with the
    // unit's answer.
    if (result != 1)
        return;
    // Keeps the strips through the refresh on the next line, which raises the flag again.
    m_rebuildStrips = false;
    Refresh();
}

void tcSqSignalsDlg::onButtonEdit()
{
    const QModelIndex current =
        m_actions->CurrentRowFor(tcSignalTableActions::teRowCommand::Edit, table());
    if (!current.isValid())
        return;
    if (m_context.hub != nullptr)
        AfterWizard(m_context.hub->Wizards().RunSignalWizard(
            current.data(tcSigModel::kRoleSigId).toUInt(), m_direction));
}

void tcSqSignalsDlg::onButtonDelete()
{
    const QModelIndex current =
        m_actions->CurrentRowFor(tcSignalTableActions::teRowCommand::Delete, table());
    if (!current.isValid())
        return;
    // Both ids are copied out before the delete, because the index may no longer name this row
    // once the signal is gone.
    const uint32_t id = current.data(tcSigModel::kRoleSigId).toUInt();
    const uint32_t aliasBase = current.data(tcSigModel::kRoleAliasBase).toUInt();
    // The checks run first and show their own message, so a refused signal never reaches
    // DeleteSignal. A delete that does not go through ends here too, without a refresh.
    if (!MayDelete(id, aliasBase) ||
        !m_actions->DeleteSignal(id, teOwnTrigger::RemoveAfterSendingRest))
        return;
    // Must come after the delete: ReleaseBase looks at which signals still name the base, and the
    // alias just removed would otherwise count as one.
    if (IsAliasSignal(id))
        ReleaseBase(aliasBase);
    Refresh();
}

// Two tests in turn. A signal that is its own alias base is refused while others name it: users
// {500, 731} of base 500 refuse, {500} alone passes. Then the signal must be a user, alias or PC
// driver signal, or such an unused base, which may go whatever its set.
bool tcSqSignalsDlg::MayDelete(uint32_t id, uint32_t aliasBase)
{
    bool unusedBase = false;
    if (aliasBase == id) {
        // The base lists itself among the signals of its alias base: only the others keep it.
        const auto users = m_context.db.GetSignalItems(
            uint32_t(m_direction), tcDbCondition::Equals(teDbColumn::AliasBase, aliasBase));
        for (const tcSigDbRec& user : users) {
            if (user.id != id) {
                static_cast<void>(Asker().Box(
                    tcAsker::teBox::Information, this, tr("Delete Signal"),
                    tr("Unable to delete this signal, please delete the aliases that use this "
                       "signal as a base first.")));
                return false;
            }
        }
        unusedBase = true;
    }
    const uint32_t type = SigIdDeviceType(id);
    const uint32_t set = SigIdSet(id);
    const bool userSignal =
        (type == kSigDevTrell && (set == kUserSet || set == kOldAliasSet || set == kAliasSet)) ||
        (type == kSigDevPcDriver && set == kPcDriverSet);
    if (!userSignal && !unusedBase) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, this, tr("Delete Signal"),
                                      tr("Unable to delete this signal.")));
        return false;
    }
    return true;
}

void tcSqSignalsDlg::ReleaseBase(uint32_t baseId)
{
    const auto users = m_context.db.GetSignalItems(
        uint32_t(m_direction), tcDbCondition::Equals(teDbColumn::AliasBase, baseId));
    // Acts only when the base is the sole signal left that names itself as base. Another alias, or
    // a base that is not in the list, leaves everything as it is.
    if (users.size() != 1 || users.front().id != baseId)
        return;
    std::unique_ptr<tcSignal> base;
    if (m_direction == kSources)
        base = std::make_unique<tcSrcSignal>();
    else
        base = std::make_unique<tcDstSignal>();
    if (!m_context.db.GetSignal(uint32_t(m_direction), baseId, *base))
        return;
    // Zero marks a plain signal. The record is stored before it is sent, so the refresh in
    // onButtonDelete already reads it without its base.
    base->aliasBase = 0;
    m_context.db.UpdateSignal(uint32_t(m_direction), *base);
    emit sig_send_tcp_signal(base.get(), m_direction);
}

void tcSqSignalsDlg::tableDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // The notice names the edited cell; the current one may already be the row clicked to end
    // the edit.
    static_cast<void>(bottomRight);
    const std::unique_ptr<tcSignal> sent = m_actions->SendEdit(topLeft);
    const tcSquare* square = CurrentSquare();
    // Nothing more to do when no signal was sent. Units older than 1.1.4 have no gain strips, so
    // there is none to rename.
    if (sent == nullptr || square == nullptr || !square->TrellInfo().IsSwAtLeast_1_1_4())
        return;
    // The strips outlast the refresh that follows a sent change, so without this call the strip
    // would keep the old name.
    UpdateStripName(int(sent->id), QString::fromLatin1(sent->GetName().c_str()),
                    uint8_t(sent->width));
}

void tcSqSignalsDlg::FillSignalsContextMenu(QMenu& menu)
{
    // With no row selected the menu stays empty, which showSignalsContextMenu takes as the sign
    // not to open it.
    const QList<uint32_t> ids = tcSignalTableActions::SelectedSignalIds(*table().selectionModel());
    if (ids.isEmpty())
        return;
    m_actions->AddLocationEntries(menu, ids);
    menu.addSeparator();
    QAction* idColumn =
        menu.addAction(table().isColumnHidden(tcSigModel::kColId) ? tr("Show Id") : tr("Hide Id"));
    connect(idColumn, &QAction::triggered, this, &tcSqSignalsDlg::ToggleIdColumn);
}

void tcSqSignalsDlg::showSignalsContextMenu(const QPoint& position)
{
    QMenu menu(this);
    FillSignalsContextMenu(menu);
    // The position counts from the table's viewport, not from its frame or headers, so the
    // viewport does the mapping.
    if (!menu.isEmpty())
        menu.exec(table().viewport()->mapToGlobal(position));
}

void tcSqSignalsDlg::ToggleIdColumn()
{
    QTableView& view = table();
    const bool show = view.isColumnHidden(tcSigModel::kColId);
    view.setColumnHidden(tcSigModel::kColId, !show);
    // The constructor reads this preference, so a page created later starts with the same choice.
    if (m_context.prefs != nullptr)
        m_context.prefs->m_showIdOnSignalsPage = show;
    view.resizeColumnsToContents();
    view.horizontalHeader()->setStretchLastSection(true);
}
