/*
 * Builds the main window's pages from one constant table and keeps them in one array per set,
 * indexed by page number. The constructor makes the empty sets; build_tab_windows then walks the
 * table, stores each page through page_slot and adds the tabs in array order. Later lookups read
 * those arrays, while the Qt tab widgets tell which page is shown. For the Trell set,
 * set_square_tab_state records tabs to hide, remove_hidden_square_tabs takes them out and fills
 * the tab and page maps, and restore_square_tabs undoes both. close_pages works from the arrays,
 * so it also reaches pages that sit in no tab.
 */
#include "gui/mainwindow/tcK7TabSets.h"

#include "gui/aes67/tcAES67InfoDlg.h"
#include "gui/aes67/tcAES67SignalsDlg.h"
#include "gui/aes67/tcSysAESVisibilityDlg.h"
#include "gui/comm/tcSystemState.h"
#include "gui/crosspoint/tcSysConnectionsDlg.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/discovery/widgets/tcSysLocatorDlg.h"
#include "gui/monitoring/tcSysLogDlg.h"
#include "gui/monitoring/tcSysTab3rdPartyDev.h"
#include "gui/monitoring/tcSysTabAES67Dev.h"
#include "gui/monitoring/tcSysTabOrqDev.h"
#include "gui/monitoring/tcSysTabRQXCard.h"
#include "gui/monitoring/tcSysTabSurface.h"
#include "gui/pages/audio/tcSqSignalsDlg.h"
#include "gui/pages/audio/tcSqSilenceDetectDlg.h"
#include "gui/pages/audio/tcSqVirtualMixerDlg.h"
#include "gui/pages/device/tcSqAudioPlayerDlg.h"
#include "gui/pages/device/tcSqConfigDlg.h"
#include "gui/pages/device/tcSqLIOStatusDlg.h"
#include "gui/pages/device/tcSqNetInfoDlg.h"
#include "gui/pages/device/tcSqVisibilitiesDlg.h"
#include "gui/pages/device/tcSqWireInfoDlg.h"
#include "gui/settings/tcSysConfigDlg.h"
#include "gui/settings/tcSysLIOPropDlg.h"
#include "gui/settings/tcSysMetersDlg.h"
#include "gui/settings/tcSysNetInfoDlg.h"
#include "gui/settings/tcSysPrefsDlg.h"
#include "gui/transfer/dialogs/tcSysVerMgrDlg.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QGridLayout>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

#include <algorithm>

