/*
 * Drives the hub's command senders against two emulated units and checks three things: the frames
 * that arrive, the state the unit proxies keep, and the refusals that are signalled. Two static
 * tables carry most cases, one row for a message that must reach unit A alone and one row for a
 * command that must be turned down. The data-driven slots receive a row index, look the row up
 * again and run its lambda. Frames travel over links, so a test calls FlushLinks() before it reads
 * what a unit received; proxy state can be read as soon as a sender returns.
 */
#include "gui/comm/tcCommandSenders.h"

#include "common/core/DeviceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "common/core/SignalId.h"
#include "common/core/SignalListMessages.h"
#include "common/core/tcFrameHeader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "tests/support/HubTestFixture.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFieldText.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
namespace K7 = tcIddK7Gui;
using FieldText::Hex;

// Every command of a test is meant for unit A; unit B holds every role the command must not
// use, so a sender that picks the wrong target shows at B. B is a PC audio driver, the one type
// that cannot be rebooted or failed over.
constexpr int kUnitA = 3;
constexpr int kUnitB = 5;
// No proxy ever has this id.
constexpr int kStrayUnit = 9;
constexpr int kWaitMs = tcHubFixture::kWaitMs;
// The direction argument of the senders: 1 picks the source or input message, 0 the destination or
// output one. Refusal rows pass 2 or -1 to reach the invalid case.
constexpr int kInput = 1;
constexpr int kOutput = 0;

// Builds a signal id owned by unit A unless another unit is given. The unit is part of the id, and
// the signal senders take their target from it, so the default aims a command at A.
uint32_t Sig(uint32_t number, uint32_t unit = kUnitA)
{
    return MakeSigId(unit, 0, 0, number);
}

// The body as the unit's decoder reads it.
template <class tRecord>
QString FieldsOf(const Bytes& body)
{
    // The decode result is not checked here. The comparison of the returned text with the expected
    // fields is the actual test, and one string covers the whole record.
    tRecord record;
    static_cast<void>(record.Decode(body.data(), body.size()));
    return FieldText::Of(record);
}

// Turns a signal list body into one line of text, so a single comparison covers the chunk markers,
// ids, names, widths and gains. A list that fits one message reads "[first] ... [last]", and a
// marker that was not sent shows as an absent word. The list types decode through a static
// function that fills the list, unlike the records FieldsOf() takes.
template <class tList>
QString SignalsOf(const Bytes& body)
{
    tList list;
    static_cast<void>(tList::Decode(list, body.data(), body.size()));
    QStringList parts;
    if (list.firstChunk)
        parts << QStringLiteral("[first]");
    // The channels themselves are not in the text, just their number as the width. A row therefore
    // does not check which circuits were sent.
    for (const auto& signal : list.list)
        parts << QStringLiteral("%1 '%2' width=%3 gain=%4 balance=%5")
                     .arg(Hex(signal->id), QString::fromStdString(signal->GetName()))
                     .arg(signal->width)
                     .arg(signal->gainLevel)
                     .arg(signal->balance);
    if (list.lastChunk)
        parts << QStringLiteral("[last]");
    return parts.join(QLatin1Char(' '));
}

// Makes the terminating zero byte visible as a backslash and a 0, so the expected text "show
// route\0" also proves that the terminator is sent. The size must be passed along, because a
// conversion from the bare pointer would stop at the zero.
QString ConsoleOf(const Bytes& body)
{
    K7::tcConsoleString record;
    static_cast<void>(record.Decode(body.data(), body.size()));
    return QString::fromLocal8Bit(record.text.data(), static_cast<int>(record.text.size()))
        .replace(QChar(0), QStringLiteral("\\0"));
}

// ---- records the callers pass
// --------------------------------------------------------------------

template <class tSignal>
tSignal Signal(uint32_t id, const char* name, std::vector<tcSigChannel> channels)
{
    tSignal signal;
    signal.id = id;
    signal.SetName(name);
    // The width follows from the channel list, so the two cannot disagree. The cast would wrap
    // above 255 channels; the tests pass one or two.
    signal.width = static_cast<uint8_t>(channels.size());
    for (size_t i = 0; i < channels.size(); ++i)
        signal.channels[i] = channels[i];
    // The gain and balance a signal goes out with when no stored signal shares one of its
    // circuits. They differ from each other, so swapping them would show.
    signal.gainLevel = 11;
    signal.balance = 22;
    return signal;
}

// A button entry in which the circuit alone varies. surfaceButtonsFillOneMessage() measures one
// such entry and takes its size for the others. The single preset {3, 1, 2} appears as 256{3=3
// 21=1 255=2} in the expected text.
K7::tcSurfPinEntry SurfacePin(uint16_t circuit)
{
    K7::tcSurfPinEntry pin;
    pin.surfaceNumber = 1;
    pin.pinCircuit = circuit;
    pin.element153 = true;
    pin.dstId = Sig(7);
    pin.srcId = Sig(1);
    pin.salvoNumber = 3;
    pin.presets = {{3, 1, 2}};
    return pin;
}

// The number of presets controls how large the encoded pin becomes. One gives an ordinary pin,
// four make 300 pins overflow a single body, and 1000 make one pin too large for any body.
K7::tcPinEntry GpioPin(uint16_t circuit, size_t presets = 1)
{
    K7::tcPinEntry pin;
    pin.pinCircuit = circuit;
    pin.dstId = Sig(2);
    pin.srcId = Sig(circuit);
    pin.salvoNumber = circuit;
    for (size_t i = 0; i < presets; ++i)
        pin.presets.push_back({kUnitA, static_cast<uint16_t>(i), 7});
    return pin;
}

// A device with its fields filled in, shared by the add and info rows. The name is a parameter so
// that a refusal row can make the entry too large with 20000 characters.
tcPeripheralInfo Peripheral(std::string name)
{
    tcPeripheralInfo device;
    device.ipAddress = 0x0A000005;
    device.port = 5000;
    device.deviceNumber = 7;
    device.connected = true;
    device.name = std::move(name);
    device.vendor = "Maker";
    device.product = "Model";
    // Must not be 0: the peripheral info row expects 246=0 on the wire, and with 9 stored here
    // that result shows that the record's own value is not passed on.
    device.element246 = 9;
    return device;
}

// ---- the table of senders
// -------------------------------------------------------------------------

enum class teRole {
    // The command names unit A, or a signal of A.
    kExplicit,
    // The command takes no unit and goes to the hub's current one. The test makes A current and B
    // the route master for such a row.
    kCurrent,
    // The command goes to the route master, which is A for such a row while B is current. A unit
    // named in the arguments is plain data then: the removal of unit 9, which has no proxy, is
    // still delivered to A.
    kRouteMaster,
};

using tSend = std::function<void(tcCommandSenders&, tcSquare& unitA, tcSystemState& system)>;

// One command and the single frame it must cause at unit A. The lambda may first prepare the proxy
// or the system state, which is why it gets both besides the senders. A plain function pointer
// decodes the body, so a row picks its record type by naming an instance such as
// &FieldsOf<K7::tcReboot>.
struct tcSenderCase
{
    const char* name;
    // Decides which hub roles unit A holds while the row runs; unit B gets the remaining ones.
    teRole role;
    uint16_t msgId;
    tSend send;
    QString (*describe)(const Bytes&);
    // The expected text as FieldText writes it: element number, equals sign, value, with nested
    // entries in braces. A gain level for card 1, circuit 2 reads 95{22=1 23=2 96=-450}.
    QString fields;
};

