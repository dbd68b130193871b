#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/comm/tcAes67DeviceChoice.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcTrellRoster.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcDetailsPane.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSystemTreeHost.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTreeContextMenu.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcLocatorTrellOperation.h"
#include "gui/widgets/tcPageContext.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

class QDockWidget;
class QMimeData;
class QTextBrowser;
class QTextEdit;
class QTreeWidget;
class tcSysTreeWidget;
class tcSystemTree;
class tcTreeDeviceItems;
class tcUnitPresence;
class tcAppGlobalBase;
class tcBannerBar;
class tcDetachedTrells;
class tcK7LocatorClient;
class tcLogEntrySink;
class tcLocalDriverWatch;
class tcMainWindowChannels;
class tcSquare;
namespace IddTlnxLocator {
class tcDevInfo;
}
class tcSquareManager;
class tcErrorSplitter;
class tcRouteStatus;
class tcSystemSetWiring;
class tcXPDlg;
class tcXpMonitor;
class tcSignalWizards;
class tcAlarmWidget;
class tcConsoleDlg;
class tcDockStates;
class tcMainToolbar;
class tcTrellSetWiring;
class tcDevicesSetWiring;
class tcAes67SetWiring;
class tcMeterFeed;
class tcLocatorOperations;

// What the window takes from outside; tests replace it.
struct tcMainWindowSeams
{
    // Where the log page's entries go; null: the log page itself.
    tcLogEntrySink* logEntries = nullptr;
    // How long the last delete announcement waits before its units are removed.
    int removeTrellsDelayMs = 2000;
    // The locator whose records list the detached units and that commands them; null: the
    // context's.
    tcK7LocatorClient* locator = nullptr;
    // How long a locator operation waits for the unit's answer.
    int locatorPingTimeoutMs = tcLocatorTrellOperation::kPingTimeoutMs;
    // How long after a PC driver on this PC was reported the operator is warned.
    int driverWarnDelayMs = 60000;
    // The background timer's period: the alarm count and the operators' texts.
    int bkgndTimerMs = 5000;
    // The meter timer's period: the current unit's meters to the Trell set's current page.
    int meterTickMs = tcMeterMgr::kTickMs;
    // Pages in place of the factory's own (see tcK7TabSets::build_tab_windows).
    tcK7TabSets::tfPageMaker makePage;
};

