// The Trell Info page in the main window over emulated units: what it shows of a unit that
// reported its processors, links and supplies, what reaches the unit when the operator applies
// network settings or flips a redundancy switch, and the demo studio's units, each with its page.
#include "gui/pages/device/tcSqNetInfoDlg.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "common/core/tcTrellInfo.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "tests/support/NetInfoText.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QCheckBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

namespace {

constexpr uint16_t kUnit = 7;
constexpr uint32_t kSupplies = 1u << 18;
constexpr uint32_t kLinks = 1u << 19;

// The settings the unit reports after its greeting: values no default has in every field.
tcIddK7Gui::tcNetInfo Reported(const std::string& name)
{
    tcIddK7Gui::tcNetInfo net;
    net.name = name;
    net.ipAddress = 0x7F000001;
    net.subnetMask = 0xFF000000;
    net.gateway = 0x7F0000FE;
    net.element198 = 70;
    net.element199 = 60;
    net.element242 = 50;
    net.element243 = 40;
    net.element245 = 1;
    net.element254 = 0xE4E4;
    net.element385 = true;
    return net;
}

// A dual-processor unit with two links and two supplies, its second link down and a supply alarm
// raised, and a name that looks like markup.
tcEmulatedTrellConfig ReportingUnit()
{
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "<b>Desk");
    config.unitType = 1;
    config.swBuild = 812;
    config.featureFlags = tcTrellInfo::kFeatureBit28;
    config.featureFlags2 = kLinks | kSupplies;
    tcIddK7Gui::tcCpuActive cpu;
    cpu.cpuActive = 1;
    cpu.backupAddress = 0x7F000002;
    tcIddK7Gui::tcAlarmStatus alarms;
    alarms.element384 = false;
    alarms.element387 = true;
    config.reports = {EmulatedFrameOf(kMsgNetInfo, Reported(config.name)),
                      EmulatedFrameOf(kMsgCpuActive, cpu),
                      EmulatedFrameOf(kMsgAlarmStatus, alarms)};
    return config;
}

// Types into the field as an operator does, from its start.
void Type(QLineEdit& field, const QString& text)
{
    field.clear();
    field.setCursorPosition(0);
    QTest::keyClicks(&field, text);
}

} // namespace

class tst_tcSqNetInfoUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void showsTheReportingUnit();
    void newAddressAnsweredYesReachesTheUnit();
    void renameReachesTheUnitAndComesBack();
    void redundantSupplyIsSentAtOnce();
    void studioUnitsEachShowTheirOwn();

private:
    // Makes the unit's page current; true once it shows the unit's name.
    [[nodiscard]] bool ShowUnit(uint16_t unitId, const QString& name);
    QLineEdit& Field(const char* name) { return *Child<QLineEdit>(*m_page, name); }
    void Apply()
    {
        QTest::mouseClick(Child<QPushButton>(*m_page, "pushButtonApply"), Qt::LeftButton);
    }
    // The last message 9 the unit received, after waiting for `count` of them in all.
    [[nodiscard]] bool ReceivedNetInfo(uint16_t unitId, int count, tcIddK7Gui::tcNetInfo& net);

    tcSqNetInfoDlg* m_page = nullptr;
};

bool tst_tcSqNetInfoUnits::ShowUnit(uint16_t unitId, const QString& name)
{
    if (!SelectUnit(unitId))
        return false;
    m_page = &TrellPage<tcSqNetInfoDlg>(tcK7TabSets::kTrellInfoPage);
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(m_page);
    return tcWindowTestFixture::WaitFor([&] { return Field("lineEditName").text() == name; });
}

bool tst_tcSqNetInfoUnits::ReceivedNetInfo(uint16_t unitId, int count, tcIddK7Gui::tcNetInfo& net)
{
    if (!m_emulator->WaitForMessage(unitId, kMsgNetInfo, tcWindowTestFixture::kWaitMs, count))
        return false;
    for (const tcEmulatedFrame& frame : m_emulator->Received(unitId)) {
        if (frame.msgId == kMsgNetInfo)
            static_cast<void>(net.Decode(frame.body.data(), frame.body.size()));
    }
    return true;
}

void tst_tcSqNetInfoUnits::showsTheReportingUnit()
{
    const tcEmulatedTrellConfig unit = ReportingUnit();
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    QVERIFY(ShowUnit(kUnit, "<b>Desk"));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return Child<QLabel>(*m_page, "label_psuStatus")->isVisible(); }));
    m_page->Reload();

    QCOMPARE(Field("lineEditBoxID").text(), QString("7"));
    QCOMPARE(Field("lineEditSWVersion").text(), QString("3.7.812 EMULATED"));
    QCOMPARE(Field("lineEditHWVersion").text(), QString("1.0"));
    QCOMPARE(Field("lineEditIPAddr").text(), QString("127.0.0.1"));
    QCOMPARE(Field("lineEditSubnet").text(), QString("255.0.0.0"));
    QCOMPARE(Field("lineEditGateway").text(), QString("127.0.0.254"));
    QCOMPARE(Field("lineEdit_cpuActive").text(), QString("Primary"));
    QCOMPARE(Field("lineEdit_cpuSpareIPaddr").text(), QString("127.0.0.2"));
    QVERIFY(Child<QCheckBox>(*m_page, "checkBox_linkShowAlarms")->isChecked());
    QVERIFY(!Child<QCheckBox>(*m_page, "checkBox_psuShowAlarms")->isChecked());
    QCOMPARE(Child<QLabel>(*m_page, "label_linkCurr")->text(), QString("1"));
    for (const char* group :
         {"groupBox_general", "groupBox_cpuStatus", "groupBox_ethLinkDualPhy", "groupBox_psu"})
        QVERIFY2(Child<QWidget>(*m_page, group)->isVisible(), group);

    m_window->resize(1400, 900);
    QApplication::processEvents();
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/trell-info-unit.png"));
}