// Builds the table on the first call and hands out the same object afterwards, so an index given
// out by the _data slot still names the same row when the test fetches it. Building runs no
// command; that happens when a test calls a row's lambda.
const std::vector<tcSenderCase>& SenderCases()
{
    using S = tcCommandSenders;
    const teRole kExplicit = teRole::kExplicit;
    const teRole kCurrent = teRole::kCurrent;
    const teRole kMaster = teRole::kRouteMaster;
    // Some rows pass an int wider than the element it ends up in and expect the low bits to be
    // sent. Device number 0x107 arrives as 7, receiver buffering 0x10005 as 5, the silence value
    // 0x102 as 2, and the first passcode value 0x1234 as 52, which is 0x34.
    static const std::vector<tcSenderCase> cases = {
        // Signals go to the unit that owns them.
        {"source signal", kExplicit, kMsgSrcSignalList,
         [](S& s, tcSquare&, tcSystemState&) {
             // Circuit 200 on card 3 lies outside the few circuits of unit A's own signals, so the
             // record's gain 11 and balance 22 go out unchanged.
             // signalTakesTheGainStoredForItsCircuit() covers a circuit that is already in use.
             const auto signal = Signal<tcSrcSignal>(Sig(40), "Mic", {{3, 200}});
             s.slot_send_tcp_signal(&signal, kInput);
         },
         &SignalsOf<tlSrcPList>,
         QStringLiteral("[first] %1 'Mic' width=1 gain=11 balance=22 [last]").arg(Hex(Sig(40)))},
        {"destination signal", kExplicit, kMsgDstSignalList,
         [](S& s, tcSquare&, tcSystemState&) {
             // Two channels lead to the expected width=2.
             const auto signal = Signal<tcDstSignal>(Sig(41), "Spk", {{3, 201}, {3, 202}});
             s.slot_send_tcp_signal(&signal, kOutput);
         },
         &SignalsOf<tlDstPList>,
         QStringLiteral("[first] %1 'Spk' width=2 gain=11 balance=22 [last]").arg(Hex(Sig(41)))},
        {"delete source", kExplicit, kMsgSrcDelete,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_tcp_delete_signal(int(Sig(4)), kInput); },
         &FieldsOf<K7::tcSrcDelete>, QStringLiteral("16=%1").arg(Hex(Sig(4)))},
        {"delete destination", kExplicit, kMsgDstDelete,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_tcp_delete_signal(int(Sig(5)), kOutput); },
         &FieldsOf<K7::tcDstDelete>, QStringLiteral("17=%1").arg(Hex(Sig(5)))},
        {"AES67 visible sources", kExplicit, kMsgSrcSignalsAes67Visible,
         [](S& s, tcSquare&, tcSystemState&) {
             // A short list travels as one complete chunk, so both the opening [374] and the
             // closing [375] are in the same body. One visible and one hidden entry show both
             // values of element 378.
             const std::vector<K7::tcAES67VisEntry> entries = {{Sig(1), true}, {Sig(2), false}};
             s.slot_send_aes67_visible(&entries, kInput);
         },
         &FieldsOf<K7::tcAES67Visible>,
         QStringLiteral("373=0 [374] 376{377=%1 378=1} 376{377=%2 378=0} [375]")
             .arg(Hex(Sig(1)), Hex(Sig(2)))},
        {"AES67 visible destinations", kExplicit, kMsgDstSignalsAes67Visible,
         [](S& s, tcSquare&, tcSystemState&) {
             const std::vector<K7::tcAES67VisEntry> entries = {{Sig(3), true}};
             s.slot_send_aes67_visible(&entries, kOutput);
         },
         &FieldsOf<K7::tcAES67Visible>,
         QStringLiteral("373=0 [374] 376{377=%1 378=1} [375]").arg(Hex(Sig(3)))},
        {"AES67 visible, any other direction", kExplicit, kMsgDstSignalsAes67Visible,
         [](S& s, tcSquare&, tcSystemState&) {
             const std::vector<K7::tcAES67VisEntry> entries = {{Sig(3), false}};
             // This sender treats a direction other than input as output, so 7 yields the
             // destination message. slot_send_tcp_signal() differs and refuses a direction it does
             // not know.
             s.slot_send_aes67_visible(&entries, 7);
         },
         &FieldsOf<K7::tcAES67Visible>,
         QStringLiteral("373=0 [374] 376{377=%1 378=0} [375]").arg(Hex(Sig(3)))},

        // Explicit units.
        {"net info", kExplicit, kMsgNetInfo,
         [](S& s, tcSquare& a, tcSystemState&) {
             a.SetName(QStringLiteral("Desk A"));
             // The record's name gives way to the proxy's.
             K7::tcNetInfo net;
             net.name = "Other";
             net.ipAddress = NetInfoStoredAddress(0x0A010203);
             net.subnetMask = NetInfoStoredAddress(0xFFFF0000);
             net.gateway = NetInfoStoredAddress(0x0A010001);
             // The elements left alone are sent with their defaults, and the row pins those down
             // too: 199, 242 and 243 read 255, while 254, 385 and 386 read 0.
             net.element198 = 90;
             net.element245 = 1;
             s.slot_send_tcp_net_info(kUnitA, net);
         },
         &FieldsOf<K7::tcNetInfo>,
         QStringLiteral("83='Desk A' 37=0x0a010203 84=0xffff0000 85=0x0a010001 198=90 199=255 "
                        "242=255 243=255 245=1 254=0 385=0 386=0")},
        {"translators on", kExplicit, kMsgStreamTransformInfo,
         [](S& s, tcSquare& a, tcSystemState&) {
             // The unit has 4 translators and uses none of them. Switching on asks for the full
             // number, so element 339 must equal element 338.
             a.State().streamTransform = {{}, 4, 0};
             s.slot_send_translation_info(kUnitA, true);
         },
         &FieldsOf<K7::tcStreamTransformInfo>, QStringLiteral("338=4 339=4")},
        {"translators off", kExplicit, kMsgStreamTransformInfo,
         [](S& s, tcSquare& a, tcSystemState&) {
             // The opposite start, with all 4 in use. Switching off sends 339=0 and leaves the
             // total in 338 as it was.
             a.State().streamTransform = {{}, 4, 4};
             s.slot_send_translation_info(kUnitA, false);
         },
         &FieldsOf<K7::tcStreamTransformInfo>, QStringLiteral("338=4 339=0")},
        {"silence config", kExplicit, kMsgSilenceConfig,
         [](S& s, tcSquare&, tcSystemState&) {
             // The values appear in order as elements 17, 107, 108, 109, 110 and 111. Neighbours
             // differ, so two members written in the wrong order would change the text.
             const K7::tcSilenceEntry entry{Sig(7), -3000, 30, 40, true, false};
             s.slot_send_silence_config(kUnitA, &entry);
         },
         &FieldsOf<K7::tcSilenceConfig>,
         QStringLiteral("112{17=%1 107=-3000 108=30 109=40 110=1 111=0}").arg(Hex(Sig(7)))},
        {"reboot both processors", kExplicit, kMsgReboot,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_tcp_reboot(kUnitA, 0); }, &FieldsOf<K7::tcReboot>,
         QStringLiteral("156=0")},
        {"reboot the active processor", kExplicit, kMsgReboot,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_tcp_reboot(kUnitA, 1); }, &FieldsOf<K7::tcReboot>,
         QStringLiteral("156=0")},
        {"failover", kExplicit, kMsgCpuFailover,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_tcp_cpu_failover(kUnitA); },
         &FieldsOf<K7::tcCpuFailover>, QStringLiteral("345=1")},
        {"peripheral add", kExplicit, kMsgPeripheralAdd,
         [](S& s, tcSquare&, tcSystemState&) {
             // The device carries more than the add message does: address, port and name are
             // expected, while number, vendor and product are left out.
             const tcPeripheralInfo device = Peripheral("Deck");
             s.slot_send_3rdParty_add(kUnitA, &device);
         },
         &FieldsOf<K7::tcPeripheralAdd>, QStringLiteral("188=0x0a000005 189=5000 185='Deck'")},
        {"peripheral info sends 246 as 0", kExplicit, kMsgPeripheralInfo,
         [](S& s, tcSquare&, tcSystemState&) {
             const tcPeripheralInfo device = Peripheral("Deck");
             s.slot_send_3rdParty_info(kUnitA, &device);
         },
         &FieldsOf<K7::tcPeripheralList>,
         QStringLiteral("179{188=0x0a000005 189=5000 190=7 191=1 185='Deck' 186='Maker' "
                        "187='Model' 246=0}")},
        {"peripheral delete", kExplicit, kMsgPeripheralDel,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_3rdParty_del(kUnitA, 0x107); },
         &FieldsOf<K7::tcPeripheralDel>, QStringLiteral("190=7")},
        {"AES67 device add", kExplicit, kMsgAddAes67Device,
         [](S& s, tcSquare&, tcSystemState&) {
             // The add record has no device number; the info and delete rows below name the device
             // by number, as element 190.
             K7::tcAES67DevAdd device;
             device.ipAddress = 0x0A000006;
             device.name = "Stage";
             s.slot_send_AES67device_add(kUnitA, &device);
         },
         &FieldsOf<K7::tcAES67DevAdd>, QStringLiteral("188=0x0a000006 185='Stage'")},
        {"AES67 device info", kExplicit, kMsgAes67Info,
         [](S& s, tcSquare&, tcSystemState&) {
             K7::tcAES67Info device;
             device.deviceNumber = 4;
             device.ipAddress = 0x0A000006;
             device.name = "Stage";
             s.slot_send_AES67device_info(kUnitA, &device);
         },
         &FieldsOf<K7::tcAES67Info>, QStringLiteral("190=4 188=0x0a000006 185='Stage'")},
        {"AES67 device delete", kExplicit, kMsgDeleteAes67Device,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_AES67device_del(kUnitA, 4); },
         &FieldsOf<K7::tcPeripheralDel>, QStringLiteral("190=4")},
        {"listen request", kExplicit, kMsgListenRequest,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_listen_request(kUnitA, int(Sig(2))); },
         &FieldsOf<K7::tcSrcDelete>, QStringLiteral("16=%1").arg(Hex(Sig(2)))},
        {"receiver buffering", kExplicit, kMsgReceiverBuffering,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_receiver_buffering(kUnitA, 0x10005); },
         &FieldsOf<K7::tcRxBuffering>, QStringLiteral("389=5")},
        {"console string", kExplicit, kMsgConsoleString,
         [](S& s, tcSquare&, tcSystemState&) { s.SendConsoleString(kUnitA, QStringLiteral("show route")); },
         &ConsoleOf, QStringLiteral("show route\\0")},

        // The current unit.
        {"input gain level", kCurrent, kMsgInputGainLevel,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_gain_level(kInput, 1, 2, -450); },
         &FieldsOf<K7::tcGainLevel>, QStringLiteral("95{22=1 23=2 96=-450}")},
        {"output gain level", kCurrent, kMsgOutputGainLevel,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_gain_level(kOutput, 4, 0, 60); },
         &FieldsOf<K7::tcGainLevel>, QStringLiteral("95{22=4 23=0 96=60}")},
        {"silence manual", kCurrent, kMsgSilenceManual,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_silence_manual(int(Sig(7)), 0x102); },
         &FieldsOf<K7::tcSilenceManual>, QStringLiteral("17=%1 113=2").arg(Hex(Sig(7)))},
        {"visibility", kCurrent, kMsgVisibility,
         [](S& s, tcSquare&, tcSystemState&) {
             // Two visible sources and one hidden source show the order of ids within element 150
             // as well as the split between 150 and 151.
             K7::tcVisibility record;
             record.dstId = Sig(7);
             record.visibleSrcIds = {Sig(1), Sig(3)};
             record.notVisibleSrcIds = {Sig(2)};
             s.slot_send_visibility(&record);
         },
         &FieldsOf<K7::tcVisibility>,
         QStringLiteral("17=%1 150=[%2,%3] 151=[%4]")
             .arg(Hex(Sig(7)), Hex(Sig(1)), Hex(Sig(3)), Hex(Sig(2)))},
        {"surface buttons", kCurrent, kMsgSurfacePinConfig,
         [](S& s, tcSquare&, tcSystemState&) {
             // Two entries that differ in the circuit alone, 4 and 5, must arrive in one message
             // and in the order given.
             K7::tcSurfPinConfig record;
             record.pins = {SurfacePin(4), SurfacePin(5)};
             s.slot_send_surf_btn_config(&record);
         },
         &FieldsOf<K7::tcSurfPinConfig>,
         QStringLiteral("152{246=1 23=4 153=1 154=0 17=%1 16=%2 62=3 256{3=3 21=1 255=2}} "
                        "152{246=1 23=5 153=1 154=0 17=%1 16=%2 62=3 256{3=3 21=1 255=2}}")
             .arg(Hex(Sig(7)), Hex(Sig(1)))},
        // Mixers count from 1 on screen and in the name a nameless one is sent with.
        {"enable a mixer without a name", kCurrent, kMsgSetupUMix,
         [](S& s, tcSquare& a, tcSystemState&) {
             // An empty name makes the sender put one in its place. Index 1 becomes 'Utility Mixer
             // 2' in the name, while element 172 keeps the index 1 counted from zero.
             a.State().mixerEngines[1].name.clear();
             s.slot_send_enable_vmix(1, true);
         },
         &FieldsOf<K7::tcVMixSetup>, QStringLiteral("172=1 173=1 201=1 83='Utility Mixer 2'")},
        {"disable a named mixer", kCurrent, kMsgSetupUMix,
         [](S& s, tcSquare& a, tcSystemState&) {
             // The message carries the whole setup, so switching a mixer off also sends the name
             // found in the proxy. Starting from an enabled mixer makes 173=0 a real change.
             a.State().mixerEngines[0].enabled = true;
             a.State().mixerEngines[0].name = "Desk";
             s.slot_send_enable_vmix(0, false);
         },
         &FieldsOf<K7::tcVMixSetup>, QStringLiteral("172=0 173=0 201=1 83='Desk'")},
        {"mixer name", kCurrent, kMsgSetupUMix,
         [](S& s, tcSquare& a, tcSystemState&) {
             // The counterpart of the row above: a rename also sends the enabled flag from the
             // proxy, hence 173=1. The stored name "Old" must give way to the argument.
             a.State().mixerEngines[1].enabled = true;
             a.State().mixerEngines[1].name = "Old";
             s.slot_send_vmix_name(1, QStringLiteral("Studio"));
         },
         &FieldsOf<K7::tcVMixSetup>, QStringLiteral("172=1 173=1 201=1 83='Studio'")},
        {"mixer input", kCurrent, kMsgInputUMix,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_vmix_input(1, 5, true); },
         &FieldsOf<K7::tcVMixInput>, QStringLiteral("172=1 179{175=5 173=1}")},
        {"mixer input bus", kCurrent, kMsgInputUMixBus,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_vmix_input_bus(1, 6, 1, -300, 20, 3, 4); },
         &FieldsOf<K7::tcVMixInputBus>,
         QStringLiteral("172=1 179{175=6 174=1 96=-300 100=20 176=3 177=4}")},
        {"mixer output", kCurrent, kMsgOutputUMix,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_vmix_output_entry(0, 1, -120, true); },
         &FieldsOf<K7::tcVMixOutput>, QStringLiteral("172=0 95{175=1 96=-120 173=1}")},
        // A record the unit never reported names no mixer; it is sent for the mixer asked for.
        {"mixer logic control", kCurrent, kMsgUMixLioConfig,
         [](S& s, tcSquare&, tcSystemState&) {
             K7::tcVMixLioConfig record;
             // The numbers 1 to 10 make a dropped or reordered value visible. The same ten are
             // expected under element 26 and again under element 192.
             for (size_t i = 0; i < record.values.size(); ++i)
                 record.values[i] = static_cast<uint32_t>(i + 1);
             s.slot_send_VmixLioConfig(1, record);
         },
         &FieldsOf<K7::tcVMixLioConfig>,
         QStringLiteral("172=1 26=[1,2,3,4,5,6,7,8,9,10] 192=[1,2,3,4,5,6,7,8,9,10]")},
        {"phantom power", kCurrent, kMsgPhantomPowerInfo,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_phantom_power(2, 9, true); },
         &FieldsOf<K7::tcPhantomPower>, QStringLiteral("179{22=2 23=9 182=1}")},
        {"input gain level2", kCurrent, kMsgInputGainLevel2,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_gain_level2(kInput, int(Sig(2)), -250, 30); },
         &FieldsOf<K7::tcGainLevel2>, QStringLiteral("95{16=%1 96=-250 100=30}").arg(Hex(Sig(2)))},
        {"output gain level2", kCurrent, kMsgOutputGainLevel2,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_gain_level2(kOutput, int(Sig(3)), 40, -5); },
         &FieldsOf<K7::tcGainLevel2>, QStringLiteral("95{16=%1 96=40 100=-5}").arg(Hex(Sig(3)))},
        {"audio player gain", kCurrent, kMsgInputGainLevel2,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_audio_player_gain(int(Sig(9)), -600); },
         &FieldsOf<K7::tcGainLevel2>, QStringLiteral("95{16=%1 96=-600 100=0}").arg(Hex(Sig(9)))},
        {"player command", kCurrent, kMsgSdPlayCtl,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_sd_player_cmd(K7::tcSDPlayCtl::kPlayNext, 12, true); },
         &FieldsOf<K7::tcSDPlayCtl>, QStringLiteral("215=3 240=12 340=1")},

        // The route master.
        {"LIO function", kMaster, kMsgLioData,
         [](S& s, tcSquare&, tcSystemState& system) {
             // The sender gets just the id and reads the function from the system state, so the
             // entry has to be there first. The last two arguments show up as 104=2 and 105=1.
             system.lioFunctions.SetUserName(1005, "Tally", 2, true);
             s.slot_send_lio_function_change(1005);
         },
         &FieldsOf<K7::tcLioData>, QStringLiteral("55{26=1005 27='Tally' 104=2 105=1} [54]")},
        {"salvo", kMaster, kMsgSalvoData,
         [](S& s, tcSquare&, tcSystemState& system) {
             tcSalvoTable& table = system.salvos;
             // The second connection has no source. Its kNoSignal is sent as it stands, so the
             // destination stays part of the salvo and is not dropped from the message.
             table.SetSalvo(4, {{Sig(7), Sig(1), false}, {Sig(8), kNoSignal, false}});
             table.SetSalvoName(4, "Morning");
             s.slot_send_salvo_data(4);
         },
         &FieldsOf<K7::tcSalvoData>,
         QStringLiteral("63=4 'Morning' [%1<%2,%3<%4] [66]")
             .arg(Hex(Sig(7)), Hex(Sig(1)), Hex(Sig(8)), Hex(kNoSignal))},
        {"clock master", kMaster, kMsgClockInfo,
         [](S& s, tcSquare&, tcSystemState&) {
             // Five different values, expected in this order under elements 86, 87, 123, 260 and
             // 262.
             const K7::tcClockInfo record{{}, 5, 6, 48, 1, 2};
             s.slot_send_clock_master_info(&record);
         },
         &FieldsOf<K7::tcClockInfo>, QStringLiteral("86=5 87=6 123=48 260=1 262=2")},
        {"front panel passcode", kMaster, kMsgFrontPanelPassword,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_fp_passcode(0x1234, 0x56); },
         &FieldsOf<K7::tcFpPasscode>, QStringLiteral("131=52 132=86")},
        {"time stamp without a zone name", kMaster, kMsgTimestamp,
         [](S& s, tcSquare&, tcSystemState&) {
             K7::tcTimeStamp record;
             record.element124 = 1;
             record.element102 = 0x01020304;
             // A zone name is not sent empty: the sender replaces it with 'N/A'. The next row
             // shows that a given name passes unchanged.
             record.element222.clear();
             s.slot_send_time_stamp(&record);
         },
         &FieldsOf<K7::tcTimeStamp>,
         QStringLiteral(
             "124=1 125=0 126=0 127=0 128=0 93=0 101=0 102=0x01020304 103=0 222='N/A'")},
        {"time stamp with a zone name", kMaster, kMsgTimestamp,
         [](S& s, tcSquare&, tcSystemState&) {
             K7::tcTimeStamp record;
             record.element222 = "CET";
             s.slot_send_time_stamp(&record);
         },
         &FieldsOf<K7::tcTimeStamp>,
         QStringLiteral("124=0 125=0 126=0 127=0 128=0 93=0 101=0 102=0x00000000 103=0 222='CET'")},
        {"SNMP", kMaster, kMsgSnmpInfo,
         [](S& s, tcSquare&, tcSystemState&) {
             // The manager address is set as a plain number, without the NetInfoStoredAddress()
             // conversion that the net info record needs.
             K7::tcSnmpInfo record;
             record.managerAddress = 0x0A000009;
             record.community = "public";
             s.slot_send_snmp_info(&record);
         },
         &FieldsOf<K7::tcSnmpInfo>, QStringLiteral("208=0x0a000009 209='public'")},
        {"display settings", kMaster, kMsgDisplaySetting,
         [](S& s, tcSquare&, tcSystemState&) {
             // Four different values, so an exchange of two elements would show.
             K7::tcDispSettings record;
             record.element232 = 1;
             record.element233 = 2;
             record.element234 = 3;
             record.element235 = 4;
             s.slot_send_trell_disp_sett(&record);
         },
         &FieldsOf<K7::tcDispSettings>, QStringLiteral("232=1 233=2 234=3 235=4")},
        {"associated connections deleted", kMaster, kMsgAssocConnectsDel,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_del_associated_connects(Sig(7), Sig(1)); },
         &FieldsOf<K7::tcAssocConnDel>, QStringLiteral("17=%1 16=%2").arg(Hex(Sig(7)), Hex(Sig(1)))},
        {"associated connections added", kMaster, kMsgAssocConnectsAdd,
         [](S& s, tcSquare&, tcSystemState&) {
             tcAssociatedConnections set;
             set.triggerDstId = Sig(7);
             set.triggerSrcId = Sig(1);
             // The true in the connection appears as the exclamation mark in [dst<src!]. The
             // connections of the salvo row have false there and show no mark.
             set.connections = {{Sig(8), Sig(2), true}};
             s.slot_send_add_associated_connects(set);
         },
         &FieldsOf<K7::tcAssocConnAdd>,
         QStringLiteral("17=%1 16=%2 146=[%3<%4!]")
             .arg(Hex(Sig(7)), Hex(Sig(1)), Hex(Sig(8)), Hex(Sig(2)))},
        {"route master settings", kMaster, kMsgRouteMasterSetInfo,
         [](S& s, tcSquare&, tcSystemState&) {
             // Both values are printed in hexadecimal, so the 16 blocks read 0x00000010 in the
             // expected text.
             K7::tcRouteMasterSetInfo record;
             record.rangeStart = 0xEF000000;
             record.blocksAllowed = 16;
             s.slot_send_route_master_set_info(&record);
         },
         &FieldsOf<K7::tcRouteMasterSetInfo>, QStringLiteral("263=0xef000000 265=0x00000010")},
        {"remove a unit", kMaster, kMsgTrellRemove,
         [](S& s, tcSquare&, tcSystemState&) { s.slot_send_remove_square(kStrayUnit); },
         &FieldsOf<K7::tcTrellRemove>, QStringLiteral("3=9")},
        {"default AES67 visibility", kMaster, kMsgDefaultAes67VisibleSettings,
         [](S& s, tcSquare&, tcSystemState&) {
             // Element 380 is left at its default and is still sent, as 0.
             K7::tcDefAES67Visible record;
             record.element379 = true;
             s.slot_send_def_aes67_visible(&record);
         },
         &FieldsOf<K7::tcDefAES67Visible>, QStringLiteral("379=1 380=0")},
    };
    return cases;
}

