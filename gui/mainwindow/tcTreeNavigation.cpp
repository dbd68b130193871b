/*
 * Turns the item picked in the system tree into what the window shows: the outer tab set, the page
 * within it, the selection on that page and the Details text. The click handler branches on the
 * item's kind, and helpers switch sets with tab signals blocked, then reload the page that ended
 * up in front. The rest of the class reads shared state back from the hub's current unit id and
 * from the dynamic properties "squid", "aes67_trid" and "aes67_devid", so these must be written
 * before a refresh runs. Tab-change slots go through the same refresh methods, and the host draws
 * the Details pane and tells when the window is closing.
 */
#include "gui/mainwindow/tcTreeNavigation.h"

#include "common/core/tcTrellInfo.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcQTcpClient.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidgetItem>

namespace {

using Sets = tcK7TabSets;

// Bits of the first capability flag word: the pages the unit has.
constexpr uint32_t kUtilityMixerBit = tcTrellInfo::kFeatureUtilityMixer;
constexpr uint32_t kSilenceDetectBit = tcTrellInfo::kFeatureBit3;
constexpr uint32_t kAudioPlayerBit = tcTrellInfo::kFeatureClipPlayer;

// Types without a Visibilities page: the small units, the bridge and the PC driver.
bool has_visibilities(uint32_t unitType)
{
    // The range is inclusive at both ends: types 16 and 22 have no such page, while 15 and 23 pass
    // this part of the test.
    return !(unitType >= 16 && unitType <= 22) && unitType != kTrellTypeSpecial &&
           unitType != kTrellTypeStreams;
}

} // namespace

tcTreeNavigation::tcTreeNavigation(tcK7TabSets& tabs, tcSystemTree& tree, tcSquareManager& hub,
                                   tcTreeNavigationHost& host, QObject* parent)
    : QObject(parent), m_tabs(tabs), m_tree(tree), m_hub(hub), m_host(host)
{}

// A null item is accepted and does nothing; click_current_item relies on this when the tree has no
// current item. In each branch show_details comes last, because the refreshes before it can make
// something else the last Details item.
void tcTreeNavigation::slot_systemTree_itemClicked(QTreeWidgetItem* item, int column)
{
    static_cast<void>(column);
    if (item == nullptr || m_host.is_closing())
        return;
    const int id = item_id(item);
    const int subId = item_sub_id(item);
    QTabWidget* stacked = m_tabs.stacked();
    switch (item_kind(item)) {
    case DetachedGroup:
    case SystemGroup:
    case InactiveGroup:
    case DetachedTrellItem:
        stacked->setCurrentIndex(Sets::kSystemSet);
        refresh_system_tab();
        m_host.show_details(tcDetailsHtml::kSystem, -1, -1);
        break;
    case Aes67Group:
        stacked->setCurrentIndex(Sets::kDevicesSet);
        m_tabs.set_widget(Sets::kDevicesSet)->setCurrentIndex(Sets::kAes67DevicesPage);
        m_host.show_details(tcDetailsHtml::kSystem, -1, -1);
        break;
    // The refresh may leave the system as the last Details item with a redraw pending. Showing the
    // unit afterwards makes it the last item, so that the pending redraw draws the unit and not
    // the system.
    case InactiveTrellItem:
        stacked->setCurrentIndex(Sets::kSystemSet);
        refresh_system_tab();
        m_host.show_details(tcDetailsHtml::kInactiveTrell, id, -1);
        break;
    case TrellItem:
        show_trell(id);
        m_host.show_details(tcDetailsHtml::kTrell, id, -1);
        break;
    case PeripheralItem:
        if (tcK7Page* page = show_devices_page(Sets::kPeripheralDevicesPage))
            page->Select(id, subId);
        m_host.show_details(tcDetailsHtml::kTrell, id, subId);
        break;
    case SurfaceItem:
        if (tcK7Page* page = show_devices_page(Sets::kSurfacesPage))
            page->Select(id, subId);
        m_host.show_details(tcDetailsHtml::kTrell, id, subId);
        break;
    // Cards are selected by the text key stored on the item, where peripherals and surfaces are
    // selected by their numeric sub id.
    case CardItem:
        if (tcK7Page* page = show_devices_page(Sets::kRqxCardsPage))
            page->SelectKey(id, item->data(0, kRoleKey).toString());
        m_host.show_details(tcDetailsHtml::kTrell, id, subId);
        break;
    case Aes67DeviceItem:
        show_aes67_device(item, id, subId);
        m_host.show_details(tcDetailsHtml::kAes67Device, id, subId);
        break;
    default:
        m_host.show_details(tcDetailsHtml::kTrell, id, subId);
        break;
    }
}

