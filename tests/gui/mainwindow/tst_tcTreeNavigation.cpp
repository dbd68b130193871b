#include "gui/mainwindow/tcTreeNavigation.h"

#include "common/core/AppBrand.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

namespace {

using Sets = tcK7TabSets;

constexpr int kUnit = 7;
constexpr uint32_t kMixer = 1u << 2;
constexpr uint32_t kSilence = 1u << 3;
constexpr uint32_t kPlayer = 1u << 27;
constexpr uint32_t kAllPages = kMixer | kSilence | kPlayer;
constexpr uint32_t kHide = tcTrellInfo::kFeature2Bit12;

// What a unit says about the pages it has.
struct tcUnitPages
{
    uint32_t flags = kAllPages;
    uint32_t flags2 = 0;
    uint32_t type = 14;
    uint16_t lio = 1;
    uint16_t softLio = 0;
};

} // namespace

Q_DECLARE_METATYPE(tcUnitPages)

// What a click on the system tree shows, over a window with one emulated unit: the tab set and
// page, the Trell tab set adapted to the unit, the title and the Details pane.
class tst_tcTreeNavigation : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void trellTabsFollowTheUnit_data();
    void trellTabsFollowTheUnit();
    void clickShowsTheUnitAndItsTitle();
    void trellInfoPageShowsTheClickedUnit();
    void disabledTabStepsBack();
    void linkDownDisablesEveryPage();
    void itemKindsSelectTheirSets_data();
    void itemKindsSelectTheirSets();
    void silencePageOpensTheUnit();
    void removedUnitGivesWay();
    void deletedUnitLeavesNoNameOnItsTab();
    void salvoReportLeavesTheDetailsToTheSelection();

private:
    QTreeWidgetItem* UnitItem() const
    {
        return m_window->TreeWiring().tree().find_unit_item(kUnit, SystemGroup);
    }
    QTabWidget* TrellSet() const { return m_window->tab_sets().set_widget(Sets::kTrellSet); }
    QTabWidget* Stacked() const { return m_window->tab_sets().stacked(); }
    [[nodiscard]] bool StartUnit();
    void SetPages(const tcUnitPages& pages);
    // As the operator's click: the item becomes current, then the click is handled.
    void Click(QTreeWidgetItem* item)
    {
        m_window->TreeWiring().tree().widget().setCurrentItem(item);
        m_window->TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
    }
    QStringList TabLabels(bool enabled) const
    {
        QStringList labels;
        for (int tab = 0; tab < TrellSet()->count(); ++tab) {
            if (TrellSet()->isTabEnabled(tab) == enabled)
                labels << TrellSet()->tabText(tab);
        }
        return labels;
    }
};

void tst_tcTreeNavigation::initTestCase()
{
    qRegisterMetaType<tcUnitPages>();
    QVERIFY(m_fixture.Open());
}

void tst_tcTreeNavigation::cleanupTestCase()
{
    m_fixture.Close();
}

void tst_tcTreeNavigation::init()
{
    tcMainWindowSeams seams;
    seams.removeTrellsDelayMs = 50;
    QVERIFY(StartWindow(seams));
}

void tst_tcTreeNavigation::cleanup()
{
    SetSecondBrand(false);
    Stop();
}

bool tst_tcTreeNavigation::StartUnit()
{
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Studio A");
    config.featureFlags = kAllPages;
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config);
}

void tst_tcTreeNavigation::SetPages(const tcUnitPages& pages)
{
    tcSquare* square = m_app->hub()->GetSquare(kUnit);
    QVERIFY(square != nullptr);
    tcTrellInfo info = square->TrellInfo();
    info.featureFlags = pages.flags;
    info.featureFlags2 = pages.flags2;
    info.unitType = pages.type;
    info.element120 = pages.lio;
    info.softLioCount = pages.softLio;
    square->SetTrellInfo(info);
}

