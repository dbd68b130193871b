// The Info page of the System set in the main window, with an emulated unit as route master (id 3)
// that keeps the system-wide settings: what the page shows of them, which of the route master's
// messages reach it when, its changes going to the route master and coming back, and pictures of
// the page for a person to look at.
#include "gui/settings/tcSysNetInfoDlg.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SharedHelpers.h"
#include "common/core/tcTrellInfo.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/HexBytes.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

constexpr uint16_t kMaster = 3;

// 1024 addresses from 239.192.192.0, 16 of them in use; 48 kHz on unit 3's reference.
tcEmulatedSystemValues MasterSettings()
{
    tcEmulatedSystemValues values;
    values.routeMasterInfo.rangeStart = 0xEFC0C000;
    values.routeMasterInfo.element264 = 0xEFC00100;
    values.routeMasterInfo.blocksAllowed = 64;
    values.routeMasterInfo.element266 = 4080;
    values.routeMasterInfo.element267 = 1;
    values.clockInfo.element86 = kMaster;
    values.clockInfo.sampleFrequency = 48;
    values.snmpInfo.managerAddress = 0x0A000009;
    values.snmpInfo.community = "backstage";
    values.defaultAes67Visible.element379 = true;
    values.displaySettings.element233 = 12;
    values.displaySettings.element232 = 0;
    values.displaySettings.element235 = 0;
    values.displaySettings.element234 = 5;
    // 2030-07-14 21:05:09, set by hand; NTP would ask 10.0.0.9 with offset -5.
    values.timeStamp.element124 = 30;
    values.timeStamp.element125 = 7;
    values.timeStamp.element126 = 14;
    values.timeStamp.element127 = 21;
    values.timeStamp.element128 = 5;
    values.timeStamp.element93 = 9;
    values.timeStamp.element102 = 0x0A000009;
    values.timeStamp.element103 = static_cast<uint16_t>(-5);
    return values;
}

// What reaches the log window.
class tcRecordingLog : public tcLogEntrySink
{
public:
    void AddLogEntry(int, uint16_t, const QString& text) override { m_texts << text; }
    QStringList m_texts;
};

// The lines that hold `secret` as a whole word, or its bytes in hexadecimal.
QStringList Revealing(const QStringList& lines, const QString& secret)
{
    const QRegularExpression word(
        QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(secret)));
    const QString hex = QString::fromLatin1(secret.toUtf8().toHex());
    QStringList found;
    for (const QString& line : lines) {
        if (line.contains(word) || line.contains(hex, Qt::CaseInsensitive))
            found << line;
    }
    return found;
}

} // namespace

class tst_tcSysNetInfoUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void routeMasterFillsThePage();
    void clockInfoWaitsForThePage();
    void rangeChangeComesBack();
    void timeChangeComesBack();
    void ptpLockFollowsAnnouncements();
    void aes67DefaultsComeBack();
    void versionChecksMarkTheTree();
    void passcodeSnmpAndDisplayComeBack();
    void snmpHiddenWithoutRouteMaster();
    void studioCore();
    void pictures_data();
    void pictures();
    void dateTimePictures();

private:
    // Unit 3 as route and clock master with MasterSettings, and unit 7 beside it; both offer
    // their reference input.
    [[nodiscard]] bool StartMaster()
    {
        tcEmulatedTrellConfig master = tcWindowTestFixture::UnitConfig(kMaster, "Master 3");
        master.routeMaster = true;
        master.clockMaster = true;
        master.featureFlags = tcTrellInfo::kFeatureClockReference;
        master.systemSettings = MasterSettings();
        tcEmulatedTrellConfig other = tcWindowTestFixture::UnitConfig(7, "Stage 7");
        other.featureFlags = tcTrellInfo::kFeatureClockReference;
        tcSquareManager& hub = *m_app->hub();
        return tcWindowTestFixture::StartUnit(*m_emulator, hub, master) &&
               tcWindowTestFixture::StartUnit(*m_emulator, hub, other) &&
               tcWindowTestFixture::WaitFor(
                   [&] { return hub.SystemState().routeMasterInfoReceived; });
    }
    QTabWidget& Set() const { return *m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet); }
    tcSysNetInfoDlg& Page() const
    {
        return *qobject_cast<tcSysNetInfoDlg*>(
            m_window->tab_sets().system_page(tcK7TabSets::kSystemInfoPage));
    }
    void ShowPage(int tab) const
    {
        m_window->tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
        Set().setCurrentWidget(m_window->tab_sets().system_page(tab));
    }
};