// The hub's current id has to change first: adapting the tabs, setting the title and refreshing
// the page all read it back from the hub and would otherwise work on the previous unit.
void tcTreeNavigation::show_trell(int trellId)
{
    // Most commands of the pages go to the current Trell.
    m_hub.SetCurrentSquareId(trellId);
    QTabWidget* stacked = m_tabs.stacked();
    {
        // Without the blocker the index change would announce the new set while "squid" still
        // holds the previous unit, and slot_stacked_tab_change reads that property to choose the
        // Details.
        const QSignalBlocker blocker(stacked);
        stacked->setCurrentIndex(Sets::kTrellSet);
        stacked->setTabEnabled(Sets::kTrellSet, true);
        stacked->setProperty("squid", trellId);
    }
    // Read before the tabs are adapted, since putting tabs back and taking them out can move the
    // current tab. The page number stays valid when tab indexes shift.
    const int page = m_tabs.current_square_page();
    update_square_tabs();
    update_square_tab_title(trellId);
    leave_disabled_square_page(page);
    refresh_square_tab();
}

// The tab bar itself moves off a tab that is disabled or taken out, to the next one after it;
// the operator is taken to the nearest page before it instead.
void tcTreeNavigation::leave_disabled_square_page(int page)
{
    QTabWidget* trell = m_tabs.set_widget(Sets::kTrellSet);
    // Gives the tab index of a page, or -1 when its tab is taken out or disabled, so both cases
    // count as unusable.
    const auto enabled_tab = [&](int number) {
        const int tab = m_tabs.square_tab_of_page(number);
        return tab >= 0 && trell->isTabEnabled(tab) ? tab : -1;
    };
    if (page <= 0)
        return;
    if (const int tab = enabled_tab(page); tab >= 0) {
        trell->setCurrentIndex(tab);
        return;
    }
    // Walks down to the nearest usable page. With page 5 disabled, 4 taken out and 3 enabled, it
    // stops at 3; if no earlier page is usable, the tab the bar chose stays.
    for (int before = page - 1; before >= 0; --before) {
        if (const int tab = enabled_tab(before); tab >= 0) {
            trell->setCurrentIndex(tab);
            return;
        }
    }
}

// Both tab widgets are blocked so that moving the outer set and the inner page causes no reloads
// of their own, and the one explicit refresh does the work. Callers select their device on the
// returned page after that reload, and must check it for null.
tcK7Page* tcTreeNavigation::show_devices_page(int page)
{
    {
        QTabWidget* devices = m_tabs.set_widget(Sets::kDevicesSet);
        const QSignalBlocker stackedBlocker(m_tabs.stacked());
        const QSignalBlocker devicesBlocker(devices);
        m_tabs.stacked()->setCurrentIndex(Sets::kDevicesSet);
        devices->setCurrentIndex(page);
    }
    refresh_devices_tab();
    return m_tabs.page_interface(Sets::kDevicesSet, page);
}

