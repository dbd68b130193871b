/*
 * Edits crosspoint views, each a list of filter names, and the criteria of the filters, and
 * previews the sources and destinations the current view yields. LoadAll copies views and filters
 * from the database into two maps keyed by name; the tree items carry the same names, and the
 * current view and filter are pointers into the maps, to be reset before their entry goes. A tick
 * or a criterion changes the map entry first, then the database, then the preview. Signals raised
 * by the dialog's own updates are blocked, or muted by m_busy, so that filling a control is not
 * taken for an edit.
 */
#include "gui/crosspoint/tcXPViewsDlg.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/db/SignalLabels.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/XpAxisTables.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcXPViewsDlg.h"

#include <QApplication>
#include <QInputDialog>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// These numbers serve as the direction of the database queries and also as the side given to
// tcXpView::GetWhere, so they have to agree with the side constants of that class.
constexpr uint32_t kDestinations = 0;
constexpr uint32_t kSources = 1;

// One line of a fixed combo box. The value becomes the item's data and filters are matched by it,
// not by the row, so lines can be reordered without changing what a stored filter means.
struct tcComboEntry
{
    const char* text;
    int value;
};

constexpr tcComboEntry kTypes[] = {
    {"Surround 5.1", tcXpFilter::kTypeSurround},
    {"Stereo", tcXpFilter::kTypeStereo},
    {"Mono", tcXpFilter::kTypeMono},
    {"LIO only", tcXpFilter::kTypeLioOnly},
    {"Audio (Stereo and Mono and Surround)", tcXpFilter::kTypeAudio}};
constexpr tcComboEntry kDirections[] = {{"Sources", tcXpFilter::kDirectionSources},
                                        {"Destinations", tcXpFilter::kDirectionDestinations}};

// Selects the entry whose data is `value`; false when none has it.
bool SelectData(QComboBox& combo, int value)
{
    const int index = combo.findData(value);
    if (index >= 0)
        combo.setCurrentIndex(index);
    return index >= 0;
}

bool IsChecked(int state)
{
    // A partly checked box counts as on.
    return state != Qt::Unchecked;
}

// The editor shows a change as made, so the operator must hear when it did not reach the views
// database; the database has already said why on its warning category.
void ReportWrite(QWidget* editor, bool written)
{
    if (!written)
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Warning, editor, editor->windowTitle(),
                        tcXPViewsDlg::tr("The change could not be saved in the views database.")));
}

} // namespace

