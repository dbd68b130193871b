#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/comm/tcAes67DeviceChoice.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcTrellRoster.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcMainWindowSeams.h"
#include "gui/mainwindow/tcSystemTreeHost.h"
#include "gui/mainwindow/tcTreeContextMenu.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/widgets/tcPageContext.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>
#include <vector>

class QTextEdit;
class tcAes67SetWiring;
class tcAnnouncementDispatch;
class tcAppGlobalBase;
class tcConsoleDlg;
class tcDevicesSetWiring;
class tcErrorSplitter;
class tcLocalDriverWatch;
class tcMainDocks;
class tcMainWindowChannels;
class tcMeterFeed;
class tcSignalWizards;
class tcSquareManager;
class tcSystemSetTopics;
class tcSystemSetWiring;
class tcSystemTreeWiring;
class tcTrellSetWiring;
class tcXpMonitor;
namespace IddTlnxLocator {
class tcDevInfo;
}

// The main window of Helmsview: the frame that puts the running system together and runs the
// close sequence; the hub's view of the pages. Topics live in classes of their own that the window
// owns: the tab sets, the tool bar and docks (Docks), the system tree's classes (TreeWiring, which
// also switch between the tab sets), the System set's (SystemSetTopics), the UDP receivers and
// the announcements' dispatch; each tab set's wiring class holds every connection between the hub
// and that set's pages. The window keeps the members and slots that other code calls by name, as
// one-line forwarders where a topic class does the work.
//
// Built once by the start-up after the databases are open, with the application's managers
// created and the pages' context, which it hands down to what it builds and which names the
// hub, the network card, the logger's settings and the program's system log lines; the hub, the
// application and everything the context names outlive it. A close that comes while the
// constructor builds the pages (the splash hands events on) is carried out at the next turn of the
// event loop after it. GUI thread only.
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

    // Tells the start-up progress "Waiting for trells..." (with no figure) while the hub has no
    // unit under way: at each show, and once more when the splash has closed, since the first
    // show comes while it still holds the progress.
    void announce_waiting_for_trells();

    tcK7TabSets& tab_sets() { return *m_tabs; }
    // The tool bar, the docks and the Details pane.
    tcMainDocks& Docks() const { return *m_docks; }
    // The system tree's topic classes: the tree, the units' presence, the navigation, the menu.
    tcSystemTreeWiring& TreeWiring() const { return *m_treeWiring; }
    // The System set's topic classes: the crosspoint pages' routing, the listen monitor and the
    // floating crosspoint.
    tcSystemSetTopics& SystemSetTopics() const { return *m_systemSet; }
    // The close sequence saves it; the channels take it at the next start.
    void set_system_id(int systemId) { m_systemId = systemId; }

    // The page services.
    int current_system_tab() const override { return m_tabs->current_system_tab(); }
    void set_tab_floating(int tab, bool floating) { m_tabs->set_tab_floating(tab, floating); }
    // The item into the Details pane, or into `target` (a page's own text edit).
    void update_details(int kind, int id, int subId, QTextEdit* target = nullptr);

    // tcHubView.
    int current_square_id() const override { return current_square_page_if_shown(); }
    void refresh_system_tab() override;
    void refresh_square_tab() override;
    void RemoveSquareFromSystemTable(int trellId) override;
    QString trell_model_name(uint32_t unitType) const override;

    // tcTrellRoster.
    void export_trell_list(QList<int>& ids) const override;
    void export_trell_map(QList<int>& ids) const override;

    // tcAes67DeviceChoice: the host unit and the device (number, address and name) that the
    // AES67 tab set shows.
    void current_aes67_device(int& trellId, tcIddK7Gui::tcAES67Info& device) const override;

    // Opens the listen monitor over `parent` (the crosspoint dialog) for a source and a
    // destination (-1: none) at the global position (x, y), closing an open one first.
    tcXpMonitor* start_xp_monitor(QWidget* parent, int src, int dst, int x, int y);

    // Null until slot_showConsole first ran.
    tcConsoleDlg* console() const { return m_console; }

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
    // The utility mixer's input strips: the floating crosspoint at the cell.
    void slot_launch_floatXP_from_umix(int src, int dst);
    // The operator changed the version checks: every unit is checked anew.
    void slot_trell_version_check();
    void slot_write_to_log(int source, int unit, const QString& text);
    void slot_square_name_change(int trellId, QString name) override;
    void slot_pref_color_changed();
    // The preferences page changed "TrellsSortBy": every group of the tree is sorted anew.
    void slot_pref_trl_sortby_change();
    // The properties of a LIO function changed; the LIO Info page is rebuilt whole, whatever the
    // function.
    void slot_send_lio_function_change(int code);
    // A unit's link changed state; the current unit's page is fed at once.
    void slot_connection_status(int trellId, int state);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    // Connected by the window itself, or reached by name only.
