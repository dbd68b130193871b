/*
 * Edits which sources are visible to each controller, a destination of the current unit with a
 * certain capability. Refresh only starts a timer; the rebuild it leads to fills the signal tree,
 * then the controller list, whose selection sets m_controller, and last loads that controller's
 * stored marks. Edits set m_modified, and leaving a controller or the page with edits pending asks
 * whether to apply them. Apply builds and size-checks a record for each selected controller before
 * it stores and sends the first.
 */
#include "gui/pages/device/tcSqVisibilitiesDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/SharedHelpers.h"
#include "common/core/SignalId.h"
#include "common/core/tcFrameHeader.h"
#include "common/core/tcSigCap.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/comm/tcHubReader.h"
#include "gui/db/SignalLabels.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcVisTreeWidget.h"

#include "ui_tcSqVisibilitiesDlg.h"

#include <QHideEvent>
#include <QShowEvent>

#include <algorithm>

namespace {

// Numbered differently from the kind that sig_show_details takes, where a controller goes out as
// 1.
constexpr uint32_t kDestinations = 0;

// Reads back the destination id that FillControllers stored in the item.
uint32_t ItemController(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toUInt();
}

} // namespace

tcSqVisibilitiesDlg::tcSqVisibilitiesDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSqVisibilitiesDlgClass>()),
      m_context(context)
{
    // Binds the on_ slots to the form's widgets by name.
    m_ui->setupUi(this);
    m_ui->treeWidget_Vis->Init(context);
    m_ui->mpClearFindSignal->setIcon(
        QIcon(ResourcePath(QStringLiteral("cancel.png"), QStringLiteral(":/Resources"))));
    m_ui->mpClearFindSignal->adjustSize();
    m_ui->mpClearFindSignal->hide();

    connect(m_ui->treeWidget_Vis, &QTreeWidget::itemClicked, this,
            &tcSqVisibilitiesDlg::SignalItemChanged);
    connect(m_ui->treeWidget_Vis, &tcVisTreeWidget::sig_show_sig_detail, this,
            [this](quint32 id) { emit sig_show_details(0, id); });
    m_rebuildTimer.setSingleShot(true);
    connect(&m_rebuildTimer, &QTimer::timeout, this, &tcSqVisibilitiesDlg::rebuild);

    m_ui->mpSignalsGroup->setEnabled(false);
    set_modified(false);
}

tcSqVisibilitiesDlg::~tcSqVisibilitiesDlg() = default;

// Limits how often the page is rebuilt. Calls made while the timer runs are covered by the rebuild
// already due.
void tcSqVisibilitiesDlg::Refresh()
{
    if (m_rebuildTimer.isActive())
        return;
    // Before the first rebuild the full interval counts as elapsed, giving a delay of 0. If 300 ms
    // have passed since the last one, the timer waits kRebuildMs - 300; after a longer pause than
    // the interval, max keeps the delay from going negative. Even 0 runs from the event loop, not
    // inside this call.
    const qint64 since = m_lastRebuild.isValid() ? m_lastRebuild.elapsed() : qint64(kRebuildMs);
    m_rebuildTimer.start(int(std::max<qint64>(0, kRebuildMs - since)));
}

void tcSqVisibilitiesDlg::rebuild()
{
    const int trellId = m_context.units.CurrentSquareId();
    if (m_context.units.GetSquare(trellId) == nullptr)
        return;
    // Started only once a unit was found, so a run without one does not delay the next Refresh.
    m_lastRebuild.start();
    tcVisTreeWidget& tree = *m_ui->treeWidget_Vis;
    // New signal lists arrive while the operator works: the marks not yet applied to the same
    // unit's controller survive them.
    const bool keepEdits = trellId == m_trellId && m_modified;
    // Both the controller and its marks must be saved here: the tree fill and the list fill below
    // replace them.
    const uint32_t editedController = m_controller;
    std::vector<uint32_t> edits;
    if (keepEdits)
        tree.GetVisibleIds(edits);
    // Set before FillControllers, which queries the destinations of this unit.
    m_trellId = trellId;

    tree.FillSignals();
    // The list chooses the controller again: the one it had when it is still listed.
    m_controller = kNoController;
    m_ui->mpSignalsGroup->setEnabled(false);
    // Selecting an item in the list calls the current-item slot at once. The flag keeps that slot
    // from asking about edits and from loading the tree halfway through the rebuild.
    m_rebuilding = true;
    FillControllers();
    m_rebuilding = false;
    // The marks return only to the controller they were made for, and the page stays modified. If
    // that controller is no longer listed, they are dropped and the stored marks of the new choice
    // are loaded.
    if (keepEdits && m_controller == editedController) {
        tree.SetVisibleIds(edits);
        return;
    }
    tree.LoadVisibility(m_controller);
    set_modified(false);
}