// What the route master reports on its link fills the page once it is shown.
void tst_tcSysNetInfoUnits::routeMasterFillsThePage()
{
    QVERIFY(StartMaster());
    ShowPage(tcK7TabSets::kSystemInfoPage);
    QVERIFY(Child<QLabel>(Page(), "label_sysInfoStatus")->isHidden());
    QCOMPARE(Child<QLabel>(Page(), "label_systemMaster")->text(), QStringLiteral("Master 3"));
    QCOMPARE(Child<QLineEdit>(Page(), "lineEdit_mcastStartAddr")->text(),
             QStringLiteral("239.192.192.0"));
    QCOMPARE(Child<QSpinBox>(Page(), "spinBox_mcastBlocks")->value(), 1024);
    QCOMPARE(Child<QLabel>(Page(), "label_mcastAddrInUse")->text(), QStringLiteral("16"));
    QCOMPARE(Child<QLabel>(Page(), "label_clockMaster")->text(), QStringLiteral("Master 3"));
    QVERIFY(Child<QRadioButton>(Page(), "radioButton_48khz")->isChecked());
    QCOMPARE(Child<QComboBox>(Page(), "comboBox_Primary")->currentData().toInt(), int(kMaster));
}

// The hub passes a Clock Info on only while the page is current: one that comes while another
// System page is shown appears when the page is shown next. A Route Master Info always reaches it.
void tst_tcSysNetInfoUnits::clockInfoWaitsForThePage()
{
    QVERIFY(StartMaster());
    ShowPage(tcK7TabSets::kSystemInfoPage);
    auto* khz44 = Child<QRadioButton>(Page(), "radioButton_44khz");
    QVERIFY(!khz44->isChecked());
    ShowPage(tcK7TabSets::kCrosspointPage);

    const tcSystemState& state = m_app->hub()->SystemState();
    tcIddK7Gui::tcClockInfo clock = MasterSettings().clockInfo;
    clock.sampleFrequency = 44;
    std::vector<uint8_t> body;
    clock.Encode(body);
    QVERIFY(m_emulator->Send(kMaster, kMsgClockInfo, body));
    tcIddK7Gui::tcRouteMasterInfo range = MasterSettings().routeMasterInfo;
    range.rangeStart = 0xEFC0D000;
    range.Encode(body);
    QVERIFY(m_emulator->Send(kMaster, kMsgRouteMasterInfo, body));
    auto* start = Child<QLineEdit>(Page(), "lineEdit_mcastStartAddr");
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return start->text() == QLatin1String("239.192.208.0"); }));
    QCOMPARE(state.clockInfo.sampleFrequency, uint8_t(44));
    QVERIFY(!khz44->isChecked());

    ShowPage(tcK7TabSets::kSystemInfoPage);
    QVERIFY(khz44->isChecked());
}

