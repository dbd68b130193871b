// The Info page of the AES67 tab set in the main window, over emulated units that host an AES67
// device: the tree's device item leads to it, it follows the unit's reports of that device, and
// the demo studio's stage box shows on it in a picture for a person to look at.
#include "gui/aes67/tcAES67InfoDlg.h"
#include "gui/aes67/tcAES67SignalsDlg.h"

#include "common/core/MessageCatalogue.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "tests/support/tcAes67InfoText.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include <algorithm>

namespace {

constexpr uint16_t kUnit = 5;
constexpr uint8_t kDevice = 3;

} // namespace

class tst_tcAES67InfoDlgUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void choosingTheDeviceShowsIt();
    void followsTheUnitsNewReport();
    void studioStageBox();

private:
    // Unit 5, "Rack 5", hosting device 3 "Stagebox" at 192.168.1.20.
    [[nodiscard]] bool StartHost()
    {
        tcEmulatedTrellConfig unit = tcWindowTestFixture::UnitConfig(kUnit, "Rack 5");
        tcEmulatedAes67Device device;
        device.info = Aes67DeviceRecord(kDevice, 0xC0A80114, "Stagebox");
        device.sourceCount = 2;
        device.destinationCount = 2;
        unit.aes67Devices = {device};
        return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit);
    }
    // Clicks the device's item under "AES67 Devices" once the unit has reported the device, and
    // brings up the AES67 set's Info page; the item, or null when it never came.
    QTreeWidgetItem* ShowInfoPage(int trellId, int deviceId)
    {
        QTreeWidgetItem* item = nullptr;
        const bool listed = tcWindowTestFixture::WaitFor([&] {
            item = tcSystemTree::find_child_by_id(
                m_window->TreeWiring().tree().find_top_item(Aes67Group), trellId, deviceId);
            return item != nullptr;
        });
        if (!listed)
            return nullptr;
        m_window->TreeWiring().tree().widget().setCurrentItem(item);
        m_window->TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
        Set().setCurrentWidget(&Page());
        return item;
    }
    QTabWidget& Set() const { return *m_window->tab_sets().set_widget(tcK7TabSets::kAes67Set); }
    tcAES67InfoDlg& Page() const
    {
        return *qobject_cast<tcAES67InfoDlg*>(
            m_window->tab_sets().aes67_page(tcK7TabSets::kAes67InfoPage));
    }
    int ShownSet() const { return m_window->tab_sets().stacked()->currentIndex(); }
};

void tst_tcAES67InfoDlgUnits::choosingTheDeviceShowsIt()
{
    QVERIFY(StartHost());
    // Before any choice the page stands for no device.
    Page().UpdateInfo();
    QCOMPARE(Aes67InfoFields(Page()), (QStringList{"", "0.0.0.0", "-1", "0"}));

    QVERIFY(ShowInfoPage(kUnit, kDevice) != nullptr);
    QCOMPARE(ShownSet(), int(tcK7TabSets::kAes67Set));
    QCOMPARE(m_window->tab_sets().stacked()->tabText(tcK7TabSets::kAes67Set),
             QStringLiteral("AES67 - Stagebox"));
    QCOMPARE(Aes67InfoFields(Page()), (QStringList{"Stagebox", "192.168.1.20", "Rack 5", "3"}));
}

// A renamed or readdressed device shows at once on the page that stands for it, not only the next
// time the page is shown.
void tst_tcAES67InfoDlgUnits::followsTheUnitsNewReport()
{
    QVERIFY(StartHost());
    QVERIFY(ShowInfoPage(kUnit, kDevice) != nullptr);
    QCOMPARE(Aes67InfoFields(Page()), (QStringList{"Stagebox", "192.168.1.20", "Rack 5", "3"}));

    std::vector<uint8_t> body;
    Aes67DeviceRecord(kDevice, 0x0A000007, "Pit Box").Encode(body);
    QVERIFY(m_emulator->Send(kUnit, kMsgAes67Info, body));
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        return Aes67InfoFields(Page()) == QStringList{"Pit Box", "10.0.0.7", "Rack 5", "3"};
    }));
    QCOMPARE(ShownSet(), int(tcK7TabSets::kAes67Set));
}

// The demo studio: the unit that hosts the stage box lists its signals beside its own and reports
// it, the tree's item for it leads to the Info page, and the set's signals pages list the box's
// signals.
void tst_tcAES67InfoDlgUnits::studioStageBox()
{
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    for (const tcEmulatedTrellConfig& unit : units)
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    const auto host = std::find_if(units.begin(), units.end(),
                                   [](const auto& unit) { return !unit.aes67Devices.empty(); });
    QVERIFY(host != units.end());
    const tcEmulatedAes67Device& device = host->aes67Devices.front();
    QCOMPARE(m_emulator->Sources(host->unitId).size(),
             size_t(host->sourceCount + device.sourceCount));
    // Its own destinations, the secondary of each it watches for silence, and the box's.
    QCOMPARE(
        m_emulator->Destinations(host->unitId).size(),
        size_t(host->destinationCount + host->silenceEntries.size() + device.destinationCount));

    m_window->resize(1280, 800);
    const QTreeWidgetItem* item = ShowInfoPage(host->unitId, device.info.deviceNumber);
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(0), QStringLiteral("Stagebox"));
    QApplication::processEvents();
    QCOMPARE(Aes67InfoFields(Page()),
             (QStringList{"Stagebox", "192.168.1.20", QString::fromStdString(host->name),
                          QString::number(device.info.deviceNumber)}));
    QCOMPARE(Set().tabText(Set().indexOf(&Page())), QStringLiteral("Info"));
    QCOMPARE(ScreenChecks::CutTexts(Page()), QString());
    QVERIFY(Page().grab().save(QCoreApplication::applicationDirPath() + "/aes67-info-studio.png"));
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/aes67-info-studio-window.png"));

    for (const auto& [tab, count] :
         {std::pair{tcK7TabSets::kAes67SourcesPage, device.sourceCount},
          std::pair{tcK7TabSets::kAes67DestinationsPage, device.destinationCount}}) {
        auto* signalsPage = qobject_cast<tcAES67SignalsDlg*>(m_window->tab_sets().aes67_page(tab));
        QVERIFY(signalsPage != nullptr);
        Set().setCurrentWidget(signalsPage);
        QVERIFY(tcWindowTestFixture::WaitFor(
            [&] { return signalsPage->table().model()->rowCount() == int(count); }));
    }
}

QTEST_MAIN(tst_tcAES67InfoDlgUnits)
#include "tst_tcAES67InfoDlgUnits.moc"
