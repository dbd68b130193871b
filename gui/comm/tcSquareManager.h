#pragma once

#include "common/core/AnnounceMessages.h"
#include "common/core/FileTransferMessages.h"
#include "gui/comm/tcAudioHandlers.h"
#include "gui/comm/tcBackupCpuLookup.h"
#include "gui/comm/tcBadMessageReporter.h"
#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcDeviceHandlers.h"
#include "gui/comm/tcHubPrefs.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcLioHandlers.h"
#include "gui/comm/tcQTcpClient.h"
#include "gui/comm/tcSignalListHandlers.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcStateHandlers.h"
#include "gui/comm/tcSystemState.h"
#include "gui/comm/tcWizardRunners.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class tcDbController;
class tcHubView;
class tcK7LocatorClient;

Q_DECLARE_METATYPE(tcIddK7Gui::tcFileXAck)
Q_DECLARE_METATYPE(tcIddK7Gui::tcFileXData)

// Intervals of the hub, its proxies and links in milliseconds; the defaults are the program's,
// tests pass short ones.
struct tcHubTimings
{
    int heartbeatMs = 8000;
    int pacerRetryMs = 1000;
    // At most one warning per unit and message id about a message that could not be taken as sent.
    int badMessageReportMs = tcBadMessageReporter::kDefaultIntervalMs;
    tcSquareTimers square;
    tcTcpTimeouts link;
};

// The hub between the program and the units: the registry of unit proxies and their links, the
// pacing of connection attempts, sending, the heartbeat, and the dispatch of every received frame
// to the handler of its message id. Everything runs on the GUI thread; the links' receive
// threads reach it only through queued signals. Exactly one exists in the program.
//
// The hub, its handlers and senders reach the system database through the hub, which takes it at
// construction; the proxies reach neither the database nor the device locator.
class tcSquareManager : public QObject, public tcHubReader, private tcBackupCpuLookup
{
    Q_OBJECT

public:
    // A receive handler: the sending unit, the body and its length. The body belongs to the hub
    // and is valid only during the call.
    using tcHandler = std::function<void(int trellId, const uint8_t* payload, int length)>;

    // Connection attempts that may run at once: one fewer than the processor threads, so the
    // threads busy connecting leave one for the GUI, and at least one.
    static int DefaultMaxConnecting();

    // `system` is written by the receive handlers and must outlive the hub.
    // `db` must outlive the hub too.
    tcSquareManager(tcSystemState& system, tcDbController& db, const tcHubTimings& timings = {},
                    int maxConnecting = DefaultMaxConnecting());
    ~tcSquareManager() override;
    tcSquareManager(const tcSquareManager&) = delete;
    tcSquareManager& operator=(const tcSquareManager&) = delete;

    void SetView(tcHubView* view) { m_view = view; }
    tcDbController& Database() const { return m_db; }
    // The device locator that lists the units' spare processors; without one (null) a proxy finds
    // no spare processor and none is rebooted. It must outlive the hub.
    void SetLocator(tcK7LocatorClient* locator) { m_locator = locator; }
    // The preferences the hub and its proxies read; the defaults until set.
    void SetPrefs(tcHubPrefs prefs) { m_prefs = std::move(prefs); }
    const tcHubPrefs& Prefs() const { return m_prefs; }
    // Whether the main window shows that page of its system or Trell tab set (which unit the Trell
    // tab set shows does not matter); false without a main window.
    bool SystemPageShown(int page) const;
    bool SquarePageShown(int page) const;
    // Asks the main window to reload the page shown in its Trell tab set.
    void RefreshSquareTab();

    // The slot_send_ commands of the pages; their sig_send_ signals connect here.
    tcCommandSenders& Senders() { return m_senders; }
    // The signal wizards, run for the pages.
    tcWizardRunners& Wizards() { return m_wizards; }

    tcSystemState& SystemState() { return m_systemState; }
    const tcSystemState& SystemState() const override { return m_systemState; }

    // Asks the unit's spare processor to reboot through the device locator, when the unit has one
    // and knows its address; the unit's link plays no part.
    void RebootBackupCpu(const tcSquare& square);

    // Look-ups by unit id; the pointers stay valid until the unit is removed. The names, wires and
    // link states of units are answered by the read-only face.
    tcSquare* GetSquare(int trellId) const override;
    tcSquare* GetSquareByName(const QString& name) const;
    // In display order.
    QList<tcSquare*> GetSquareList() const;