namespace {

// Makes one page, without a parent: its tab takes it.
using tfMakePage = tcK7TabDialog* (*)(const tcPageContext& context);

// One instantiation per page class gives the table a plain function pointer. tPage must derive
// from tcK7TabDialog and be constructible from the context alone.
template <class tPage>
tcK7TabDialog* MakePage(const tcPageContext& context)
{
    return new tPage(context);
}

// The crosspoint and salvo pages share one class and differ only in the mode passed here, so
// MakePage cannot make them.
tcK7TabDialog* MakeCrosspoint(const tcPageContext& context)
{
    return new tcXPDlg(tcXpTable::kModeMain, context);
}

tcK7TabDialog* MakeSalvos(const tcPageContext& context)
{
    return new tcXPDlg(tcXpTable::kModeSalvo, context);
}

// The direction is a template argument because a table row holds a plain function pointer, which
// cannot carry a value of its own.
template <int tDirection>
tcK7TabDialog* MakeSignals(const tcPageContext& context)
{
    return new tcSqSignalsDlg(tDirection, context);
}

template <int tDirection>
tcK7TabDialog* MakeAes67Signals(const tcPageContext& context)
{
    return new tcAES67SignalsDlg(tDirection, context);
}

tcK7TabDialog* MakeAssocConnections(const tcPageContext& context)
{
    return new tcSysConnectionsDlg(context);
}

// One page of the factory: its splash text, its set, tab and label, its class and how it is made.
// A page whose area is not built yet has no make function: it is an empty page named after its
// class.
struct tcPageRow
{
    const char* splash;
    int set;
    // Counts from 0 in each set, so only set and tab together name a page. The pair must be
    // unique: a second row with the same pair would overwrite the first page's pointer in its
    // slot.
    int tab;
    const char* label;
    // Becomes the page's object name. It is not unique: the crosspoint and salvo rows both use
    // tcXPDlg, so a search by object name cannot tell them apart.
    const char* className;
    tfMakePage make = nullptr;
};

using Sets = tcK7TabSets;

// In the factory's order, which is not the order of the tabs.
constexpr tcPageRow kFactory[] = {
    {"Building Crosspoint Window...", Sets::kSystemSet, Sets::kCrosspointPage, "Crosspoint",
     "tcXPDlg", MakeCrosspoint},
    {"Building Salvo Edit Window...", Sets::kSystemSet, Sets::kSalvosPage, "Salvos/Macros",
     "tcXPDlg", MakeSalvos},
    {"Building System Network Info Window...", Sets::kSystemSet, Sets::kSystemInfoPage, "Info",
     "tcSysNetInfoDlg", MakePage<tcSysNetInfoDlg>},
    {"Building LIO Properties Window...", Sets::kSystemSet, Sets::kLioPropertiesPage,
     "LIO Properties", "tcSysLIOPropDlg", MakePage<tcSysLIOPropDlg>},
    {"Building System Config Window...", Sets::kSystemSet, Sets::kSystemConfigPage,
     "Config Manager", "tcSysConfigDlg", MakePage<tcSysConfigDlg>},
    {"Building System Version Window...", Sets::kSystemSet, Sets::kVersionManagerPage,
     "Version Manager", "tcSysVerMgrDlg", MakePage<tcSysVerMgrDlg>},
    {"Building System Connections Window...", Sets::kSystemSet, Sets::kAssocConnectionsPage,
     "Associated Connections", "tcSysConnectionsDlg", MakeAssocConnections},
    {"Building System Log Window...", Sets::kSystemSet, Sets::kLogPage, "Log", "tcSysLogDlg",
     MakePage<tcSysLogDlg>},
    {"Building System AES Visibility Window...", Sets::kSystemSet, Sets::kAes67VisibilityPage,
     "AES67 Visibility", "tcSysAESVisibilityDlg", MakePage<tcSysAESVisibilityDlg>},
    {"Building System Meters Window...", Sets::kSystemSet, Sets::kSystemMetersPage, "Meters",
     "tcSysMetersDlg", MakePage<tcSysMetersDlg>},
    {"Building System Locator Window...", Sets::kSystemSet, Sets::kLocatorPage, "Locator",
     "tcSysLocatorDlg", MakePage<tcSysLocatorDlg>},
    {"Building Preferences Window...", Sets::kSystemSet, Sets::kPreferencesPage, "Preferences",
     "tcSysPrefsDlg", MakePage<tcSysPrefsDlg>},
    {"Building System Surfaces...", Sets::kDevicesSet, Sets::kSurfacesPage, "Surfaces",
     "tcSysTabSurface", MakePage<tcSysTabSurface>},
    {"Building System AES67 Devices...", Sets::kDevicesSet, Sets::kAes67DevicesPage,
     "AES67 Devices", "tcSysTabAES67Dev", MakePage<tcSysTabAES67Dev>},
    {"Building System Peripheral Devices...", Sets::kDevicesSet, Sets::kPeripheralDevicesPage,
     "Peripheral Devices", "tcSysTab3rdPartyDev", MakePage<tcSysTab3rdPartyDev>},
    {"Building System ORQ Devices...", Sets::kDevicesSet, Sets::kOrqDevicesPage, "ORQ Devices",
     "tcSysTabOrqDev", MakePage<tcSysTabOrqDev>},
    {"Building System RQX Cards...", Sets::kDevicesSet, Sets::kRqxCardsPage, "RQX Cards",
     "tcSysTabRQXCard", MakePage<tcSysTabRQXCard>},
    {"Building Source Signals Window...", Sets::kTrellSet, Sets::kSourcesPage, "Sources",
     "tcSqSignalsDlg", MakeSignals<tcSqSignalsDlg::kSources>},
    {"Building Destination Signals Window...", Sets::kTrellSet, Sets::kDestinationsPage,
     "Destinations", "tcSqSignalsDlg", MakeSignals<tcSqSignalsDlg::kDestinations>},
    {"Building Wire Info Window...", Sets::kTrellSet, Sets::kWireInfoPage, "Wire Info",
     "tcSqWireInfoDlg", MakePage<tcSqWireInfoDlg>},
    {"Building LIO Status Window...", Sets::kTrellSet, Sets::kLioInfoPage, "LIO Info",
     "tcSqLIOStatusDlg", MakePage<tcSqLIOStatusDlg>},
    {"Building Trell Configuration Window...", Sets::kTrellSet, Sets::kTrellConfigPage,
     "Config Manager", "tcSqConfigDlg", MakePage<tcSqConfigDlg>},
    {"Building Trell Visibilities Window...", Sets::kTrellSet, Sets::kVisibilitiesPage,
     "Visibilities", "tcSqVisibilitiesDlg", MakePage<tcSqVisibilitiesDlg>},
    {"Building Trell Info Window...", Sets::kTrellSet, Sets::kTrellInfoPage, "Trell Info",
     "tcSqNetInfoDlg", MakePage<tcSqNetInfoDlg>},
    {"Building Trell Silence Detection Window...", Sets::kTrellSet, Sets::kSilenceDetectPage,
     "Silence Detect", "tcSqSilenceDetectDlg", MakePage<tcSqSilenceDetectDlg>},
    {"Building Trell Utility Mixer Window...", Sets::kTrellSet, Sets::kUtilityMixerPage,
     "Utility Mixer", "tcSqVirtualMixerDlg", MakePage<tcSqVirtualMixerDlg>},
    {"Building Trell Audio Player Window...", Sets::kTrellSet, Sets::kAudioPlayerPage,
     "Audio Player", "tcSqAudioPlayerDlg", MakePage<tcSqAudioPlayerDlg>},
    {"Building AES67 Source Window...", Sets::kAes67Set, Sets::kAes67SourcesPage, "Sources",
     "tcAES67SignalsDlg", MakeAes67Signals<tcAES67SignalsDlg::kSources>},
    {"Building AES67 Destination Window...", Sets::kAes67Set, Sets::kAes67DestinationsPage,
     "Destinations", "tcAES67SignalsDlg", MakeAes67Signals<tcAES67SignalsDlg::kDestinations>},
    {"Building AES67 Info Window...", Sets::kAes67Set, Sets::kAes67InfoPage, "Info",
     "tcAES67InfoDlg", MakePage<tcAES67InfoDlg>},
};

// Needs both numbers, since tab 0 is "Crosspoint" in the System set but "Sources" in the Trell
// set. An unknown pair gives an empty text, not null, so the result can go straight into
// QLatin1String.
const char* LabelOf(int set, int tab)
{
    for (const tcPageRow& row : kFactory) {
        if (row.set == set && row.tab == tab)
            return row.label;
    }
    return "";
}

} // namespace