// Trees and combos are filled before the connections are made, so filling them runs no slot of the
// dialog. The first selection follows afterwards and goes through the same slots as an operator's
// click.
tcXPViewsDlg::tcXPViewsDlg(const tcPageContext& context, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcXPViewsDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("tcXPViewsDlg"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    // Without preferences both orders keep their initial values.
    if (const tcPrefManager* prefs = m_context.prefs) {
        m_dstOrderBy = prefs->m_mainXp.dstOrderBy;
        m_srcOrderBy = prefs->m_mainXp.srcOrderBy;
    }
    m_ui->radioButton_ViewByXPOrder->setChecked(true);
    // These two trees are sorted by name, so the row numbers used for selecting are positions in
    // sorted order, not in the order of the maps.
    for (QTreeWidget* tree : {m_ui->treeWidget_Views, m_ui->treeWidget_Filters}) {
        tree->setSortingEnabled(true);
        tree->sortByColumn(0, Qt::AscendingOrder);
    }
    // Preview lines have to stay in the order they are added, which is the ordering asked of the
    // database; sorting by text would destroy it.
    for (QTreeWidget* tree : {m_ui->treeWidget_Dst, m_ui->treeWidget_Src}) {
        tree->setSortingEnabled(false);
        tree->setSelectionMode(QAbstractItemView::NoSelection);
    }
    SetCriteriaEditable(false);
    LoadAll();
    FillCombos();

    connect(m_ui->treeWidget_Views, &QTreeWidget::currentItemChanged, this,
            &tcXPViewsDlg::slot_views_currentItemChanged);
    connect(m_ui->treeWidget_Filters, &QTreeWidget::currentItemChanged, this,
            &tcXPViewsDlg::slot_filters_currentItemChanged);
    connect(m_ui->treeWidget_Filters, &QTreeWidget::itemChanged, this,
            &tcXPViewsDlg::slot_filters_itemChanged);
    const std::pair<QPushButton*, void (tcXPViewsDlg::*)()> buttons[] = {
        {m_ui->pushButton_NewView, &tcXPViewsDlg::slot_pushButton_NewView},
        {m_ui->pushButton_RemoveView, &tcXPViewsDlg::slot_pushButton_RemoveView},
        {m_ui->pushButton_RenameView, &tcXPViewsDlg::slot_pushButton_RenameView},
        {m_ui->pushButton_NewFilter, &tcXPViewsDlg::slot_pushButton_NewFilter},
        {m_ui->pushButton_RemoveFilter, &tcXPViewsDlg::slot_pushButton_RemoveFilter},
        {m_ui->pushButton_RenameFilter, &tcXPViewsDlg::slot_pushButton_RenameFilter},
        {m_ui->pushButton_EditFilter, &tcXPViewsDlg::slot_EditFilter_clicked},
    };
    for (const auto& [button, slot] : buttons)
        connect(button, &QPushButton::clicked, this, slot);
    const std::pair<QCheckBox*, void (tcXPViewsDlg::*)(int)> boxes[] = {
        {m_ui->checkBox_Loc, &tcXPViewsDlg::slot_checkBox_Loc_stateChanged},
        {m_ui->checkBox_Type, &tcXPViewsDlg::slot_checkBox_Type_stateChanged},
        {m_ui->checkBox_Dir, &tcXPViewsDlg::slot_checkBox_Dir_stateChanged},
        {m_ui->checkBox_Square, &tcXPViewsDlg::slot_checkBox_Square_stateChanged},
        {m_ui->checkBox_AlphaName, &tcXPViewsDlg::slot_checkBox_AlphaName_stateChanged},
    };
    for (const auto& [box, slot] : boxes)
        connect(box, &QCheckBox::stateChanged, this, slot);
    // textChanged also fires on setText, and stateChanged on setChecked, which is why ShowFilter
    // blocks the controls. The combos and radio buttons below use activated and clicked, which
    // setCurrentIndex and setChecked do not raise.
    connect(m_ui->lineEdit_Loc, &QLineEdit::textChanged, this,
            &tcXPViewsDlg::slot_lineEdit_Loc_textChanged);
    connect(m_ui->lineEdit_Name, &QLineEdit::textChanged, this,
            &tcXPViewsDlg::slot_lineEdit_Name_textChanged);
    const std::pair<QComboBox*, void (tcXPViewsDlg::*)(int)> combos[] = {
        {m_ui->comboBox_Type, &tcXPViewsDlg::slot_comboBox_Type_activated},
        {m_ui->comboBox_Dir, &tcXPViewsDlg::slot_comboBox_Dir_activated},
        {m_ui->comboBox_Square, &tcXPViewsDlg::slot_comboBox_Square_activated},
    };
    for (const auto& [combo, slot] : combos)
        connect(combo, QOverload<int>::of(&QComboBox::activated), this, slot);
    for (QRadioButton* radio : {m_ui->radioButton_ViewByXPOrder, m_ui->radioButton_ViewByFilter,
                                m_ui->radioButton_ViewBySquare})
        connect(radio, &QRadioButton::clicked, this, &tcXPViewsDlg::slot_radio_viewBY_clicked);

    // The filter goes first: no view is current yet, so RefreshPreview returns at once and the
    // preview is built a single time, by the view's selection. In an empty tree row 0 gives a null
    // item, which the slots take as no choice.
    SelectFilterRow(0);
    SelectViewRow(0);
}

// The tree may have made an item current by itself while it was filled, so the handling runs
// whether or not the current item changes.
void tcXPViewsDlg::SelectFilterRow(int row)
{
    QTreeWidgetItem* item = m_ui->treeWidget_Filters->topLevelItem(row);
    {
        // Held back so that the slot runs exactly once, through the direct call below, and not a
        // second time from the tree.
        const QSignalBlocker blocker(m_ui->treeWidget_Filters);
        m_ui->treeWidget_Filters->setCurrentItem(item);
    }
    slot_filters_currentItemChanged(item, nullptr);
}

void tcXPViewsDlg::SelectViewRow(int row)
{
    // A row outside the tree, such as -1, gives a null item and so no current view.
    QTreeWidgetItem* item = m_ui->treeWidget_Views->topLevelItem(row);
    {
        const QSignalBlocker blocker(m_ui->treeWidget_Views);
        m_ui->treeWidget_Views->setCurrentItem(item);
    }
    slot_views_currentItemChanged(item, nullptr);
}

tcXPViewsDlg::~tcXPViewsDlg() = default;

void tcXPViewsDlg::LoadAll()
{
    // Clearing a tree changes its current item, which would otherwise run the slots while the maps
    // are being replaced.
    const QSignalBlocker viewsBlocker(m_ui->treeWidget_Views);
    const QSignalBlocker filtersBlocker(m_ui->treeWidget_Filters);
    // Dropped first because clearing the maps destroys the entries they point to. Both stay null
    // until the caller selects a filter and a view again.
    m_currentView = nullptr;
    m_currentFilter = nullptr;
    m_ui->treeWidget_Views->clear();
    m_views.clear();
    m_context.db.GetXPViews(m_views);
    for (const auto& entry : m_views)
        m_ui->treeWidget_Views->addTopLevelItem(new QTreeWidgetItem({entry.first}));
    m_ui->treeWidget_Filters->clear();
    m_filters.clear();
    m_context.db.GetXPFilters(m_filters);
    for (const auto& entry : m_filters) {
        auto* item = new QTreeWidgetItem({entry.first});
        item->setData(0, Qt::UserRole, entry.first);
        // Setting a state is what gives the item its check box. The real ticks belong to a view
        // and are put in by slot_views_currentItemChanged.
        item->setCheckState(0, Qt::Unchecked);
        m_ui->treeWidget_Filters->addTopLevelItem(item);
    }
}

// Has to run before a filter is shown, since SelectData can only find values the combos already
// hold.
void tcXPViewsDlg::FillCombos()
{
    for (const tcComboEntry& entry : kTypes)
        m_ui->comboBox_Type->addItem(QLatin1String(entry.text), entry.value);
    for (const tcComboEntry& entry : kDirections)
        m_ui->comboBox_Dir->addItem(QLatin1String(entry.text), entry.value);
    for (int id : m_context.units.SquareIds())
        m_ui->comboBox_Square->addItem(m_context.units.GetSquareName(id), id);
    for (QComboBox* combo : {m_ui->comboBox_Type, m_ui->comboBox_Dir, m_ui->comboBox_Square})
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// The controls are set with their signals held back: they show the filter and change nothing.
void tcXPViewsDlg::ShowFilter()
{
    tcXpFilter* filter = m_currentFilter;
    if (filter == nullptr)
        return;
    for (QObject* control : m_ui->groupBox_Criteria->children())
        control->blockSignals(true);
    m_ui->checkBox_Loc->setChecked(filter->useLocation);
    m_ui->lineEdit_Loc->setText(filter->location);
    m_ui->checkBox_Type->setChecked(filter->useType);
    SelectData(*m_ui->comboBox_Type, filter->type);
    m_ui->checkBox_Dir->setChecked(filter->useDirection);
    SelectData(*m_ui->comboBox_Dir, filter->direction);
    m_ui->checkBox_Square->setChecked(filter->useSquare);
    // A unit the combo does not list is replaced by the first entry, in the filter held in memory
    // as well, so that what is shown and what is held agree. Nothing is written to the database
    // here.
    if (!SelectData(*m_ui->comboBox_Square, filter->squareId) &&
        m_ui->comboBox_Square->count() > 0) {
        m_ui->comboBox_Square->setCurrentIndex(0);
        filter->squareId = m_ui->comboBox_Square->itemData(0).toInt();
    }
    m_ui->checkBox_AlphaName->setChecked(filter->useSigName);
    m_ui->lineEdit_Name->setText(filter->sigName);
    for (QObject* control : m_ui->groupBox_Criteria->children())
        control->blockSignals(false);
    // A newly shown filter starts locked. slot_pushButton_NewFilter, which wants its filter open,
    // unlocks it after this has run.
    SetCriteriaEditable(false);
}

void tcXPViewsDlg::SetCriteriaEditable(bool on)
{
    for (QWidget* control : m_ui->groupBox_Criteria->findChildren<QWidget*>())
        control->setEnabled(on);
    // Set after the loop and opposite to the controls: editing is on offer only while the criteria
    // are locked, and the state comes out right even if the group box contains the button.
    m_ui->pushButton_EditFilter->setEnabled(!on);
}

// Case counts, so "View 01" and "view 01" are two names. The maps are keyed by the same text, so a
// name that is unique in the tree keeps one item to one entry.
bool tcXPViewsDlg::NameExists(const QTreeWidget& tree, const QString& text)
{
    return !tree.findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive, 0)
                .isEmpty();
}

QString tcXPViewsDlg::FreeName(const QTreeWidget& tree, const QString& prefix)
{
    // Takes the lowest free number, padded to two digits: with "View 01" and "View 03" present the
    // result is "View 02", and after "View 99" comes "View 100". The loop ends because a tree
    // holds a finite number of names.
    for (int number = 1;; ++number) {
        const QString name =
            QStringLiteral("%1 %2").arg(prefix).arg(number, 2, 10, QLatin1Char('0'));
        if (!NameExists(tree, name))
            return name;
    }
}

// Cancelling and accepting an empty text both return an empty string, which the rename slots take
// as no rename.
QString tcXPViewsDlg::AskName(const QString& title, const QString& label, const QString& current)
{
    QInputDialog input(this);
    input.setObjectName(QStringLiteral("tcXPViewsDlgName"));
    input.setWindowTitle(title);
    input.setLabelText(label);
    input.setTextValue(current);
    if (Asker().Exec(input) != QDialog::Accepted)
        return {};
    return input.textValue();
}

// The pointer has to move to the new view before the ticks do. Each setCheckState below raises
// itemChanged, and slot_filters_itemChanged compares the tick with m_currentView: against the new
// view they agree and nothing is written, whereas the old view would be edited and saved.
void tcXPViewsDlg::slot_views_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    const auto found = current == nullptr ? m_views.end() : m_views.find(current->text(0));
    m_currentView = found == m_views.end() ? nullptr : &found->second;
    if (m_currentView == nullptr)
        return;
    // Keeps RefreshPreview from querying the database once per ticked item; the one refresh comes
    // after the loop.
    m_busy = true;
    for (int i = 0; i < m_ui->treeWidget_Filters->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ui->treeWidget_Filters->topLevelItem(i);
        item->setCheckState(0,
                            m_currentView->HasFilter(item->text(0)) ? Qt::Checked : Qt::Unchecked);
    }
    m_busy = false;
    RefreshPreview();
}