void tcTreeNavigation::show_aes67_device(QTreeWidgetItem* item, int trellId, int deviceId)
{
    QTabWidget* stacked = m_tabs.stacked();
    QTabWidget* aes67 = m_tabs.set_widget(Sets::kAes67Set);
    {
        // Only the outer set's signals are held back here. The properties are filled in before the
        // set comes to the front because refresh_aes67_tab takes the device from them.
        const QSignalBlocker blocker(stacked);
        stacked->setTabEnabled(Sets::kAes67Set, true);
        aes67->setProperty("aes67_trid", trellId);
        aes67->setProperty("aes67_devid", deviceId);
        stacked->setTabText(Sets::kAes67Set, QStringLiteral("AES67 - %1").arg(item->text(0)));
        stacked->setCurrentIndex(Sets::kAes67Set);
        m_tabs.set_widget(Sets::kDevicesSet)->setCurrentIndex(Sets::kAes67DevicesPage);
    }
    // The Devices set is left on the same device too, so it agrees with the AES67 set when the
    // operator switches to it.
    if (tcK7Page* page = m_tabs.page_interface(Sets::kDevicesSet, Sets::kAes67DevicesPage))
        page->Select(trellId, deviceId);
    refresh_aes67_tab();
}

void tcTreeNavigation::update_square_tabs()
{
    const tcSquare* square = m_hub.GetSquare(m_hub.CurrentSquareId());
    // Leaves before updates are switched off, so the early return can't leave the tab widget
    // frozen.
    if (square == nullptr)
        return;
    QTabWidget* trell = m_tabs.set_widget(Sets::kTrellSet);
    trell->setUpdatesEnabled(false);
    // Starts from the full set of tabs each time, so that a page taken out for one unit is back
    // for the next. States are set next and hidden tabs removed after that; repainting is off so
    // the steps in between aren't drawn.
    m_tabs.restore_square_tabs();
    const tcTrellInfo& info = square->TrellInfo();
    // Either the unit's flag or the brand mode is enough. It decides whether an unsupported page
    // is taken out (true) or just disabled (false).
    const bool hide =
        (info.featureFlags2 & tcTrellInfo::kFeature2Bit12) != 0 || tcAppGlobalBase::is_vxq_mode();
    m_tabs.set_square_tab_state(Sets::kUtilityMixerPage,
                                (info.featureFlags & kUtilityMixerBit) != 0, hide);
    m_tabs.set_square_tab_state(Sets::kSilenceDetectPage,
                                (info.featureFlags & kSilenceDetectBit) != 0, hide);
    m_tabs.set_square_tab_state(Sets::kAudioPlayerPage, (info.featureFlags & kAudioPlayerBit) != 0,
                                hide);
    m_tabs.set_square_tab_state(Sets::kVisibilitiesPage, has_visibilities(info.unitType), hide);
    m_tabs.set_square_tab_state(Sets::kLioInfoPage, info.element120 != 0 || info.softLioCount != 0,
                                hide);
    m_tabs.remove_hidden_square_tabs();
    // Any state other than Connected counts as link down, including one where a connection is
    // still being made.
    enable_square_pages(square->ConnectionState() == tcQTcpClient::Connected);
    trell->setUpdatesEnabled(true);
    trell->tabBar()->adjustSize();
}

// After the tabs' states: a tab's state sets its page's too, so a page put back would otherwise
// be enabled while the link is down.
void tcTreeNavigation::enable_square_pages(bool linked)
{
    const QTabWidget* trell = m_tabs.set_widget(Sets::kTrellSet);
    for (int page = 0; page < Sets::kTrellPageCount; ++page) {
        const int tab = m_tabs.square_tab_of_page(page);
        // With the link up, a page whose tab is disabled stays disabled, while one whose tab is
        // taken out is enabled. With the link down both are disabled.
        if (tcK7TabDialog* dialog = m_tabs.trell_page(page))
            dialog->setEnabled(linked && (tab < 0 || trell->isTabEnabled(tab)));
    }
    for (int page : {Sets::kAes67SourcesPage, Sets::kAes67DestinationsPage}) {
        if (tcK7TabDialog* dialog = m_tabs.aes67_page(page))
            dialog->setEnabled(linked);
    }
}

void tcTreeNavigation::update_square_tab_title(int trellId)
{
    QTabWidget* stacked = m_tabs.stacked();
    if (stacked->currentIndex() != Sets::kTrellSet || trellId != m_hub.CurrentSquareId())
        return;
    stacked->setTabText(Sets::kTrellSet, m_hub.GetSquareName(trellId));
    stacked->setProperty("squid", trellId);
}