// ---- refusals ----------------------------------------------------------------------------------

using tRefuse = std::function<void(tcCommandSenders&, tcSquareManager&)>;

// One command that must be turned down, with what sig_send_refused has to report for it. The
// lambda gets the hub as well, so it can take away the current unit or store data that is too
// large before it calls the sender.
struct tcRefusalCase
{
    const char* name;
    tRefuse send;
    // The unit the command was aimed at, whether or not it has a proxy: 9 for the stray unit, and
    // -1 when no unit is current.
    int trellId;
    // 0 in the rows where an invalid direction stops the sender before it has chosen between the
    // two messages.
    uint16_t msgId;
    // A regular expression the whole reason matches.
    QString reason;
};

// For reasons that are fixed text. Escaping keeps characters such as the dot from acting as
// pattern syntax; rows with a variable part write their pattern directly.
QString Exactly(const char* text)
{
    return QRegularExpression::escape(QLatin1String(text));
}

// Built once, like SenderCases(). Rows start with unit A as current unit and route master, as
// init() leaves it, which is why commands that take no unit report kUnitA here.
const std::vector<tcRefusalCase>& RefusalCases()
{
    using S = tcCommandSenders;
    using H = tcSquareManager;
    // Shared patterns, where the leading .* stands for the message name. The console row needs its
    // own because it counts characters left over: a 15000-byte body holds 14999 of them and the
    // terminating zero, so 20000 leave 5001.
    const QString kTooLarge = QStringLiteral(".*: a body of \\d+ bytes does not fit one frame");
    const QString kEntryLeftOut = QStringLiteral(".*: 1 of 1 entries cannot be sent");
    const QString kNoCurrent = QStringLiteral(".*: no unit -1");
    // The index rows use the first value past the end, or -1: mixer 2, input 8, bus 2, output 2
    // and processor selection 3. Salvo 0x10004 checks that the number is not cut to 16 bits, since
    // the cut would turn it into salvo 4.
    static const std::vector<tcRefusalCase> cases = {
        // No proxy where one is required.
        {"signal of a unit without proxy",
         [](S& s, H&) {
             // The id names unit 9 as owner, and the sender derives its target from that. The
             // reason is written out in full here to fix the message name as well.
             const auto signal = Signal<tcSrcSignal>(Sig(1, kStrayUnit), "Mic", {{0, 0}});
             s.slot_send_tcp_signal(&signal, kInput);
         },
         kStrayUnit, kMsgSrcSignalList, QStringLiteral("Src Signal List: no unit 9")},
        {"net info of a unit without proxy",
         [](S& s, H& hub) {
             // Unit A's record is borrowed so that the row needs none of its own. The reason must
             // name the unit without proxy, whatever addresses the record holds.
             s.slot_send_tcp_net_info(kStrayUnit, hub.GetSquare(kUnitA)->State().netInfo);
         },
         kStrayUnit, kMsgNetInfo, QStringLiteral(".*: no unit 9")},
        {"translators of a unit without proxy",
         [](S& s, H&) { s.slot_send_translation_info(kStrayUnit, true); }, kStrayUnit,
         kMsgStreamTransformInfo, QStringLiteral(".*: no unit 9")},
        {"gain level without a current unit",
         [](S& s, H& hub) {
             // With -1 the hub has no current unit, and the refusal reports that -1 as its unit.
             hub.SetCurrentSquareId(-1);
             s.slot_send_gain_level(kInput, 1, 2, 0);
         },
         -1, kMsgInputGainLevel, kNoCurrent},
        {"gain level for a current unit without proxy",
         [](S& s, H& hub) {
             // A current unit that is set but has no proxy is a different case: the refusal names
             // its id, 9, and not -1.
             hub.SetCurrentSquareId(kStrayUnit);
             s.slot_send_gain_level2(kOutput, int(Sig(1)), 0, 0);
         },
         kStrayUnit, kMsgOutputGainLevel2, QStringLiteral(".*: no unit 9")},
        {"phantom power without a current unit",
         [](S& s, H& hub) {
             hub.SetCurrentSquareId(-1);
             s.slot_send_phantom_power(1, 2, true);
         },
         -1, kMsgPhantomPowerInfo, kNoCurrent},
        {"mixer without a current unit",
         [](S& s, H& hub) {
             hub.SetCurrentSquareId(-1);
             s.slot_send_vmix_input(0, 0, true);
         },
         -1, kMsgInputUMix, kNoCurrent},
        {"player without a current unit",
         [](S& s, H& hub) {
             hub.SetCurrentSquareId(-1);
             s.slot_send_sd_player_cmd(K7::tcSDPlayCtl::kStop, 1, false);
         },
         -1, kMsgSdPlayCtl, kNoCurrent},
        {"audio player gain without a current unit",
         [](S& s, H& hub) {
             hub.SetCurrentSquareId(-1);
             s.slot_send_audio_player_gain(int(Sig(1)), 0);
         },
         -1, kMsgInputGainLevel2, kNoCurrent},
        // Silence manual needs no proxy, but no unit is no unit.
        {"silence manual without a current unit",
         [](S& s, H& hub) {
             // The reason has its own wording, "No unit -1", without the message name that the
             // kNoCurrent pattern allows for.
             hub.SetCurrentSquareId(-1);
             s.slot_send_silence_manual(int(Sig(7)), 1);
         },
         -1, kMsgSilenceManual, QStringLiteral("No unit -1")},

        // Directions.
        {"signal of another direction",
         [](S& s, H&) {
             // The owner is known from the id, so the refusal names unit A, but direction 2
             // selects no message and the message id is 0.
             const auto signal = Signal<tcSrcSignal>(Sig(1), "Mic", {{0, 0}});
             s.slot_send_tcp_signal(&signal, 2);
         },
         kUnitA, 0, Exactly("tcSquareManager::slot_tcp_send_signal Invalid Signal dir")},
        {"deletion of another direction",
         [](S& s, H&) { s.slot_send_tcp_delete_signal(int(Sig(1)), 2); }, kUnitA, 0,
         Exactly("tcSquareManager::slot_tcp_send_signal Invalid Signal dir")},
        {"gain level of another direction", [](S& s, H&) { s.slot_send_gain_level(-1, 1, 2, 0); },
         kUnitA, 0, Exactly("slot_send_gain_level: Invalid parameter")},
        {"gain level2 of another direction",
         [](S& s, H&) { s.slot_send_gain_level2(2, int(Sig(1)), 0, 0); }, kUnitA, 0,
         Exactly("slot_send_gain_level2: Invalid parameter")},
        {"destination record sent as a source",
         [](S& s, H&) {
             // The call compiles for source and destination records alike, so a mismatch with the
             // direction can show at run time only. Direction 1 has already selected the source
             // message, and the refusal carries its id.
             const auto signal = Signal<tcDstSignal>(Sig(1), "Spk", {{0, 0}});
             s.slot_send_tcp_signal(&signal, kInput);
         },
         kUnitA, kMsgSrcSignalList, QStringLiteral(".*: the record is not a source signal")},

        // Indexes out of range, negative ones included.
        {"mixer 2", [](S& s, H&) { s.slot_send_enable_vmix(2, true); }, kUnitA, kMsgSetupUMix,
         QStringLiteral(".*: mixer 2 out of range")},
        {"mixer -1", [](S& s, H&) { s.slot_send_vmix_name(-1, QStringLiteral("x")); }, kUnitA,
         kMsgSetupUMix, QStringLiteral(".*: mixer -1 out of range")},
        {"mixer logic control of mixer 2",
         [](S& s, H&) { s.slot_send_VmixLioConfig(2, K7::tcVMixLioConfig()); }, kUnitA,
         kMsgUMixLioConfig, QStringLiteral(".*: mixer 2 out of range")},
        {"input 8", [](S& s, H&) { s.slot_send_vmix_input(0, 8, true); }, kUnitA, kMsgInputUMix,
         QStringLiteral(".*: input 8 out of range")},
        {"input -1 of a bus", [](S& s, H&) { s.slot_send_vmix_input_bus(1, -1, 0, 0, 0, 0, 0); },
         kUnitA, kMsgInputUMixBus, QStringLiteral(".*: input -1 out of range")},
        {"bus 2", [](S& s, H&) { s.slot_send_vmix_input_bus(1, 7, 2, 0, 0, 0, 0); }, kUnitA,
         kMsgInputUMixBus, QStringLiteral(".*: bus 2 out of range")},
        {"output 2", [](S& s, H&) { s.slot_send_vmix_output_entry(1, 2, 0, true); }, kUnitA,
         kMsgOutputUMix, QStringLiteral(".*: output 2 out of range")},
        {"processor selection 3", [](S& s, H&) { s.slot_send_tcp_reboot(kUnitA, 3); }, kUnitA,
         kMsgReboot, QStringLiteral("Reboot: no processor selection 3")},
        {"spare processor of a unit without one",
         [](S& s, H&) { s.slot_send_tcp_reboot(kUnitA, 2); }, kUnitA, kMsgReboot,
         QStringLiteral("Reboot: unit 3 has no spare processor")},

        // What the catalogue and the salvo table do not hold.
        {"unknown salvo", [](S& s, H&) { s.slot_send_salvo_data(256); }, kUnitA, kMsgSalvoData,
         Exactly("Yikes!!!! A NULL salvo")},
        {"salvo number beyond 16 bits", [](S& s, H&) { s.slot_send_salvo_data(0x10004); }, kUnitA,
         kMsgSalvoData, Exactly("Yikes!!!! A NULL salvo")},
        {"unknown LIO function", [](S& s, H&) { s.slot_send_lio_function_change(70000); }, kUnitA,
         kMsgLioData, QStringLiteral("Lio Data: no LIO function 70000")},

        // Units of the PC audio driver type.
        {"reboot of a PC driver", [](S& s, H&) { s.slot_send_tcp_reboot(kUnitB, 1); }, kUnitB,
         kMsgReboot, Exactly("send tcp reboot: cannot reboot a pc type trell")},
        {"failover of a PC driver", [](S& s, H&) { s.slot_send_tcp_cpu_failover(kUnitB); }, kUnitB,
         kMsgCpuFailover, Exactly("send tcp cpu failover: cannot failover a pc type trell")},

        // Too large for one frame, or an entry the encoder leaves out: never cut, never empty.
        {"visibility of 4000 sources",
         [](S& s, H&) {
             // At four bytes an id, 4000 ids take 16000 bytes, more than the 15000 of one body.
             // The list is refused as a whole and not sent in part.
             K7::tcVisibility record;
             record.dstId = Sig(7);
             record.visibleSrcIds.assign(4000, Sig(1));
             s.slot_send_visibility(&record);
         },
         kUnitA, kMsgVisibility, Exactly("slot_send_visibility - filter list is too large")},
        {"mixer name of 20000 characters",
         [](S& s, H&) { s.slot_send_vmix_name(0, QString(20000, QLatin1Char('n'))); }, kUnitA,
         kMsgSetupUMix, kTooLarge},
        {"SNMP community of 20000 characters",
         [](S& s, H&) {
             // The text alone exceeds one body, whatever the other elements take.
             K7::tcSnmpInfo record;
             record.community.assign(20000, 'c');
             s.slot_send_snmp_info(&record);
         },
         kUnitA, kMsgSnmpInfo, kTooLarge},
        {"console line of 20000 characters",
         [](S& s, H&) { s.SendConsoleString(kUnitA, QString(20000, QLatin1Char('x'))); }, kUnitA,
         kMsgConsoleString, QStringLiteral("Console String: 5001 characters do not fit one frame")},
        {"salvo of 129 connections",
         [](S& s, H& hub) {
             // The table accepts 129 connections, so the limit comes into play when the salvo is
             // encoded. The encoder leaves the salvo out, which the sender reports as 1 of 1
             // entries. The number of connections matters here, not their content, so one
             // connection is repeated.
             hub.SystemState().salvos.SetSalvo(
                 9, std::list<tcConnection>(129, tcConnection{Sig(7), Sig(1), false}));
             s.slot_send_salvo_data(9);
         },
         kUnitA, kMsgSalvoData, kEntryLeftOut},
        {"LIO function named with 20000 characters",
         [](S& s, H& hub) {
             // The function has to be stored first, because the sender looks it up by id. Storing
             // the long name succeeds; encoding the entry is what fails.
             hub.SystemState().lioFunctions.SetUserName(1006, std::string(20000, 'f'), 0, false);
             s.slot_send_lio_function_change(1006);
         },
         kUnitA, kMsgLioData, kEntryLeftOut},
        // An empty peripheral list would tell the unit to drop every device.
        {"peripheral named with 20000 characters",
         [](S& s, H&) {
             const tcPeripheralInfo device = Peripheral(std::string(20000, 'p'));
             s.slot_send_3rdParty_info(kUnitA, &device);
         },
         kUnitA, kMsgPeripheralInfo, kEntryLeftOut},
        {"destination with 1000 streams",
         [](S& s, H&) {
             // The streams count towards the size of a destination. Default ones are enough, as
             // their number alone makes the signal too large for a message.
             auto signal = Signal<tcDstSignal>(Sig(1), "Spk", {{0, 0}});
             signal.streams.resize(1000);
             s.slot_send_tcp_signal(&signal, kOutput);
         },
         kUnitA, kMsgDstSignalList,
         QStringLiteral("Dst Signal List: signal .* does not fit one message")},
        {"surface buttons beyond one message",
         [](S& s, H&) {
             // Surface buttons are not split into chunks the way GPIO pins are, so a list that
             // exceeds one message is refused with its full count of 400.
             K7::tcSurfPinConfig record;
             for (uint16_t circuit = 0; circuit < 400; ++circuit)
                 record.pins.push_back(SurfacePin(circuit));
             s.slot_send_surf_btn_config(&record);
         },
         kUnitA, kMsgSurfacePinConfig, QStringLiteral(".*: 400 entries do not fit one message")},
        // A unit's first message 9 gives its mask; before it a record has none.
        {"net info without a mask",
         [](S& s, H&) {
             K7::tcNetInfo net;
             net.ipAddress = NetInfoStoredAddress(0x0A010203);
             s.slot_send_tcp_net_info(kUnitA, net);
         },
         kUnitA, kMsgNetInfo,
         QStringLiteral(
             "Net Info: address 10.1.2.3, mask 0.0.0.0 or gateway 0.0.0.0 is no address")},
        {"net info with a gateway that is no address",
         [](S& s, H&) {
             K7::tcNetInfo net;
             net.ipAddress = NetInfoStoredAddress(0x0A010203);
             net.subnetMask = NetInfoStoredAddress(0xFFFF0000);
             net.gateway = 0xFFFFFFFF;
             s.slot_send_tcp_net_info(kUnitA, net);
         },
         kUnitA, kMsgNetInfo, QStringLiteral("Net Info: .* gateway 255.255.255.255 is no address")},
        {"no record", [](S& s, H&) { s.slot_send_clock_master_info(nullptr); }, kUnitA,
         kMsgClockInfo, QStringLiteral(".*: no record given")},
    };
    return cases;
}