void tst_tcTreeNavigation::trellTabsFollowTheUnit_data()
{
    QTest::addColumn<tcUnitPages>("pages");
    QTest::addColumn<bool>("secondBrand");
    QTest::addColumn<QStringList>("disabled");
    QTest::addColumn<QStringList>("removed");

    const auto unit = [](uint32_t flags, uint32_t flags2, uint32_t type, uint16_t lio,
                         uint16_t softLio) {
        return tcUnitPages{flags, flags2, type, lio, softLio};
    };
    QTest::newRow("every page") << unit(kAllPages, 0, 14, 1, 0) << false << QStringList()
                                << QStringList();
    QTest::newRow("no mixer") << unit(kSilence | kPlayer, 0, 14, 1, 0) << false
                              << QStringList{"Utility Mixer"} << QStringList();
    QTest::newRow("no mixer, unit hides") << unit(kSilence | kPlayer, kHide, 14, 1, 0) << false
                                          << QStringList() << QStringList{"Utility Mixer"};
    QTest::newRow("no silence, no player, unit hides")
        << unit(kMixer, kHide, 14, 1, 0) << false << QStringList()
        << QStringList{"Silence Detect", "Audio Player"};
    QTest::newRow("no player") << unit(kMixer | kSilence, 0, 14, 1, 0) << false
                               << QStringList{"Audio Player"} << QStringList();
    QTest::newRow("no player, second brand") << unit(kMixer | kSilence, 0, 14, 1, 0) << true
                                             << QStringList() << QStringList{"Audio Player"};
    QTest::newRow("second brand, every page")
        << unit(kAllPages, 0, 14, 1, 0) << true << QStringList() << QStringList();
    for (uint32_t type :
         {16u, 19u, 22u, uint32_t(kTrellTypeSpecial), uint32_t(kTrellTypeStreams)}) {
        QTest::addRow("type %u", type) << unit(kAllPages, 0, type, 1, 0) << false
                                       << QStringList{"Visibilities"} << QStringList();
    }
    QTest::newRow("type 15") << unit(kAllPages, 0, 15, 1, 0) << false << QStringList()
                             << QStringList();
    QTest::newRow("type 19, unit hides") << unit(kAllPages, kHide, 19, 1, 0) << false
                                         << QStringList() << QStringList{"Visibilities"};
    QTest::newRow("no LIO") << unit(kAllPages, 0, 14, 0, 0) << false << QStringList{"LIO Info"}
                            << QStringList();
    QTest::newRow("soft LIO only")
        << unit(kAllPages, 0, 14, 0, 2) << false << QStringList() << QStringList();
    QTest::newRow("bare unit, hides") << unit(0, kHide, 19, 0, 0) << false << QStringList()
                                      << QStringList{"Visibilities", "LIO Info", "Silence Detect",
                                                     "Utility Mixer", "Audio Player"};
}

// Each click starts from every tab: what the unit before removed comes back.
void tst_tcTreeNavigation::trellTabsFollowTheUnit()
{
    QFETCH(tcUnitPages, pages);
    QFETCH(bool, secondBrand);
    QFETCH(QStringList, disabled);
    QFETCH(QStringList, removed);
    QVERIFY(StartUnit());
    // A unit that lacks every optional page first, so that all of them start removed.
    SetPages({0, kHide, 19, 0, 0});
    Click(UnitItem());
    QCOMPARE(TrellSet()->count(), Sets::kTrellPageCount - 5);

    SetSecondBrand(secondBrand);
    SetPages(pages);
    Click(UnitItem());
    QCOMPARE(TabLabels(false), disabled);
    QCOMPARE(TrellSet()->count(), Sets::kTrellPageCount - removed.size());
    const QStringList all = {"Sources",        "Destinations",   "Wire Info",     "Visibilities",
                             "LIO Info",       "Silence Detect", "Utility Mixer", "Trell Info",
                             "Config Manager", "Audio Player"};
    QStringList present = all;
    for (const QString& label : removed)
        present.removeAll(label);
    QStringList shown;
    for (int tab = 0; tab < TrellSet()->count(); ++tab)
        shown << TrellSet()->tabText(tab);
    QCOMPARE(shown, present);
    // The page numbers stay those of the full set.
    for (int page = 0; page < Sets::kTrellPageCount; ++page) {
        const int tab = m_window->tab_sets().square_tab_of_page(page);
        if (removed.contains(all.at(page))) {
            QCOMPARE(tab, -1);
            continue;
        }
        QCOMPARE(TrellSet()->tabText(tab), all.at(page));
        TrellSet()->setCurrentIndex(tab);
        QCOMPARE(m_window->tab_sets().current_square_page(), page);
    }
}