tcK7TabSets::tcK7TabSets(QWidget* parent) : m_stacked(new QTabWidget(parent))
{
    m_stacked->setTabPosition(QTabWidget::West);
    QFont font = m_stacked->font();
    font.setFamily(QStringLiteral("Verdana"));
    m_stacked->setFont(font);
    m_stacked->setProperty("class", QStringLiteral("stackedTab QTabWidget"));
    // The names stand in teSet order because addTab hands out the indexes 0 to 3 in turn, and the
    // rest of the class uses teSet values as those indexes.
    for (const char* name : {"System", "Devices", "Trell", "AES67"})
        static_cast<void>(add_tab_set(QLatin1String(name)));
    m_stacked->setCurrentIndex(kSystemSet);
}

// The order of calls decides the outer tab index, but the name decides the slot in m_sets, so both
// must agree with teSet. A name that passes none of the tests gets a tab but no slot.
QTabWidget* tcK7TabSets::add_tab_set(const QString& name)
{
    // Made without a parent: addTab below reparents it, so the outer tab widget owns it together
    // with the inner one.
    auto* page = new QWidget;
    auto* inner = new QTabWidget(page);
    auto* layout = new QGridLayout(page);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 6, 6);
    layout->addWidget(inner, 0, 0);
    m_stacked->addTab(page, name);
    if (name.contains(QLatin1String("System")))
        m_sets[kSystemSet] = inner;
    else if (name.contains(QLatin1String("Trell")))
        m_sets[kTrellSet] = inner;
    else if (name == QLatin1String("Devices"))
        m_sets[kDevicesSet] = inner;
    else if (name == QLatin1String("AES67"))
        m_sets[kAes67Set] = inner;
    return inner;
}