// The lines handed to the locator's log hook.
QStringList g_locatorLog;
// The hook is a plain function and can hold no state of its own, so the lines go to g_locatorLog.
// rebootSelections() clears that list before it installs the hook.
void RecordLocatorLog(const tcDynArray<tcString>& lines)
{
    for (int32_t i = 0; i < lines.count; ++i)
        g_locatorLog << lines.data[i].toQString();
}

} // namespace

// Opens the fixture once for the run and starts both units before each test. Qt Test also calls
// init() before each data row, so a row finds both units newly started and unit A in both hub
// roles, whatever the row before it did to them.
class tst_tcCommandSenders : public QObject
{
    Q_OBJECT

private slots:
    // If this check fails, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup() { m_fixture.Stop(); }
    void cleanupTestCase() { m_fixture.Close(); }

    void sendsTheMessageToItsTarget_data();
    void sendsTheMessageToItsTarget();
    void refusesWhatItCannotSend_data();
    void refusesWhatItCannotSend();
    void gpioPinsGoInChunks();
    void refusedGpioPinsStayWithTheCaller();
    void sentPinConfigurationIsStored();
    void surfaceButtonsFillOneMessage();
    void aes67VisibilityGoesInChunks();
    void signalTakesTheGainStoredForItsCircuit_data();
    void signalTakesTheGainStoredForItsCircuit();
    void proxyStateChangesBeforeSending();
    void mixerCommandsStoreWhatTheySend();
    void logLines();
    void rebootSelections_data();
    void rebootSelections();
    void hubRefusalsStayTraces();

private:
    tcSquareManager& Hub() { return *m_fixture.m_hub; }
    // Dereferences the proxy without a check, so it may be used only after init() has started unit
    // A. The proxy is looked up at each call, and the test object keeps no pointer to it.
    tcSquare& UnitA() { return *Hub().GetSquare(kUnitA); }
    tcCommandSenders& Senders() { return Hub().Senders(); }
    tcUnitEmulator& Emulator() { return *m_fixture.m_emulator; }