void tcSqVisibilitiesDlg::FillControllers()
{
    QListWidget& list = *m_ui->mpControllerList;
    const QListWidgetItem* previous = list.currentItem();
    // Taken as an id before clear deletes the item that previous points to.
    const uint32_t remembered = previous != nullptr ? ItemController(previous) : kNoController;
    list.clear();
    const std::vector<tcSigDbRec> destinations = m_context.db.GetSignalItems(
        kDestinations, tcDbCondition::Equals(teDbColumn::SquareId, uint32_t(m_trellId)),
        tcDbOrdering(teDbColumn::SigId));
    QListWidgetItem* found = nullptr;
    for (const tcSigDbRec& destination : destinations) {
        if (!tcSigCapGui(false, destination.id, uint8_t(destination.width)).HasFlag400Feature())
            continue;
        auto* item = new QListWidgetItem(SigLabel(m_context.app, destination), &list);
        item->setData(Qt::UserRole, destination.id);
        if (destination.id == remembered)
            found = item;
    }
    // The remembered controller is gone or there was none: the first one is taken. item(0) is null
    // for an empty list, and then no controller is chosen and the signals group stays disabled.
    if (found == nullptr) {
        list.setFocus(Qt::OtherFocusReason);
        found = list.item(0);
    }
    if (found != nullptr)
        list.setCurrentItem(found);
}

void tcSqVisibilitiesDlg::on_mpControllerList_itemClicked(QListWidgetItem* item)
{
    // A click on the controller that is already current changes no current item, so this makes it
    // load again. After a click on another one the slot runs twice, but the first run has cleared
    // m_modified, so the question is not repeated.
    on_mpControllerList_currentItemChanged(item, nullptr);
}

void tcSqVisibilitiesDlg::on_mpControllerList_currentItemChanged(QListWidgetItem* current,
                                                                 QListWidgetItem* previous)
{
    static_cast<void>(previous);
    if (current == nullptr)
        return;
    if (m_rebuilding) {
        // The rebuild loads the tree once the list is whole.
        choose_controller(current);
        return;
    }
    // Must come before choose_controller: an Apply given here still has to find the old controller
    // in m_controller. Whatever the answer, the load below then replaces the marks.
    ask_to_apply(tcAsker::teBox::Question);
    choose_controller(current);
    m_ui->treeWidget_Vis->LoadVisibility(m_controller);
    set_modified(false);
}

void tcSqVisibilitiesDlg::choose_controller(const QListWidgetItem* item)
{
    m_controller = ItemController(item);
    emit sig_show_details(1, m_controller);
    m_ui->mpSignalsGroup->setEnabled(true);
}

void tcSqVisibilitiesDlg::on_mpFindSignal_textEdited(const QString& text)
{
    m_ui->mpClearFindSignal->setVisible(!text.isEmpty());
    if (text.isEmpty())
        return;
    tcVisTreeWidget& tree = *m_ui->treeWidget_Vis;
    // Matches the start of the text in column 0 at every depth, ignoring case, as the
    // case-sensitive flag is not given.
    const QList<QTreeWidgetItem*> matches =
        tree.findItems(text, Qt::MatchStartsWith | Qt::MatchRecursive, 0);
    if (matches.isEmpty())
        return;
    const auto signal =
        std::find_if(matches.begin(), matches.end(), [](const QTreeWidgetItem* item) {
            return item->type() == tcVisTreeWidget::kSignalItem;
        });
    // The first matching signal wins over groups that match too; with groups alone, the last one
    // is shown. The list is not empty here, so last is valid.
    QTreeWidgetItem* found = signal != matches.end() ? *signal : matches.last();
    tree.scrollToItem(found);
    tree.setCurrentItem(found);
}

void tcSqVisibilitiesDlg::on_mpClearFindSignal_clicked()
{
    // clear emits no textEdited, so the find slot does not run and the button has to be hidden
    // here.
    m_ui->mpClearFindSignal->hide();
    m_ui->mpFindSignal->clear();
}

void tcSqVisibilitiesDlg::on_mpClear_clicked()
{
    if (m_ui->treeWidget_Vis->UncheckAll() > 0)
        set_modified(true);
}

void tcSqVisibilitiesDlg::on_mpAllVisible_clicked()
{
    if (m_ui->treeWidget_Vis->CheckAll() > 0)
        set_modified(true);
}

void tcSqVisibilitiesDlg::on_mpApply_clicked()
{
    const QList<QListWidgetItem*> selected = m_ui->mpControllerList->selectedItems();
    // The hub sends to its current unit: once another unit is current, these controllers are
    // not its own.
    if (selected.isEmpty() || m_context.units.CurrentSquareId() != m_trellId)
        return;
    if (selected.size() > 1 &&
        Asker().Box(tcAsker::teBox::Information, this, tr("Multiple Controllers Selected"),
                    tr("Apply Visibilities to all %1 selected controllers?").arg(selected.size()),
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) != QMessageBox::Ok)
        return;
    // All records are made before any is stored, so one that is too large stops the whole apply.
    const std::vector<tcIddK7Gui::tcVisibility> records = records_to_apply(selected);
    for (const tcIddK7Gui::tcVisibility& record : records) {
        m_context.db.UpdateVisibility(record);
        // The pointer is to an element of a local vector, valid during the emission alone; a
        // receiver must use or copy it before returning.
        emit sig_send_visibility(&record);
    }
    // After a refusal the list is empty and the marks stay modified, so the operator can reduce
    // them and apply again.
    if (!records.empty())
        set_modified(false);
}