    int CurrentSquareId() const override { return m_currentSquareId; }
    void SetCurrentSquareId(int trellId) { m_currentSquareId = trellId; }
    int RouteMasterId() const override { return m_routeMasterId; }
    void SetRouteMasterId(int trellId) { m_routeMasterId = trellId; }
    int ClockMasterId() const override { return m_clockMasterId; }
    void SetClockMasterId(int trellId) { m_clockMasterId = trellId; }

    // The start-up bookkeeping, in the orders described at the members.
    const QList<int>& SquareIds() const override { return m_squareIds; }
    // The ids of the proxies, which SortSquares orders.
    QList<int> DisplayOrder() const override;
    const QList<int>& ConfiguredIds() const { return m_configuredIds; }
    const QList<int>& WaitingIds() const { return m_waitingIds; }
    const QList<int>& ConnectingIds() const { return m_connectingIds; }
    bool AllConfigured() const { return m_allConfigured; }
    int MaxConnecting() const { return m_maxConnecting; }

    // Creates the proxy of a newly announced unit, starts it and returns it; called only for an
    // id without a proxy.
    tcSquare* AddSquare(const tcIddK7Gui::tcTrellAnnounce& announce);
    // Registers a new proxy, taking it over, and starts its connection. A unit id that already
    // has a proxy keeps the registered one and the new one is deleted. Always true.
    bool StartSquare(tcSquare* square);
    void SetSquareName(int trellId, const QString& name);
    void SortSquares();
    void RemoveSquare(int trellId);
    void RemoveAllSquares();
    // From now on connection reports are ignored: the program is closing.
    void SetClosing() { m_closing = true; }
    // Both first signal lists of the unit have arrived.
    void SetSquareConfigured(int trellId, const QString& reason);

    void ConnectTrell(tcSquare* square);
    // Frames the body and writes it on the unit's link. A unit without proxy, link or connection,
    // and a body longer than a frame carries, are refused with a trace.
    void SendMsg(uint16_t trellId, const std::vector<uint8_t>& body, uint16_t msgId, uint16_t tag);
    // A body whose elements run past its end is reported and dropped: it changes nothing.
    void ProcessMsg(uint16_t msgId, const uint8_t* payload, int length, int trellId);
    // Warns that a unit's message could not be taken as sent, and why; rate-limited per unit and
    // message id.
    void ReportBadMessage(int trellId, uint16_t msgId, const QString& reason);
    // Runs the handler of the message id, if it has one, without the unit look-up, timers and log
    // line of a received frame.
    void CallHandler(uint16_t msgId, const uint8_t* payload, int length, int trellId);
    // One handler per message id; a later one replaces an earlier.
    void SetHandler(uint16_t msgId, tcHandler handler);
    // (Re)starts the heartbeat; the main window calls it once.
    void StartHeartbeat();

signals:
    void sig_write_to_log(int level, int trellId, QString text);
    void sig_connection_status(int trellId, int state);
    void sig_square_recv_signals(int trellId);
    void sig_square_update_net_info();
    void sig_square_update_route_info();
    void sig_square_update_clock_info();
    void sig_square_update_time_stamp();
    void sig_square_update_snmp_info();
    void sig_square_name_change(int trellId, QString name);
    void sig_square_gain_level(int trellId, int direction, int card, int circuit, int level);
    void sig_square_gain_info(int trellId, int direction);
    void sig_square_lio_data();
    void sig_square_salvo_data();
    void sig_square_silence_manual(int dstId, int state);
    void sig_square_silence_config(int dstId);
    // The record lives only while the signal is delivered: connect directly. `trellId` is the
    // unit whose link carried it: a transfer takes records from its own unit only, since the
    // transfer id in a record is the unit's to echo and any unit could echo a running one.
    void sig_square_file_x_ack(int trellId, void* record);
    void sig_square_file_x_ack_class(int trellId, tcIddK7Gui::tcFileXAck record);
    void sig_square_file_x_data(int trellId, void* record);
    void sig_square_file_x_data_class(int trellId, tcIddK7Gui::tcFileXData record);
    void sig_square_visibility(int dstId);
    void sig_square_gpio_pin_config();
    void sig_square_surf_btn_config();
    void sig_square_enable_vmix(int engine);
    void sig_square_vmix_name(int engine, QString name);
    void sig_square_output_vmix(int engine);
    void sig_square_input_vmix(int engine);
    void sig_square_input_vmix_bus(int engine);
    void sig_square_input_vmix_duck(int engine);
    void sig_square_phantom_power();
    void sig_square_gain_level2(int trellId, int direction, int sigId, int level, int balance);
    void sig_square_orq_info(int trellId);
    void sig_square_3rdParty_info(int trellId);
    void sig_square_3rdParty_del(int trellId, int deviceId);
    void sig_square_listen_response(int srcId, int streamAddress, int streamOffset);
    void sig_square_AES67_info(int trellId, int deviceId);
    void sig_square_AES67_del(int trellId, int deviceId);
    // The pages' wiring may connect it, but no unit report raises it.
    void sig_square_AES67_dest_info(int trellId, quint8 deviceId);
    void sig_square_console_string(int trellId, QString text);
    void sig_trell_player_status(int trellId);
    void sig_square_update_disp_settings();
    void sig_square_update_fp_passcode();
    void sig_square_RQX_info(int trellId, std::string location);
    void sig_square_RQX_del(int trellId, std::string location);
    void sig_square_update_cpu(int trellId);
    void sig_square_configured(int trellId);
    void sig_splash_message(QString text, int percent);
    void sig_update_assoc_connections();
    void sig_square_surface_connections(int trellId);
    void sig_square_translator_info(int trellId);
    void sig_square_update_wire_info_src(int trellId);
    void sig_square_update_wire_info_dst(int trellId);
    void sig_update_src_aes67_visible();
    void sig_update_dst_aes67_visible();
    void sig_update_def_aes67_visible();
    void sig_square_update_alarm_status();
    // A unit deleted a source: its AES input error, if any, no longer stands. The application
    // connects the meter manager's ClearSrcAesError, directly.
    void sig_clear_src_aes_error(quint32 srcId);

public slots:
    void slot_heartbeat_timer();
    void slot_tcp_connect(int trellId, int state);
    // Takes the payload over: a new[] block, freed here whatever happens.
    void slot_tcp_have_msg(int trellId, int msgId, const QByteArray& body);
    void slot_connect_pacer();
    void slot_trell_has_become_orphaned(int trellId);

private:
    bool FindBackupCpuMac(uint32_t address, QString& macText) const override;
    void Log(int trellId, const QString& text);
    void Dequeue(int trellId);
    // Takes the unit out of the registry and every list; the link is deleted at once, the proxy
    // as soon as control is back in the event loop (it may be inside its own timer slot now).
    void Remove(int trellId);
    // percent of started units configured, 100 from 95 on; the splash line with it.
    void ReportProgress(const QString& name);