    // The frames of that message the unit received.
    std::vector<tcEmulatedFrame> Frames(int unit, uint16_t msgId) const;
    // The ids of every frame but heartbeats the unit received, in order.
    QList<int> Commands(int unit) const;
    // Sends a heartbeat to both units and waits for it: whatever was written to them before has
    // arrived by then, since each link keeps its order.
    [[nodiscard]] bool FlushLinks();

    // Holds the hub, the emulator that plays both units, the system state and the locator client.
    // It outlives the single tests, so what it gathers has to be reset in init().
    tcHubFixture m_fixture;
};

// Starts from a reset fixture, brings up both units and gives unit A both hub roles. Tests that
// want unit B in a role set that themselves.
void tst_tcCommandSenders::init()
{
    m_fixture.Reset();
    // Rows store salvos 4 and 9 in the system state, and these must not be found by a later test.
    m_fixture.m_db.m_system.salvos.Reset();
    tcEmulatedTrellConfig a;
    a.unitId = kUnitA;
    a.name = "Unit A";
    // The stored gain test relies on signals 1 and 2 being in both lists, so neither count may
    // drop below two.
    a.sourceCount = 4;
    a.destinationCount = 4;
    QVERIFY(m_fixture.StartUnit(a));
    tcEmulatedTrellConfig b;
    b.unitId = kUnitB;
    b.name = "Unit B";
    // The type for which reboot and failover are refused; two refusal rows depend on it.
    b.unitType = kTrellTypeStreams;
    b.sourceCount = 0;
    b.destinationCount = 0;
    QVERIFY(m_fixture.StartUnit(b));
    Hub().SetCurrentSquareId(kUnitA);
    Hub().SetRouteMasterId(kUnitA);
    // Comes last, so that messages exchanged while the units were started and given their roles do
    // not count as commands of the test.
    Emulator().ClearReceived(kUnitA);
    Emulator().ClearReceived(kUnitB);
}

// Returns copies, which stay valid while further frames arrive. The result is settled only after
// FlushLinks(); before that it depends on timing.
std::vector<tcEmulatedFrame> tst_tcCommandSenders::Frames(int unit, uint16_t msgId) const
{
    std::vector<tcEmulatedFrame> frames;
    for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(unit)) {
        if (frame.msgId == msgId)
            frames.push_back(frame);
    }
    return frames;
}

QList<int> tst_tcCommandSenders::Commands(int unit) const
{
    QList<int> ids;
    for (const tcEmulatedFrame& frame : m_fixture.m_emulator->Received(unit)) {
        // FlushLinks() causes heartbeats itself, so they are left out. Any other message stays in
        // the list and makes an exact comparison fail, which is how an unexpected extra command is
        // noticed.
        if (frame.msgId != kMsgHeartbeat)
            ids << frame.msgId;
    }
    return ids;
}