void tcXPViewsDlg::slot_filters_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    // An item without a map entry gives no current filter, and ChangeCriterion then ignores the
    // controls.
    const auto found = current == nullptr ? m_filters.end() : m_filters.find(current->text(0));
    m_currentFilter = found == m_filters.end() ? nullptr : &found->second;
    ShowFilter();
    RefreshPreview();
}

void tcXPViewsDlg::slot_filters_itemChanged(QTreeWidgetItem* item, int column)
{
    if (column != 0 || m_currentView == nullptr)
        return;
    const QString name = item->text(0);
    const bool ticked = item->checkState(0) == Qt::Checked;
    // itemChanged reports more than clicks on the box, so the tick is compared with the view and
    // only a difference is stored. If the view lists "Filter 01" and its box is cleared, the tick
    // is false and HasFilter true, so the name is removed and the view saved.
    if (ticked != m_currentView->HasFilter(name)) {
        if (ticked)
            m_currentView->AddFilter(name);
        else
            m_currentView->RemoveFilter(name);
        ReportWrite(this, m_currentView->Save(m_context.db));
    }
    RefreshPreview();
}

void tcXPViewsDlg::slot_pushButton_NewView()
{
    const QString name = FreeName(*m_ui->treeWidget_Views, QStringLiteral("View"));
    // The entry must exist before its item becomes current, because the slot looks it up by name.
    // The view lives in memory only at this point; a tick or a rename is what saves it.
    tcXpView& view = m_views[name];
    view.name = name;
    auto* item = new QTreeWidgetItem({name});
    m_ui->treeWidget_Views->addTopLevelItem(item);
    m_ui->treeWidget_Views->setCurrentItem(item);
}

