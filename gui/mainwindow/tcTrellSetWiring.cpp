/*
 * Connects the hub, the pages of the Trell tab set and the main window by Qt signals and slots,
 * and takes no part in the traffic afterwards. Commands to the units run from a page through the
 * command senders, reports run from the hub to the page, and requests for details run from a page
 * to the window. The constructor ties tab changes to the tree's navigation, stops if there is no
 * hub, and otherwise wires the unit-level receivers before the pages, because Qt calls one
 * signal's slots in the order of connection.
 */
#include "gui/mainwindow/tcTrellSetWiring.h"

#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTreeNavigation.h"
#include "gui/mainwindow/tcUnitPresence.h"
#include "gui/pages/audio/tcSqSignalsDlg.h"
#include "gui/pages/audio/tcSqSilenceDetectDlg.h"
#include "gui/pages/audio/tcSqVirtualMixerDlg.h"
#include "gui/pages/device/tcSqAudioPlayerDlg.h"
#include "gui/pages/device/tcSqLIOStatusDlg.h"
#include "gui/pages/device/tcSqNetInfoDlg.h"
#include "gui/pages/device/tcSqVisibilitiesDlg.h"
#include "gui/pages/device/tcSqWireInfoDlg.h"
#include "gui/widgets/tcPageContext.h"

#include <QTabWidget>
#include <QTextEdit>

#include <optional>