bool tst_tcCommandSenders::FlushLinks()
{
    // The count to wait for is taken before sending, one above what has already arrived. With two
    // heartbeats received it waits for the third; waiting for just one would succeed at once and
    // flush nothing.
    const int a = static_cast<int>(Frames(kUnitA, kMsgHeartbeat).size()) + 1;
    const int b = static_cast<int>(Frames(kUnitB, kMsgHeartbeat).size()) + 1;
    // Calls the timer's slot directly, so the test does not have to wait for the timer to fire.
    Hub().slot_heartbeat_timer();
    return Emulator().WaitForMessage(kUnitA, kMsgHeartbeat, kWaitMs, a) &&
           Emulator().WaitForMessage(kUnitB, kMsgHeartbeat, kWaitMs, b);
}

// Passes the index of the row and not the row itself, so the case struct with its std::function
// need not be known to Qt's meta-type system. The row name identifies the case in the test output.
void tst_tcCommandSenders::sendsTheMessageToItsTarget_data()
{
    QTest::addColumn<int>("index");
    const auto& cases = SenderCases();
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << static_cast<int>(i);
}

// Runs one row and expects exactly one frame at unit A, none at unit B and no refusal, then
// compares the decoded body with the row's text.
void tst_tcCommandSenders::sendsTheMessageToItsTarget()
{
    QFETCH(int, index);
    const tcSenderCase& c = SenderCases()[static_cast<size_t>(index)];
    // Unit A gets just the role the row is about. For the salvo row B is current and A is route
    // master; for an explicit row B holds both roles, so a sender that ignored its unit argument
    // would be caught by a frame at B.
    Hub().SetCurrentSquareId(c.role == teRole::kCurrent ? kUnitA : kUnitB);
    Hub().SetRouteMasterId(c.role == teRole::kRouteMaster ? kUnitA : kUnitB);
    QSignalSpy refused(&Senders(), &tcCommandSenders::sig_send_refused);

    c.send(Senders(), UnitA(), m_fixture.m_db.m_system);

    // Needed before the check that B received nothing: an empty list proves something only once a
    // frame on its way would have arrived.
    QVERIFY(FlushLinks());
    QCOMPARE(refused.count(), 0);
    QCOMPARE(Commands(kUnitB), QList<int>());
    // A mismatch leaves the test here, so front() below is not reached with an empty list.
    QCOMPARE(Commands(kUnitA), QList<int>{c.msgId});
    const tcEmulatedFrame frame = Frames(kUnitA, c.msgId).front();
    // A message that goes out whole carries tag 0, whereas gpioPinsGoInChunks() expects tag 1 on
    // its chunks.
    QCOMPARE(frame.tag, uint16_t(0));
    QCOMPARE(c.describe(frame.body), c.fields);
}

void tst_tcCommandSenders::refusesWhatItCannotSend_data()
{
    QTest::addColumn<int>("index");
    const auto& cases = RefusalCases();
    for (size_t i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].name) << static_cast<int>(i);
}

// Checks that a refused command leaves no trace on the wire and is reported once through the
// signal, with unit, message and reason, and once in the debug output with the same reason.
void tst_tcCommandSenders::refusesWhatItCannotSend()
{
    QFETCH(int, index);
    const tcRefusalCase& c = RefusalCases()[static_cast<size_t>(index)];
    QSignalSpy refused(&Senders(), &tcCommandSenders::sig_send_refused);
    QStringList trace;
    {
        // The capture covers the send call alone, so lines written while the links are flushed
        // cannot disturb the count of the reason below.
        tcDebugCapture debug;
        c.send(Senders(), Hub());
        trace = debug.Take();
    }

    QVERIFY(FlushLinks());
    QCOMPARE(Commands(kUnitA), QList<int>());
    QCOMPARE(Commands(kUnitB), QList<int>());
    QCOMPARE(refused.count(), 1);
    // The signal's arguments are the unit, the message id and the reason, in that order.
    QCOMPARE(refused.at(0).at(0).toInt(), c.trellId);
    QCOMPARE(refused.at(0).at(1).toInt(), int(c.msgId));
    const QString reason = refused.at(0).at(2).toString();
    // The pattern is anchored, so extra text before or after it fails the row. The reason received
    // is printed on failure, since the bare match result would not tell what differed.
    QVERIFY2(
        QRegularExpression(QRegularExpression::anchoredPattern(c.reason)).match(reason).hasMatch(),
        qPrintable(reason));
    // Besides what a sender traces on its way.
    QCOMPARE(trace.count(reason), 1);
}

// Sends 300 pins and puts them together again from the frames received. Chunks must repeat the
// card, mark the first and the last one correctly, and keep the order of the pins.
void tst_tcCommandSenders::gpioPinsGoInChunks()
{
    K7::tcGpioPinConfig record;
    record.card = 2;
    // Presets make each pin large enough that the pins need several bodies.
    std::vector<uint16_t> circuits;
    for (uint16_t circuit = 0; circuit < 300; ++circuit) {
        record.pins.push_back(GpioPin(circuit, 4));
        circuits.push_back(circuit);
    }
    QSignalSpy refused(&Senders(), &tcCommandSenders::sig_send_refused);

    Senders().slot_send_gpio_pin_config(&record);

    QVERIFY(FlushLinks());
    QCOMPARE(refused.count(), 0);
    // A list that was sent is consumed: the sender leaves the caller's record without pins.
    // refusedGpioPinsStayWithTheCaller() covers the opposite outcome.
    QVERIFY(record.pins.empty());
    QCOMPARE(Commands(kUnitB), QList<int>());
    const auto frames = Frames(kUnitA, kMsgGpioPinConfig);
    // With three or more chunks there is at least one in the middle, which must carry neither the
    // first nor the last marker.
    QVERIFY2(frames.size() >= 3, qPrintable(QString::number(frames.size())));
    QCOMPARE(Commands(kUnitA).size(), int(frames.size()));
    std::vector<uint16_t> received;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Unlike a message sent whole, the frames of a pin configuration carry tag 1, the last one
        // included.
        QCOMPARE(frames[i].tag, uint16_t(1));
        QVERIFY(frames[i].body.size() <= kFrameMaxPayload);
        K7::tcGpioPinConfig chunk;
        QCOMPARE(chunk.Decode(frames[i].body.data(), frames[i].body.size()), 0);
        QCOMPARE(chunk.card, uint8_t(2));
        QCOMPARE(chunk.firstChunk, i == 0);
        // Written with i + 1, since size() - 1 would wrap for an empty list of this unsigned type.
        QCOMPARE(chunk.lastChunk, i + 1 == frames.size());
        for (const K7::tcPinEntry& pin : chunk.pins) {
            received.push_back(pin.pinCircuit);
            // A pin is not torn apart at a chunk border; its four presets arrive with it.
            QCOMPARE(pin.presets.size(), size_t(4));
        }
    }
    // Equal lists mean that no pin was lost, doubled or moved across the chunk borders.
    QCOMPARE(received, circuits);
}

void tst_tcCommandSenders::refusedGpioPinsStayWithTheCaller()
{
    // One pin no body can hold, among pins that fit: the unit would get a configuration without
    // it, so nothing goes.
    K7::tcGpioPinConfig record;
    record.card = 2;
    record.pins = {GpioPin(1), GpioPin(2, 1000), GpioPin(3)};
    QSignalSpy refused(&Senders(), &tcCommandSenders::sig_send_refused);

    // Has to be announced before the call. Qt Test also fails the test if the announced warning
    // does not appear, so this line checks the trace as well as silencing it.
    QTest::ignoreMessage(QtWarningMsg, "GPIO Pin Config: 1 of 3 entries cannot be sent");
    Senders().slot_send_gpio_pin_config(&record);

    QVERIFY(FlushLinks());
    QCOMPARE(Commands(kUnitA), QList<int>());
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(2).toString(),
             QStringLiteral("GPIO Pin Config: 1 of 3 entries cannot be sent"));
    // The pins are still with the caller, including the two that would have fitted, so the list
    // can be corrected and sent again.
    QCOMPARE(record.pins.size(), size_t(3));
    // The proxy must not show a configuration for card 2 that the unit did not receive.
    QCOMPARE(UnitA().State().gpioPinConfig.count(2), size_t(0));
}

// What went out is the unit's configuration from then on; a refused list changes nothing.
void tst_tcCommandSenders::sentPinConfigurationIsStored()
{
    K7::tcGpioPinConfig gpio;
    gpio.card = 2;
    // The expected numbers below are written out, because sending empties this list and it cannot
    // serve for comparison afterwards.
    gpio.pins = {GpioPin(1), GpioPin(3)};
    Senders().slot_send_gpio_pin_config(&gpio);
    K7::tcSurfPinConfig buttons;
    buttons.pins = {SurfacePin(4), SurfacePin(5)};
    Senders().slot_send_surf_btn_config(&buttons);

    QVERIFY(FlushLinks());
    const tcSquareState& state = UnitA().State();
    // The configurations are kept by card number, so the two pins are found under card 2.
    QCOMPARE(state.gpioPinConfig.count(2), size_t(1));
    QCOMPARE(state.gpioPinConfig.at(2).size(), size_t(2));
    QCOMPARE(state.gpioPinConfig.at(2).back().pinCircuit, uint16_t(3));
    QCOMPARE(state.surfaceButtonConfig.size(), size_t(2));

    // A second list of 400 buttons is refused, and the two buttons stored from the first one must
    // remain.
    K7::tcSurfPinConfig tooMany;
    for (uint16_t circuit = 0; circuit < 400; ++circuit)
        tooMany.pins.push_back(SurfacePin(circuit));
    QTest::ignoreMessage(QtWarningMsg, "Surface Pin Config: 400 entries do not fit one message");
    Senders().slot_send_surf_btn_config(&tooMany);
    // No flush is needed for this check: the proxy is changed, or left alone, within the call.
    QCOMPARE(UnitA().State().surfaceButtonConfig.size(), size_t(2));
}