// The main window of Helmsview: the frame that puts the running system together. It holds the
// banner, the stacked tab sets with every page, the three docks, the UDP receivers and the close
// sequence, wires the pages and the hub to each other, and is the hub's view of the pages. Topics
// with many slots live in classes of their own that the window owns (the tab sets, the receivers,
// the Details pane); the window keeps the members and slots that other code calls by name.
//
// Built once by the start-up after the databases are open, with the application's managers
// created and the pages' context, which it hands down to what it builds; the hub, the application
// and everything the context names outlive it. GUI thread only.
class tcK7AppWidget : public QMainWindow,
                      public tcHubView,
                      public tcAes67DeviceChoice,
                      public tcTrellRoster,
                      private tcSystemTreeHost,
                      private tcTreeNavigationHost,
                      private tcTreeContextMenuHost
{
    Q_OBJECT

public:
    explicit tcK7AppWidget(const tcPageContext& context, QWidget* parent = nullptr,
                           Qt::WindowFlags flags = {}, tcMainWindowSeams seams = {});
    ~tcK7AppWidget() override;
    tcK7AppWidget(const tcK7AppWidget&) = delete;
    tcK7AppWidget& operator=(const tcK7AppWidget&) = delete;

    // The close sequence; once, whether from the close event or the destructor.
    void CloseAppWidget();
    // Tells the start-up progress "Waiting for trells..." (with no figure) while the hub has no
    // unit under way: at each show, and once more when the splash has closed, since the first
    // show comes while it still holds the progress.
    void announce_waiting_for_trells();

    tcK7TabSets& tab_sets() { return *m_tabs; }
    int system_id() const { return m_systemId; }
    // The close sequence saves it; the channels take it at the next start.
    void set_system_id(int systemId) { m_systemId = systemId; }

    // The page services.
    int current_system_tab() const override { return m_tabs->current_system_tab(); }
    int current_square_page() const { return m_tabs->current_square_page(); }
    int current_square_page_if_shown() const { return m_tabs->current_square_page_if_shown(); }
    int square_tab_of_page(int page) const { return m_tabs->square_tab_of_page(page); }
    void set_tab_floating(int tab, bool floating) { m_tabs->set_tab_floating(tab, floating); }

    // The item into the Details pane, or into `target` (a page's own text edit).
    void update_details(int kind, int id, int subId, QTextEdit* target = nullptr);
    const tcDetailsPane::tcItem& details_item() const { return m_details->item(); }

    // tcHubView.
    int current_square_id() const override { return current_square_page_if_shown(); }
    void refresh_system_tab() override;
    void refresh_square_tab() override;
    void RemoveSquareFromSystemTable(int trellId) override;
    QString trell_model_name(uint32_t unitType) const override;

    // ---- system tree and unit presence ----
    tcSysTreeWidget* system_tree_widget() const { return m_systemTree; }
    tcSystemTree& system_tree() const { return m_treeWiring->tree(); }
    tcUnitPresence& presence() const { return m_treeWiring->presence(); }
    tcTreeDeviceItems& device_items() const { return m_treeWiring->device_items(); }
    tcDetachedTrells& detached_trells() const { return m_treeWiring->detached(); }
    tcTreeNavigation& navigation() const { return m_treeWiring->navigation(); }
    tcTreeContextMenu& tree_menu() const { return m_treeWiring->menu(); }
    // What a click on the tree shows, and the Trell tab set adapted to the current Trell.
    void update_square_tabs() { m_treeWiring->navigation().update_square_tabs(); }
    void update_square_tab_title(int trellId)
    {
        m_treeWiring->navigation().update_square_tab_title(trellId);
    }
    void refresh_aes67_tab() { m_treeWiring->navigation().refresh_aes67_tab(); }
    // The unit's Silence Detect page with the destination (the alarm list's rows).
    void show_trell_silence_page(int trellId, int dstId)
    {
        m_treeWiring->navigation().show_trell_silence_page(trellId, dstId);
    }
    // The tree's unit commands.
    void confirm_reboot(int trellId, int cpu) { m_treeWiring->menu().confirm_reboot(trellId, cpu); }
    void confirm_cpu_failover(int trellId) { m_treeWiring->menu().confirm_cpu_failover(trellId); }
    void rename_trell(int trellId) { m_treeWiring->menu().rename_trell(trellId); }
    void add_trell_item(const tcSquare& square);
    void drop_trell(int trellId);
    void RemoveSquareFromOrphanList(int trellId);
    void remove_inactive_trells(int trellId) override;
    void export_trell_list(QList<int>& ids) const override;
    void export_trell_map(QList<int>& ids) const override;
    // The drag and copy payload of the tree's current item (owned by the caller), or null.
    QMimeData* tree_mime_data() const;
    // Sorts the tree's group of that kind; see tcSystemTree::sort_tree_item.
    void sort_tree_item(int kind);

    // ---- routing: the crosspoint pages, the status announcements and the error panel ----
    // The Crosspoint page (kCrosspointPage) or the salvo frame (kSalvosPage); null before the
    // factory built it and after the close sequence.
    tcXPDlg* crosspoint_dialog(int page) const;
    tcErrorSplitter& error_panel() const { return *m_errorPanel; }
    tcRouteStatus& route_status() const;
    // A failure mark on the crosspoint pages (failed false clears it); a failure shows the
    // Crosspoint page first.
    void show_dst_status(uint32_t dst, uint32_t src, const QString& text, bool failed);

    // ---- listen monitor ----
    // Opens the listen monitor over `parent` (the crosspoint dialog) for a source and a
    // destination (-1: none) at the global position (x, y), closing an open one first.
    tcXpMonitor* start_xp_monitor(QWidget* parent, int src, int dst, int x, int y);
    void stop_xp_monitor();
    // The open monitor, or null.
    tcXpMonitor* xp_monitor() const;

    // ---- signal wizards ----
    // The host unit and the device (number, address and name) that the AES67 tab set shows.
    void current_aes67_device(int& trellId, tcIddK7Gui::tcAES67Info& device) const override;
    // The unit's AES67 device as the unit last announced it; `device` is left as it was when the
    // unit or the device is unknown.
    void get_aes67_device(int trellId, int deviceId, tcIddK7Gui::tcAES67Info& device) const;

    // ---- alarms, tool bar, docks, console ----
    // Until the close sequence.
    tcAlarmWidget& alarm_widget() const { return *m_alarms; }
    tcMainToolbar& toolbar() const { return *m_toolbar; }
    QDockWidget* dock(int which) const;
    // Null until slot_showConsole first ran.
    tcConsoleDlg* console() const { return m_console; }
    // Null while no floating crosspoint is open.
    tcXPDlg* floating_crosspoint() const;
    // Each dock's state word into the preferences and its geometry into the registry store.
    void save_dock_states();

    // The locator operation still running, or null.
    tcLocatorTrellOperation* pending_locator_operation() const;

    // ---- PC driver ----
    // A record the locator fetched: a PC driver at this PC's own address is warned about once.
    void check_local_pc_driver(uint32_t ip, const IddTlnxLocator::tcDevInfo& record);

signals:
    void sig_splash_message(const QString& text, int percent);
    void sig_trell_alarms(int trellId);
    void sig_update_alarm_dock();
    void sig_send_remove_square(int trellId);
    void sig_sys_pref_color_changed();
    // After a unit's new name is stored and shown in the tree.
    void sig_square_renamed(int trellId);
    // After each status announcement: direction 0 a destination, 1 a source.
    void sig_update_signal(quint32 id, int direction);
    // The tree's unit commands, which the hub sends.
    void sig_send_tcp_reboot(int trellId, int cpu);
    void sig_send_tcp_cpu_failover(int trellId);
    void sig_send_tcp_net_info(int trellId, const tcIddK7Gui::tcNetInfo& record);
    // A locator operation on a detached unit (1 reboot, 2 factory reset, 4 identify,
    // 5 initialise), which the window's locator operations run.
    void sig_start_locator_operation(int type, const QString& macText, const QString& name);

public slots:
    // The tool bar's actions.
    void slot_toggleSystemDock();
    void slot_toggleAlarmsDock();
    void slot_toggleDetailsDock();
    void slot_showSystemView();
    // Runs the crosspoint views editor.
    void slot_showFilter();
    void slot_showCrosspoint();
    void slot_aboutK7();
    // The utility mixer's input strips: the floating crosspoint at the cell.
    void slot_launch_floatXP_from_umix(int src, int dst);
    void slot_close_floating_xp();
    void slot_view_style_sheet(bool on);
    // Reached by name only: no action or menu entry leads to the console.
    void slot_showConsole();
    // The operator changed the version checks: every unit is checked anew.
    void slot_trell_version_check();
    void slot_system_tab_change(int index);
    void slot_square_tab_change(int index);
    void slot_aes67_tab_change(int index);
    void slot_stacked_tab_change(int index);
    // Source 0xFFFF disconnects.
    void slot_make_dst_connection_req(quint32 dst, quint32 src);
    void slot_make_dst_lock_req(quint32 dst, bool lock);
    void slot_fire_salvo(int salvo);
    void slot_write_to_log(int source, int unit, const QString& text);
    void slot_update_assoc_connections();
    // Owns `data` (`length` bytes of text and a NUL), whatever happens.
    void slot_logger_message(ushort word2, ushort word4, uchar* data, int length);
    // The background work of every 5 s: the operators' signal texts are saved while the program
    // is the active application.
    void slot_bkgnd_timer_update();
    // Each owns `data`, whatever the type.
    void slot_announce_message(ushort type, uchar* data, int length);
    void slot_announce_message_pingCall(uchar* data, int length, ushort unitId);
    void slot_square_name_change(int trellId, QString name) override;
    void slot_systemTree_itemClicked(QTreeWidgetItem* item, int column);
    void slot_customContextMenuRequested_system(const QPoint& pos);
    void slot_pref_color_changed();
    // The preferences page changed "TrellsSortBy": every group of the tree is sorted anew.
    void slot_pref_trl_sortby_change();
    // The properties of a LIO function changed; the LIO Info page is rebuilt whole, whatever the
    // function.
    void slot_send_lio_function_change(int code);
    // The meter tick: the current unit's meters and status to the Trell set's current page.
    void slot_meter_timer_update();
    // A unit's link changed state; the current unit's page is fed at once.
    void slot_connection_status(int trellId, int state);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build_docks();
    void wire_toolbar();
    void build_system_set_wiring();
    // The seams' sink, else the log page while it exists.
    tcLogEntrySink* log_sink() const;
    void wire_hub();
    void write_log_banner();
    void open_channels();
    void open_log_line_sender();
    void close_log_line_sender();
    tcDetailsHtml::tcContext details_context() const;
    void build_system_tree();

    // tcSystemTreeHost.
    bool is_closing() const override { return m_closing; }
    void redraw_details() override;
    void write_log(int source, int trellId, const QString& text) override;
    void refresh_after_removal() override;
    void aes67_device_removed(int trellId, int deviceId) override;
    void check_trell_version(QTreeWidgetItem* item) override;
    void system_master_set() override;

    // tcTreeNavigationHost.
    void show_details(int kind, int id, int subId) override { update_details(kind, id, subId); }
    void set_details_item(int kind, int id, int subId) override;

    // tcTreeContextMenuHost.
    std::vector<uint16_t> other_system_ids() const override;
    void use_system_id(int systemId) override;

    const tcPageContext m_context;
    tcAppGlobalBase& m_app;
    tcSquareManager& m_hub;
    tcMainWindowSeams m_seams;
    bool m_closing = false;
    int m_systemId = 0;
    tcDetailsHtml::tcInactiveMap m_inactiveTrells;

    tcBannerBar* m_banner = nullptr;
    std::unique_ptr<tcMainToolbar> m_toolbar;
    std::unique_ptr<tcK7TabSets> m_tabs;
    std::unique_ptr<tcTrellSetWiring> m_trellWiring;
    std::unique_ptr<tcDevicesSetWiring> m_devicesWiring;
    std::unique_ptr<tcAes67SetWiring> m_aes67Wiring;
    QDockWidget* m_systemDock = nullptr;
    tcSysTreeWidget* m_systemTree = nullptr;
    // The system tree's topic classes.
    std::unique_ptr<tcSystemTreeWiring> m_treeWiring;
    QTimer m_detailsRedraw;
    QDockWidget* m_alarmsDock = nullptr;
    tcAlarmWidget* m_alarms = nullptr;
    std::unique_ptr<tcDockStates> m_dockStates;
    tcConsoleDlg* m_console = nullptr;
    QDockWidget* m_detailsDock = nullptr;
    QTextBrowser* m_detailsBrowser = nullptr;
    std::unique_ptr<tcDetailsHtml> m_detailsHtml;
    std::unique_ptr<tcDetailsPane> m_details;
    tcMainWindowChannels* m_channels = nullptr;
    QTimer* m_bkgndTimer = nullptr;
    std::unique_ptr<tcMeterFeed> m_meterFeed;
    QTimer* m_meterTimer = nullptr;
    tcErrorSplitter* m_errorPanel = nullptr;
    // The crosspoint pages' routing, the listen monitor and the floating crosspoint.
    tcSystemSetWiring* m_systemSet = nullptr;
    tcLocalDriverWatch* m_driverWatch = nullptr;
    // Until the close sequence.
    std::unique_ptr<tcSignalWizards> m_signalWizards;
    tcLocatorOperations* m_locatorOperations = nullptr;
};