void tcTreeNavigation::slot_square_translator_info(int trellId)
{
    if (trellId == m_hub.CurrentSquareId() && m_hub.GetSquare(trellId) != nullptr)
        update_square_tabs();
}

// The reported state is not used: update_square_tabs asks the hub's unit for its present
// connection state.
void tcTreeNavigation::slot_connection_status(int trellId, int state)
{
    static_cast<void>(state);
    if (!m_host.is_closing())
        slot_square_translator_info(trellId);
}

void tcTreeNavigation::refresh_system_tab()
{
    if (m_tabs.stacked()->currentIndex() != Sets::kSystemSet)
        return;
    const int page = m_tabs.current_system_tab();
    if (page == Sets::kCrosspointPage || page == Sets::kSalvosPage) {
        if (tcK7TabDialog* dialog = m_tabs.system_page(page))
            dialog->setFocus(Qt::OtherFocusReason);
    }
    // The Salvos page reloads like the others but leaves the Details pane as it is.
    if (tcK7Page* shown = m_tabs.shown_page(Sets::kSystemSet))
        shown->Reload();
    // Units are configured in bursts (a start-up links them all at once): the system page, with
    // its database queries, is drawn once per burst.
    if (page != Sets::kSalvosPage) {
        m_host.set_details_item(tcDetailsHtml::kSystem, -1, -1);
        m_host.redraw_details();
    }
}

void tcTreeNavigation::refresh_square_tab()
{
    if (m_tabs.stacked()->currentIndex() != Sets::kTrellSet)
        return;
    if (tcK7Page* shown = m_tabs.shown_page(Sets::kTrellSet))
        shown->Reload();
    // The Visibilities page leaves the Details pane alone, which is why a click on a unit calls
    // show_details itself after show_trell.
    if (m_tabs.current_square_page() != Sets::kVisibilitiesPage)
        m_host.show_details(tcDetailsHtml::kTrell, m_hub.CurrentSquareId(), -1);
}

void tcTreeNavigation::refresh_aes67_tab()
{
    if (m_tabs.stacked()->currentIndex() != Sets::kAes67Set)
        return;
    const QTabWidget* aes67 = m_tabs.set_widget(Sets::kAes67Set);
    // The item has to be set before the redraw below, which draws whatever item is last.
    m_host.set_details_item(tcDetailsHtml::kAes67Device, aes67->property("aes67_trid").toInt(),
                            aes67->property("aes67_devid").toInt());
    if (tcK7Page* shown = m_tabs.shown_page(Sets::kAes67Set))
        shown->Reload();
    m_host.redraw_details();
}

void tcTreeNavigation::refresh_devices_tab()
{
    if (tcK7Page* shown = m_tabs.shown_page(Sets::kDevicesSet))
        shown->Reload();
}

void tcTreeNavigation::slot_devices_tab_change(int index)
{
    static_cast<void>(index);
    if (!m_host.is_closing())
        refresh_devices_tab();
}

// Goes through the host, not this class's own refresh_system_tab, so that what the window reloads
// beside the page is reloaded too.
void tcTreeNavigation::slot_system_tab_change(int index)
{
    static_cast<void>(index);
    if (!m_host.is_closing())
        m_host.refresh_system_tab();
}

void tcTreeNavigation::slot_square_tab_change(int index)
{
    static_cast<void>(index);
    if (!m_host.is_closing())
        refresh_square_tab();
}

void tcTreeNavigation::slot_aes67_tab_change(int index)
{
    static_cast<void>(index);
    if (!m_host.is_closing())
        refresh_aes67_tab();
}

