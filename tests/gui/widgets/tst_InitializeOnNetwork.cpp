// The initialize dialog with the program's locator service against fake units on another network,
// the test network of tcLocatorTestNetwork: the unit to initialise, and a second one on the
// address the first is offered for id 3. The network card is the machine's (in the test's
// namespace: the service's end of the veth pair).
#include "gui/widgets/tcK7DetachedInitializeDlg.h"

#include "common/core/TextHelpers.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcLocatorTestNetwork.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace IddTlnxLocator;

namespace {

// The two addresses differ in their last byte alone, so the dialog has to match the whole address
// to find its unit.
const char* const kUnitMac = "02:00:5E:4C:4F:43";
const char* const kOtherMac = "02:00:5E:4C:4F:44";
constexpr int kWaitMs = tcLocatorTestNetwork::kWaitMs;

// Builds the record a fake unit announces. No IP address is set here; the units' addresses are
// noted where they are added to the network.
tcDevInfo Unit(const char* macText, const char* product)
{
    tcDevInfo record;
    uint8_t mac[6];
    ParseMac(macText, mac);
    record.SetMac(mac);
    record.SetNetmask(0xFFFFFF00);
    record.SetProduct(product);
    record.SetComponent("Play CPU");
    return record;
}

} // namespace

// The network, the locator and the hub are set up once and shared by both tests, and each test
// opens a dialog of its own. The order of setup matters: units first, then the locator that lists
// them, then the route master whose address the offered ones are derived from.
class tst_InitializeOnNetwork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void collisionNamesTheOtherUnit();
    void configureSendsTheFactoryCommand();

private:
    std::unique_ptr<tcK7DetachedInitializeDlg> Open();
    // Gives the text in the second column of a verification row. The cell must already be filled,
    // as the item is used without a check.
    QString Row(tcK7DetachedInitializeDlg& dialog, int row) const;

    // Declared first and so destroyed last, after the locator and the hub.
    tcLocatorTestNetwork m_network{K7_LOCATOR_FAKE_UNIT};
    tcLocatorTestNetwork::tcUnit* m_unit = nullptr;
    tcLocatorTestNetwork::tcUnit* m_other = nullptr;
    tcDevInfo m_record;
    std::unique_ptr<tcTestApp> m_app;
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcK7LocatorClient> m_locator;
};

void tst_InitializeOnNetwork::initTestCase()
{
    // Open returns the reason why the network cannot be used, or an empty string. Skipping here
    // skips the tests that follow as well.
    const QString skip = m_network.Open();
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    m_record = Unit(kUnitMac, "Trell 8");
    // The number of templates and the numbered names belong together: three are announced, counted
    // from 1.
    m_record.AddDetail("NumTemplates", "3");
    m_record.AddDetail("template_1", "Talk Studio");
    m_record.AddDetail("template_2", "Stage");
    m_record.AddDetail("template_3", "Booth");
    tcDevInfo other = Unit(kOtherMac, "Stagebox 16");
    other.SetName("Studio C");
    other.SetLocation("Rack 1");
    QString failure;
    m_unit = m_network.AddUnit(m_record, failure); // 10.77.0.2
    QVERIFY2(m_unit != nullptr, qPrintable(failure));
    m_other = m_network.AddUnit(other, failure); // 10.77.0.3
    QVERIFY2(m_other != nullptr, qPrintable(failure));

    m_app = std::make_unique<tcTestApp>();
    m_app->m_nic.set_nic(tcLocatorTestNetwork::kServiceAddress, tcLocatorTestNetwork::kServiceMac);
    m_locator = std::make_unique<tcK7LocatorClient>();
    m_locator->init(tcLocatorTestNetwork::kServiceAddress);
    QVERIFY(!m_locator->bind_failed());
    // The veth pair may take a moment to carry: ping until both units are listed.
    bool listed = false;
    // Up to 20 pings with half a second of waiting after each, so about ten seconds before giving
    // up. The wait ends as soon as exactly two units are listed.
    for (int attempt = 0; attempt < 20 && !listed; ++attempt) {
        QVERIFY(m_locator->send_ping());
        listed = QTest::qWaitFor([this] { return m_locator->get_dev_list().size() == 2; }, 500);
    }
    QVERIFY2(listed, "the units never answered the ping");

    // The route master, id 1, at the service's address: id n is offered 10.77.0.n.
    m_units = std::make_unique<tcFakeHubReader>();
    tcSquare& master = m_units->AddUnit(1);
    master.State().addressText = tcLocatorTestNetwork::kServiceAddress;
    master.State().subnetText = "255.255.255.0";
    master.State().gatewayText = "10.77.0.254";
    m_units->SetRouteMasterId(1);
}

