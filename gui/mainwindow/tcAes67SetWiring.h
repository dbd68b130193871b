#pragma once

class tcK7AppWidget;
class tcK7TabSets;
class tcSystemTreeWiring;
struct tcPageContext;

// Every connection between the hub, the pages of the AES67 tab set and the main window: the
// set's tab changes, a new report of the device the set stands for, which the shown page
// follows, and the signals pages' details and commands. Owned by the window; what it connects
// outlives it, and the connections go with their ends. GUI thread only.
class tcAes67SetWiring
{
public:
    tcAes67SetWiring(tcK7AppWidget& window, const tcK7TabSets& tabs, tcSystemTreeWiring& tree,
                     const tcPageContext& context);
};
