#pragma once

#include "gui/comm/tcHubView.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcDetailsPane.h"
#include "gui/mainwindow/tcK7TabSets.h"

#include <QMainWindow>
#include <QString>
#include <QTimer>

#include <memory>

class QDockWidget;
class QTextBrowser;
class QTextEdit;
class QTreeWidget;
class tcAppGlobalBase;
class tcBannerBar;
class tcLogEntrySink;
class tcLocalDriverWatch;
class tcMainWindowChannels;
namespace IddTlnxLocator {
class tcDevInfo;
}
class tcSquareManager;

// What the window takes from outside; tests replace it.
struct tcMainWindowSeams
{
    // Where the log page's entries go; null: the log page's own entry point.
    tcLogEntrySink* logEntries = nullptr;
    // How long after a PC driver on this PC was reported the operator is warned.
    int driverWarnDelayMs = 60000;
};

// The main window of Helmsview: the frame that puts the running system together. It holds the
// banner, the stacked tab sets with every page, the three docks, the UDP receivers and the close
// sequence, wires the pages and the hub to each other, and is the hub's view of the pages. Topics
// with many slots live in classes of their own that the window owns (the tab sets, the receivers,
// the Details pane); the window keeps the members and slots that other code calls by name.
//
// Built once by the start-up after the databases are open, with the application's managers
// created; the hub and the application outlive it. GUI thread only.
class tcK7AppWidget : public QMainWindow, public tcHubView
{
    Q_OBJECT

public:
    explicit tcK7AppWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {},
                           tcMainWindowSeams seams = {});
    ~tcK7AppWidget() override;
    tcK7AppWidget(const tcK7AppWidget&) = delete;
    tcK7AppWidget& operator=(const tcK7AppWidget&) = delete;

    // The close sequence; once, whether from the close event or the destructor.
    void CloseAppWidget();

    tcK7TabSets& tab_sets() { return *m_tabs; }
    int system_id() const { return m_systemId; }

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

    // A record the locator fetched: a PC driver at this PC's own address is warned about once.
    void check_local_pc_driver(uint32_t ip, const IddTlnxLocator::tcDevInfo& record);

signals:
    void sig_splash_message(const QString& text, int percent);

public slots:
    void slot_system_tab_change(int index);
    void slot_square_tab_change(int index);
    void slot_aes67_tab_change(int index);
    void slot_stacked_tab_change(int index);
    void slot_make_dst_connection_req(int dst, int src);
    void slot_make_dst_lock_req(int dst, bool lock);
    void slot_fire_salvo(int salvo);
    void slot_write_to_log(int source, int unit, const QString& text);
    void slot_update_assoc_connections();
    // Owns `data` (`length` bytes of text and a NUL), whatever happens.
    void slot_logger_message(ushort word2, ushort word4, uchar* data, int length);
    // The background work of every 5 s: the operators' signal texts are saved while the program
    // is the active application.
    void slot_bkgnd_timer_update();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build_docks();
    void wire_hub();
    void write_log_banner();
    void open_channels();
    void open_log_line_sender();
    void close_log_line_sender();
    tcDetailsHtml::tcContext details_context() const;

    tcAppGlobalBase& m_app;
    tcSquareManager& m_hub;
    tcMainWindowSeams m_seams;
    bool m_closing = false;
    int m_systemId = 0;
    tcDetailsHtml::tcInactiveMap m_inactiveTrells;

    tcBannerBar* m_banner = nullptr;
    QWidget* m_central = nullptr;
    std::unique_ptr<tcK7TabSets> m_tabs;
    QDockWidget* m_systemDock = nullptr;
    QTreeWidget* m_systemTree = nullptr;
    QDockWidget* m_alarmsDock = nullptr;
    QDockWidget* m_detailsDock = nullptr;
    QTextBrowser* m_detailsBrowser = nullptr;
    std::unique_ptr<tcDetailsHtml> m_detailsHtml;
    std::unique_ptr<tcDetailsPane> m_details;
    tcMainWindowChannels* m_channels = nullptr;
    QTimer* m_bkgndTimer = nullptr;
    tcLocalDriverWatch* m_driverWatch = nullptr;
};