namespace {

// sig_update_signal's kind of a destination.
constexpr int kDestinationKind = 0;

// The units' links, names and signal lists: the tree's presence and the adaptation of the set to
// the current unit follow them before the pages do.
void WireUnits(tcK7AppWidget& window, const tcK7TabSets& tabs, tcSystemTreeWiring& tree,
               tcSquareManager& hub)
{
    tcTreeNavigation& navigation = tree.navigation();
    // The presence has to hear of the link state first: on a closed, connecting or shut-down link
    // its slot clears the square's list-received and master flags. The navigation and the window,
    // connected to the same signal below, then find the square up to date.
    QObject::connect(&hub, &tcSquareManager::sig_connection_status, &tree.presence(),
                     &tcUnitPresence::slot_connection_status);
    QObject::connect(&hub, &tcSquareManager::sig_square_translator_info, &navigation,
                     &tcTreeNavigation::slot_square_translator_info);
    QObject::connect(&hub, &tcSquareManager::sig_connection_status, &navigation,
                     &tcTreeNavigation::slot_connection_status);
    QObject::connect(&hub, &tcSquareManager::sig_connection_status, &window,
                     &tcK7AppWidget::slot_connection_status);
    QObject::connect(&hub, &tcSquareManager::sig_square_name_change, &window,
                     &tcK7AppWidget::slot_square_name_change);
    // A unit's signal lists arrived. When the tree's current item is that unit, the Trell and
    // AES67 sets' shown pages read them again; otherwise only the Visibilities page does, as it
    // lists every unit's signals. The Details pane follows either way.
    QObject::connect(&hub, &tcSquareManager::sig_square_recv_signals, &navigation,
                     [&tabs, &navigation](int trellId) {
                         // The navigation is the context object, so Qt drops this connection when
                         // the navigation is destroyed. The tab sets are only captured by
                         // reference and nothing watches their lifetime: they have to outlive the
                         // connection.
                         const std::optional<int> current = navigation.CurrentItemId();
                         // With no current item there is nothing to match the unit against, and
                         // neither the pages nor the Details pane is touched.
                         if (!current)
                             return;
                         if (*current == trellId) {
                             navigation.refresh_square_tab();
                             navigation.refresh_aes67_tab();
                         } else {
                             tabs.reload_if_shown(tabs.trell_page(tcK7TabSets::kVisibilitiesPage));
                         }
                         navigation.DetailsStale();
                     });
}

void WireTrellInfo(tcK7AppWidget& window, tcSqNetInfoDlg& info, tcSquareManager& hub,
                   const tcPageContext& context)
{
    QObject::connect(&hub, &tcSquareManager::sig_connection_status, &info,
                     &tcSqNetInfoDlg::slot_connection_status);
    QObject::connect(&hub, &tcSquareManager::sig_square_update_net_info, &info,
                     &tcSqNetInfoDlg::slot_update_gui);
    QObject::connect(&hub, &tcSquareManager::sig_square_update_alarm_status, &info,
                     &tcSqNetInfoDlg::slot_square_update_alarm_status);
    QObject::connect(&window, &tcK7AppWidget::sig_sys_pref_color_changed, &info,
                     &tcSqNetInfoDlg::slot_pref_color_changed);
    // The rename is stored before the record, which lives on the page's stack, is sent.
    QObject::connect(&info, &tcSqNetInfoDlg::sig_square_name_change, &window,
                     &tcK7AppWidget::slot_square_name_change, Qt::DirectConnection);
    // Each slot has finished when its direct emission returns, so the order in which the page
    // emits the two signals is the order in which they take effect.
    QObject::connect(&info, &tcSqNetInfoDlg::sig_send_tcp_net_info, context.senders,
                     &tcCommandSenders::slot_send_tcp_net_info, Qt::DirectConnection);
    QObject::connect(&info, &tcSqNetInfoDlg::sig_send_receiver_buffering, context.senders,
                     &tcCommandSenders::slot_send_receiver_buffering);
    QObject::connect(&info, &tcSqNetInfoDlg::sig_send_tranlationInfo, context.senders,
                     &tcCommandSenders::slot_send_translation_info);
}

void WireVisibilities(tcK7AppWidget& window, tcSqVisibilitiesDlg& visibilities,
                      tcSquareManager& hub, const tcPageContext& context)
{
    // The record lives on the page's stack during the emission: the hub encodes it at once.
    QObject::connect(&visibilities, &tcSqVisibilitiesDlg::sig_send_visibility, context.senders,
                     &tcCommandSenders::slot_send_visibility, Qt::DirectConnection);
    QObject::connect(&hub, &tcSquareManager::sig_square_visibility, &visibilities,
                     &tcSqVisibilitiesDlg::slot_square_visibility);
    // New names come from the window's own signal, not from the hub's name report, which WireUnits
    // hands to the window. This page therefore depends on the window emitting sig_square_renamed.
    QObject::connect(&window, &tcK7AppWidget::sig_square_renamed, &visibilities,
                     &tcSqVisibilitiesDlg::SquareNameChanged);
    // The lambda turns the page's unsigned id into the signed one update_details takes and adds
    // the fixed third argument. An id of 305 passes unchanged, as do all up to 2147483647. With
    // the window as context object, the connection ends when the window does.
    QObject::connect(&visibilities, &tcSqVisibilitiesDlg::sig_show_details, &window,
                     [&window](int kind, quint32 id) { window.update_details(kind, int(id), -1); });
}

// Pins and surface buttons each have a command going out and a report coming in. A refused command
// takes a separate way back, from the senders instead of the hub.
void WireLio(tcK7AppWidget& window, tcSqLIOStatusDlg& lio, tcSquareManager& hub,
             const tcPageContext& context)
{
    using Page = tcSqLIOStatusDlg;
    // The records live on the page's stack during the emission: the hub encodes them at once, and
    // a refusal reaches the page before its Apply returns.
    QObject::connect(&lio, &Page::sig_send_gpio_pin_config, context.senders,
                     &tcCommandSenders::slot_send_gpio_pin_config, Qt::DirectConnection);
    QObject::connect(&lio, &Page::sig_send_surf_btn_config, context.senders,
                     &tcCommandSenders::slot_send_surf_btn_config, Qt::DirectConnection);
    // The whole chain has to stay direct: the page emits, the sender's slot runs inside that
    // emission, and a refusal enters the page again while its own Apply is still on the stack. No
    // filter by command is applied here.
    QObject::connect(context.senders, &tcCommandSenders::sig_send_refused, &lio,
                     &Page::slot_send_refused, Qt::DirectConnection);
    QObject::connect(&hub, &tcSquareManager::sig_square_lio_data, &lio, &Page::slot_recv_lio_data);
    QObject::connect(&hub, &tcSquareManager::sig_square_gpio_pin_config, &lio,
                     &Page::slot_square_gpio_pin_config);
    QObject::connect(&hub, &tcSquareManager::sig_square_surf_btn_config, &lio,
                     &Page::slot_square_surf_btn_config);
    QObject::connect(&lio, &Page::sig_show_details, &window,
                     [&window](int kind, quint32 id) { window.update_details(kind, int(id), -1); });
}

// This page only receives from the hub and sends no command, so it needs no page context. Sources
// and destinations arrive by two signals with a slot each, so either half can be updated without
// the other.
void WireWireInfo(tcK7AppWidget& window, tcSqWireInfoDlg& wires, tcSquareManager& hub)
{
    QObject::connect(&hub, &tcSquareManager::sig_square_update_wire_info_src, &wires,
                     &tcSqWireInfoDlg::slot_update_wire_info_gui_src);
    QObject::connect(&hub, &tcSquareManager::sig_square_update_wire_info_dst, &wires,
                     &tcSqWireInfoDlg::slot_update_wire_info_gui_dst);
    QObject::connect(&wires, &tcSqWireInfoDlg::sig_show_details, &window,
                     [&window](int kind, quint32 id) { window.update_details(kind, int(id), -1); });
}

void WireSilenceDetect(tcK7AppWidget& window, tcSqSilenceDetectDlg& silence, tcSquareManager& hub,
                       const tcPageContext& context)
{
    // The entry lives on the page's stack during the emission: the hub copies it at once.
    QObject::connect(&silence, &tcSqSilenceDetectDlg::sig_send_silence_config, context.senders,
                     &tcCommandSenders::slot_send_silence_config, Qt::DirectConnection);
    QObject::connect(&silence, &tcSqSilenceDetectDlg::sig_send_silence_manual, context.senders,
                     &tcCommandSenders::slot_send_silence_manual);
    QObject::connect(&hub, &tcSquareManager::sig_square_silence_config, &silence,
                     &tcSqSilenceDetectDlg::slot_square_silence_config);
    QObject::connect(&hub, &tcSquareManager::sig_square_silence_manual, &silence,
                     &tcSqSilenceDetectDlg::slot_square_silence_manual);
    // Updates of every kind are passed on, with no test here of which kind it is; WireMixer, on
    // the same signal, lets only destinations through.
    QObject::connect(&window, &tcK7AppWidget::sig_update_signal, &silence,
                     &tcSqSilenceDetectDlg::slot_update_signal);
    QObject::connect(&silence, &tcSqSilenceDetectDlg::sig_show_details, &window,
                     [&window](int kind, quint32 id) { window.update_details(kind, int(id), -1); });
}

// Six commands go out through the senders and six reports come in from the hub, but they do not
// pair up fully: the logic control is only sent, and the duck report is only received.
void WireMixer(tcK7AppWidget& window, const tcK7TabSets& tabs, tcSqVirtualMixerDlg& mixer,
               tcSquareManager& hub, const tcPageContext& context)
{
    using Page = tcSqVirtualMixerDlg;
    using Senders = tcCommandSenders;
    // The record lives on the page's stack during the emission: the hub encodes it at once.
    QObject::connect(&mixer, &Page::sig_send_square_vmix_logicCtrl, context.senders,
                     &Senders::slot_send_VmixLioConfig, Qt::DirectConnection);
    QObject::connect(&mixer, &Page::sig_send_square_vmix_enable, context.senders,
                     &Senders::slot_send_enable_vmix);
    QObject::connect(&mixer, &Page::sig_send_square_vmix_name, context.senders,
                     &Senders::slot_send_vmix_name);
    QObject::connect(&mixer, &Page::sig_send_square_vmix_input, context.senders,
                     &Senders::slot_send_vmix_input);
    QObject::connect(&mixer, &Page::sig_send_square_vmix_input_bus, context.senders,
                     &Senders::slot_send_vmix_input_bus);
    QObject::connect(&mixer, &Page::sig_send_square_vmix_output, context.senders,
                     &Senders::slot_send_vmix_output_entry);
    QObject::connect(&mixer, &Page::sig_launch_floatXP_from_umix, &window,
                     &tcK7AppWidget::slot_launch_floatXP_from_umix);

    QObject::connect(&hub, &tcSquareManager::sig_square_enable_vmix, &mixer,
                     &Page::slot_square_enable_vmix);
    QObject::connect(&hub, &tcSquareManager::sig_square_vmix_name, &mixer,
                     &Page::slot_square_vmix_name);
    QObject::connect(&hub, &tcSquareManager::sig_square_output_vmix, &mixer,
                     &Page::slot_square_output_vmix);
    QObject::connect(&hub, &tcSquareManager::sig_square_input_vmix, &mixer,
                     &Page::slot_square_input_vmix);
    QObject::connect(&hub, &tcSquareManager::sig_square_input_vmix_bus, &mixer,
                     &Page::slot_square_input_vmix_bus);
    QObject::connect(&hub, &tcSquareManager::sig_square_input_vmix_duck, &mixer,
                     &Page::slot_square_input_vmix_duck);
    // A route change to a destination may reach one of the mixer's inputs, whose strips name
    // their sources: the shown page reads them again.
    QObject::connect(&window, &tcK7AppWidget::sig_update_signal, &mixer,
                     [&tabs, &mixer](quint32 id, int kind) {
                         // The id is not compared with the sources feeding the mixer, so a change
                         // at any destination reloads the page if it is shown.
                         static_cast<void>(id);
                         // With kDestinationKind at 0, an update of kind 0 gets through and one of
                         // kind 1 is dropped.
                         if (kind == kDestinationKind)
                             tabs.reload_if_shown(&mixer);
                     });
}

// The player needs neither the window nor the tab sets: its commands leave through the senders,
// and its status comes back from the hub.
void WireAudioPlayer(tcSqAudioPlayerDlg& player, tcSquareManager& hub, const tcPageContext& context)
{
    QObject::connect(&player, &tcSqAudioPlayerDlg::sig_send_sd_player_cmd, context.senders,
                     &tcCommandSenders::slot_send_sd_player_cmd);
    QObject::connect(&player, &tcSqAudioPlayerDlg::sig_send_audio_player_gain, context.senders,
                     &tcCommandSenders::slot_send_audio_player_gain);
    QObject::connect(&hub, &tcSquareManager::sig_trell_player_status, &player,
                     &tcSqAudioPlayerDlg::onPlayerStatusUpdated);
}

// The Sources page (`sources` true) or the Destinations page.
void WireSignals(tcK7AppWidget& window, tcSqSignalsDlg& signalsPage, bool sources,
                 tcSquareManager& hub, const tcPageContext& context)
{
    // The target is the page's own browser or null; the window writes into it at once.
    QObject::connect(&signalsPage, &tcSqSignalsDlg::sig_show_details, &window,
                     [&window](int kind, quint32 id, QTextEdit* target) {
                         // Page and window live in the GUI thread, so the automatic connection
                         // calls this directly and the target is used while the page is still
                         // emitting.
                         window.update_details(kind, int(id), -1, target);
                     });
    // The records live on the page's stack during the emission: the hub encodes them at once.
    QObject::connect(&signalsPage, &tcSqSignalsDlg::sig_send_tcp_signal, context.senders,
                     &tcCommandSenders::slot_send_tcp_signal, Qt::DirectConnection);
    QObject::connect(&signalsPage, &tcSqSignalsDlg::sig_send_tcp_delete_signal, context.senders,
                     &tcCommandSenders::slot_send_tcp_delete_signal);
    QObject::connect(&signalsPage, &tcSqSignalsDlg::sig_send_add_associated_connects,
                     context.senders, &tcCommandSenders::slot_send_add_associated_connects,
                     Qt::DirectConnection);
    QObject::connect(&signalsPage, &tcSqSignalsDlg::sig_send_del_associated_connects,
                     context.senders, &tcCommandSenders::slot_send_del_associated_connects);
    QObject::connect(&signalsPage, &tcSqSignalsDlg::sig_send_gain_level2, context.senders,
                     &tcCommandSenders::slot_send_gain_level2);
    // When both pages are built, this function runs once for each, so every gain report of the hub
    // reaches the Sources page and the Destinations page alike. Nothing here sorts the reports by
    // page.
    QObject::connect(&hub, &tcSquareManager::sig_square_gain_info, &signalsPage,
                     &tcSqSignalsDlg::slot_square_gain_info);
    QObject::connect(&hub, &tcSquareManager::sig_square_gain_level2, &signalsPage,
                     &tcSqSignalsDlg::slot_square_gain_level2);
    // Only sources have phantom power.
    if (sources) {
        // Command and report are connected together, so a Destinations page neither sends phantom
        // power changes nor receives them. Both pages are of the same class, and this flag alone
        // makes their wiring differ.
        QObject::connect(&signalsPage, &tcSqSignalsDlg::sig_send_phantom_power, context.senders,
                         &tcCommandSenders::slot_send_phantom_power);
        QObject::connect(&hub, &tcSquareManager::sig_square_phantom_power, &signalsPage,
                         &tcSqSignalsDlg::slot_square_phantom_power);
    }
}

// The page the factory built at `page` of the Trell set, when it is of that class.
template <class tPage>
tPage* TrellPage(const tcK7TabSets& tabs, int page)
{
    // qobject_cast gives null both for a null page and for one of another class, so a caller needs
    // just one test.
    return qobject_cast<tPage*>(tabs.trell_page(page));
}

} // namespace