// A new range applied on the page, after both questions, goes to the route master as message 68,
// and its answer fills the section again.
void tst_tcSysNetInfoUnits::rangeChangeComesBack()
{
    QVERIFY(StartMaster());
    m_app->pref_manager()->m_advancedControls = true;
    ShowPage(tcK7TabSets::kSystemInfoPage);
    auto* start = Child<QLineEdit>(Page(), "lineEdit_mcastStartAddr");
    auto* count = Child<QSpinBox>(Page(), "spinBox_mcastBlocks");
    start->setText(QStringLiteral("239.192.192.0"));
    count->setValue(32);
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    m_emulator->ClearReceived(kMaster);
    Child<QPushButton>(Page(), "pushButton_ApplyRouteInfo")->click();
    QVERIFY(
        m_emulator->WaitForMessage(kMaster, kMsgRouteMasterSetInfo, tcWindowTestFixture::kWaitMs));
    std::vector<uint8_t> sent;
    for (const tcEmulatedFrame& frame : m_emulator->Received(kMaster)) {
        if (frame.msgId == kMsgRouteMasterSetInfo)
            sent = frame.body;
    }
    // The start 239.192.192.0 and 2 blocks of 16.
    const auto hex = [](const std::vector<uint8_t>& bytes) {
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()))
            .toHex(' ');
    };
    QCOMPARE(hex(sent), hex(El(263, U32(0xEFC0C000)) + El(265, U32(2))));
    // Apply stays available until the route master's answer fills the section again.
    auto* apply = Child<QPushButton>(Page(), "pushButton_ApplyRouteInfo");
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !apply->isEnabled(); }));
    QCOMPARE(count->value(), 32);
    QCOMPARE(start->text(), QStringLiteral("239.192.192.0"));
    QCOMPARE(m_emulator->SystemSettings(kMaster).routeMasterInfo.blocksAllowed, 2u);
}

// A date and time applied on the page go to the route master as message 18, the year as 24 for
// 2024 and, with no zone list beside the program, the zone as "N/A"; the route master's answer
// fills the section again.
void tst_tcSysNetInfoUnits::timeChangeComesBack()
{
    QVERIFY(StartMaster());
    ShowPage(tcK7TabSets::kSystemInfoPage);
    auto* editor = Child<QDateTimeEdit>(Page(), "dateTimeEdit");
    QCOMPARE(editor->dateTime(), QDateTime(QDate(2030, 7, 14), QTime(21, 5, 9)));
    QVERIFY(Child<QRadioButton>(Page(), "radioManual")->isChecked());
    QCOMPARE(Child<QLineEdit>(Page(), "editNTPServer")->text(), QStringLiteral("10.0.0.9"));
    QCOMPARE(Child<QSpinBox>(Page(), "spinBoxTzOffset")->value(), -5);

    editor->setDateTime(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    m_emulator->ClearReceived(kMaster);
    auto* apply = Child<QPushButton>(Page(), "pushButton_ApplyDate");
    apply->click();
    QVERIFY(m_emulator->WaitForMessage(kMaster, kMsgTimestamp, tcWindowTestFixture::kWaitMs));
    const tcIddK7Gui::tcTimeStamp kept = m_emulator->SystemSettings(kMaster).timeStamp;
    QCOMPARE(int(kept.element124), 24);
    QCOMPARE(int(kept.element125), 3);
    QCOMPARE(int(kept.element126), 5);
    QCOMPARE(int(kept.element127), 14);
    QCOMPARE(int(kept.element128), 7);
    QCOMPARE(int(kept.element93), 9);
    QCOMPARE(kept.element101, false);
    QCOMPARE(kept.element102, 0x0A000009u);
    QCOMPARE(kept.element103, uint16_t(0xFFFB));
    QCOMPARE(kept.element222, std::string("N/A"));
    // The answer: Apply off again and the sent time shown.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !apply->isEnabled(); }));
    QCOMPARE(editor->dateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    QCOMPARE(m_app->hub()->SystemState().timeStamp.element222, std::string("N/A"));
}

// A unit that announces a lost PTP lock turns the page's PTP dot red, whichever page is shown,
// and its next announcement with the lock back turns it green.
void tst_tcSysNetInfoUnits::ptpLockFollowsAnnouncements()
{
    QVERIFY(StartMaster());
    ShowPage(tcK7TabSets::kSystemInfoPage);
    const auto dot = [](const QColor& colour) {
        const QPixmap white(ResourcePath(QStringLiteral("dot.png"), QStringLiteral(":/Resources")));
        return tint_pixmap(white, colour).toImage();
    };
    auto* shown = Child<QLabel>(Page(), "label_PTPicon");
    const auto shows = [&](const QColor& colour) {
        return shown->pixmap(Qt::ReturnByValue).toImage() == dot(colour);
    };
    QVERIFY(shows(Qt::green));
    ShowPage(tcK7TabSets::kCrosspointPage);

    tcIddK7Gui::tcTrellAnnounce announce = m_emulator->Announcement(7);
    announce.element217 = 1;
    QVERIFY(m_emulator->SendAnnouncement(announce));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return shows(Qt::red); }));
    announce.element217 = 0;
    QVERIFY(m_emulator->SendAnnouncement(announce));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return shows(Qt::green); }));
}

