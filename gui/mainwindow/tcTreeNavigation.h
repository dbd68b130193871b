#pragma once

#include <QObject>

#include <optional>

class QTreeWidgetItem;
class tcK7Page;
class tcK7TabSets;
class tcSquareManager;
class tcSystemTree;

// What the tree navigation asks of the main window that owns it.
class tcTreeNavigationHost
{
public:
    // The close sequence has begun: nothing is shown any more.
    virtual bool is_closing() const = 0;
    // Draws the item into the Details pane now; it becomes the last item.
    virtual void show_details(int kind, int id, int subId) = 0;
    // Makes the item the Details pane's last one without drawing it.
    virtual void set_details_item(int kind, int id, int subId) = 0;
    // Redraws the Details pane from its last item, once per burst of calls.
    virtual void redraw_details() = 0;
    // The System set's shown page reloads, with what the window reloads beside it.
    virtual void refresh_system_tab() = 0;

protected:
    ~tcTreeNavigationHost() = default;
};

// What a click on a system tree item shows: the tab set and page, the current Trell or device and
// the Details text. For a Trell the Trell tab set is adapted to the unit (pages it cannot use
// disabled, or taken out when the unit or the brand asks so; all pages disabled while its link
// is down). Also which item is current, the refresh of the page each tab set shows and what the
// Details pane shows when another set or page comes up.
//
// Owned by the main window; GUI thread only; everything given outlives it.
class tcTreeNavigation : public QObject
{
    Q_OBJECT

public:
    tcTreeNavigation(tcK7TabSets& tabs, tcSystemTree& tree, tcSquareManager& hub,
                     tcTreeNavigationHost& host, QObject* parent = nullptr);

    void slot_systemTree_itemClicked(QTreeWidgetItem* item, int column);
    // Adapts the Trell tab set to the hub's current Trell, when it is managed.
    void update_square_tabs();
    // Only while the Trell set is shown and `trellId` is the current Trell.
    void update_square_tab_title(int trellId);

    // Each brings the page of its set up to date, only while that set is shown: the page reloads
    // (when it implements the shown-page interface) and the Details pane follows.
    void refresh_system_tab();
    void refresh_square_tab();
    void refresh_aes67_tab();
    // The Devices set's pages draw no Details.
    void refresh_devices_tab();

    // The id the tree's current item carries (a unit's for a unit and its devices); nothing while
    // the tree has no current item or the window closes.
    std::optional<int> CurrentItemId() const;
    // The Details pane is drawn anew from its last item, once per burst of calls.
    void DetailsStale() { m_host.redraw_details(); }
    // Whether the Trell set shows the unit of the tree's current item, and it is this unit.
    bool shows_trell(int trellId) const;
    // Whether the AES67 set stands for this device of this unit, shown or not.
    bool stands_for_aes67_device(int trellId, int deviceId) const;
    // The device left the tree: the AES67 set lets go of it (disabled, standing for none) when it
    // stands for it.
    void aes67_device_removed(int trellId, int deviceId);
    // The tree's current item handled as a click: after the shown unit's item went.
    void click_current_item();
    // A unit was removed. The Trell set may still hold its pages; its side tab then names the
    // unit as the hub names an id it does not hold.
    void unit_removed(int trellId);

    // Shows the Trell's Silence Detect page with the destination, as a click on the unit would
    // show the unit; nothing for a unit without an item under "System".
    void show_trell_silence_page(int trellId, int dstId);

public slots:
    // The page that came up in a tab set reloads; nothing while the window closes.
    void slot_system_tab_change(int index);
    void slot_square_tab_change(int index);
    void slot_aes67_tab_change(int index);
    // Another tab set came up: its page reloads and the Details pane shows what the set stands
    // for (the system for the System and Devices sets). Nothing while the window closes.
    void slot_stacked_tab_change(int index);
    // Message 88 of a unit: its tabs may change when it is the current Trell.
    void slot_square_translator_info(int trellId);
    // A unit's link changed: the current Trell's pages follow it.
    void slot_connection_status(int trellId, int state);
    // Nothing while the window closes.
    void slot_devices_tab_change(int index);
    // A unit reported one of its AES67 devices anew: the AES67 set's page follows when the set
    // shows that device.
    void slot_square_AES67_info(int trellId, int deviceId);

private:
    void show_trell(int trellId);
    void show_aes67_device(QTreeWidgetItem* item, int trellId, int deviceId);
    // The outer set and the Devices page, reloaded once; the page's interface, or null.
    tcK7Page* show_devices_page(int page);
    // The page shown before the tabs were adapted, or when it is disabled or gone the nearest
    // enabled page before it.
    void leave_disabled_square_page(int page);
    // Every Trell page follows the link, those of disabled tabs stay disabled.
    void enable_square_pages(bool linked);

    tcK7TabSets& m_tabs;
    tcSystemTree& m_tree;
    tcSquareManager& m_hub;
    tcTreeNavigationHost& m_host;
};
