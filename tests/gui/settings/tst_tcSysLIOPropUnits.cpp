// The LIO Properties page of the System set in the main window, with an emulated unit as route
// master (id 3): an applied user function reaching the route master as message 7, LIO data from
// the units refreshing the page in place, the demo studio's Core, and a picture of the page for a
// person to look at.
#include "gui/settings/tcSysLIOPropDlg.h"

#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/SystemChecks.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

namespace K7 = tcIddK7Gui;

constexpr uint16_t kMaster = 3;

// "code=name/state/shared" of each function in the unit's messages 7, in arrival order.
QStringList LioDataReceived(const tcUnitEmulator& emulator, int unitId)
{
    QStringList functions;
    for (const tcEmulatedFrame& frame : emulator.Received(unitId)) {
        if (frame.msgId != kMsgLioData)
            continue;
        K7::tcLioData record;
        static_cast<void>(record.Decode(frame.body.data(), frame.body.size()));
        for (const K7::tcLioDataEntry& entry : record.entries)
            functions << QStringLiteral("%1=%2/%3/%4")
                             .arg(entry.code)
                             .arg(QString::fromStdString(entry.name))
                             .arg(entry.unconnectedState)
                             .arg(int(entry.shared));
    }
    return functions;
}

} // namespace

class tst_tcSysLIOPropUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void applyReachesRouteMaster();
    void unitLioDataKeepsTheRow();
    void studioCore();
    void picture();

private:
    // Unit 3 as route master and unit 7 beside it, once the program knows the route master.
    [[nodiscard]] bool StartMaster()
    {
        tcEmulatedTrellConfig master = tcWindowTestFixture::UnitConfig(kMaster, "Master 3");
        master.routeMaster = true;
        tcSquareManager& hub = *m_app->hub();
        return tcWindowTestFixture::StartUnit(*m_emulator, hub, master) &&
               tcWindowTestFixture::StartUnit(*m_emulator, hub,
                                              tcWindowTestFixture::UnitConfig(7, "Stage 7")) &&
               tcWindowTestFixture::WaitFor([&] {
                   QString notice;
                   return CheckRouteMasterInfo(*m_app->hub(), notice);
               });
    }
    tcSysLIOPropDlg& Page() const
    {
        return SystemPage<tcSysLIOPropDlg>(tcK7TabSets::kLioPropertiesPage);
    }
    QListWidget& List() const { return *Child<QListWidget>(Page(), "listWidget_Functions"); }
    // The page shown, with its notice gone once the route master is known.
    [[nodiscard]] bool ShowPage() const
    {
        m_window->tab_sets().stacked()->setCurrentIndex(tcK7TabSets::kSystemSet);
        m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet)->setCurrentWidget(&Page());
        return !Child<QLabel>(Page(), "label_route_master_notice")->isVisible() &&
               List().isEnabled();
    }
    void Select(int code) const
    {
        for (int row = 0; row < List().count(); ++row) {
            if (List().item(row)->data(Qt::UserRole).toInt() == code)
                List().setCurrentRow(row);
        }
    }
    // As the operator: the function named, "Last State" and "Shared" ticked, then Apply.
    void ApplyLastStateShared(int code, const QString& name) const
    {
        Select(code);
        Child<QLineEdit>(Page(), "lineEdit_Name")->setText(name);
        Child<QRadioButton>(Page(), "radioButton_LastState")->setChecked(true);
        Child<QCheckBox>(Page(), "checkBox_Shared")->setChecked(true);
        QTest::mouseClick(Child<QPushButton>(Page(), "pushButton_Apply"), Qt::LeftButton);
    }
};

// User function 1000 named "Door", last state and shared, goes to the route master alone as one
// message 7 with that one function.
void tst_tcSysLIOPropUnits::applyReachesRouteMaster()
{
    QVERIFY(StartMaster());
    QVERIFY(ShowPage());
    m_emulator->ClearReceived(kMaster);
    m_emulator->ClearReceived(7);

    ApplyLastStateShared(1000, QStringLiteral("Door"));
    QVERIFY(m_emulator->WaitForMessage(kMaster, kMsgLioData, tcWindowTestFixture::kWaitMs));
    QCOMPARE(LioDataReceived(*m_emulator, kMaster), QStringList{"1000=Door/2/1"});
    QCOMPARE(LioDataReceived(*m_emulator, 7), QStringList());
    QCOMPARE(m_app->hub()->SystemState().GetLioFunctionName(1000), QStringLiteral("Door"));
}

// A unit's LIO data rebuilds the list while the page is shown: the same row stays current and the
// editor shows the function's new values.
void tst_tcSysLIOPropUnits::unitLioDataKeepsTheRow()
{
    QVERIFY(StartMaster());
    QVERIFY(ShowPage());
    Select(1005);
    const int row = List().currentRow();
    K7::tcLioData record;
    record.entries.push_back({1005, "Studio Red", 1, true});
    std::vector<uint8_t> body;
    static_cast<void>(record.Encode(body));
    QVERIFY(m_emulator->Send(kMaster, kMsgLioData, body));

    auto* name = Child<QLineEdit>(Page(), "lineEdit_Name");
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return name->text() == "Studio Red"; }));
    QCOMPARE(List().currentRow(), row);
    QCOMPARE(List().currentItem()->text(), QStringLiteral("Studio Red"));
    QVERIFY(Child<QRadioButton>(Page(), "radioButton_High")->isChecked());
    QVERIFY(Child<QCheckBox>(Page(), "checkBox_Shared")->isChecked());
}

// In the demo studio the Core is the route master: an applied function goes to it.
void tst_tcSysLIOPropUnits::studioCore()
{
    const std::vector<tcEmulatedTrellConfig> studio = StudioUnits();
    for (const tcEmulatedTrellConfig& unit : studio)
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_app->hub()->SystemState().routeMasterInfoReceived; }));
    const auto core =
        std::find_if(studio.begin(), studio.end(),
                     [](const tcEmulatedTrellConfig& unit) { return unit.routeMaster; });
    QVERIFY(core != studio.end());
    QCOMPARE(core->name, std::string("Core"));
    QVERIFY(ShowPage());
    m_emulator->ClearReceived(core->unitId);

    ApplyLastStateShared(1001, QStringLiteral("Studio Door"));
    QVERIFY(m_emulator->WaitForMessage(core->unitId, kMsgLioData, tcWindowTestFixture::kWaitMs));
    QCOMPARE(LioDataReceived(*m_emulator, core->unitId), QStringList{"1001=Studio Door/2/1"});
}

// The page as the operator sees it with a user function chosen, saved for a person to look at.
void tst_tcSysLIOPropUnits::picture()
{
    QVERIFY(StartMaster());
    QVERIFY(ShowPage());
    ApplyLastStateShared(1000, QStringLiteral("Door"));
    QApplication::processEvents();
    const QString folder = QCoreApplication::applicationDirPath();
    QVERIFY(Page().grab().save(folder + "/lio-properties.png"));
    QCOMPARE(ScreenChecks::CutTexts(Page()), QString());
}

QTEST_MAIN(tst_tcSysLIOPropUnits)
#include "tst_tcSysLIOPropUnits.moc"