// Runs in two passes, because the table order is not the tab order: the System Config page is made
// fifth but belongs at index 7. The first pass fills the slots, the second adds the tabs. A second
// call would overwrite the stored pointers. `splash` must hold a function, since calling an empty
// std::function throws.
void tcK7TabSets::build_tab_windows(const tcPageContext& context, bool withLocator,
                                    const tfSplash& splash, const tfPageMaker& replace)
{
    for (const tcPageRow& row : kFactory) {
        if (row.set == kSystemSet && row.tab == kLocatorPage && !withLocator)
            continue;
        splash(QLatin1String(row.splash));
        // An empty `replace` tests false and is not called. A page it returns is treated like the
        // factory's own: it takes the row's object name, and close_pages deletes it.
        tcK7TabDialog* page = replace ? replace(row.set, row.tab) : nullptr;
        if (page == nullptr)
            page = row.make != nullptr ? row.make(context) : new tcK7TabDialog;
        page->setObjectName(QLatin1String(row.className));
        page_slot(row.set, row.tab) = page;
    }
    // Generic because the arrays differ in length. An empty slot adds no tab, which would shift
    // the tabs after it; the locator has the last System index, 11, so leaving it out moves
    // nothing.
    const auto insert = [this](int set, const auto& pages) {
        for (size_t tab = 0; tab < pages.size(); ++tab) {
            if (pages[tab] != nullptr)
                m_sets.at(size_t(set))->addTab(pages[tab], QLatin1String(LabelOf(set, int(tab))));
        }
    };
    insert(kSystemSet, m_systemPages);
    insert(kDevicesSet, m_devicesPages);
    insert(kTrellSet, m_trellPages);
    insert(kAes67Set, m_aes67Pages);

    m_stacked->setCurrentIndex(kSystemSet);
    m_stacked->setTabEnabled(kTrellSet, false);
    m_stacked->setTabEnabled(kAes67Set, false);
    // Set from the start so that a reader gets -1; reading a property that was not set gives an
    // invalid QVariant, whose toInt() is 0.
    m_stacked->setProperty("squid", -1);
    m_sets[kAes67Set]->setProperty("aes67_trid", -1);
    m_sets[kAes67Set]->setProperty("aes67_devid", -1);
}

// Returns a reference to the slot, so the factory can store through it. Any set other than the
// first three falls to the AES67 array, and a tab outside the chosen array makes at() throw; a
// negative tab does too, as the cast turns it into a huge index.
tcK7TabDialog*& tcK7TabSets::page_slot(int set, int tab)
{
    switch (set) {
    case kSystemSet:
        return m_systemPages.at(size_t(tab));
    case kDevicesSet:
        return m_devicesPages.at(size_t(tab));
    case kTrellSet:
        return m_trellPages.at(size_t(tab));
    default:
        return m_aes67Pages.at(size_t(tab));
    }
}

// An empty slot gives null as well, because dynamic_cast passes a null pointer through.
tcK7Page* tcK7TabSets::page_interface(int set, int tab) const
{
    return dynamic_cast<tcK7Page*>(page(set, tab));
}

tcK7Page* tcK7TabSets::shown_page(int set) const
{
    if (m_stacked->currentIndex() != set)
        return nullptr;
    // An inner set without tabs has a null current widget, which the cast also turns into null.
    return dynamic_cast<tcK7Page*>(m_sets.at(size_t(set))->currentWidget());
}

