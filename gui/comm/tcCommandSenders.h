#pragma once

#include "common/core/AudioMessages.h"
#include "common/core/DeviceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/SettingsMessages.h"
#include "common/core/SignalRecords.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

class tcSquare;
struct tcSqMixerEngine;
class tcSquareManager;

// Every command the program sends to the units. The pages' sig_send_ signals connect to these
// slots (reached through tcSquareManager::Senders), and a few callers call them directly. Each
// slot fills the message record from its arguments, from the record the caller passes, or from
// the state kept in the unit's proxy, and hands the body to tcSquareManager::SendMsg for one of
// four targets: an explicit unit, the unit that owns a signal id, the unit selected in the main
// window (currentSquareId) or the route master, which keeps the system-wide settings.
//
// GUI thread only. A record passed by pointer is read during the call and not kept: the signals
// that carry one must be connected directly from the same thread, never queued.
//
// A command the senders cannot send as asked is refused whole, never cut or sent empty: no proxy
// where one is required, an argument out of range, a body larger than one frame, an entry the
// encoder had to leave out or a list that must travel in one message and does not fit. Nothing of
// it goes out and sig_send_refused tells the caller why. What the hub drops afterwards (a unit
// without proxy, link or connection) it traces only.
class tcCommandSenders : public QObject
{
    Q_OBJECT

public:
    explicit tcCommandSenders(tcSquareManager& hub);

    // The console page's command line to the unit, in the local 8-bit encoding; called directly.
    void SendConsoleString(int trellId, const QString& text);

signals:
    // One per refused command: the unit it was meant for (-1 when none is selected), the message
    // id (0 when the arguments chose none, as an invalid direction does) and the reason, which is
    // also written to the debug output.
    void sig_send_refused(int trellId, int msgId, QString reason);

public slots:
    // Directions are 1 for sources or inputs and 0 for destinations or outputs. Card, circuit,
    // level, device and unit numbers travel in the widths of their elements.
    void slot_send_tcp_signal(const tcSignal* signal, int direction);
    void slot_send_tcp_delete_signal(int sigId, int direction);
    void slot_send_lio_function_change(int code);
    void slot_send_salvo_data(int number);
    // Stores the record, a changed copy of the proxy's (addresses as the proxy keeps them), in
    // the proxy, then sends it with the proxy's name. Refused when it holds no usable addresses:
    // a mask of 0 (the unit never reported its settings) or one that is all ones (no address).
    void slot_send_tcp_net_info(int trellId, const tcIddK7Gui::tcNetInfo& record);
    void slot_send_translation_info(int trellId, bool on);
    void slot_send_clock_master_info(const tcIddK7Gui::tcClockInfo* record);
    void slot_send_fp_passcode(int first, int second);
    void slot_send_time_stamp(const tcIddK7Gui::tcTimeStamp* record);
    void slot_send_snmp_info(const tcIddK7Gui::tcSnmpInfo* record);
    void slot_send_trell_disp_sett(const tcIddK7Gui::tcDispSettings* record);
    void slot_send_gain_level(int direction, int card, int circuit, int level);
    void slot_send_silence_manual(int dstId, int mux);
    void slot_send_silence_config(int trellId, const tcIddK7Gui::tcSilenceEntry* entry);
    void slot_send_visibility(const tcIddK7Gui::tcVisibility* record);
    // Sends the pins in as many messages as they need, stores them as the current unit's pins of
    // the card and then empties the record's pin list; a refused record keeps its pins.
    void slot_send_gpio_pin_config(tcIddK7Gui::tcGpioPinConfig* record);
    // A unit replaces its whole surface button list with each message, so the list goes in one
    // message or not at all; a sent list is stored as the current unit's.
    void slot_send_surf_btn_config(const tcIddK7Gui::tcSurfPinConfig* record);
    // which: 0 both processors, 1 the active one, 2 the spare one.
    void slot_send_tcp_reboot(int trellId, int which);
    void slot_send_tcp_cpu_failover(int trellId);
    // Mixers 0 and 1, inputs 0 to 7, buses 0 and 1, outputs 0 and 1. Each stores the values in
    // the current unit's proxy and then sends them; a refused command stores nothing. The name
    // is only sent: the unit's answer stores it.
    void slot_send_enable_vmix(int mixer, bool enabled);
    void slot_send_vmix_name(int mixer, const QString& name);
    void slot_send_vmix_input(int mixer, int input, bool on);
    void slot_send_vmix_input_bus(int mixer, int input, int bus, int level, int balance, int rampUp,
                                  int rampDown);
    void slot_send_vmix_output_entry(int mixer, int output, int level, bool on);
    void slot_send_VmixLioConfig(int mixer, const tcIddK7Gui::tcVMixLioConfig& record);
    void slot_send_phantom_power(int card, int circuit, bool on);
    void slot_send_gain_level2(int direction, int sigId, int gain, int secondGain);
    void slot_send_audio_player_gain(int sigId, int gain);
    void slot_send_3rdParty_add(int trellId, const tcPeripheralInfo* device);
    void slot_send_3rdParty_info(int trellId, const tcPeripheralInfo* device);
    void slot_send_3rdParty_del(int trellId, int deviceNumber);
    void slot_send_AES67device_add(int trellId, const tcIddK7Gui::tcAES67DevAdd* device);
    void slot_send_AES67device_info(int trellId, const tcIddK7Gui::tcAES67Info* device);
    void slot_send_AES67device_del(int trellId, int deviceNumber);
    void slot_send_listen_request(int trellId, int srcId);
    void slot_send_sd_player_cmd(tcIddK7Gui::tcSDPlayCtl::teSDPlayBackControl control,
                                 uint16_t track, bool bPreserveState);
    void slot_send_del_associated_connects(uint32_t triggerDstId, uint32_t triggerSrcId);
    void slot_send_add_associated_connects(const tcAssociatedConnections& assocConnects);
    void slot_send_route_master_set_info(const tcIddK7Gui::tcRouteMasterSetInfo* record);
    void slot_send_remove_square(int trellId);
    void slot_send_def_aes67_visible(const tcIddK7Gui::tcDefAES67Visible* record);
    // Message 94 for direction 1, 95 for any other, to the owner of the first entry's signal (unit
    // 0 for an empty list), in as many messages as the list needs.
    void slot_send_aes67_visible(const std::vector<tcIddK7Gui::tcAES67VisEntry>* entries,
                                 int direction);
    void slot_send_receiver_buffering(int trellId, int value);

private:
    using tBytes = std::vector<uint8_t>;