// A click on the unit shows the Trell set named after the unit, makes it the hub's current unit
// and draws it in the Details pane; so does each change of its page, except to Visibilities.
void tst_tcTreeNavigation::clickShowsTheUnitAndItsTitle()
{
    QVERIFY(StartUnit());
    Click(UnitItem());
    QCOMPARE(Stacked()->currentIndex(), int(Sets::kTrellSet));
    QCOMPARE(Stacked()->tabText(Sets::kTrellSet), QString("Studio A"));
    QCOMPARE(Stacked()->property("squid").toInt(), kUnit);
    QCOMPARE(m_app->hub()->CurrentSquareId(), kUnit);
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kTrell));
    QCOMPARE(m_window->Docks().details().item().id, kUnit);

    m_window->update_details(tcDetailsHtml::kSystem, -1, -1);
    TrellSet()->setCurrentIndex(m_window->tab_sets().square_tab_of_page(Sets::kVisibilitiesPage));
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kSystem));
    TrellSet()->setCurrentIndex(m_window->tab_sets().square_tab_of_page(Sets::kWireInfoPage));
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kTrell));

    // A rename names the tab anew.
    m_window->slot_square_name_change(kUnit, QStringLiteral("Booth"));
    QCOMPARE(Stacked()->tabText(Sets::kTrellSet), QString("Booth"));

    // New signal lists of the shown unit redraw its page's Details.
    m_window->update_details(tcDetailsHtml::kSystem, -1, -1);
    emit m_app->hub()->sig_square_recv_signals(kUnit);
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kTrell));

    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/mainwindow-selected-unit.png"));
}

// The Trell Info page reads the unit when it is shown, and again for each unit clicked and each
// report of the shown unit; it stays as it was while another page is shown.
void tst_tcTreeNavigation::trellInfoPageShowsTheClickedUnit()
{
    QVERIFY(StartUnit());
    tcEmulatedTrellConfig second = tcWindowTestFixture::UnitConfig(kUnit + 1, "Studio B");
    second.featureFlags = kAllPages;
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), second));
    const QWidget& page = *m_window->tab_sets().trell_page(Sets::kTrellInfoPage);
    const auto field = [&](const char* name) { return Child<QLineEdit>(page, name)->text(); };

    Click(UnitItem());
    QCOMPARE(field("lineEditName"), QString());
    TrellSet()->setCurrentIndex(m_window->tab_sets().square_tab_of_page(Sets::kTrellInfoPage));
    QCOMPARE(field("lineEditName"), QString("Studio A"));
    QCOMPARE(field("lineEditBoxID"), QString::number(kUnit));
    QCOMPARE(field("lineEditIPAddr"), QString("127.0.0.1"));

    Click(m_window->TreeWiring().tree().find_unit_item(kUnit + 1, SystemGroup));
    QCOMPARE(field("lineEditName"), QString("Studio B"));
    QCOMPARE(field("lineEditBoxID"), QString::number(kUnit + 1));
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/mainwindow-trell-info.png"));

    // The hub's report of the shown unit reaches the page through the Trell set's wiring.
    m_app->hub()->GetSquare(kUnit + 1)->SetName(QStringLiteral("Booth"));
    emit m_app->hub()->sig_square_update_net_info();
    QCOMPARE(field("lineEditName"), QString("Booth"));
    // So do a rename and a change of the colours.
    m_window->slot_square_name_change(kUnit + 1, QStringLiteral("Desk"));
    QCOMPARE(field("lineEditName"), QString("Desk"));
    m_app->hub()->GetSquare(kUnit + 1)->SetName(QStringLiteral("Booth"));
    m_window->slot_pref_color_changed();
    QCOMPARE(field("lineEditName"), QString("Booth"));

    TrellSet()->setCurrentIndex(m_window->tab_sets().square_tab_of_page(Sets::kSourcesPage));
    Click(UnitItem());
    QCOMPARE(field("lineEditName"), QString("Booth"));
}