void tcK7TabSets::reload_if_shown(const tcK7TabDialog* page) const
{
    const int set = m_stacked->currentIndex();
    // The test for a negative set has to come before at(), which would throw for it.
    if (page == nullptr || set < 0 || m_sets.at(size_t(set))->currentWidget() != page)
        return;
    if (tcK7Page* shown = shown_page(set))
        shown->Reload();
}

int tcK7TabSets::current_system_tab() const
{
    return m_stacked->currentIndex() == kSystemSet ? m_sets[kSystemSet]->currentIndex() : -1;
}

// Empty maps mean that no tab is removed, so tab and page number are the same. With pages 3 and 5
// removed, tab 3 is page 4 and tab 4 is page 6.
int tcK7TabSets::current_square_page() const
{
    const int tab = m_sets[kTrellSet]->currentIndex();
    if (m_tabToPage.isEmpty())
        return tab;
    // The default also covers a current index of -1, which has no entry in the map.
    return m_tabToPage.value(tab, -1);
}

int tcK7TabSets::current_square_page_if_shown() const
{
    return m_stacked->currentIndex() == kTrellSet ? current_square_page() : -1;
}

// The inverse of current_square_page's lookup: with pages 3 and 5 removed, page 6 is at tab 4 and
// page 5 gives -1.
int tcK7TabSets::square_tab_of_page(int page) const
{
    if (m_pageToTab.isEmpty())
        return page;
    return m_pageToTab.value(page, -1);
}

void tcK7TabSets::set_square_tab_state(int page, bool enabled, bool hide)
{
    if (page < 0 || page >= kTrellPageCount)
        return;
    if (!enabled && hide) {
        // Widget and text are copied now, while the page number still works as a tab index;
        // removeTab drops the text, and restore_square_tabs needs it to make the tab again.
        m_removedTabs.append(
            {page, m_sets[kTrellSet]->widget(page), m_sets[kTrellSet]->tabText(page)});
    }
    m_sets[kTrellSet]->setTabEnabled(page, enabled);
}

// Works from the records alone, not from the tab widget, so it describes the layout after the
// removals whether or not they have happened yet.
void tcK7TabSets::build_square_tab_maps()
{
    // remove_hidden_square_tabs walks this order backwards and restore_square_tabs forwards, and
    // both depend on it.
    std::sort(m_removedTabs.begin(), m_removedTabs.end(),
              [](const tcRemovedTab& a, const tcRemovedTab& b) { return a.page < b.page; });
    m_tabToPage.clear();
    m_pageToTab.clear();
    int position = 0;
    for (int page = 0; page < kTrellPageCount; ++page) {
        const bool removed =
            std::any_of(m_removedTabs.begin(), m_removedTabs.end(),
                        [page](const tcRemovedTab& tab) { return tab.page == page; });
        if (removed)
            continue;
        // Only a kept page takes a position, so each removed page moves the later ones down by
        // one.
        m_tabToPage.insert(position, page);
        m_pageToTab.insert(page, position);
        ++position;
    }
}

void tcK7TabSets::remove_hidden_square_tabs()
{
    if (m_removedTabs.isEmpty())
        return;
    build_square_tab_maps();
    QTabWidget* trell = m_sets[kTrellSet];
    // removeTab does not delete the page, which stays reachable through its record and
    // m_trellPages. Looking the widget up makes a repeated call harmless: indexOf gives -1 and
    // removeTab then does nothing.
    for (auto it = m_removedTabs.crbegin(); it != m_removedTabs.crend(); ++it)
        trell->removeTab(trell->indexOf(it->widget));
}

void tcK7TabSets::restore_square_tabs()
{
    QTabWidget* trell = m_sets[kTrellSet];
    // Ascending page order makes the page number the right insert index, as the lower pages are
    // already back. With 3 and 5 removed, inserting 5 first would put it after page 6.
    for (const tcRemovedTab& tab : m_removedTabs) {
        if (trell->indexOf(tab.widget) < 0)
            trell->insertTab(tab.page, tab.widget, tab.label);
        // Needed for reinserted tabs too, since the page widget itself is still disabled from
        // set_square_tab_state. Pages disabled without `hide` have no record and are left as they
        // are.
        trell->setTabEnabled(tab.page, true);
    }
    m_removedTabs.clear();
    // Empty maps switch the lookups back to treating tab and page number as equal.
    m_tabToPage.clear();
    m_pageToTab.clear();
}