// The AES67 visibility defaults applied on the page go to the route master as message 93, one byte
// per box, and its answer fills the section again, over an edit made since.
void tst_tcSysNetInfoUnits::aes67DefaultsComeBack()
{
    QVERIFY(StartMaster());
    ShowPage(tcK7TabSets::kSystemInfoPage);
    auto* sources = Child<QCheckBox>(Page(), "checkBox_aes67_visible_src");
    auto* destinations = Child<QCheckBox>(Page(), "checkBox_aes67_visible_dst");
    auto* apply = Child<QPushButton>(Page(), "pushButton_apply_aes67_visible");
    QVERIFY(sources->isChecked());
    QVERIFY(!destinations->isChecked());

    sources->click();
    destinations->click();
    m_emulator->ClearReceived(kMaster);
    apply->click();
    // The answer waits in the event loop behind this edit.
    sources->click();
    QVERIFY(apply->isEnabled());
    QVERIFY(m_emulator->WaitForMessage(kMaster, kMsgDefaultAes67VisibleSettings,
                                       tcWindowTestFixture::kWaitMs));
    std::vector<uint8_t> sent;
    for (const tcEmulatedFrame& frame : m_emulator->Received(kMaster)) {
        if (frame.msgId == kMsgDefaultAes67VisibleSettings)
            sent = frame.body;
    }
    QCOMPARE(sent, El(379, "00") + El(380, "01"));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !apply->isEnabled(); }));
    QVERIFY(!sources->isChecked());
    QVERIFY(destinations->isChecked());
}

// A version check applied on the page marks the system tree at once: the Trell check the units,
// the PC driver check the PC audio drivers (all at version 3.7.0 here).
void tst_tcSysNetInfoUnits::versionChecksMarkTheTree()
{
    tcPrefManager& prefs = *m_app->pref_manager();
    prefs.m_trellVersionCheckOp = tcPrefManager::kCheckOff;
    prefs.m_pcDrvVersionCheckOp = tcPrefManager::kCheckOff;
    QVERIFY(StartMaster());
    tcEmulatedTrellConfig driver = tcWindowTestFixture::UnitConfig(9, "Desk PC");
    driver.unitType = 0xFFFE;
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), driver));
    ShowPage(tcK7TabSets::kSystemInfoPage);
    const auto marked = [&] {
        QList<int> ids;
        for (const int id : {3, 7, 9}) {
            QTreeWidgetItem* item = m_window->TreeWiring().tree().find_unit_item(id, SystemGroup);
            if (item != nullptr && item->data(0, kRoleVersionMark).toBool())
                ids << id;
        }
        return ids;
    };
    QCOMPARE(marked(), QList<int>());
    const auto apply = [&](const char* suffix, int operation, int major, int minor) {
        const auto name = [suffix](const char* stem) { return QByteArray(stem) + suffix; };
        Child<QComboBox>(Page(), name("comboBox_VerChk").constData())->setCurrentIndex(operation);
        Child<QSpinBox>(Page(), name("spinBox_MajVerChk").constData())->setValue(major);
        Child<QSpinBox>(Page(), name("spinBox_MinVerChk").constData())->setValue(minor);
        Child<QSpinBox>(Page(), name("spinBox_RelVerChk").constData())->setValue(0);
        Child<QPushButton>(Page(), name("pushButton_ApplyVerChk").constData())->click();
    };

    apply("", tcPrefManager::kCheckLower, 4, 0);
    QCOMPARE(marked(), (QList<int>{3, 7}));
    apply("PC", tcPrefManager::kCheckEqual, 3, 7);
    QCOMPARE(marked(), (QList<int>{3, 7, 9}));
    apply("", tcPrefManager::kCheckOff, 4, 0);
    QCOMPARE(marked(), QList<int>{9});
}

