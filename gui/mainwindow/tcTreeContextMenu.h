#pragma once

#include "common/core/SettingsMessages.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class QAction;
class QMenu;
class QPoint;
class QTabWidget;
class QWidget;
class tcK7TabSets;
class tcSquareManager;
class tcSystemTree;
class tcTreeNavigation;

// What the tree's context menu asks of the main window that owns it.
class tcTreeContextMenuHost
{
public:
    // id -1: every inactive unit.
    virtual void remove_inactive_trells(int trellId) = 0;
    // The system ids heard on the announcement group besides the window's own.
    virtual std::vector<uint16_t> other_system_ids() const = 0;
    // Keeps the id for the next start and ends the program.
    virtual void use_system_id(int systemId) = 0;
    virtual void slot_square_name_change(int trellId, QString name) = 0;

protected:
    ~tcTreeContextMenuHost() = default;
};

// The system tree's context menu and the unit commands it runs: jumps to pages, expanding and
// sorting the groups, copies, renaming, rebooting and failing over a unit, removing inactive
// units, the locator's operations on detached units and switching to another system id. Every
// question goes through the asker; the commands leave as signals that the window hands to the hub.
//
// Owned by the main window; GUI thread only; everything given outlives it.
class tcTreeContextMenu : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxNameLength = 8;

    tcTreeContextMenu(tcSystemTree& tree, tcK7TabSets& tabs, tcSquareManager& hub,
                      const tcPageContext& context, tcTreeNavigation& navigation,
                      tcTreeContextMenuHost& host, QWidget* window);

    // Builds the menu of the tree's current item (handled as a click first), shows it at `pos`
    // of the tree's viewport and runs the choice.
    void slot_customContextMenuRequested_system(const QPoint& pos);
    // The entries of the current item, as the request builds them; returns false when the tree
    // has no current item. The menu's actions are what run_choice takes.
    [[nodiscard]] bool build_menu(QMenu& menu);
    // Runs an action of the last menu built.
    void run_choice(const QAction* chosen);

    // cpu: 0 both, 1 the active, 2 the spare processor; id -1 reboots every unit.
    void confirm_reboot(int trellId, int cpu);
    void confirm_cpu_failover(int trellId);
    void rename_trell(int trellId);

signals:
    void sig_send_tcp_reboot(int trellId, int cpu);
    void sig_send_tcp_cpu_failover(int trellId);
    void sig_send_tcp_net_info(int trellId, const tcIddK7Gui::tcNetInfo& record);
    // A locator operation on a detached unit: 1 reboot, 2 factory reset, 4 identify,
    // 5 initialise.
    void sig_start_locator_operation(int type, const QString& macText, const QString& name);
    // "Locator Refresh": the Locator page, when the window has one, empties its list and pings.
    void sig_locator_refresh();

private:
    // What each entry does; page entries carry the tab index as their data.
    enum class teEntry : int {
        None,
        ExpandAll,
        CollapseAll,
        SortById,
        SortByName,
        Page,
        RebootAll,
        UseSystemId,
        RemoveAllInactive,
        DetachedReboot,
        IdentifyTrell,
        InitializeTrell,
        FactoryReset,
        GoToCrosspoint,
        RenameTrell,
        CopyItem,
        RebootBoth,
        RebootActive,
        RebootSpare,
        CpuFailover,
        RemoveInactive,
        LocatorRefresh,
    };
    // The item the last menu was built for.
    struct tcTarget
    {
        int id = -1;
        int kind = -1;
        QString text;
        QString macText;
        // The set whose pages were listed.
        QTabWidget* pages = nullptr;
    };

    static QAction* add_entry(QMenu& menu, const QString& text, teEntry entry);
    void add_group_entries(QMenu& menu);
    void add_trell_entries(QMenu& menu);
    void add_page_entries(QMenu& menu, int set);
    void sort_groups(int sortBy);
    void go_to_crosspoint();
    void ask_system_id(int systemId);
    // The three lines naming a managed unit; empty for an unknown one.
    QString trell_lines(int trellId) const;

    tcSystemTree& m_tree;
    tcK7TabSets& m_tabs;
    tcSquareManager& m_hub;
    const tcPageContext m_context;
    tcTreeNavigation& m_navigation;
    tcTreeContextMenuHost& m_host;
    QWidget* m_window;
    tcTarget m_target;
};
