#pragma once

class tcK7AppWidget;
class tcK7TabSets;
class tcSqLIOStatusDlg;
class tcSqVirtualMixerDlg;
class tcSquareManager;
class tcTreeNavigation;
struct tcPageContext;

// Every connection between the hub, the pages of the Trell tab set and the main window, made once
// the factory has built the pages: the set's tab changes, the adaptation of its tabs to the
// current unit, and the hub's reports to the pages that show them. A page that is not built is
// left out. Owned by the window; what it connects outlives it, and the connections go with their
// ends. GUI thread only.
class tcTrellSetWiring
{
public:
    tcTrellSetWiring(tcK7AppWidget& window, const tcK7TabSets& tabs, tcTreeNavigation& navigation,
                     const tcPageContext& context);

private:
    static void ConnectLio(tcK7AppWidget& window, tcSqLIOStatusDlg& lio, tcSquareManager& hub,
                           const tcPageContext& context);
    static void ConnectMixer(tcK7AppWidget& window, const tcK7TabSets& tabs,
                             tcSqVirtualMixerDlg& mixer, tcSquareManager& hub,
                             const tcPageContext& context);
};