// The passcodes, the SNMP settings and the display settings applied on the page reach the route
// master, whose answers fill the sections again; neither the passcodes nor the community, old or
// new, reach the log window or the debug output on the way, while the message names do.
void tst_tcSysNetInfoUnits::passcodeSnmpAndDisplayComeBack()
{
    // A window whose log entries the test reads.
    Stop();
    tcRecordingLog log;
    tcMainWindowSeams seams;
    seams.logEntries = &log;
    QVERIFY(StartWindow(seams));
    tcDebugCapture debug;
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    const auto quiet = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });

    QVERIFY(StartMaster());
    ShowPage(tcK7TabSets::kSystemInfoPage);
    auto* snmp = Child<QWidget>(Page(), "groupBox_SNMPinfo");
    auto* trapServer = Child<QLineEdit>(Page(), "lineEdit_SNMP_trapServerIP");
    auto* community = Child<QLineEdit>(Page(), "lineEdit_SNMP_communityString");
    QVERIFY(snmp->isVisible());
    QCOMPARE(trapServer->text(), QStringLiteral("10.0.0.9"));
    QCOMPARE(community->text(), QStringLiteral("backstage"));
    auto* bright = Child<QSpinBox>(Page(), "spinBox_dispSettBright");
    QCOMPARE(bright->value(), 12);
    QCOMPARE(Child<QSpinBox>(Page(), "spinBox_dispSettDim")->text(), QStringLiteral("Off"));
    QCOMPARE(Child<QSpinBox>(Page(), "spinBox_dispSettScreenSaverTO")->text(),
             QStringLiteral("Disabled"));

    // Passcodes: the boxes show "*" again once the route master answered.
    auto* first = Child<QSpinBox>(Page(), "spinBox_PC1");
    auto* second = Child<QSpinBox>(Page(), "spinBox_PC2");
    first->setValue(213);
    second->setValue(187);
    Child<QPushButton>(Page(), "pushButton_SetPasscode")->click();
    // Entered before any answer can be handled: only the answer puts it back on "*".
    first->setValue(5);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return first->text() == QLatin1String("*"); }));
    const tcIddK7Gui::tcFpPasscode passcode =
        m_emulator->SystemSettings(kMaster).frontPanelPasscode;
    QCOMPARE(int(passcode.element131), 213);
    QCOMPARE(int(passcode.element132), 187);

    // SNMP: Apply stays until the answer.
    const QString secret = QStringLiteral("Sch\u00e4tzchen-71");
    trapServer->setText(QStringLiteral("10.1.2.3"));
    community->setText(secret);
    auto* applySnmp = Child<QPushButton>(Page(), "pushButton_ApplySNMP");
    applySnmp->click();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !applySnmp->isEnabled(); }));
    const tcIddK7Gui::tcSnmpInfo kept = m_emulator->SystemSettings(kMaster).snmpInfo;
    QCOMPARE(kept.managerAddress, 0x0A010203u);
    QCOMPARE(QString::fromStdString(kept.community), secret);
    QCOMPARE(community->text(), secret);

    // Displays: an edit made before the answer is handled goes when it comes.
    bright->setValue(0);
    Child<QSpinBox>(Page(), "spinBox_dispSettScreenSaverTO")->setValue(240);
    auto* applyDisplay = Child<QPushButton>(Page(), "pushButton_ApplyDispSett");
    applyDisplay->click();
    Child<QSpinBox>(Page(), "spinBox_dispSettDimTO")->setValue(1);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !applyDisplay->isEnabled(); }));
    QCOMPARE(Child<QSpinBox>(Page(), "spinBox_dispSettDimTO")->value(), 5);
    QCOMPARE(bright->text(), QStringLiteral("Off"));
    const tcIddK7Gui::tcDispSettings display = m_emulator->SystemSettings(kMaster).displaySettings;
    QCOMPARE(int(display.element233), 0);
    QCOMPARE(int(display.element232), 0);
    QCOMPARE(int(display.element235), 240);
    QCOMPARE(int(display.element234), 5);

    const QStringList debugLines = debug.Take();
    for (const char* name : {"Send: Front Panel Password", "Received: Front Panel Password",
                             "Send: SNMP Info", "Received: SNMP Info"})
        QVERIFY2(log.m_texts.contains(QLatin1String(name)), name);
    for (const QString& hidden :
         {QStringLiteral("213"), QStringLiteral("187"), QStringLiteral("backstage"), secret}) {
        QCOMPARE(Revealing(log.m_texts, hidden), QStringList());
        QCOMPARE(Revealing(debugLines, hidden), QStringList());
    }
}