void tcXPViewsDlg::slot_pushButton_NewFilter()
{
    const QString name = FreeName(*m_ui->treeWidget_Filters, QStringLiteral("Filter"));
    tcXpFilter& filter = m_filters[name];
    filter.name = name;
    // Unlike a new view, a new filter is written at once.
    ReportWrite(this, filter.UpdateConditions(m_context.db));
    auto* item = new QTreeWidgetItem({name});
    item->setData(0, Qt::UserRole, name);
    {
        // A new item is no tick of the current view.
        const QSignalBlocker blocker(m_ui->treeWidget_Filters);
        item->setCheckState(0, Qt::Unchecked);
        m_ui->treeWidget_Filters->addTopLevelItem(item);
    }
    // Left unblocked on purpose of the slot: it makes the filter current and shows it, which locks
    // the criteria, so the unlocking has to come after.
    m_ui->treeWidget_Filters->setCurrentItem(item);
    SetCriteriaEditable(true);
}

void tcXPViewsDlg::slot_pushButton_RemoveView()
{
    QTreeWidgetItem* item = m_ui->treeWidget_Views->currentItem();
    if (item == nullptr)
        return;
    const QString name = item->text(0);
    if (Asker().Box(tcAsker::teBox::Question, this, tr("Remove View"),
                    tr("Are you sure you wish to remove view: %1").arg(name),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::No)
        return;
    // Cleared before the entry it points to is erased. Deleting the item also takes it out of the
    // tree, which can make another item current and run the slot while m_views still holds the old
    // entry. The name was copied earlier because the item is gone from here on.
    m_currentView = nullptr;
    delete item;
    ReportWrite(this, m_context.db.RemoveXPView(name));
    m_views.erase(name);
    // The item that became current before the record went is shown again.
    slot_views_currentItemChanged(m_ui->treeWidget_Views->currentItem(), nullptr);
}

void tcXPViewsDlg::slot_pushButton_RemoveFilter()
{
    QTreeWidgetItem* item = m_ui->treeWidget_Filters->currentItem();
    if (item == nullptr)
        return;
    const QString name = item->text(0);
    QString text;
    QStringList users;
    // Collects the views that would lose the filter, so that the question can name them.
    for (const auto& entry : m_views) {
        if (entry.second.HasFilter(name))
            users << entry.first;
    }
    if (!users.isEmpty()) {
        text = tr("This filter is used in the following views:\n");
        for (const QString& view : users)
            text += QStringLiteral("   %1\n").arg(view);
        text += QLatin1Char('\n');
    }
    text += tr("Are you sure you wish to remove filter: %1").arg(name);
    if (Asker().Box(tcAsker::teBox::Question, this, tr("Remove Filter"), text,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::No)
        return;
    // Both rows are noted now because LoadAll empties and refills the two trees, after which the
    // old item pointers are no longer valid.
    const int viewRow =
        m_ui->treeWidget_Views->indexOfTopLevelItem(m_ui->treeWidget_Views->currentItem());
    const int filterRow = m_ui->treeWidget_Filters->indexOfTopLevelItem(item);
    m_currentFilter = nullptr;
    {
        const QSignalBlocker blocker(m_ui->treeWidget_Filters);
        delete item;
    }
    ReportWrite(this, m_context.db.RemoveXPFilter(name));
    // Read again from the database so that the views in memory lose the filter too.
    LoadAll();
    // Selects the filter that moved into the gap, or the new last one: removing row 4 of five
    // gives min(4, 3) = 3. Removing the only filter gives min(0, -1) = -1, which selects none. The
    // preview waits for the view, which is null until the next line.
    SelectFilterRow(std::min(filterRow, m_ui->treeWidget_Filters->topLevelItemCount() - 1));
    SelectViewRow(viewRow);
}

void tcXPViewsDlg::slot_pushButton_RenameView()
{
    QTreeWidgetItem* item = m_ui->treeWidget_Views->currentItem();
    if (item == nullptr)
        return;
    const QString oldName = item->text(0);
    const QString newName = AskName(tr("Rename View"), tr("View:"), oldName);
    if (newName.isEmpty())
        return;
    // The item being renamed is in the tree as well, so accepting the old name unchanged also ends
    // here.
    if (NameExists(*m_ui->treeWidget_Views, newName)) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, this, tr("Rename View"),
                                      tr("A view with this name already exists.")));
        return;
    }
    const auto found = m_views.find(oldName);
    if (found == m_views.end())
        return;
    // A copy, because the entry is erased before the view is stored under its new name. A map key
    // cannot be changed in place.
    tcXpView view = found->second;
    bool written = m_context.db.RemoveXPView(oldName);
    m_views.erase(found);
    view.name = newName;
    // Save stands on the left of the && so that it runs even when the removal failed; written then
    // still reports the failure.
    written = view.Save(m_context.db) && written;
    // The old target was erased with its entry, so the pointer has to be set to the new one.
    m_currentView = &(m_views[newName] = view);
    {
        const QSignalBlocker blocker(m_ui->treeWidget_Views);
        item->setText(0, newName);
    }
    ReportWrite(this, written);
    // Sent last, when the map and the tree already carry the new name.
    emit sig_rename_view(oldName, newName);
}