// The unit hears its new address with every other setting as it reported them, and answers with
// its new settings, which the page then shows.
void tst_tcSqNetInfoUnits::newAddressAnsweredYesReachesTheUnit()
{
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), ReportingUnit()));
    QVERIFY(ShowUnit(kUnit, "<b>Desk"));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return Child<QCheckBox>(*m_page, "checkBox_linkShowAlarms")->isChecked(); }));
    m_emulator->ClearReceived(kUnit);
    Type(Field("lineEditIPAddr"), "127000000009");
    m_fixture.m_asker->m_boxAnswers << QMessageBox::Yes;
    Apply();
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 1);
    QCOMPARE(m_fixture.m_asker->m_boxes.at(0).title, QString("Net Info"));

    tcIddK7Gui::tcNetInfo received;
    QVERIFY(ReceivedNetInfo(kUnit, 1, received));
    tcIddK7Gui::tcNetInfo expected = Reported("<b>Desk");
    expected.ipAddress = 0x7F000009;
    QCOMPARE(NetInfoFields(received), NetInfoFields(expected));
    QCOMPARE(NetInfoFields(m_emulator->NetInfo(kUnit)), NetInfoFields(expected));
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        m_page->Reload();
        return Field("lineEditIPAddr").text() == "127.0.0.9";
    }));
}

// A new name alone goes out without the question, renames the unit in the tree, and the unit's
// answer leaves it so.
void tst_tcSqNetInfoUnits::renameReachesTheUnitAndComesBack()
{
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), ReportingUnit()));
    QVERIFY(ShowUnit(kUnit, "<b>Desk"));
    m_emulator->ClearReceived(kUnit);
    Type(Field("lineEditName"), "Booth A1");
    Apply();
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 0);
    tcIddK7Gui::tcNetInfo received;
    QVERIFY(ReceivedNetInfo(kUnit, 1, received));
    tcIddK7Gui::tcNetInfo expected = Reported("Booth A1");
    QCOMPARE(NetInfoFields(received), NetInfoFields(expected));
    QCOMPARE(m_window->TreeWiring().tree().find_unit_item(kUnit, SystemGroup)->text(0),
             QString("Booth A1"));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_emulator->NetInfo(kUnit).name == "Booth A1"; }));
    QCOMPARE(m_app->hub()->GetSquareName(kUnit), QString("Booth A1"));
    QCOMPARE(Field("lineEditName").text(), QString("Booth A1"));
}

void tst_tcSqNetInfoUnits::redundantSupplyIsSentAtOnce()
{
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), ReportingUnit()));
    QVERIFY(ShowUnit(kUnit, "<b>Desk"));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return Child<QCheckBox>(*m_page, "checkBox_linkShowAlarms")->isChecked(); }));
    m_emulator->ClearReceived(kUnit);
    auto& supply = *Child<QCheckBox>(*m_page, "checkBox_psuShowAlarms");
    QTest::mouseClick(&supply, Qt::LeftButton, {}, QPoint(4, supply.height() / 2));
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 0);
    tcIddK7Gui::tcNetInfo received;
    QVERIFY(ReceivedNetInfo(kUnit, 1, received));
    tcIddK7Gui::tcNetInfo expected = Reported("<b>Desk");
    expected.element386 = true;
    QCOMPARE(NetInfoFields(received), NetInfoFields(expected));
}

// Each studio unit's page shows that unit; a rename from the page reaches the unit and its
// answer comes back to the page.
void tst_tcSqNetInfoUnits::studioUnitsEachShowTheirOwn()
{
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    for (const tcEmulatedTrellConfig& unit : units)
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    for (const tcEmulatedTrellConfig& unit : units) {
        QVERIFY(ShowUnit(unit.unitId, QString::fromStdString(unit.name)));
        QCOMPARE(Field("lineEditBoxID").text(), QString::number(unit.unitId));
        QCOMPARE(Field("lineEditIPAddr").text(),
                 QHostAddress(unit.address).toString()); // each unit's own
        QCOMPARE(Field("lineEditGateway").text(), QString("127.0.0.254"));
        QVERIFY(Field("lineEditSWVersion").text().endsWith("EMULATED"));
        QVERIFY(!Field("lineEditType").text().isEmpty());
    }
    const tcEmulatedTrellConfig& studio = units.at(1);
    QVERIFY(ShowUnit(studio.unitId, QString::fromStdString(studio.name)));
    Type(Field("lineEditName"), "Studio C");
    Apply();
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_emulator->NetInfo(studio.unitId).name == "Studio C"; }));
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 0);
    QCOMPARE(Field("lineEditName").text(), QString("Studio C"));
}

QTEST_MAIN(tst_tcSqNetInfoUnits)
#include "tst_tcSqNetInfoUnits.moc"
