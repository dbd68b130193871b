/*
 * Builds the context menu for the tree's current item and carries out the chosen entry. build_menu
 * records the item in m_target and tags each action with a teEntry number; run_choice reads the
 * tag back and acts mainly on that record, so it must follow a build_menu call. Reboots, failover
 * and the change of system id are confirmed first, and renaming asks for the new name. Commands
 * then leave as signals, while removals, the new name and the system id go to the host.
 */
#include "gui/mainwindow/tcTreeContextMenu.h"

#include "common/core/TextHelpers.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTreeWidgetItem>

namespace {

using Sets = tcK7TabSets;

// Names of the dynamic properties on each action. run_choice reads them back by the same names, so
// writer and reader have to stay in step.
constexpr char kEntryProperty[] = "entry";
constexpr char kSysIdProperty[] = "SysId";

// The confirmations read as the main window's own texts.
QString window_tr(const char* text)
{
    return QCoreApplication::translate("tcK7AppWidget", text);
}

} // namespace

tcTreeContextMenu::tcTreeContextMenu(tcSystemTree& tree, tcK7TabSets& tabs, tcSquareManager& hub,
                                     const tcPageContext& context, tcTreeNavigation& navigation,
                                     tcTreeContextMenuHost& host, QWidget* window)
    : QObject(window), m_tree(tree), m_tabs(tabs), m_hub(hub), m_context(context),
      m_navigation(navigation), m_host(host), m_window(window)
{}

void tcTreeContextMenu::slot_customContextMenuRequested_system(const QPoint& pos)
{
    // Lives on the stack and owns its actions, so the chosen action has to be run before this
    // function returns.
    QMenu menu(m_window);
    if (!build_menu(menu))
        return;
    // Blocks in its own event loop until the menu closes, and returns null when it is dismissed.
    // The tree can change meanwhile, which is why the target was copied beforehand.
    const QAction* chosen = menu.exec(m_tree.widget().viewport()->mapToGlobal(pos));
    if (chosen != nullptr)
        run_choice(chosen);
}

QAction* tcTreeContextMenu::add_entry(QMenu& menu, const QString& text, teEntry entry)
{
    QAction* action = menu.addAction(text);
    // Stored as a plain int because a property holds a QVariant. An action without this property
    // reads back as 0, which is teEntry::None and does nothing.
    action->setProperty(kEntryProperty, int(entry));
    return action;
}

bool tcTreeContextMenu::build_menu(QMenu& menu)
{
    // The menu is about the current item, not the item at the requested position.
    QTreeWidgetItem* item = m_tree.widget().currentItem();
    if (item == nullptr)
        return false;
    // The pages and the Details pane match the item the menu is about.
    m_navigation.slot_systemTree_itemClicked(item, 0);
    // Copied by value, so the id, kind and texts stay valid even if the item is deleted while the
    // menu is open. The page set starts as null until add_page_entries fills it in.
    m_target = {item_id(item), item_kind(item), item->text(0), item->data(0, kRoleMac).toString(),
                nullptr};

    // Items with id -1 get the group menu. A detached unit joins them whatever its id is, and
    // add_group_entries then adds its locator operations by kind.
    if (m_target.id == -1 || m_target.kind == DetachedTrellItem) {
        add_group_entries(menu);
    } else {
        switch (m_target.kind) {
        case TrellItem:
            add_trell_entries(menu);
            break;
        case Aes67DeviceItem:
            add_entry(menu, QStringLiteral("Go to Crosspoint"), teEntry::GoToCrosspoint);
            menu.addSeparator();
            add_page_entries(menu, Sets::kAes67Set);
            break;
        case SurfaceItem:
            add_entry(menu, QStringLiteral("Copy Surface"), teEntry::CopyItem);
            menu.addSeparator();
            break;
        case InactiveTrellItem:
            add_entry(menu, QStringLiteral("Remove Inactive Trell"), teEntry::RemoveInactive);
            break;
        // Other kinds, such as cards and peripherals, get no entries of their own and show just
        // the locator refresh added below.
        default:
            break;
        }
    }
    menu.addSeparator();
    add_entry(menu, QStringLiteral("Locator Refresh"), teEntry::LocatorRefresh);
    return true;
}