void tcXPViewsDlg::slot_pushButton_RenameFilter()
{
    QTreeWidgetItem* item = m_ui->treeWidget_Filters->currentItem();
    if (item == nullptr)
        return;
    const QString oldName = item->text(0);
    const QString newName = AskName(tr("Rename Filter"), tr("Filter:"), oldName);
    if (newName.isEmpty())
        return;
    if (NameExists(*m_ui->treeWidget_Filters, newName)) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, this, tr("Rename Filter"),
                                      tr("A filter with this name already exists.")));
        return;
    }
    const auto found = m_filters.find(oldName);
    if (found == m_filters.end())
        return;
    // Copied before the erase for the same reason as in slot_pushButton_RenameView.
    tcXpFilter filter = found->second;
    // Removing the filter also takes it out of the stored views; they are written again below.
    bool written = m_context.db.RemoveXPFilter(oldName);
    m_filters.erase(found);
    filter.name = newName;
    written = m_context.db.UpdateXPFilter(filter) && written;
    m_currentFilter = &(m_filters[newName] = filter);
    for (auto& entry : m_views) {
        tcXpView& view = entry.second;
        // The new name takes the old one's place in the list, so the order of the view's filters
        // is kept. The views in memory still hold the old name, since the removal above worked on
        // the stored ones.
        const int at = view.filters.indexOf(oldName);
        if (at < 0)
            continue;
        view.filters[at] = newName;
        written = view.Save(m_context.db) && written;
    }
    {
        // Without this the text and the data would each raise itemChanged, and
        // slot_filters_itemChanged would refresh the preview for both.
        const QSignalBlocker blocker(m_ui->treeWidget_Filters);
        item->setText(0, newName);
        item->setData(0, Qt::UserRole, newName);
    }
    ReportWrite(this, written);
}