    // Each returns false after telling the refusal.
    bool Refuse(int trellId, uint16_t msgId, const QString& reason);
    // Hands the bodies to the hub in order, or none of them.
    bool Send(int trellId, uint16_t msgId, const std::vector<tBytes>& bodies);
    // A record written whole by its encoder.
    template <class tRecord>
    bool SendRecord(int trellId, uint16_t msgId, const tRecord& record);
    // A record whose list the encoder cuts into chunks: every entry must reach the unit, in at
    // most `maxBodies` messages.
    template <class tRecord, class tList>
    bool SendList(int trellId, uint16_t msgId, const tRecord& record, tList tRecord::*list,
                  size_t maxBodies = SIZE_MAX);

    // The proxy of the unit; null, refused, when there is none.
    tcSquare* RequireSquare(int trellId, uint16_t msgId);
    // The current unit's proxy for a command on one of its two mixers; null, refused, without a
    // proxy or for another mixer.
    tcSquare* RequireMixer(uint16_t msgId, int mixer);
    // The same for the mixer's state in that proxy.
    tcSqMixerEngine* RequireEngine(uint16_t msgId, int mixer);
    // Whether 0 <= value < count; refused, for the current unit, otherwise.
    bool RequireIndex(uint16_t msgId, const char* what, int value, size_t count);
    // Whether the caller passed a record at all.
    bool RequireRecord(int trellId, uint16_t msgId, const void* record);
    // The route master and the current unit, as the hub holds them.
    int RouteMaster() const;
    int Current() const;
    void Log(int trellId, const QString& text);

    tcSquareManager& m_hub;
};