void tcTreeContextMenu::add_group_entries(QMenu& menu)
{
    add_entry(menu, QStringLiteral("Expand All"), teEntry::ExpandAll);
    add_entry(menu, QStringLiteral("Collapse All"), teEntry::CollapseAll);
    menu.addSeparator();
    QMenu* sortBy = menu.addMenu(QStringLiteral("Sort By"));
    // 0 checks Id and 1 checks Name; another value leaves both unchecked. The numbers match those
    // run_choice passes to sort_groups.
    const int sorted = m_context.TrellsSortBy();
    QAction* byId = add_entry(*sortBy, QStringLiteral("Id"), teEntry::SortById);
    byId->setCheckable(true);
    byId->setChecked(sorted == 0);
    QAction* byName = add_entry(*sortBy, QStringLiteral("Name"), teEntry::SortByName);
    byName->setCheckable(true);
    byName->setChecked(sorted == 1);

    switch (m_target.kind) {
    case SystemGroup:
        menu.addSeparator();
        add_page_entries(menu, Sets::kSystemSet);
        menu.addSeparator();
        add_entry(menu, QStringLiteral("Reboot All Trells"), teEntry::RebootAll);
        // Read anew for each menu, so the list follows the ids known at that moment; with none
        // there is no separator either.
        if (const std::vector<uint16_t> ids = m_host.other_system_ids(); !ids.empty()) {
            menu.addSeparator();
            for (uint16_t id : ids) {
                // These actions share one teEntry value, so the id travels in a second property.
                // For ids 3 and 7 there are two UseSystemId actions, told apart only by SysId.
                add_entry(menu, QStringLiteral("Use System Id: %1").arg(id), teEntry::UseSystemId)
                    ->setProperty(kSysIdProperty, int(id));
            }
        }
        break;
    case InactiveGroup:
        menu.addSeparator();
        add_entry(menu, QStringLiteral("Remove All Inactive Trells"), teEntry::RemoveAllInactive);
        break;
    // Reached although this is a unit and not a group, because build_menu sends detached units
    // here.
    case DetachedTrellItem:
        menu.addSeparator();
        add_entry(menu, QStringLiteral("Reboot Trell"), teEntry::DetachedReboot);
        add_entry(menu, QStringLiteral("Identify Trell..."), teEntry::IdentifyTrell);
        add_entry(menu, QStringLiteral("Initialize Trell..."), teEntry::InitializeTrell);
        add_entry(menu, QStringLiteral("Factory Reset Trell"), teEntry::FactoryReset);
        break;
    default:
        break;
    }
}

void tcTreeContextMenu::add_trell_entries(QMenu& menu)
{
    add_entry(menu, QStringLiteral("Go to Crosspoint"), teEntry::GoToCrosspoint);
    menu.addSeparator();
    add_entry(menu, QStringLiteral("Rename Trell"), teEntry::RenameTrell);
    add_entry(menu, QStringLiteral("Copy Trell"), teEntry::CopyItem);
    menu.addSeparator();
    add_page_entries(menu, Sets::kTrellSet);

    const int id = m_target.id;
    const tcSquare* square = m_hub.GetSquare(id);
    // The reboot and failover entries are offered only for a unit the hub manages and is connected
    // to, and not for the streams type. The entries above need no connection.
    if (square == nullptr || square->TrellInfo().unitType == kTrellTypeStreams ||
        !m_hub.IsSquareConnected(id))
        return;
    menu.addSeparator();
    if (square->HasBackupCpu()) {
        add_entry(menu, QStringLiteral("Reboot Trell - both CPUs"), teEntry::RebootBoth);
        add_entry(menu, QStringLiteral("Reboot Trell - active CPU"), teEntry::RebootActive);
        add_entry(menu, QStringLiteral("Reboot Trell - spare CPU"), teEntry::RebootSpare);
        menu.addSeparator();
        add_entry(menu, QStringLiteral("CPU Failover"), teEntry::CpuFailover);
    } else {
        // Uses the same entry as rebooting both processors: it sends cpu 0, and confirm_reboot
        // words its question by whether there is a spare.
        add_entry(menu, QStringLiteral("Reboot Trell"), teEntry::RebootBoth);
    }
}

void tcTreeContextMenu::add_page_entries(QMenu& menu, int set)
{
    QTabWidget* pages = m_tabs.set_widget(set);
    // Remembered because a Page action holds only a tab index, which means nothing without the set
    // it belongs to.
    m_target.pages = pages;
    for (int tab = 0; tab < pages->count(); ++tab) {
        // The data is the tab's own index, not the position in the menu. With tabs 0, 1 and 2 and
        // tab 1 disabled, the two entries carry 0 and 2.
        if (pages->isTabEnabled(tab))
            add_entry(menu, pages->tabText(tab), teEntry::Page)->setData(tab);
    }
}

