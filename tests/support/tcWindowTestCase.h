#pragma once

#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemSetTopics.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcSystemTreeWiring.h"
#include "gui/mainwindow/tcTreeContextMenu.h"
#include "gui/widgets/tcLocatorOperations.h"
#include "tests/support/tcWindowTestFixture.h"

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QSettings>
#include <QStringList>

#include <memory>

// The base of the main window's tests: the fixture, and for each test the application, a unit
// emulator with no units, a locator of the test's own (never bound: the window lists the detached
// units a test reports to it, and no others) and the window, made from init() and ended from
// cleanup() in the reverse order. The test class keeps its QtTest slots and calls these from them.
class tcWindowTestCase : public QObject
{
protected:
    // An asker that has seen and been told nothing, the application, whose hub tries a refused
    // link again after `pacerRetryMs`, the emulator and the locator.
    void StartApp(int pacerRetryMs = 50)
    {
        // The old asker goes first: it uninstalls whichever asker is installed.
        m_fixture.m_asker.reset();
        m_fixture.m_asker = std::make_unique<tcScriptedAsker>();
        m_app = m_fixture.MakeApp(pacerRetryMs);
        m_emulator = std::make_unique<tcUnitEmulator>();
        m_locator = std::make_unique<tcK7LocatorClient>();
    }
    // A main window of the application over the test's locator, unless `seams` name another.
    std::unique_ptr<tcK7AppWidget> MakeWindow(tcMainWindowSeams seams = {}) const
    {
        if (seams.locator == nullptr)
            seams.locator = m_locator.get();
        return tcWindowTestFixture::MakeWindow(*m_app, seams);
    }
    // StartApp, then the window, once its system tree shows.
    [[nodiscard]] bool StartWindow(const tcMainWindowSeams& seams = {}, int pacerRetryMs = 50)
    {
        StartApp(pacerRetryMs);
        m_window = MakeWindow(seams);
        return tcWindowTestFixture::WaitFor(
            [this] { return m_window->TreeWiring().tree().widget().isVisible(); });
    }
    // The window at the size of the screen the program was tried on, where it opens maximised:
    // the offscreen platform's own screen is smaller.
    void ShowAtScreenSize() const
    {
        m_window->setWindowState(Qt::WindowNoState);
        m_window->resize(kScreenSize);
    }
    static inline const QSize kScreenSize{1920, 1080};
    // The id of the system the window runs in, as the settings store it; meters of another system
    // are dropped.
    static uint16_t SystemId()
    {
        return uint16_t(QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7"))
                            .value(QStringLiteral("system_id"), 0)
                            .toInt());
    }
    // As the operator's click on the unit in the system tree: it becomes current, then the click
    // is handled. False when the tree does not list the unit.
    [[nodiscard]] bool SelectUnit(int unitId) const
    {
        QTreeWidgetItem* item = m_window->TreeWiring().tree().find_unit_item(unitId, SystemGroup);
        if (item == nullptr)
            return false;
        m_window->TreeWiring().tree().widget().setCurrentItem(item);
        m_window->TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
        return true;
    }
    // The system tree's menu on `item`, as the operator opens it; false when it offers none.
    [[nodiscard]] bool BuildTreeMenu(QTreeWidgetItem* item, QMenu& menu) const
    {
        m_window->TreeWiring().tree().widget().setCurrentItem(item);
        return m_window->TreeWiring().menu().build_menu(menu);
    }
    // The entries of that menu: one text per entry, an empty one per separator.
    QStringList TreeMenu(QTreeWidgetItem* item) const
    {
        QStringList texts;
        QMenu menu;
        if (BuildTreeMenu(item, menu)) {
            for (const QAction* action : menu.actions())
                texts << action->text();
        }
        return texts;
    }
    // Chooses the entry of that text from the menu on `item`; false when the menu has none.
    [[nodiscard]] bool ChooseFromTreeMenu(QTreeWidgetItem* item, const QString& text) const
    {
        QMenu menu;
        if (!BuildTreeMenu(item, menu))
            return false;
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                m_window->TreeWiring().menu().run_choice(action);
                return true;
            }
        }
        return false;
    }
    // Waits for the locator operation the menu started to end.
    [[nodiscard]] bool LocatorOperationEnded() const
    {
        return tcWindowTestFixture::WaitFor(
            [this] { return m_window->findChild<tcLocatorOperations*>()->pending() == nullptr; });
    }
    // The Trell set's page at `tab`, of the class the page factory builds there.
    template <class tPage>
    tPage& TrellPage(int tab) const
    {
        return *qobject_cast<tPage*>(m_window->tab_sets().trell_page(tab));
    }
    // The System set's page at `tab`, likewise.
    template <class tPage>
    tPage& SystemPage(int tab) const
    {
        return *qobject_cast<tPage*>(m_window->tab_sets().system_page(tab));
    }
    // The Devices set's page at `tab`, likewise.
    template <class tPage>
    tPage& DevicesPage(int tab) const
    {
        return *qobject_cast<tPage*>(m_window->tab_sets().devices_page(tab));
    }
    void Stop()
    {
        m_window.reset();
        m_locator.reset();
        m_app.reset();
        m_emulator.reset();
    }

    tcWindowTestFixture m_fixture;
    std::unique_ptr<tcAppGlobal> m_app;
    std::unique_ptr<tcUnitEmulator> m_emulator;
    std::unique_ptr<tcK7LocatorClient> m_locator;
    std::unique_ptr<tcK7AppWidget> m_window;
};
