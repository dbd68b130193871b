#pragma once

class tcK7TabSets;
class tcSystemTreeWiring;
struct tcPageContext;

// Every connection between the hub, the pages of the Devices tab set and the main window: the
// set's tab changes, and the hub's device reports, which the device items of the tree carry to
// the tree and to the set's pages. Owned by the window; what it connects outlives it, and the
// connections go with their ends. GUI thread only.
class tcDevicesSetWiring
{
public:
    tcDevicesSetWiring(const tcK7TabSets& tabs, tcSystemTreeWiring& tree,
                       const tcPageContext& context);
};