void tcTreeContextMenu::run_choice(const QAction* chosen)
{
    if (chosen == nullptr)
        return;
    const int id = m_target.id;
    // Expanding works on the item current now, not on m_target, which holds no item pointer; hence
    // the null check in the lambda.
    QTreeWidgetItem* current = m_tree.widget().currentItem();
    // Reaches the item and its direct children only; deeper levels keep their state.
    const auto expand = [current](bool expanded) {
        if (current == nullptr)
            return;
        current->setExpanded(expanded);
        for (int i = 0; i < current->childCount(); ++i)
            current->child(i)->setExpanded(expanded);
    };
    switch (static_cast<teEntry>(chosen->property(kEntryProperty).toInt())) {
    case teEntry::ExpandAll:
        expand(true);
        break;
    case teEntry::CollapseAll:
        expand(false);
        break;
    case teEntry::SortById:
        sort_groups(0);
        break;
    case teEntry::SortByName:
        sort_groups(1);
        break;
    // The navigation already switched to the item's set while the menu was built, so only the tab
    // within that set is chosen here.
    case teEntry::Page:
        if (m_target.pages != nullptr)
            m_target.pages->setCurrentIndex(chosen->data().toInt());
        break;
    // Here -1 stands for all units and 0 for both processors.
    case teEntry::RebootAll:
        confirm_reboot(-1, 0);
        break;
    case teEntry::UseSystemId:
        ask_system_id(chosen->property(kSysIdProperty).toInt());
        break;
    // Passing -1 removes all inactive units, while the single entry below passes the id of its own
    // unit.
    case teEntry::RemoveAllInactive:
        m_host.remove_inactive_trells(-1);
        break;
    case teEntry::RemoveInactive:
        m_host.remove_inactive_trells(id);
        break;
    // The unit is identified by its MAC text. Reboot and factory reset also pass the item's text
    // as the name, while identify and initialise pass an empty one.
    case teEntry::DetachedReboot:
        emit sig_start_locator_operation(1, m_target.macText, m_target.text);
        break;
    case teEntry::FactoryReset:
        emit sig_start_locator_operation(2, m_target.macText, m_target.text);
        break;
    case teEntry::IdentifyTrell:
        emit sig_start_locator_operation(4, m_target.macText, QString());
        break;
    case teEntry::InitializeTrell:
        emit sig_start_locator_operation(5, m_target.macText, QString());
        break;
    case teEntry::GoToCrosspoint:
        go_to_crosspoint();
        break;
    case teEntry::RenameTrell:
        rename_trell(id);
        break;
    case teEntry::CopyItem:
        // The payload may be null, and then the clipboard keeps its content. Otherwise the
        // clipboard takes ownership, so it must not be deleted here.
        if (QMimeData* payload = m_tree.tree_mime_data())
            QApplication::clipboard()->setMimeData(payload, QClipboard::Clipboard);
        break;
    case teEntry::RebootBoth:
        confirm_reboot(id, 0);
        break;
    case teEntry::RebootActive:
        confirm_reboot(id, 1);
        break;
    case teEntry::RebootSpare:
        confirm_reboot(id, 2);
        break;
    case teEntry::CpuFailover:
        confirm_cpu_failover(id);
        break;
    case teEntry::LocatorRefresh:
        emit sig_locator_refresh();
        break;
    case teEntry::None:
        break;
    }
}

void tcTreeContextMenu::sort_groups(int sortBy)
{
    // Stored before the two calls below, since neither of them is passed the new order. Without
    // preferences there is nowhere to keep it.
    if (tcPrefManager* prefs = m_context.prefs)
        prefs->m_trellsSortBy = sortBy;
    m_navigation.refresh_system_tab();
    m_tree.sort_tree_item(tcSystemTree::kAllGroups);
}

void tcTreeContextMenu::go_to_crosspoint()
{
    // Moves the selection off the unit before the pages change. From here on the current item is
    // the detached group, so the target must come from m_target.
    m_tree.widget().setCurrentItem(m_tree.find_top_item(DetachedGroup));
    m_tabs.stacked()->setCurrentIndex(Sets::kSystemSet);
    m_tabs.set_widget(Sets::kSystemSet)->setCurrentIndex(Sets::kCrosspointPage);
    // The cast gives null when the page is missing or of another class, and then only the page
    // switch happens. For an AES67 device the id is that of the unit reporting it, so the view
    // scrolls to that unit.
    if (auto* crosspoint = qobject_cast<tcXPDlg*>(m_tabs.system_page(Sets::kCrosspointPage)))
        crosspoint->ScrollToTrell(uint32_t(m_target.id));
}