void tst_InitializeOnNetwork::cleanupTestCase()
{
    // Lets go of the locator while the network and the application object still exist. After a
    // skipped setup the pointer is empty and this does nothing.
    m_locator.reset();
}

std::unique_ptr<tcK7DetachedInitializeDlg> tst_InitializeOnNetwork::Open()
{
    tcPageContext context = TestPageContext(*m_units, *m_app);
    // The context is built from the hub and the application object alone, so the locator is added
    // by hand.
    context.locator = m_locator.get();
    return std::make_unique<tcK7DetachedInitializeDlg>(context, kUnitMac);
}

QString tst_InitializeOnNetwork::Row(tcK7DetachedInitializeDlg& dialog, int row) const
{
    return Child<QTableWidget>(dialog, "tableWidget_verifications")->item(row, 1)->text();
}

void tst_InitializeOnNetwork::collisionNamesTheOtherUnit()
{
    auto dialog = Open();
    auto& ids = *Child<QComboBox>(*dialog, "comboBox_trell_id");
    ids.setCurrentIndex(ids.findData(3));
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowDeviceIpCollision),
             QString("Collides with Stagebox 16.  Name: Studio C / Rack 1"));
    // The verification informs; the operator may still send.
    QVERIFY(Child<QPushButton>(*dialog, "pushButton_configure_trell")->isEnabled());
    // The unit's own address is no collision.
    ids.setCurrentIndex(ids.findData(2));
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowDeviceIpCollision), QString("ok"));
    // The card as the machine reports it.
    QCOMPARE(Row(*dialog, tcInitializeNetwork::kRowHelmsviewInfo),
             QString("IP: 10.77.0.1/24, Gateway: 0.0.0.0"));
}

void tst_InitializeOnNetwork::configureSendsTheFactoryCommand()
{
    auto dialog = Open();
    auto& ids = *Child<QComboBox>(*dialog, "comboBox_trell_id");
    ids.setCurrentIndex(ids.findData(7));
    // The second entry in the list must go out as tm=2, since template numbers start at 1 and list
    // positions at 0.
    Child<QComboBox>(*dialog, "comboBox_sig_template")->setCurrentIndex(1);
    QStringList logged;
    // The sender holds a reference to the local list, so it is cleared right after the click. No
    // check stands in between, because a failing one would return early and leave the sender
    // pointing at a list that is gone.
    m_app->m_logLines.set_log_line_sender([&logged](const char* line) {
        logged << QString::fromUtf8(line);
        return true;
    });
    // Drops the lines gathered so far, so that the checks below see what this command sent.
    static_cast<void>(m_unit->TakeLines());
    static_cast<void>(m_other->TakeLines());

    QSignalSpy finished(dialog.get(), &QDialog::finished);
    Child<QPushButton>(*dialog, "pushButton_configure_trell")->click();
    m_app->m_logLines.set_log_line_sender({});
    QCOMPARE(finished.count(), 1);
    QCOMPARE(dialog->result(), 1);

    // The command names its target by the identity checksum of the record, followed by the chosen
    // id 7 and template 2.
    const QString factory = QString("set factory=:%1:f:id=7,tm=2").arg(m_record.IdentityCrc());
    QVERIFY2(m_unit->WaitForLine(factory), qPrintable(m_unit->lines.join('\n')));
    // Taken as soon as the factory line has come, with no further wait, so the other settings must
    // have arrived by then.
    const QStringList received = m_unit->lines;
    for (const char* item :
         {"set Conflict=reject", "set ipaddr=10.77.0.7", "set netmask=255.255.255.0",
          "set gateway=10.77.0.254", "set name=Trell07"})
        QVERIFY2(received.contains(item), item);
    // Only the addressed record takes the command.
    QVERIFY(m_other->WaitForLine("ignored set"));

    // One click writes a single log line, and it must tell which unit was changed, by both its
    // addresses.
    QCOMPARE(logged.size(), 1);
    for (const char* part : {kUnitMac, "10.77.0.2", "Trell Initialize"})
        QVERIFY2(logged.first().contains(part), qPrintable(logged.first()));
}

QTEST_MAIN(tst_InitializeOnNetwork)
#include "tst_InitializeOnNetwork.moc"