void tcXPViewsDlg::slot_EditFilter_clicked()
{
    // Only an explicit Yes unlocks the criteria, and they stay unlocked until a filter is shown
    // again.
    if (Asker().Box(tcAsker::teBox::Question, this, tr("Modify Criteria"),
                    tr("Modifing the current criteria may affect existing views.") +
                        QStringLiteral("\n\n") + tr("Are you sure?"),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        SetCriteriaEditable(true);
}

// Common path of the criteria slots. The change function edits the filter and returns false when
// the value was there already, which ends the matter without a write. Typing "A" into an empty
// location sets the text and its flag, ticks the location box silently, then writes the filter and
// refreshes the preview once.
void tcXPViewsDlg::ChangeCriterion(const std::function<bool(tcXpFilter&)>& change, QCheckBox* box)
{
    if (m_currentFilter == nullptr || !change(*m_currentFilter))
        return;
    if (box != nullptr) {
        // The flag is already on in the filter; the box only has to show it, without running its
        // own slot.
        const QSignalBlocker blocker(box);
        box->setChecked(true);
    }
    // Runs for each accepted change, so in the text fields once per keystroke.
    ReportWrite(this, m_currentFilter->UpdateConditions(m_context.db));
    RefreshPreview();
}

namespace {

// A change of one field of the filter; false when the value is the field's already.
template <class T>
std::function<bool(tcXpFilter&)> Set(T tcXpFilter::*field, T value)
{
    // Field and value are captured by copy, so the returned function does not depend on the slot's
    // arguments.
    return [field, value](tcXpFilter& filter) {
        if (filter.*field == value)
            return false;
        filter.*field = value;
        return true;
    };
}

// As Set, and the criterion's flag goes on with the value.
template <class T>
std::function<bool(tcXpFilter&)> SetOn(T tcXpFilter::*field, bool tcXpFilter::*flag, T value)
{
    return [field, flag, value](tcXpFilter& filter) {
        if (filter.*field == value)
            return false;
        filter.*field = value;
        filter.*flag = true;
        return true;
    };
}

} // namespace

void tcXPViewsDlg::slot_checkBox_Loc_stateChanged(int state)
{
    // No box to tick, here and in the next four slots: the change came from the box itself.
    ChangeCriterion(Set(&tcXpFilter::useLocation, IsChecked(state)), nullptr);
}

void tcXPViewsDlg::slot_checkBox_Type_stateChanged(int state)
{
    ChangeCriterion(Set(&tcXpFilter::useType, IsChecked(state)), nullptr);
}

void tcXPViewsDlg::slot_checkBox_Dir_stateChanged(int state)
{
    ChangeCriterion(Set(&tcXpFilter::useDirection, IsChecked(state)), nullptr);
}

void tcXPViewsDlg::slot_checkBox_Square_stateChanged(int state)
{
    ChangeCriterion(Set(&tcXpFilter::useSquare, IsChecked(state)), nullptr);
}

void tcXPViewsDlg::slot_checkBox_AlphaName_stateChanged(int state)
{
    ChangeCriterion(Set(&tcXpFilter::useSigName, IsChecked(state)), nullptr);
}

void tcXPViewsDlg::slot_lineEdit_Loc_textChanged(const QString& text)
{
    // The field, its flag and the box have to belong to the same criterion, as nothing else ties
    // them together.
    ChangeCriterion(SetOn(&tcXpFilter::location, &tcXpFilter::useLocation, text),
                    m_ui->checkBox_Loc);
}

void tcXPViewsDlg::slot_lineEdit_Name_textChanged(const QString& text)
{
    ChangeCriterion(SetOn(&tcXpFilter::sigName, &tcXpFilter::useSigName, text),
                    m_ui->checkBox_AlphaName);
}

void tcXPViewsDlg::slot_comboBox_Type_activated(int index)
{
    // The stored value is the item's data, put in by FillCombos, not the row. activated also fires
    // when the same entry is picked again; SetOn then finds the value unchanged and nothing is
    // written.
    ChangeCriterion(SetOn(&tcXpFilter::type, &tcXpFilter::useType,
                          m_ui->comboBox_Type->itemData(index).toInt()),
                    m_ui->checkBox_Type);
}

void tcXPViewsDlg::slot_comboBox_Dir_activated(int index)
{
    ChangeCriterion(SetOn(&tcXpFilter::direction, &tcXpFilter::useDirection,
                          m_ui->comboBox_Dir->itemData(index).toInt()),
                    m_ui->checkBox_Dir);
}

void tcXPViewsDlg::slot_comboBox_Square_activated(int index)
{
    ChangeCriterion(SetOn(&tcXpFilter::squareId, &tcXpFilter::useSquare,
                          m_ui->comboBox_Square->itemData(index).toInt()),
                    m_ui->checkBox_Square);
}

void tcXPViewsDlg::slot_radio_viewBY_clicked()
{
    RefreshPreview();
}

QColor tcXPViewsDlg::TrellColor(int trellId) const
{
    const tcPrefManager* prefs = m_context.prefs;
    // An invalid colour means there is none for the unit; AddLine then leaves the tree's default
    // text colour.
    return prefs != nullptr ? prefs->m_trellColors.value(trellId) : QColor();
}

// The new item belongs to its parent item, or to the tree when there is no parent, so clearing the
// preview trees deletes it.
QTreeWidgetItem* tcXPViewsDlg::AddLine(QTreeWidget& tree, QTreeWidgetItem* parent,
                                       const QString& text, const QColor& color)
{
    auto* item = new QTreeWidgetItem({text});
    if (color.isValid())
        item->setForeground(0, color);
    if (parent != nullptr)
        parent->addChild(item);
    else
        tree.addTopLevelItem(item);
    return item;
}

void tcXPViewsDlg::AddSignals(QTreeWidget& tree, QTreeWidgetItem* parent, uint32_t direction,
                              const tcXpWhere& where)
{
    if (where.kind == teXpWhere::ShowNoSignals)
        return;
    const int order = direction == kSources ? m_srcOrderBy : m_dstOrderBy;
    // A where of another kind than Condition is read without restriction; the kind that shows
    // nothing has already returned above.
    const tcDbCondition condition =
        where.kind == teXpWhere::Condition ? where.condition : tcDbCondition();
    for (const tcSigDbRec& item :
         m_context.db.GetSignalItems(direction, condition, XpOrdering(order)))
        AddLine(tree, parent, SigLabel(m_context.app, item), TrellColor(int(SigIdUnit(item.id))));
}

void tcXPViewsDlg::RefreshPreview()
{
    // m_busy is set while a view's ticks are being put in. Returning before the trees are cleared
    // leaves the present preview standing.
    if (m_busy || m_currentView == nullptr)
        return;
    m_ui->treeWidget_Dst->clear();
    m_ui->treeWidget_Src->clear();
    if (m_ui->radioButton_ViewByFilter->isChecked())
        PreviewByFilter();
    else if (m_ui->radioButton_ViewBySquare->isChecked())
        PreviewByTrell();
    else
        PreviewByOrder();
    m_ui->treeWidget_Dst->expandAll();
    m_ui->treeWidget_Src->expandAll();
    const std::pair<uint32_t, QLabel*> yields[] = {{kSources, m_ui->label_SrcYield},
                                                   {kDestinations, m_ui->label_DstYield}};
    // The yield comes from its own query on the view's condition, not from counting tree lines, so
    // the heading lines of the filter and unit previews do not add to it. The ordering has no
    // effect on the number.
    for (const auto& [direction, label] : yields) {
        const tcXpWhere where = m_currentView->GetWhere(m_context.db, int(direction));
        const int count =
            where.kind == teXpWhere::ShowNoSignals
                ? 0
                : int(m_context.db
                          .GetSignalIds(direction, where.condition, XpOrdering(kXpDefaultOrder))
                          .size());
        label->setText(
            tr("Yields: %1 of %2").arg(count).arg(m_context.db.GetTotalNumSignals(direction)));
    }
}

void tcXPViewsDlg::PreviewByOrder()
{
    AddSignals(*m_ui->treeWidget_Src, nullptr, kSources,
               m_currentView->GetWhere(m_context.db, kSources));
    AddSignals(*m_ui->treeWidget_Dst, nullptr, kDestinations,
               m_currentView->GetWhere(m_context.db, kDestinations));
}

void tcXPViewsDlg::PreviewByFilter()
{
    // Kept in this order, and saved so with the view's next change.
    std::sort(m_currentView->filters.begin(), m_currentView->filters.end());
    for (const QString& name : m_currentView->filters) {
        QTreeWidgetItem* src = AddLine(*m_ui->treeWidget_Src, nullptr, name, QColor());
        QTreeWidgetItem* dst = AddLine(*m_ui->treeWidget_Dst, nullptr, name, QColor());
        const auto found = m_filters.find(name);
        // A name without a filter entry keeps its heading, with nothing below it.
        if (found == m_filters.end())
            continue;
        // Each filter is queried by itself, so a signal that satisfies two filters of the view is
        // listed under both.
        AddSignals(*m_ui->treeWidget_Src, src, kSources, found->second.GetSrcWhere());
        AddSignals(*m_ui->treeWidget_Dst, dst, kDestinations, found->second.GetDstWhere());
    }
}

void tcXPViewsDlg::PreviewByTrell()
{
    // Asked once per axis before the loop, as the view's conditions are the same for each unit.
    const tcXpWhere srcWhere = m_currentView->GetWhere(m_context.db, kSources);
    const tcXpWhere dstWhere = m_currentView->GetWhere(m_context.db, kDestinations);
    for (int id : m_context.units.SquareIds()) {
        const QString name = m_context.units.GetSquareName(id);
        const tcDbCondition unit = tcDbCondition::Equals(teDbColumn::SquareId, uint32_t(id));
        const std::pair<QTreeWidget*, const tcXpWhere*> axes[] = {
            {m_ui->treeWidget_Src, &srcWhere}, {m_ui->treeWidget_Dst, &dstWhere}};
        for (const auto& [tree, where] : axes) {
            // The heading is added before the check, so each unit appears in both trees even when
            // the view shows nothing on that axis.
            QTreeWidgetItem* top = AddLine(*tree, nullptr, name, TrellColor(id));
            if (where->kind == teXpWhere::ShowNoSignals)
                continue;
            // Narrows the view's condition to one unit: for a view limited to stereo signals, the
            // heading of unit 3 gets the stereo signals whose SquareId is 3.
            AddSignals(*tree, top, tree == m_ui->treeWidget_Src ? kSources : kDestinations,
                       {teXpWhere::Condition, tcDbCondition::And(where->condition, unit)});
        }
    }
}