// Without a route master the SNMP section is not shown at all.
void tst_tcSysNetInfoUnits::snmpHiddenWithoutRouteMaster()
{
    tcSquareManager& hub = *m_app->hub();
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, hub,
                                           tcWindowTestFixture::UnitConfig(7, "Stage 7")));
    ShowPage(tcK7TabSets::kSystemInfoPage);
    QVERIFY(Child<QLabel>(Page(), "label_sysInfoStatus")->isVisible());
    QVERIFY(Child<QWidget>(Page(), "groupBox_FPPasscode")->isVisible());
    QVERIFY(!Child<QWidget>(Page(), "groupBox_SNMPinfo")->isVisible());
}

// The demo studio's Core keeps the system's settings: the page shows its range, clock and time, and
// a clock change applied on the page comes back from it.
void tst_tcSysNetInfoUnits::studioCore()
{
    for (const tcEmulatedTrellConfig& unit : StudioUnits())
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_app->hub()->SystemState().routeMasterInfoReceived; }));
    ShowPage(tcK7TabSets::kSystemInfoPage);
    QCOMPARE(Child<QLabel>(Page(), "label_systemMaster")->text(), QStringLiteral("Core"));
    QCOMPARE(Child<QLineEdit>(Page(), "lineEdit_mcastStartAddr")->text(),
             QStringLiteral("239.192.192.0"));
    QCOMPARE(Child<QLabel>(Page(), "label_clockMaster")->text(), QStringLiteral("Core"));
    QVERIFY(Child<QRadioButton>(Page(), "radioButton_48khz")->isChecked());
    QCOMPARE(Child<QComboBox>(Page(), "comboBox_Primary")->currentText(),
             QStringLiteral("Core (DARS Input)"));
    QCOMPARE(Child<QComboBox>(Page(), "comboBox_Secondary")->currentText(),
             QStringLiteral("Talkback (Input 8)"));
    // Time by NTP; the Core takes an offset, not a zone name.
    QVERIFY(Child<QRadioButton>(Page(), "radioNTP")->isChecked());
    QCOMPARE(Child<QLineEdit>(Page(), "editNTPServer")->text(), QStringLiteral("192.168.1.1"));
    QCOMPARE(Child<QSpinBox>(Page(), "spinBoxTzOffset")->value(), 1);
    QVERIFY(!Child<QSpinBox>(Page(), "spinBoxTzOffset")->isHidden());
    QVERIFY(Child<QComboBox>(Page(), "comboBox_timeZone")->isHidden());

    Child<QRadioButton>(Page(), "radioButton_44khz")->click();
    auto* apply = Child<QPushButton>(Page(), "pushButton_ApplyClockInfo");
    QVERIFY(apply->isEnabled());
    apply->click();
    const uint16_t core = StudioUnits().front().unitId;
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_emulator->SystemSettings(core).clockInfo.sampleFrequency == 44; }));
    // Apply stays available until the Core's answer fills the section again.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !apply->isEnabled(); }));
    QVERIFY(Child<QRadioButton>(Page(), "radioButton_44khz")->isChecked());
}

