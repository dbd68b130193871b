#pragma once

class tcK7TabSets;
class tcSquareManager;
class tcSysTabAES67Dev;
class tcSysTabRQXCard;
class tcTreeDeviceItems;
class tcTreeNavigation;
struct tcPageContext;

// Every connection between the hub, the pages of the Devices tab set and the main window: the
// set's tab changes, and the hub's device reports, which the device items of the tree carry to
// the tree and to the set's pages. Owned by the window; what it connects outlives it, and the
// connections go with their ends. GUI thread only.
class tcDevicesSetWiring
{
public:
    tcDevicesSetWiring(const tcK7TabSets& tabs, tcTreeNavigation& navigation,
                       tcTreeDeviceItems& deviceItems, const tcPageContext& context);

private:
    static void wire_aes67_devices(tcSysTabAES67Dev& page, tcSquareManager& hub,
                                   const tcPageContext& context);
    static void wire_rqx_cards(tcSysTabRQXCard& page, tcSquareManager& hub);
};