std::vector<tcIddK7Gui::tcVisibility>
tcSqVisibilitiesDlg::records_to_apply(const QList<QListWidgetItem*>& selected)
{
    std::vector<uint32_t> visible;
    m_ui->treeWidget_Vis->GetVisibleIds(visible);
    std::vector<tcIddK7Gui::tcVisibility> records;
    for (const QListWidgetItem* item : selected) {
        tcIddK7Gui::tcVisibility record;
        // With one controller selected, m_controller is used because the list may already have
        // moved on when the question comes from a change of the current item. The marks still
        // belong to the old one.
        record.dstId = selected.size() == 1 ? m_controller : ItemController(item);
        record.visibleSrcIds = visible;
        AddAbsentUnitIds(record);
        // A unit takes the list in one message only: checked before any row is rewritten, so a
        // refused apply leaves every controller as it was.
        std::vector<uint8_t> body;
        // The encoded body is used only for its size in the message; the record itself is what is
        // stored and sent.
        if (record.Encode(body) != 0) {
            static_cast<void>(Asker().Box(
                tcAsker::teBox::Warning, this, tr("Visibility List Too Large"),
                tr("The visibility list of %1 takes %2 bytes, more than a Trell accepts (%3). "
                   "Nothing was applied: choose whole units, device types or sets instead of "
                   "single signals.")
                    .arg(item->text())
                    .arg(body.size())
                    .arg(kFrameMaxPayload - 1)));
            return {};
        }
        records.push_back(std::move(record));
    }
    return records;
}

// Carries over stored entries of units the hub does not list now, so that applying does not lose
// them.
void tcSqVisibilitiesDlg::AddAbsentUnitIds(tcIddK7Gui::tcVisibility& record) const
{
    const QList<int>& present = m_context.units.SquareIds();
    const auto add = [&](uint32_t yes, std::vector<uint32_t>& out) {
        std::vector<uint32_t> stored;
        static_cast<void>(m_context.db.GetVisibleSrcIds(record.dstId, yes, stored));
        for (const uint32_t id : stored) {
            // 0 and kAllSources are skipped as they name no single unit's signal. With units 3 and
            // 5 present, a stored id of unit 7 is added, while one of unit 5 is not: there the
            // tree's marks decide.
            if (id != 0 && id != tcVisTreeWidget::kAllSources &&
                !present.contains(int(SigIdUnit(id))))
                out.push_back(id);
        }
    };
    add(1, record.visibleSrcIds);
    add(0, record.notVisibleSrcIds);
}

void tcSqVisibilitiesDlg::on_mpCancel_clicked()
{
    m_ui->treeWidget_Vis->LoadVisibility(m_controller);
    set_modified(false);
}

void tcSqVisibilitiesDlg::slot_square_visibility(int dstId)
{
    static_cast<void>(dstId);
}

void tcSqVisibilitiesDlg::SignalItemChanged(QTreeWidgetItem* item, int column)
{
    static_cast<void>(item);
    static_cast<void>(column);
    set_modified(true);
}

void tcSqVisibilitiesDlg::SquareNameChanged(int trellId)
{
    m_ui->treeWidget_Vis->RenameSquare(trellId);
}

// The kind changes only the look of the box. Cancel does nothing here, and what becomes of the
// marks is up to the caller.
void tcSqVisibilitiesDlg::ask_to_apply(tcAsker::teBox kind)
{
    if (!m_modified)
        return;
    if (Asker().Box(kind, this, tr("Apply Changes?"), tr("Press \"Apply\" to Apply changes."),
                    QMessageBox::Apply | QMessageBox::Cancel,
                    QMessageBox::Apply) == QMessageBox::Apply)
        on_mpApply_clicked();
}

void tcSqVisibilitiesDlg::showEvent(QShowEvent* event)
{
    tcK7TabDialog::showEvent(event);
    // A window coming back from the task bar changes nothing on the page.
    if (event->spontaneous())
        return;
    // Each real showing starts without pending edits and with the group disabled until a
    // controller is chosen, by a click or by a rebuild.
    m_ui->mpSignalsGroup->setEnabled(false);
    set_modified(false);
}

void tcSqVisibilitiesDlg::hideEvent(QHideEvent* event)
{
    tcK7TabDialog::hideEvent(event);
    // Minimising is spontaneous and asks nothing. Applying from here still requires the unit to be
    // current, so after a change of unit nothing is sent.
    if (!event->spontaneous())
        ask_to_apply(tcAsker::teBox::Information);
}

void tcSqVisibilitiesDlg::set_modified(bool modified)
{
    // The flag changes only through this method, which keeps both buttons in step with it.
    m_modified = modified;
    m_ui->mpApply->setEnabled(modified);
    m_ui->mpCancel->setEnabled(modified);
}