void tcTreeContextMenu::ask_system_id(int systemId)
{
    const QMessageBox::StandardButton answer = Asker().Box(
        tcAsker::teBox::Question, m_window, window_tr("System Id"),
        window_tr(
            "Do you wish to use system id %1?\n\nHelmsview will be shut down and must be started "
            "again.")
            .arg(systemId),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    // Only Yes goes on; a box closed in any other way leaves the system id as it is.
    if (answer == QMessageBox::Yes)
        m_host.use_system_id(systemId);
}

QString tcTreeContextMenu::trell_lines(int trellId) const
{
    const tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return {};
    const QString name = square->GetName();
    // The three-argument arg() fills its places in one pass, so a unit name that itself contains
    // %2 is shown as typed and not replaced.
    return QStringLiteral("%1\n%2\n%3")
        .arg(window_tr("Name: %1").arg(name.isEmpty() ? QStringLiteral("<no-name>") : name),
             window_tr("Trell Id: %1  Type: %2")
                 .arg(trellId)
                 .arg(trell_model_name(int(square->TrellInfo().unitType))),
             window_tr("IP: %1").arg(QString::fromStdString(Ipv4ToStr(square->State().ipAddress))));
}

// A box closed without an answer reboots nothing: only Yes runs the command.
void tcTreeContextMenu::confirm_reboot(int trellId, int cpu)
{
    // The -1 case has its own question and returns before the single-unit path, which would look
    // up -1 as a unit.
    if (trellId == -1) {
        const QMessageBox::StandardButton answer =
            Asker().Box(tcAsker::teBox::Question, m_window, window_tr("Reboot All Trells"),
                        window_tr("Are you sure you wish to reboot all trells?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;
        // Read after the answer, so units that came or went while the box was open are accounted
        // for. The local list also keeps the loop steady if a receiver changes the hub's units.
        const QList<int> ids = m_hub.SquareIds();
        for (int id : ids)
            emit sig_send_tcp_reboot(id, cpu);
        return;
    }
    // For a unit the hub does not know, the short question without its details is asked, and a Yes
    // still sends the command for that id.
    const tcSquare* square = m_hub.GetSquare(trellId);
    QString text = window_tr("Are you sure you wish to reboot this Trell?");
    if (square != nullptr) {
        // Completes the question. With cpu 1 it asks about "the Active CPU of this Trell", with
        // cpu 0 and a spare about "both CPUs of this Trell", and with cpu 0 and no spare simply
        // about "this Trell".
        QString which;
        if (cpu == 1)
            which = window_tr("the Active CPU of ");
        else if (cpu == 2)
            which = window_tr("the Spare CPU of ");
        else if (square->HasBackupCpu())
            which = window_tr("both CPUs of ");
        // Both parts go into a single arg() call, so percent signs in the unit's name are left
        // alone.
        text = QStringLiteral("%1\n%2").arg(
            trell_lines(trellId),
            window_tr("Are you sure you wish to reboot %1this Trell?").arg(which));
    }
    const QMessageBox::StandardButton answer =
        Asker().Box(tcAsker::teBox::Question, m_window, window_tr("Reboot Trell"), text,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        emit sig_send_tcp_reboot(trellId, cpu);
}

// A unit without a spare processor the hub manages has nothing to fail over to: nothing is
// asked and nothing is sent.
void tcTreeContextMenu::confirm_cpu_failover(int trellId)
{
    // Negative ids, such as the -1 of group items, are turned away without asking the hub.
    // Failover has no form for all units.
    const tcSquare* square = trellId < 0 ? nullptr : m_hub.GetSquare(trellId);
    if (square == nullptr || !square->HasBackupCpu())
        return;
    const QString text = QStringLiteral("%1\n%2").arg(
        trell_lines(trellId), window_tr("Are you sure you wish to force a CPU failover on "
                                        "this Trell?"));
    const QMessageBox::StandardButton answer =
        Asker().Box(tcAsker::teBox::Question, m_window, window_tr("CPU Failover on Trell"), text,
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer == QMessageBox::Yes)
        emit sig_send_tcp_cpu_failover(trellId);
}

void tcTreeContextMenu::rename_trell(int trellId)
{
    // Used only to fill in the dialog. The pointer is not touched once the dialog has run, because
    // the unit may be gone by then.
    const tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    QInputDialog dialog(m_window);
    dialog.setObjectName(QStringLiteral("renameTrellDialog"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(window_tr("Rename Trell"));
    dialog.setLabelText(window_tr("Trell name:"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(square->GetName());
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return;
    QString name = dialog.textValue();
    // Clearing the text is treated like cancelling: a unit cannot be given an empty name here.
    if (name.isEmpty())
        return;
    // Exactly 8 characters pass without a warning. A name of 10, such as ABCDEFGHIJ, is announced
    // and then cut to ABCDEFGH. The warning spells out the 8, so it has to change along with
    // kMaxNameLength.
    if (name.size() > kMaxNameLength) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, m_window, window_tr("Rename Trell"),
                                      window_tr("Trell name will be truncated to 8 characters."),
                                      QMessageBox::Ok, QMessageBox::NoButton));
        name.truncate(kMaxNameLength);
    }
    // The host gets the name before the net info is read again, so whatever the host changes in
    // that record is part of what is sent.
    m_host.slot_square_name_change(trellId, name);
    // Looked up again: the unit may have gone while the dialog was open.
    if (const tcSquare* renamed = m_hub.GetSquare(trellId))
        emit sig_send_tcp_net_info(trellId, renamed->State().netInfo);
}