private slots:
    // The tool bar's actions.
    void slot_toggleSystemDock();
    void slot_toggleAlarmsDock();
    void slot_toggleDetailsDock();
    void slot_showSystemView();
    // Runs the crosspoint views editor.
    void slot_showFilter();
    void slot_showCrosspoint();
    void slot_aboutK7();
    void slot_close_floating_xp();
    void slot_view_style_sheet(bool on);
    // No action or menu entry leads to the console.
    void slot_showConsole();
    // Owns `data` (`length` bytes of text and a NUL), whatever happens.
    void slot_logger_message(ushort word2, ushort word4, uchar* data, int length);
    // The background work of every 5 s: the operators' signal texts are saved while the program
    // is the active application.
    void slot_bkgnd_timer_update();
    // Each owns `data`, whatever the type.
    void slot_announce_message(ushort type, uchar* data, int length);
    void slot_announce_message_pingCall(uchar* data, int length, ushort unitId);
    // The meter tick: the current unit's meters and status to the Trell set's current page.
    void slot_meter_timer_update();

private:
    // The close sequence; once, whether from the close event or the destructor.
    void CloseAppWidget();
    void build_docks();
    void wire_toolbar();
    void build_system_set_wiring();
    // The seams' sink, else the log page while it exists.
    tcLogEntrySink* log_sink() const;
    void wire_hub();
    void open_channels();
    void open_log_line_sender();
    void close_log_line_sender();
    tcDetailsHtml::tcContext details_context() const;
    void build_system_tree();
    // Forwarders to the topic classes.
    int current_square_page_if_shown() const { return m_tabs->current_square_page_if_shown(); }
    void show_trell_silence_page(int trellId, int dstId);
    void sort_tree_item(int kind);
    void stop_xp_monitor();
    // Each dock's state word into the preferences and its geometry into the registry store.
    void save_dock_states();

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
    void remove_inactive_trells(int trellId) override;
    std::vector<uint16_t> other_system_ids() const override;
    void use_system_id(int systemId) override;

    const tcPageContext m_context;
    tcAppGlobalBase& m_app;
    tcSquareManager& m_hub;
    tcMainWindowSeams m_seams;
    bool m_closing = false;
    // Set as the constructor ends.
    bool m_built = false;
    // A close came before that.
    bool m_closeAsked = false;
    int m_systemId = 0;
    tcDetailsHtml::tcInactiveMap m_inactiveTrells;

    std::unique_ptr<tcK7TabSets> m_tabs;
    std::unique_ptr<tcTrellSetWiring> m_trellWiring;
    std::unique_ptr<tcDevicesSetWiring> m_devicesWiring;
    std::unique_ptr<tcAes67SetWiring> m_aes67Wiring;
    std::unique_ptr<tcSystemTreeWiring> m_treeWiring;
    QTimer m_detailsRedraw;
    tcConsoleDlg* m_console = nullptr;
    std::unique_ptr<tcDetailsHtml> m_detailsHtml;
    std::unique_ptr<tcMainDocks> m_docks;
    tcMainWindowChannels* m_channels = nullptr;
    std::unique_ptr<tcMeterFeed> m_meterFeed;
    tcErrorSplitter* m_errorPanel = nullptr;
    tcSystemSetTopics* m_systemSet = nullptr;
    std::unique_ptr<tcSystemSetWiring> m_systemWiring;
    std::unique_ptr<tcAnnouncementDispatch> m_announcements;
    tcLocalDriverWatch* m_driverWatch = nullptr;
    // Until the close sequence.
    std::unique_ptr<tcSignalWizards> m_signalWizards;
};