// Message 26 is never cut: as many buttons as one 15000-byte body holds go out in one frame
// filled to within one entry of the limit, and one button more is refused whole.
void tst_tcCommandSenders::surfaceButtonsFillOneMessage()
{
    K7::tcSurfPinConfig tooMany;
    std::vector<uint8_t> body;
    // Adds buttons until Encode() first fails. tooMany then holds one button too many and most,
    // which drops the last, is the largest list that fits. No count is written into the test, so
    // it follows a change in the size of an entry.
    do {
        tooMany.pins.push_back(SurfacePin(uint16_t(tooMany.pins.size())));
        body.clear();
    } while (tooMany.Encode(body) == 0);
    K7::tcSurfPinConfig most = tooMany;
    most.pins.pop_back();
    std::vector<uint8_t> one;
    std::vector<uint8_t> none;
    K7::tcSurfPinConfig single;
    single.pins = {SurfacePin(0)};
    static_cast<void>(single.Encode(one));
    static_cast<void>(K7::tcSurfPinConfig().Encode(none));
    // The size of one button is the difference between a list with one and an empty list, which
    // removes what the message needs without entries. If these took 70 and 10 bytes, an entry
    // would take 60.
    const size_t entrySize = one.size() - none.size();
    QSignalSpy refused(&Senders(), &tcCommandSenders::sig_send_refused);

    Senders().slot_send_surf_btn_config(&most);
    const QString refusal = QStringLiteral("Surface Pin Config: %1 entries do not fit one message")
                                .arg(tooMany.pins.size());
    QTest::ignoreMessage(QtWarningMsg, qPrintable(refusal));
    Senders().slot_send_surf_btn_config(&tooMany);

    QVERIFY(FlushLinks());
    // One refusal for two sends: the full list passed and the list with one button more did not.
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.at(0).at(2).toString(), refusal);
    const auto frames = Frames(kUnitA, kMsgSurfacePinConfig);
    QCOMPARE(frames.size(), size_t(1));
    // Checks the limit from both sides. The body fits one frame, and a further entry would not, so
    // the sender does not refuse lists earlier than it has to.
    QVERIFY2(frames[0].body.size() <= kFrameMaxPayload &&
                 frames[0].body.size() + entrySize > kFrameMaxPayload,
             qPrintable(QString::number(frames[0].body.size())));
    K7::tcSurfPinConfig received;
    QCOMPARE(received.Decode(frames[0].body.data(), frames[0].body.size()), 0);
    QCOMPARE(received.pins.size(), most.pins.size());
}

void tst_tcCommandSenders::aes67VisibilityGoesInChunks()
{
    // The owner of the first entry gets the whole list, whoever owns the others.
    std::vector<K7::tcAES67VisEntry> entries;
    // The number runs from 1 to 500 and repeats, while the unit is A for the first entry alone: i
    // = 0 gives signal 1 of A, i = 500 signal 1 of B, and i = 1000 the same id again. Repeated ids
    // must come through like the others.
    for (uint32_t i = 0; i < 5000; ++i)
        entries.push_back({Sig(i % 500 + 1, i == 0 ? kUnitA : kUnitB), i % 3 == 0});
    QSignalSpy refused(&Senders(), &tcCommandSenders::sig_send_refused);

    Senders().slot_send_aes67_visible(&entries, kOutput);

    QVERIFY(FlushLinks());
    QCOMPARE(refused.count(), 0);
    // Unit B owns 4999 of the 5000 entries and still receives nothing, since the first entry
    // decides the target.
    QCOMPARE(Commands(kUnitB), QList<int>());
    const auto frames = Frames(kUnitA, kMsgDstSignalsAes67Visible);
    // Three frames or more guarantee a middle chunk without either marker.
    QVERIFY2(frames.size() >= 3, qPrintable(QString::number(frames.size())));
    QCOMPARE(Commands(kUnitA).size(), int(frames.size()));
    std::vector<K7::tcAES67VisEntry> received;
    for (size_t i = 0; i < frames.size(); ++i) {
        const Bytes& body = frames[i].body;
        QVERIFY(body.size() <= kFrameMaxPayload);
        // The position of the frame tells which markers to expect. The bytes 0x01 and 0x75 tested
        // below are element number 373 with its high byte first: 1 * 256 + 117.
        const bool first = i == 0;
        const bool last = i + 1 == frames.size();
        // Element 373 and the opening marker lead the first body only.
        QCOMPARE(body.size() >= 4 && body[0] == 0x01 && body[1] == 0x75, first);
        K7::tcAES67Visible chunk;
        static_cast<void>(chunk.Decode(body.data(), body.size()));
        QCOMPARE(chunk.firstChunk, first);
        QCOMPARE(chunk.lastChunk, last);
        QVERIFY(!chunk.replaceAll);
        received.insert(received.end(), chunk.entries.begin(), chunk.entries.end());
    }
    QCOMPARE(received.size(), entries.size());
    // The entries are compared one by one and in order, so a loss or exchange at a chunk border is
    // found at the entry where it starts.
    for (size_t i = 0; i < entries.size(); ++i) {
        QCOMPARE(received[i].signalId, entries[i].signalId);
        QCOMPARE(received[i].visible, entries[i].visible);
    }
}

// The gain and balance columns hold the expected result. -420 and 15 are the level the test stores
// for signal 2; 11 and 22 are what Signal() puts into the record.
void tst_tcCommandSenders::signalTakesTheGainStoredForItsCircuit_data()
{
    QTest::addColumn<int>("direction");
    // The first circuit of the signal sent; the stored signal 2 of each list uses circuits 2 and
    // 3 of card 0.
    QTest::addColumn<int>("circuit");
    QTest::addColumn<int>("gain");
    QTest::addColumn<int>("balance");

    QTest::newRow("source on a stored circuit") << kInput << 2 << -420 << 15;
    QTest::newRow("destination on a stored circuit") << kOutput << 2 << -420 << 15;
    // The stored signal's second circuit finds it too.
    QTest::newRow("source on a stored second circuit") << kInput << 3 << -420 << 15;
    // No stored signal uses circuit 50: the signal keeps its own gain.
    QTest::newRow("source on a new circuit") << kInput << 50 << 11 << 22;
}

// A signal placed on a circuit that a stored signal already uses goes out with that stored
// signal's level. In the first row the new signal 30 uses circuit 2, which belongs to stored
// signal 2, so -420 and 15 replace 11 and 22 in the message.
void tst_tcCommandSenders::signalTakesTheGainStoredForItsCircuit()
{
    QFETCH(int, direction);
    QFETCH(int, circuit);
    QFETCH(int, gain);
    QFETCH(int, balance);

    // Stored signal 2 has a level; stored signal 1 (circuit 0) another, which must not be taken.
    auto& levels = direction == kInput ? UnitA().InputLevels() : UnitA().OutputLevels();
    // Levels are kept by signal id, not by circuit. The sender has to find the stored signal that
    // uses the circuit before it can look up a level.
    levels.insert(Sig(2), tcSqLevel{Sig(2), -420, 15});
    levels.insert(Sig(1), tcSqLevel{Sig(1), -900, 1});
    const tcSigChannel channel{0, static_cast<uint16_t>(circuit)};
    const uint16_t msgId = direction == kInput ? kMsgSrcSignalList : kMsgDstSignalList;

    // The two branches differ in the record type, a template argument that cannot be chosen at run
    // time.
    if (direction == kInput) {
        const auto signal = Signal<tcSrcSignal>(Sig(30), "New", {channel});
        Senders().slot_send_tcp_signal(&signal, direction);
        // The caller's record is read only.
        QCOMPARE(signal.gainLevel, int16_t(11));
    } else {
        const auto signal = Signal<tcDstSignal>(Sig(30), "New", {channel});
        Senders().slot_send_tcp_signal(&signal, direction);
    }

    QVERIFY(FlushLinks());
    const auto frames = Frames(kUnitA, msgId);
    QCOMPARE(frames.size(), size_t(1));
    const QString expected = QStringLiteral("[first] %1 'New' width=1 gain=%2 balance=%3 [last]")
                                 .arg(Hex(Sig(30)))
                                 .arg(gain)
                                 .arg(balance);
    QCOMPARE(direction == kInput ? SignalsOf<tlSrcPList>(frames.front().body)
                                 : SignalsOf<tlDstPList>(frames.front().body),
             expected);
}

// Calls ten senders and reads the proxy before the links are flushed, so the checks cannot depend
// on an answer from the unit. The frames are looked at last.
void tst_tcCommandSenders::proxyStateChangesBeforeSending()
{
    tcSquare& a = UnitA();
    tcIddK7Gui::tcGainInfoEntry range;
    range.card = 1;
    range.circuit = 2;
    range.minimum = -900;
    range.maximum = 120;
    // The same range goes in for both directions, and it must be there before the levels are sent:
    // it turns the 500 below into 120 for the input and the -1000 into -900 for the output.
    a.GainTable().AddEntry(kInput, range);
    a.GainTable().AddEntry(kOutput, range);
    // Of the two commands below, the one for circuit 3 of card 1 changes an existing entry, while
    // the one for card 4 finds none and adds it. The list therefore grows from two entries to
    // three.
    a.State().phantomPower = {{1, 2, false}, {1, 3, false}};

    // Levels clamp to the circuit's range in the table; the message carries the level asked for.
    Senders().slot_send_gain_level(kInput, 1, 2, 500);
    Senders().slot_send_gain_level(kOutput, 1, 2, -1000);
    Senders().slot_send_gain_level2(kInput, int(Sig(1)), -250, 30);
    // A second level for the same signal replaces the first, so the proxy must end with -200 and
    // 10.
    Senders().slot_send_gain_level2(kInput, int(Sig(1)), -200, 10);
    Senders().slot_send_gain_level2(kOutput, int(Sig(4)), 70, 0);
    Senders().slot_send_phantom_power(1, 3, true);
    Senders().slot_send_phantom_power(4, 0, true);
    // No table changes for the player's gain.
    Senders().slot_send_audio_player_gain(int(Sig(9)), -600);
    // The proxy keeps the network settings as sent, addresses as texts too.
    K7::tcNetInfo net = a.State().netInfo;
    net.ipAddress = NetInfoStoredAddress(0x0A000005);
    net.subnetMask = NetInfoStoredAddress(0xFFFFFF00);
    net.gateway = NetInfoStoredAddress(0x0A000001);
    // Set to show that the whole record is kept, not just the addresses that are also turned into
    // texts.
    net.element386 = true;
    Senders().slot_send_tcp_net_info(kUnitA, net);

    QCOMPARE(a.GainTable().GetInputLevel(1, 2), int16_t(120));
    QCOMPARE(a.GainTable().GetOutputLevel(1, 2), int16_t(-900));
    QCOMPARE(a.InputLevels().value(Sig(1)).level, int16_t(-200));
    QCOMPARE(a.InputLevels().value(Sig(1)).balance, int16_t(10));
    QCOMPARE(a.OutputLevels().value(Sig(4)).level, int16_t(70));
    // The player's gain creates no level for a signal that has none; it updates a level that is
    // already there, as the second player command below shows.
    QVERIFY(!a.InputLevels().contains(Sig(9)));
    const auto& phantom = a.State().phantomPower;
    // Entries keep their places: the untouched one stays first and off, the changed one is second,
    // and the new one is at the end.
    QCOMPARE(phantom.size(), size_t(3));
    QVERIFY(!phantom[0].on);
    QVERIFY(phantom[1].on);
    QCOMPARE(phantom[2].card, uint8_t(4));
    QVERIFY(phantom[2].on);
    QCOMPARE(a.State().addressText, QString("10.0.0.5"));
    QCOMPARE(a.State().subnetText, QString("255.255.255.0"));
    QCOMPARE(a.State().gatewayText, QString("10.0.0.1"));
    QCOMPARE(a.State().netInfo.gateway, net.gateway);
    QVERIFY(a.State().netInfo.element386);
    // A cached level of the player's signal follows the player's gain, its balance kept.
    Senders().slot_send_audio_player_gain(int(Sig(1)), -300);
    QCOMPARE(a.InputLevels().value(Sig(1)).level, int16_t(-300));
    QCOMPARE(a.InputLevels().value(Sig(1)).balance, int16_t(10));

    QVERIFY(FlushLinks());
    const std::vector<tcEmulatedFrame> gains = Frames(kUnitA, kMsgInputGainLevel);
    QVERIFY(!gains.empty());
    QCOMPARE(FieldsOf<K7::tcGainLevel>(gains.front().body), QStringLiteral("95{22=1 23=2 96=500}"));
    // Ten calls make ten messages. The two levels for signal 1 are both sent and not merged into
    // one.
    QCOMPARE(Commands(kUnitA).size(), 10);
}