// With the Utility Mixer page current, a unit without a mixer moves the set to the nearest
// enabled page before it.
void tst_tcTreeNavigation::disabledTabStepsBack()
{
    QVERIFY(StartUnit());
    Click(UnitItem());
    TrellSet()->setCurrentIndex(Sets::kUtilityMixerPage);
    SetPages({kPlayer, 0, 14, 1, 0});
    Click(UnitItem());
    QCOMPARE(TrellSet()->currentIndex(), int(Sets::kLioInfoPage));

    SetPages({kAllPages, 0, 14, 1, 0});
    Click(UnitItem());
    TrellSet()->setCurrentIndex(Sets::kUtilityMixerPage);
    SetPages({kSilence, 0, 14, 1, 0});
    Click(UnitItem());
    QCOMPARE(TrellSet()->currentIndex(), int(Sets::kSilenceDetectPage));
}

// The shown unit's link drops: every page of it is disabled, and enabled again when the link is
// back and the unit clicked.
void tst_tcTreeNavigation::linkDownDisablesEveryPage()
{
    QVERIFY(StartUnit());
    SetPages({});
    Click(UnitItem());
    // The page's own state: the AES67 set is disabled while it shows no device.
    const auto pagesEnabled = [&](bool enabled) {
        const auto isEnabled = [](const QWidget* page) {
            return !page->testAttribute(Qt::WA_ForceDisabled);
        };
        for (int page = 0; page < Sets::kTrellPageCount; ++page) {
            if (isEnabled(m_window->tab_sets().trell_page(page)) != enabled)
                return false;
        }
        return isEnabled(m_window->tab_sets().aes67_page(Sets::kAes67SourcesPage)) == enabled;
    };
    QVERIFY(pagesEnabled(true));
    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Refuse));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return pagesEnabled(false); }));
    Click(UnitItem());
    QVERIFY(pagesEnabled(false));
    QVERIFY(m_emulator->SetMode(kUnit, teEmulatedMode::Normal));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return pagesEnabled(true); }));
}

void tst_tcTreeNavigation::itemKindsSelectTheirSets_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("devicesPage");
    QTest::addColumn<int>("detailsKind");
    QTest::addColumn<int>("detailsId");
    QTest::addColumn<int>("detailsSubId");

    QTest::newRow("system group") << int(SystemGroup) << int(Sets::kSystemSet) << -1
                                  << int(tcDetailsHtml::kSystem) << -1 << -1;
    QTest::newRow("detached unit") << int(DetachedTrellItem) << int(Sets::kSystemSet) << -1
                                   << int(tcDetailsHtml::kSystem) << -1 << -1;
    QTest::newRow("AES67 group") << int(Aes67Group) << int(Sets::kDevicesSet)
                                 << int(Sets::kAes67DevicesPage) << int(tcDetailsHtml::kSystem)
                                 << -1 << -1;
    QTest::newRow("inactive unit") << int(InactiveTrellItem) << int(Sets::kSystemSet) << -1
                                   << int(tcDetailsHtml::kInactiveTrell) << 9 << -1;
    QTest::newRow("surface") << int(SurfaceItem) << int(Sets::kDevicesSet)
                             << int(Sets::kSurfacesPage) << int(tcDetailsHtml::kTrell) << 9 << 2;
    QTest::newRow("peripheral") << int(PeripheralItem) << int(Sets::kDevicesSet)
                                << int(Sets::kPeripheralDevicesPage) << int(tcDetailsHtml::kTrell)
                                << 9 << 2;
    QTest::newRow("card") << int(CardItem) << int(Sets::kDevicesSet) << int(Sets::kRqxCardsPage)
                          << int(tcDetailsHtml::kTrell) << 9 << 2;
    QTest::newRow("AES67 device") << int(Aes67DeviceItem) << int(Sets::kAes67Set)
                                  << int(Sets::kAes67DevicesPage)
                                  << int(tcDetailsHtml::kAes67Device) << 9 << 2;
    // A marker changes no set: the Trell set stays as it was.
    QTest::newRow("marker") << int(PtpLockLostMarker) << int(Sets::kTrellSet) << -1
                            << int(tcDetailsHtml::kTrell) << 9 << 2;
}

