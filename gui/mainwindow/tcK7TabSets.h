#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <functional>

class QTabWidget;
class QWidget;
class tcK7Page;
class tcK7TabDialog;
struct tcPageContext;

// The four tab sets of the main window stacked in one tab widget with its tabs on the left, every
// page of them, and the bookkeeping of the Trell tabs that the selected unit does not support.
// Pages are built once by the factory and live until the window closes them. GUI thread only.
class tcK7TabSets
{
public:
    // The stacked widget's sets, by index.
    enum teSet : int {
        kSystemSet = 0,
        kDevicesSet = 1,
        kTrellSet = 2,
        kAes67Set = 3
    };

    // Pages of the System set, by tab index.
    enum teSystemPage : int {
        kCrosspointPage = 0,
        kSalvosPage,
        kSystemInfoPage,
        kLioPropertiesPage,
        kAssocConnectionsPage,
        kAes67VisibilityPage,
        kSystemMetersPage,
        kSystemConfigPage,
        kVersionManagerPage,
        kPreferencesPage,
        kLogPage,
        kLocatorPage,
        kSystemPageCount
    };
    enum teDevicesPage : int {
        kSurfacesPage = 0,
        kPeripheralDevicesPage,
        kAes67DevicesPage,
        kOrqDevicesPage,
        kRqxCardsPage,
        kDevicesPageCount
    };
    // Pages of the Trell set, by page number (the tab index while no tab is removed).
    enum teTrellPage : int {
        kSourcesPage = 0,
        kDestinationsPage,
        kWireInfoPage,
        kVisibilitiesPage,
        kLioInfoPage,
        kSilenceDetectPage,
        kUtilityMixerPage,
        kTrellInfoPage,
        kTrellConfigPage,
        kAudioPlayerPage,
        kTrellPageCount
    };
    enum teAes67Page : int {
        kAes67SourcesPage = 0,
        kAes67DestinationsPage,
        kAes67InfoPage,
        kAes67PageCount
    };

    // Tells each construction step (the splash text).
    using tfSplash = std::function<void(const QString& text)>;
    // Makes the page of a set's tab in place of the factory's own (tests place their pages so);
    // null leaves the tab to the factory.
    using tfPageMaker = std::function<tcK7TabDialog*(int set, int tab)>;

    explicit tcK7TabSets(QWidget* parent);

    QTabWidget* stacked() const { return m_stacked; }
    QTabWidget* set_widget(int set) const { return m_sets.at(size_t(set)); }

    // The page factory: every page in the factory's order, each after its splash text, made from
    // the context (or by `replace`), then into its set under its label. The locator page only
    // with `withLocator`.
    void build_tab_windows(const tcPageContext& context, bool withLocator, const tfSplash& splash,
                           const tfPageMaker& replace = {});

    tcK7TabDialog* system_page(int page) const { return m_systemPages.at(size_t(page)); }
    tcK7TabDialog* devices_page(int page) const { return m_devicesPages.at(size_t(page)); }
    tcK7TabDialog* trell_page(int page) const { return m_trellPages.at(size_t(page)); }
    tcK7TabDialog* aes67_page(int page) const { return m_aes67Pages.at(size_t(page)); }

    // The page when it implements the shown-page interface; null otherwise.
    tcK7Page* page_interface(int set, int tab) const;
    // The page the set shows while the set is the current one, when that page implements the
    // shown-page interface; null otherwise.
    tcK7Page* shown_page(int set) const;
    // Reloads the page when it is the one shown (see shown_page); null is no page.
    void reload_if_shown(const tcK7TabDialog* page) const;

    // The System set's current tab while it is the current set, else -1.
    int current_system_tab() const;
    // The page number of the Trell set's current tab; -1 when it has none.
    int current_square_page() const;
    // As current_square_page while the Trell set is the current set, else -1.
    int current_square_page_if_shown() const;
    // The tab of a Trell page number; -1 when the page's tab is removed.
    int square_tab_of_page(int page) const;

    // The selected unit's support of a Trell page, before remove_hidden_square_tabs: an
    // unsupported page is disabled, and with `hide` remembered for removal. All tabs are present
    // then, so the page number is the tab index.
    void set_square_tab_state(int page, bool enabled, bool hide);
    // Removes the remembered tabs, highest page first so that the lower indexes stay valid.
    void remove_hidden_square_tabs();
    // Every removed tab back at its page number; the list and maps emptied.
    void restore_square_tabs();

    // Moves the Meters or Log page between the System set and a window of its own; other tabs
    // are ignored.
    void set_tab_floating(int tab, bool floating);

    // Closes and deletes every page the window closes, in the window's order, each pointer cleared.
    void close_pages();

private:
    struct tcRemovedTab
    {
        int page;
        QWidget* widget;
        QString label;
    };

    QTabWidget* add_tab_set(const QString& name);
    void build_square_tab_maps();
    tcK7TabDialog*& page_slot(int set, int tab);
    tcK7TabDialog* page(int set, int tab) const
    {
        return const_cast<tcK7TabSets*>(this)->page_slot(set, tab);
    }

    QTabWidget* m_stacked;
    std::array<QTabWidget*, 4> m_sets{};
    std::array<tcK7TabDialog*, kSystemPageCount> m_systemPages{};
    std::array<tcK7TabDialog*, kDevicesPageCount> m_devicesPages{};
    std::array<tcK7TabDialog*, kTrellPageCount> m_trellPages{};
    std::array<tcK7TabDialog*, kAes67PageCount> m_aes67Pages{};

    QList<tcRemovedTab> m_removedTabs;
    QMap<int, int> m_tabToPage;
    QMap<int, int> m_pageToTab;
};