void tst_tcCommandSenders::mixerCommandsStoreWhatTheySend()
{
    tcSquare& a = UnitA();
    // A reference into the proxy, so the checks below see what the senders stored after this
    // point.
    const tcSqMixerEngine& engine = a.State().mixerEngines[1];
    K7::tcVMixLioConfig lio;
    lio.mixer = 0; // the caller's mixer number is not the one stored
    lio.values[5] = 0x81;

    Senders().slot_send_enable_vmix(1, true);
    Senders().slot_send_vmix_name(1, QStringLiteral("Studio"));
    Senders().slot_send_vmix_input(1, 3, true);
    Senders().slot_send_vmix_input_bus(1, 4, 1, -1250, -30, 2, 3);
    Senders().slot_send_vmix_output_entry(1, 0, -100, true);
    Senders().slot_send_VmixLioConfig(1, lio);
    // Refused: nothing of them is stored.
    QTest::ignoreMessage(QtWarningMsg, "Input UMix Bus: bus 2 out of range");
    QTest::ignoreMessage(QtWarningMsg, "Output UMix: output 2 out of range");
    // The odd values 999 and 9 would be noticed below if a refused command had been stored before
    // its index was checked.
    Senders().slot_send_vmix_input_bus(1, 4, 2, 999, 9, 9, 9);
    Senders().slot_send_vmix_output_entry(1, 2, 999, false);

    QVERIFY(engine.enabled);
    // Neither the substitute name sent by the first command nor "Studio" is expected in the proxy;
    // the engine's name stays empty.
    QVERIFY(engine.name.empty());
    QVERIFY(engine.inputs[3].on);
    // The neighbouring input shows that one input was switched and not the whole row.
    QVERIFY(!engine.inputs[2].on);
    // The bus comes first and the input second: this is bus 1, input 4. The same input on bus 0
    // must be unchanged, which is checked further down.
    const tcSqMixerEngine::tcBus& bus = engine.buses[1][4];
    QCOMPARE(bus.level, int16_t(-1250));
    QCOMPARE(bus.balance, int16_t(-30));
    QCOMPARE(bus.rampUp, uint8_t(2));
    QCOMPARE(bus.rampDown, uint8_t(3));
    QCOMPARE(engine.buses[0][4].level, int16_t(0));
    QCOMPARE(engine.outputs[0].level, int16_t(-100));
    QVERIFY(engine.outputs[0].on);
    QCOMPARE(engine.outputs[1].level, int16_t(0));
    // The stored record carries the mixer number of its slot, 1, and not the 0 the caller left in
    // it.
    QCOMPARE(a.State().mixerLogicControl[1].mixer, uint8_t(1));
    QCOMPARE(a.State().mixerLogicControl[1].values[5], uint32_t(0x81));
    QCOMPARE(a.State().mixerEngines[0].enabled, false);

    QVERIFY(FlushLinks());
    // The list holds the six accepted commands in calling order, so it also shows that the two
    // refused ones sent nothing.
    QCOMPARE(Commands(kUnitA), (QList<int>{kMsgSetupUMix, kMsgSetupUMix, kMsgInputUMix,
                                           kMsgInputUMixBus, kMsgOutputUMix, kMsgUMixLioConfig}));
}

void tst_tcCommandSenders::logLines()
{
    // Moves the route master to unit B, so the log lines tell the two targets apart: 3 for the
    // explicit unit, 5 for the route master.
    Hub().SetRouteMasterId(kUnitB);
    // Six translators, two of them in use. Switching on must raise the number in use to 6 in the
    // proxy and name 6 in the log line.
    UnitA().State().streamTransform = {{}, 6, 2};
    QSignalSpy log(&Hub(), &tcSquareManager::sig_write_to_log);

    Senders().slot_send_translation_info(kUnitA, true);
    K7::tcRouteMasterSetInfo range;
    // The log prints this as an address: 0xEF010000 reads 239.1.0.0.
    range.rangeStart = 0xEF010000;
    range.blocksAllowed = 12;
    Senders().slot_send_route_master_set_info(&range);

    QCOMPARE(UnitA().State().streamTransform.translatorsInUse, uint16_t(6));
    QStringList lines;
    for (const auto& call : log)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(call.at(0).toInt())
                     .arg(call.at(1).toInt())
                     .arg(call.at(2).toString());
    // A command writes two lines in a fixed order, first its own details and then the general
    // "Send:" line with the message name. The second number is the unit.
    QCOMPARE(lines, (QStringList{
                        "2 3 Sending Stream Transform Info On Translators=6",
                        "2 3 Send: Stream Transform Info",
                        "2 5 Route Master Set Info Range Start: 239.1.0.0  Blocks Allowed: 12",
                        "2 5 Send: Route Master Set Info",
                    }));
}

// The reboots column counts frames on unit A's own link, and the spare column says whether the
// spare processor is told through the locator. Selection 0 means both processors, 1 the active one
// and 2 the spare.
void tst_tcCommandSenders::rebootSelections_data()
{
    QTest::addColumn<int>("which");
    // Values for this column need the u suffix, because Qt Test checks the type of each value
    // against its column and a plain literal would be an int.
    QTest::addColumn<uint>("spareAddress");
    QTest::addColumn<int>("reboots");
    QTest::addColumn<bool>("spare");

    QTest::newRow("both") << 0 << 0x0A00010Au << 1 << true;
    QTest::newRow("active") << 1 << 0x0A00010Au << 1 << false;
    QTest::newRow("spare") << 2 << 0x0A00010Au << 0 << true;
    // A spare processor whose address the unit has not told cannot be reached.
    QTest::newRow("spare without address") << 2 << 0u << 0 << false;
    QTest::newRow("both, spare without address") << 0 << 0u << 1 << false;
}

void tst_tcCommandSenders::rebootSelections()
{
    QFETCH(int, which);
    QFETCH(uint, spareAddress);
    QFETCH(int, reboots);
    QFETCH(bool, spare);

    // Together with the address this gives unit A a spare processor. As init() leaves the unit it
    // has none, and selection 2 is refused.
    UnitA().State().cpuRole = 1;
    UnitA().State().backupCpuAddress = spareAddress;
    g_locatorLog.clear();
    // The hook is in place for the duration of the call, so the list holds what the locator logged
    // for this command and nothing from other traffic.
    m_fixture.m_locator.set_log_hook(RecordLocatorLog);
    Senders().slot_send_tcp_reboot(kUnitA, which);
    m_fixture.m_locator.set_log_hook(nullptr);

    QVERIFY(FlushLinks());
    // The active processor is rebooted over the unit's link. For the spare alone no frame may
    // appear there, because it would reboot the wrong processor.
    QCOMPARE(int(Frames(kUnitA, kMsgReboot).size()), reboots);
    // The first check counts what was sent to any address, the second what went to the spare's
    // own, 0x0A00010A or 10.0.1.10. Both together rule out a packet to another address.
    QCOMPARE(g_locatorLog.filter(QStringLiteral("send_ip: ")).size(), spare ? 1 : 0);
    QCOMPARE(g_locatorLog.filter(QStringLiteral("send_ip: 10.0.1.10, old_crc=0x00000000")).size(),
             spare ? 1 : 0);
    if (spare) {
        // Skips the first logged line; the lines after it must show that the packet asks for a
        // reboot.
        const QString dump = g_locatorLog.mid(1).join('\n');
        QVERIFY2(dump.contains("reboot", Qt::CaseInsensitive), qPrintable(dump));
    }
}

void tst_tcCommandSenders::hubRefusalsStayTraces()
{
    // A unit without proxy still gets the reboot handed to the hub, which drops it.
    QSignalSpy refused(&Senders(), &tcCommandSenders::sig_send_refused);
    tcDebugCapture debug;
    Senders().slot_send_tcp_reboot(kStrayUnit, 0);
    Senders().slot_send_listen_request(kStrayUnit, int(Sig(1, kStrayUnit)));
    // These two senders do not look for a proxy themselves. The hub's trace, one line for each
    // call, is then the one sign that nothing was sent, and sig_send_refused stays silent.
    QCOMPARE(debug.Take(), (QStringList{"Cannot find trell", "Cannot find trell"}));
    QCOMPARE(refused.count(), 0);
}

// Provides a main() with a QCoreApplication, which gives the links an event loop without needing a
// display. The include below is required because a class with Q_OBJECT is defined in this source
// file and its moc output has to be compiled with it.
QTEST_GUILESS_MAIN(tst_tcCommandSenders)
#include "tst_tcCommandSenders.moc"