// Items of unit 9, device 2, named "Mic Rack": groups keep their ids at -1.
void tst_tcTreeNavigation::itemKindsSelectTheirSets()
{
    QFETCH(int, kind);
    QFETCH(int, set);
    QFETCH(int, devicesPage);
    QFETCH(int, detailsKind);
    QFETCH(int, detailsId);
    QFETCH(int, detailsSubId);
    Stacked()->setCurrentIndex(Sets::kTrellSet);
    m_window->tab_sets().set_widget(Sets::kDevicesSet)->setCurrentIndex(Sets::kOrqDevicesPage);

    tcSystemTree& tree = m_window->TreeWiring().tree();
    QTreeWidgetItem* item = tree.find_top_item(kind);
    std::unique_ptr<QTreeWidgetItem> own;
    if (item == nullptr) {
        own = std::make_unique<QTreeWidgetItem>();
        tcSysTreeItemData data;
        data.name = QStringLiteral("Mic Rack");
        data.id = 9;
        data.kind = kind;
        data.subId = 2;
        set_tree_item(own.get(), data);
        tree.find_top_item(SystemGroup)->addChild(own.get());
        item = own.get();
    }
    Click(item);
    QCOMPARE(Stacked()->currentIndex(), set);
    if (devicesPage >= 0)
        QCOMPARE(m_window->tab_sets().set_widget(Sets::kDevicesSet)->currentIndex(), devicesPage);
    QCOMPARE(m_window->Docks().details().item().kind, detailsKind);
    QCOMPARE(m_window->Docks().details().item().id, detailsId);
    QCOMPARE(m_window->Docks().details().item().subId, detailsSubId);
    if (kind == Aes67DeviceItem) {
        QCOMPARE(Stacked()->tabText(Sets::kAes67Set), QString("AES67 - Mic Rack"));
        QVERIFY(Stacked()->isTabEnabled(Sets::kAes67Set));
        const QTabWidget* aes67 = m_window->tab_sets().set_widget(Sets::kAes67Set);
        QCOMPARE(aes67->property("aes67_trid").toInt(), 9);
        QCOMPARE(aes67->property("aes67_devid").toInt(), 2);
    }
}

// The alarm list's way to a unit: its item current, its Trell set shown on Silence Detect.
void tst_tcTreeNavigation::silencePageOpensTheUnit()
{
    QVERIFY(StartUnit());
    m_window->TreeWiring().navigation().show_trell_silence_page(kUnit + 1, 3);
    QCOMPARE(Stacked()->currentIndex(), int(Sets::kSystemSet));
    m_window->TreeWiring().navigation().show_trell_silence_page(kUnit, 3);
    QCOMPARE(m_window->TreeWiring().tree().widget().currentItem(), UnitItem());
    QCOMPARE(Stacked()->currentIndex(), int(Sets::kTrellSet));
    QCOMPARE(m_app->hub()->CurrentSquareId(), kUnit);
    QCOMPARE(m_window->tab_sets().current_square_page(), int(Sets::kSilenceDetectPage));
}

