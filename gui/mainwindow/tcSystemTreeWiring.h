#pragma once

#include "gui/details/tcDetailsHtml.h"

#include <memory>

class tcDetachedTrells;
class tcK7AppWidget;
class tcK7LocatorClient;
class tcK7TabSets;
class tcSysTreeWidget;
class tcSystemTree;
class tcSystemTreeHost;
class tcTreeContextMenu;
class tcTreeContextMenuHost;
class tcTreeDeviceItems;
class tcTreeNavigation;
class tcTreeNavigationHost;
class tcUnitPresence;
class tcVersionMarks;
struct tcPageContext;

// The system tree's topic classes (the tree, its device items, the detached units, the units'
// presence, the navigation to the pages, the context menu and the version marks) and every
// connection between them, the locator and the main window; the hub's reports reach them through
// the tab sets' wiring classes. Made once the docks and the pages are built; the locator reaches
// it only from wire_locator on, which the window calls last, once everything the locator's reports
// lead to exists. The QObjects are children of the window, as the window's
// slots reach them until it is gone; the tree and the version marks go with this. GUI thread only.
class tcSystemTreeWiring
{
public:
    struct tcHosts
    {
        tcSystemTreeHost& tree;
        tcTreeNavigationHost& navigation;
        tcTreeContextMenuHost& menu;
    };

    // `removeTrellsDelayMs` is how long a unit that stopped announcing stays in the tree.
    tcSystemTreeWiring(tcK7AppWidget& window, const tcHosts& hosts, tcSysTreeWidget& widget,
                       tcK7TabSets& tabs, const tcPageContext& context, tcK7LocatorClient& locator,
                       tcDetailsHtml::tcInactiveMap& inactiveTrells, int removeTrellsDelayMs);
    ~tcSystemTreeWiring();
    tcSystemTreeWiring(const tcSystemTreeWiring&) = delete;
    tcSystemTreeWiring& operator=(const tcSystemTreeWiring&) = delete;

    tcSystemTree& tree() const { return *m_tree; }
    tcTreeDeviceItems& device_items() const { return *m_deviceItems; }
    tcDetachedTrells& detached() const { return *m_detached; }
    tcUnitPresence& presence() const { return *m_presence; }
    tcTreeNavigation& navigation() const { return *m_navigation; }
    tcTreeContextMenu& menu() const { return *m_treeMenu; }
    // Null without icons and preferences.
    tcVersionMarks* version_marks() const { return m_versionMarks.get(); }

    // The locator's reports to the detached units, and the devices it knows already. Once.
    void wire_locator(tcK7AppWidget& window, tcK7LocatorClient& locator);

private:
    void wire_presence(tcK7AppWidget& window, const tcPageContext& context);
    void build_commands(tcK7AppWidget& window, const tcHosts& hosts, tcSysTreeWidget& widget,
                        tcK7TabSets& tabs, const tcPageContext& context);

    std::unique_ptr<tcSystemTree> m_tree;
    tcTreeDeviceItems* m_deviceItems = nullptr;
    tcDetachedTrells* m_detached = nullptr;
    tcUnitPresence* m_presence = nullptr;
    tcTreeNavigation* m_navigation = nullptr;
    tcTreeContextMenu* m_treeMenu = nullptr;
    std::unique_ptr<tcVersionMarks> m_versionMarks;
};
