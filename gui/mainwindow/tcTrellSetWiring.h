#pragma once

class tcK7AppWidget;
class tcK7TabSets;
class tcSystemTreeWiring;
struct tcPageContext;

// Every connection between the hub, the pages of the Trell tab set and the main window, made once
// the factory has built the pages: the set's tab changes, the adaptation of its tabs to the
// current unit, the units' links, names and signal lists, and the hub's reports to the pages that
// show them. A page that is not built is left out. Owned by the window; what it connects outlives
// it, and the connections go with their ends. GUI thread only.
class tcTrellSetWiring
{
public:
    tcTrellSetWiring(tcK7AppWidget& window, const tcK7TabSets& tabs, tcSystemTreeWiring& tree,
                     const tcPageContext& context);
};