// The shown unit is removed: the tree's then current item is shown in its place; a unit that is
// not shown changes nothing.
void tst_tcTreeNavigation::removedUnitGivesWay()
{
    QVERIFY(StartUnit());
    Click(m_window->TreeWiring().tree().find_top_item(SystemGroup));
    m_app->hub()->RemoveSquare(kUnit + 1);
    QCOMPARE(Stacked()->currentIndex(), int(Sets::kSystemSet));
    Click(UnitItem());
    QCOMPARE(Stacked()->currentIndex(), int(Sets::kTrellSet));
    m_app->hub()->RemoveSquare(kUnit);
    QVERIFY(UnitItem() == nullptr);
    QVERIFY(m_window->TreeWiring().tree().widget().currentItem() != nullptr);
    QCOMPARE(Stacked()->currentIndex(), int(Sets::kSystemSet));
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kSystem));
    QCOMPARE(Stacked()->tabText(Sets::kTrellSet), QString("7 <unknown>"));
}

// The unit whose pages the Trell set holds is deleted while the operator looks at the system: its
// side tab no longer carries its name but the one the hub gives an id it does not hold.
void tst_tcTreeNavigation::deletedUnitLeavesNoNameOnItsTab()
{
    QVERIFY(StartUnit());
    Click(UnitItem());
    Click(m_window->TreeWiring().tree().find_top_item(SystemGroup));
    QCOMPARE(Stacked()->tabText(Sets::kTrellSet), QString("Studio A"));
    QVERIFY(m_emulator->SendTrellDelete(kUnit));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return UnitItem() == nullptr; }));
    QCOMPARE(Stacked()->tabText(Sets::kTrellSet), QString("7 <unknown>"));
    QCOMPARE(Stacked()->currentIndex(), int(Sets::kSystemSet));
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/mainwindow-deleted-unit.png"));
}

QTEST_MAIN(tst_tcTreeNavigation)
#include "tst_tcTreeNavigation.moc"

// Salvo Data of a unit refills the salvo page behind the scenes and its grid is rebuilt now and
// then: the Details pane keeps what the tree's selection shows, here the system of the "System"
// row. A salvo the pane shows is drawn again with the new report.
void tst_tcTreeNavigation::salvoReportLeavesTheDetailsToTheSelection()
{
    QVERIFY(StartUnit());
    tcXPDlg* salvos = m_window->SystemSetTopics().crosspoint_dialog(Sets::kSalvosPage);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return salvos->Grid()->rowCount() > 0; }));
    const auto* browser = m_window->findChild<QTextBrowser*>("detailsBrowser");
    QVERIFY(browser != nullptr);
    QSignalSpy reports(m_app->hub(), &tcSquareManager::sig_square_salvo_data);
    const auto report = [&](const char* name) {
        tcIddK7Gui::tcSalvoData data;
        data.firstChunk = true;
        data.lastChunk = true;
        tcSalvo salvo;
        salvo.SetName(name);
        salvo.connections.push_back({MakeSigId(kUnit, 0, 0, 1), MakeSigId(kUnit, 0, 0, 2), false});
        data.salvos.push_back(salvo);
        std::vector<uint8_t> body;
        data.Encode(body);
        const int before = reports.count();
        return m_emulator->Send(kUnit, kMsgSalvoData, body) &&
               tcWindowTestFixture::WaitFor([&] { return reports.count() > before; }) &&
               tcWindowTestFixture::WaitFor([&] { return !salvos->RefreshPending(); });
    };
    const auto showsSystem = [&] {
        return m_window->Docks().details().item().kind == tcDetailsHtml::kSystem &&
               browser->toPlainText().startsWith("System:");
    };
    QTreeWidgetItem* system = m_window->TreeWiring().tree().find_top_item(SystemGroup);
    Click(system);
    QVERIFY(showsSystem());

    QVERIFY(report("Morning"));
    QVERIFY2(showsSystem(), qPrintable(browser->toPlainText()));
    Click(system);
    salvos->RefreshHeaders();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !salvos->RefreshPending(); }));
    QVERIFY2(showsSystem(), qPrintable(browser->toPlainText()));

    m_window->update_details(tcDetailsHtml::kSalvo, 0, -1);
    QVERIFY(browser->toPlainText().contains("Morning"));
    QVERIFY(report("Evening"));
    QVERIFY(
        tcWindowTestFixture::WaitFor([&] { return browser->toPlainText().contains("Evening"); }));
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/mainwindow-salvo-details.png"));
}