void tst_tcSysNetInfoUnits::pictures_data()
{
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("sideBySide");
    QTest::newRow("advanced") << true << 1600 << true;
    QTest::newRow("plain") << false << 1600 << true;
    // Beside the window's docks the page is too narrow for both columns: one below the other.
    QTest::newRow("narrow") << true << 1280 << false;
}

// The page as the operator sees it with the route master's settings, with the advanced controls
// on and off and in a narrower window, saved for a person to look at.
void tst_tcSysNetInfoUnits::pictures()
{
    QFETCH(bool, advanced);
    QFETCH(int, width);
    QFETCH(bool, sideBySide);
    QVERIFY(StartMaster());
    m_app->pref_manager()->m_advancedControls = advanced;
    m_window->resize(width, 1000);
    ShowPage(tcK7TabSets::kSystemInfoPage);
    Page().Refresh();
    QApplication::processEvents();
    // Saved first, so that a person sees what a cut text looks like.
    const QString folder = QCoreApplication::applicationDirPath();
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY(Page().grab().save(folder + "/system-info-" + name + ".png"));
    // The right column alone, at full size.
    QRect right;
    for (const char* section : {"groupBox_FPPasscode", "groupBox_pc_drv_version_check"}) {
        const QWidget* box = Child<QWidget>(Page(), section);
        right |= QRect(box->mapTo(&Page(), QPoint()), box->size());
    }
    QVERIFY(Page().grab(right).save(folder + "/system-info-right-" + name + ".png"));
    QCOMPARE(ScreenChecks::CutTexts(Page()), QString());
    const QWidget* range = Child<QWidget>(Page(), "groupBox_routeMstrInfo");
    const QWidget* passcode = Child<QWidget>(Page(), "groupBox_FPPasscode");
    QCOMPARE(passcode->mapTo(&Page(), QPoint()).y() == range->mapTo(&Page(), QPoint()).y(),
             sideBySide);
}

// The date and time section on the page as the operator sees it, by hand and by NTP (this route
// master takes an offset), saved for a person to look at.
void tst_tcSysNetInfoUnits::dateTimePictures()
{
    QVERIFY(StartMaster());
    m_window->resize(1280, 1000);
    ShowPage(tcK7TabSets::kSystemInfoPage);
    // Shown, so that the switch of mode lays the section out again as on a desktop. A new layout
    // climbs one level of widgets per pass of the event loop.
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    auto* section = Child<QWidget>(Page(), "groupBox_DateTimeSet");
    auto* scroll = Child<QScrollArea>(Page(), "scrollArea");
    const auto laidOut = [&] {
        return tcWindowTestFixture::WaitFor([&] {
            return section->height() == section->sizeHint().height() &&
                   scroll->widget()->width() == scroll->viewport()->width();
        });
    };
    const QString folder = QCoreApplication::applicationDirPath();
    QVERIFY(laidOut());
    QCOMPARE(ScreenChecks::CutTexts(Page()), QString());
    QVERIFY(Page().grab().save(folder + "/system-info-time-manual.png"));
    Child<QRadioButton>(Page(), "radioNTP")->click();
    QVERIFY(laidOut());
    QCOMPARE(ScreenChecks::CutTexts(Page()), QString());
    QVERIFY(Page().grab().save(folder + "/system-info-time-ntp.png"));
}

QTEST_MAIN(tst_tcSysNetInfoUnits)
#include "tst_tcSysNetInfoUnits.moc"