void tcK7TabSets::set_tab_floating(int tab, bool floating)
{
    if (tab != kSystemMetersPage && tab != kLogPage)
        return;
    tcK7TabDialog* page = m_systemPages.at(size_t(tab));
    QTabWidget* system = m_sets[kSystemSet];
    if (page == nullptr)
        return;
    if (!floating) {
        // insertTab reparents the page into the set again and appends when the index is past the
        // end. Without the locator and with both pages floating, 9 tabs are left, so the Log page
        // at index 10 goes last.
        system->insertTab(tab, page, QLatin1String(LabelOf(kSystemSet, tab)));
        return;
    }
    const int index = system->indexOf(page);
    // The page is already out of the set, so its window keeps its size and place.
    if (index < 0)
        return;
    system->removeTab(index);
    const int barHeight = system->tabBar()->height();
    // A page of 1200 by 800 with a tab bar 30 high becomes a window of 590 by 740, placed 590 to
    // the right of and 30 below the set's top left corner.
    const int width = page->width() / 2 - 10;
    const int height = page->height() - 2 * barHeight;
    // Without a parent the page becomes a window of its own and no widget owns it; the slot in
    // m_systemPages is then what close_pages deletes it through.
    page->setParent(nullptr);
    page->setWindowFlags(page->windowFlags() & ~Qt::WindowStaysOnTopHint);
    page->resize(width, height);
    page->move(system->mapToGlobal(QPoint(0, 0)) + QPoint(width, barHeight));
    // Required, because changing the parent and the window flags hides the widget.
    page->show();
}

void tcK7TabSets::close_pages()
{
    // Takes the slot by reference so that the pointer is cleared in place; a second close_pages
    // then finds null and does nothing. The result of close() is not looked at, so a page that
    // refuses to close is deleted all the same.
    const auto closeAndDelete = [](tcK7TabDialog*& page, bool close) {
        if (page == nullptr)
            return;
        if (close)
            page->close();
        delete page;
        page = nullptr;
    };
    const auto system = [this](int page) -> tcK7TabDialog*& {
        return m_systemPages.at(size_t(page));
    };
    for (int page : {kCrosspointPage, kSalvosPage, kSystemInfoPage})
        closeAndDelete(system(page), true);
    // These pages, like the LIO Info page below, are deleted without close(), so they get no close
    // event.
    for (int page : {kSystemConfigPage, kAssocConnectionsPage})
        closeAndDelete(system(page), false);
    for (int page : {kAes67VisibilityPage, kSystemMetersPage, kPreferencesPage, kLogPage,
                     kLioPropertiesPage, kVersionManagerPage})
        closeAndDelete(system(page), true);
    for (int page :
         {kSurfacesPage, kAes67DevicesPage, kPeripheralDevicesPage, kOrqDevicesPage, kRqxCardsPage})
        closeAndDelete(m_devicesPages.at(size_t(page)), true);
    // The slot is null when the factory ran without the locator, and the helper skips it.
    closeAndDelete(system(kLocatorPage), true);
    for (int page : {kSourcesPage, kDestinationsPage, kWireInfoPage})
        closeAndDelete(m_trellPages.at(size_t(page)), true);
    closeAndDelete(m_trellPages.at(kLioInfoPage), false);
    for (int page : {kSilenceDetectPage, kUtilityMixerPage, kTrellInfoPage, kTrellConfigPage,
                     kVisibilitiesPage, kAudioPlayerPage})
        closeAndDelete(m_trellPages.at(size_t(page)), true);
    for (tcK7TabDialog*& page : m_aes67Pages)
        closeAndDelete(page, true);
    // Removed Trell tabs went with their pages; nothing may put them back.
    m_removedTabs.clear();
    m_tabToPage.clear();
    m_pageToTab.clear();
}