    tcHubTimings m_timings;
    tcDbController& m_db;
    tcK7LocatorClient* m_locator = nullptr;
    tcHubPrefs m_prefs;
    tcHubView* m_view = nullptr;
    tcBadMessageReporter m_badMessages{m_timings.badMessageReportMs};
    // In display order; the hub owns the proxies.
    std::vector<std::unique_ptr<tcSquare>> m_squares;
    // A proxy's link, owned here and deleted before the proxy.
    std::map<int, std::unique_ptr<tcQTcpClient>> m_links;
    // Started units; ascending while units are sorted by id.
    QList<int> m_squareIds;
    // Units whose first source and destination lists both arrived, each once, across
    // reconnections.
    QList<int> m_configuredIds;
    // First in, first out.
    QList<int> m_waitingIds;
    // Attempts started and not yet ended; never more than m_maxConnecting are started.
    QList<int> m_connectingIds;
    int m_currentSquareId = -1;
    int m_routeMasterId = 0;
    int m_clockMasterId = 0;
    std::unique_ptr<QTimer> m_heartbeatTimer;
    QTimer m_connectPacer;
    mutable QMutex m_squareListMutex{QMutex::Recursive};
    bool m_allConfigured = true;
    bool m_closing = false;
    int m_maxConnecting;
    std::map<uint16_t, tcHandler> m_handlers;
    tcSystemState& m_systemState;
    // Each installs its handlers in m_handlers.
    tcSignalListHandlers m_signalLists{*this};
    tcStateHandlers m_stateHandlers{*this};
    tcAudioHandlers m_audioHandlers{*this};
    tcLioHandlers m_lioHandlers{*this};
    tcDeviceHandlers m_deviceHandlers{*this};
    tcCommandSenders m_senders{*this};
    tcWizardRunners m_wizards{*this};
};