void tcTreeNavigation::slot_stacked_tab_change(int index)
{
    if (m_host.is_closing())
        return;
    // These defaults describe the system and stay in force for the System and Devices sets; the
    // other sets replace them.
    int kind = tcDetailsHtml::kSystem;
    int id = -1;
    int subId = -1;
    switch (index) {
    case Sets::kSystemSet:
        m_host.refresh_system_tab();
        break;
    case Sets::kDevicesSet:
        refresh_devices_tab();
        break;
    case Sets::kAes67Set: {
        const QTabWidget* aes67 = m_tabs.set_widget(Sets::kAes67Set);
        kind = tcDetailsHtml::kAes67Device;
        id = aes67->property("aes67_trid").toInt();
        subId = aes67->property("aes67_devid").toInt();
        break;
    }
    default:
        kind = tcDetailsHtml::kTrell;
        id = m_tabs.stacked()->property("squid").toInt();
        // An id of -1 stands for no unit: the page isn't reloaded, but the Details call below is
        // still made.
        if (id != -1)
            refresh_square_tab();
        break;
    }
    m_host.show_details(kind, id, subId);
}

std::optional<int> tcTreeNavigation::CurrentItemId() const
{
    const QTreeWidgetItem* current = m_tree.widget().currentItem();
    if (current == nullptr || m_host.is_closing())
        return std::nullopt;
    return item_id(current);
}

// Compares the tree item's id, not the hub's current unit. With a surface of unit 7 as the current
// item and the Trell set in front, the answer for 7 is true.
bool tcTreeNavigation::shows_trell(int trellId) const
{
    const QTreeWidgetItem* current = m_tree.widget().currentItem();
    return m_tabs.stacked()->currentIndex() == Sets::kTrellSet && current != nullptr &&
           item_id(current) == trellId;
}

// Both ids must match, as device 3 of unit 1 is a different device from device 3 of unit 2.
bool tcTreeNavigation::stands_for_aes67_device(int trellId, int deviceId) const
{
    const QTabWidget* aes67 = m_tabs.set_widget(Sets::kAes67Set);
    return aes67->property("aes67_trid").toInt() == trellId &&
           aes67->property("aes67_devid").toInt() == deviceId;
}

void tcTreeNavigation::aes67_device_removed(int trellId, int deviceId)
{
    if (!stands_for_aes67_device(trellId, deviceId))
        return;
    QTabWidget* stacked = m_tabs.stacked();
    QTabWidget* aes67 = m_tabs.set_widget(Sets::kAes67Set);
    // If this tab is the current one, disabling it makes the tab bar move to another, so the outer
    // set can change here.
    stacked->setTabEnabled(Sets::kAes67Set, false);
    // With both ids at -1, later reports about the removed device no longer match and are ignored.
    aes67->setProperty("aes67_trid", -1);
    aes67->setProperty("aes67_devid", -1);
    stacked->setTabText(Sets::kAes67Set, QStringLiteral("AES67"));
}

void tcTreeNavigation::slot_square_AES67_info(int trellId, int deviceId)
{
    if (!m_host.is_closing() && stands_for_aes67_device(trellId, deviceId))
        refresh_aes67_tab();
}

void tcTreeNavigation::click_current_item()
{
    slot_systemTree_itemClicked(m_tree.widget().currentItem(), 0);
}

void tcTreeNavigation::unit_removed(int trellId)
{
    QTabWidget* stacked = m_tabs.stacked();
    // Compares with the unit the set was last given, and leaves "squid" in place.
    if (stacked->property("squid").toInt() == trellId)
        stacked->setTabText(Sets::kTrellSet, m_hub.GetSquareName(trellId));
}

void tcTreeNavigation::show_trell_silence_page(int trellId, int dstId)
{
    QTreeWidgetItem* item = m_tree.find_unit_item(trellId, SystemGroup);
    if (item == nullptr)
        return;
    // Setting the current item does not emit a click, so the handler is called directly.
    m_tree.widget().setCurrentItem(item);
    slot_systemTree_itemClicked(item, 0);
    // Looked up after the click, which has just rebuilt the tabs for this unit. If the page is
    // taken out, the unit stays shown and no destination is selected.
    const int tab = m_tabs.square_tab_of_page(Sets::kSilenceDetectPage);
    if (tab < 0)
        return;
    m_tabs.set_widget(Sets::kTrellSet)->setCurrentIndex(tab);
    if (tcK7Page* page = m_tabs.page_interface(Sets::kTrellSet, Sets::kSilenceDetectPage))
        page->Select(trellId, dstId);
}