// Run this once for each set. None of the connections is marked unique, so a second run would
// double them, and one emission by a page would then send its command twice. The object itself
// keeps nothing.
tcTrellSetWiring::tcTrellSetWiring(tcK7AppWidget& window, const tcK7TabSets& tabs,
                                   tcSystemTreeWiring& tree, const tcPageContext& context)
{
    using Sets = tcK7TabSets;
    // Made before the hub is tested, so that switching tabs reaches the navigation even without a
    // hub.
    QObject::connect(tabs.set_widget(Sets::kTrellSet), &QTabWidget::currentChanged,
                     &tree.navigation(), &tcTreeNavigation::slot_square_tab_change);
    tcSquareManager* hub = context.hub;
    // Every Wire function takes the hub by reference, so it is tested once here. The senders are
    // not tested: a context that has a hub must have the senders as well.
    if (hub == nullptr)
        return;
    // Stays ahead of the pages: the info page listens to the same connection status signal and is
    // to hear it after the presence, the navigation and the window.
    WireUnits(window, tabs, tree, *hub);
    if (auto* info = TrellPage<tcSqNetInfoDlg>(tabs, Sets::kTrellInfoPage))
        WireTrellInfo(window, *info, *hub, context);
    if (auto* visibilities = TrellPage<tcSqVisibilitiesDlg>(tabs, Sets::kVisibilitiesPage))
        WireVisibilities(window, *visibilities, *hub, context);
    if (auto* lio = TrellPage<tcSqLIOStatusDlg>(tabs, Sets::kLioInfoPage))
        WireLio(window, *lio, *hub, context);
    if (auto* wires = TrellPage<tcSqWireInfoDlg>(tabs, Sets::kWireInfoPage))
        WireWireInfo(window, *wires, *hub);
    if (auto* silence = TrellPage<tcSqSilenceDetectDlg>(tabs, Sets::kSilenceDetectPage))
        WireSilenceDetect(window, *silence, *hub, context);
    if (auto* mixer = TrellPage<tcSqVirtualMixerDlg>(tabs, Sets::kUtilityMixerPage))
        WireMixer(window, tabs, *mixer, *hub, context);
    if (auto* player = TrellPage<tcSqAudioPlayerDlg>(tabs, Sets::kAudioPlayerPage))
        WireAudioPlayer(*player, *hub, context);
    // Both pages are of class tcSqSignalsDlg, so the index tells them apart: the first pass hands
    // on true for sources, the second false.
    for (int page : {Sets::kSourcesPage, Sets::kDestinationsPage}) {
        if (auto* signalsPage = TrellPage<tcSqSignalsDlg>(tabs, page))
            WireSignals(window, *signalsPage, page == Sets::kSourcesPage, *hub, context);
    }
}
