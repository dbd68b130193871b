// The Trell Info page's master preference, SDI group and receiver buffering editors in the main
// window with an emulated SDI unit: what the unit receives on Apply (messages 9 and 97), and what
// the page shows once the unit has answered with the values it took.
#include "gui/pages/device/tcSqNetInfoDlg.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/tcTrellInfo.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

namespace {

using Sets = tcK7TabSets;

constexpr int kUnit = 5;
constexpr int kWaitMs = 15000;
constexpr uint32_t kSdiType = 13;
// This bit goes into the config's featureFlags, while kSlaveMode and kRxBuffering go into
// featureFlags2, so the words must not be swapped when a flag is added.
constexpr uint32_t kClockMaster = 1u << 12;
constexpr uint32_t kSlaveMode = 1u << 0;
constexpr uint32_t kRxBuffering = 1u << 20;

// What the unit reports of its preferences after its signal lists.
tcIddK7Gui::tcNetInfo Reported()
{
    tcIddK7Gui::tcNetInfo record;
    record.name = "Unit 5";
    record.ipAddress = 0x7F000001;
    record.subnetMask = 0xFF000000;
    // Stands for no route preference, so the page opens with checkBox_rmDefault checked and an
    // Apply sends the default from element199, 50, in its place.
    record.element198 = 255;
    record.element199 = 50;
    record.element242 = 70;
    record.element243 = 60;
    // Two bits per SDI block, the first block lowest: 0x1B is 00 01 10 11 in binary, so
    // comboBox_a1 shows index 3 and comboBox_a2 index 2. Both bytes hold the same pattern.
    record.element254 = 0x1B1B;
    // No test edits this field; it is set so that the first test can see an Apply carry it back
    // unchanged.
    record.element386 = true;
    return record;
}

} // namespace

// The fixture is opened once for the class, but each test gets its own window and emulated unit
// from init() and gives them up in cleanup(), so edits applied in one test do not reach the next.
// A test edits the page, presses an Apply button, then decodes what the unit received.
class tst_NetInfoPageEditorsUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void masterPreferenceReachesTheUnit();
    void slaveModeComesBackLocked();
    void sdiGroupsReachTheUnit();
    void receiverBufferingAfterTheUnlockKey();

private:
    tcSqNetInfoDlg& Page() const { return TrellPage<tcSqNetInfoDlg>(Sets::kTrellInfoPage); }
    template <class tWidget>
    tWidget* Get(const char* name) const
    {
        return Child<tWidget>(Page(), name);
    }
    void Click(const char* button) const
    {
        QTest::mouseClick(Get<QWidget>(button), Qt::LeftButton);
    }
    // The last message `msgId` the unit received, once it has received `count` of them.
    template <class tRecord>
    [[nodiscard]] bool Received(uint16_t msgId, tRecord& record, int count = 1) const;
};

void tst_NetInfoPageEditorsUnits::init()
{
    QVERIFY(StartWindow());
    // Set before the unit is started and selected, so the page is filled with the advanced
    // controls already on.
    m_app->pref_manager()->m_advancedControls = true;
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Unit 5");
    config.unitType = kSdiType;
    config.featureFlags = kClockMaster;
    config.featureFlags2 = kSlaveMode | kRxBuffering;
    // The emulator sends this record as one of the unit's reports; without it the page would have
    // none of the values that the tests compare against.
    config.reports.push_back(EmulatedFrameOf(kMsgNetInfo, Reported()));
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));

    QVERIFY(SelectUnit(kUnit));
    m_window->tab_sets().set_widget(Sets::kTrellSet)->setCurrentWidget(&Page());
    // Waits for the hub's state and for the combo box, since the page may be filled later than the
    // state. A test that edited the page before that could have its edits overwritten by the load.
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        return m_app->hub()->GetSquare(kUnit)->State().netInfo.element254 == 0x1B1B &&
               Get<QComboBox>("comboBox_a1")->currentIndex() == 3;
    }));
    QVERIFY(Get<QCheckBox>("checkBox_rmDefault")->isChecked());
    // Comes last, so that Received() counts from here and sees just the messages that the test
    // itself causes.
    m_emulator->ClearReceived(kUnit);
}

template <class tRecord>
bool tst_NetInfoPageEditorsUnits::Received(uint16_t msgId, tRecord& record, int count) const
{
    // On a timeout the result is false and the record stays as the caller made it, so callers wrap
    // the call in QVERIFY before they read a field.
    if (!m_emulator->WaitForMessage(kUnit, msgId, kWaitMs, count))
        return false;
    // Each matching frame is decoded into the same record, so the last one received is what
    // remains.
    for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit))
        if (frame.msgId == msgId)
            record.Decode(frame.body.data(), frame.body.size());
    return true;
}

// Reported without a route preference: Default sends the unit's default with the clock's High.
void tst_NetInfoPageEditorsUnits::masterPreferenceReachesTheUnit()
{
    Click("pushButton_clkMstHigh");
    Click("pushButton_masterApply");
    tcIddK7Gui::tcNetInfo sent;
    QVERIFY(Received(kMsgNetInfo, sent));
    // 50 is the reported element199, sent in place of the 255 that was reported in element198.
    QCOMPARE(int(sent.element198), 50);
    QCOMPARE(int(sent.element242), 90);
    QCOMPARE(int(sent.element245), 0);
    // The message carries the whole record, so fields that were not edited must come back as the
    // unit reported them.
    QCOMPARE(sent.name, std::string("Unit 5"));
    QCOMPARE(sent.element254, uint16_t(0x1B1B));
    QVERIFY(sent.element386);
}

void tst_NetInfoPageEditorsUnits::slaveModeComesBackLocked()
{
    // The spy has to exist before the click, or a quick answer could be missed and the wait for a
    // count of 1 below would time out.
    QSignalSpy answered(m_app->hub(), &tcSquareManager::sig_square_update_net_info);
    Click("checkBox_slaveMode");
    Click("pushButton_masterApply");
    tcIddK7Gui::tcNetInfo sent;
    QVERIFY(Received(kMsgNetInfo, sent));
    // Slave mode sends both preferences as 0, whatever the page held before (the clock's was
    // reported as 70), and sets element245.
    QCOMPARE(int(sent.element198), 0);
    QCOMPARE(int(sent.element242), 0);
    QCOMPARE(int(sent.element245), 1);

    // The unit's answer refreshes the whole page from what it took.
    QVERIFY(tcWindowTestFixture::WaitFor([&answered] { return answered.count() == 1; }));
    QVERIFY(Get<QCheckBox>("checkBox_slaveMode")->isChecked());
    // With slave mode on, both preference groups are locked and their spin boxes show the 0 that
    // the unit took.
    for (const char* group : {"groupBox_routeMasterPref", "groupBox_clockMasterPref"})
        QVERIFY2(!Get<QGroupBox>(group)->isEnabled(), group);
    QCOMPARE(Get<QSpinBox>("spinBox_rmValue")->value(), 0);
    QCOMPARE(Get<QSpinBox>("spinBox_clkMstValue")->value(), 0);
    QVERIFY(!Get<QPushButton>("pushButton_masterApply")->isEnabled());
}

void tst_NetInfoPageEditorsUnits::sdiGroupsReachTheUnit()
{
    const char* const blocks[] = {"comboBox_a1", "comboBox_a2", "comboBox_b1", "comboBox_b2",
                                  "comboBox_c1", "comboBox_c2", "comboBox_d1", "comboBox_d2"};
    // The indices run 0, 1, 2, 3 and then again 0, 1, 2, 3. With two bits per block from the
    // lowest up, four of them give 3<<6 | 2<<4 | 1<<2 | 0 = 0xE4, hence 0xE4E4 for all eight.
    for (int block = 0; block < 8; ++block)
        Get<QComboBox>(blocks[block])->setCurrentIndex(block % 4);
    Click("pushButton_sdiApply");
    tcIddK7Gui::tcNetInfo sent;
    QVERIFY(Received(kMsgNetInfo, sent));
    QCOMPARE(sent.element254, uint16_t(0xE4E4));
    // The SDI Apply leaves the clock preference at its reported 70.
    QCOMPARE(int(sent.element242), 70);
}

void tst_NetInfoPageEditorsUnits::receiverBufferingAfterTheUnlockKey()
{
    // isHidden() reads the group's own flag, so the check does not depend on whether the widgets
    // around it are on screen.
    QVERIFY(Get<QGroupBox>("groupBox_rxBuffering")->isHidden());
    QTest::keyClick(&Page(), Qt::Key_B, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(!Get<QGroupBox>("groupBox_rxBuffering")->isHidden());
    auto* value = Get<QSpinBox>("spinBox_rxBuffering");
    QCOMPARE(value->value(), 100);
    // One step down takes the value from 100 to 95, the number expected in the message and later
    // in the hub's state.
    value->stepDown();
    // The answer is queued before the click because the confirmation is asked while the click is
    // being handled.
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes};
    Click("pushButton_ApplyRxBuff");
    QCOMPARE(m_fixture.m_asker->LastBox().title, QString("Receiver Buffering"));

    tcIddK7Gui::tcRxBuffering sent;
    QVERIFY(Received(kMsgReceiverBuffering, sent));
    QCOMPARE(int(sent.buffering), 95);
    // Held only once the unit answered with it.
    QVERIFY(tcWindowTestFixture::WaitFor(
        [this] { return m_app->hub()->GetSquare(kUnit)->State().rxBuffering == 95; }));
    // The spin box already held 95 from the step, so this makes sure that the answer did not put
    // the old value back; after it Apply is disabled again.
    QVERIFY(tcWindowTestFixture::WaitFor([value] { return value->value() == 95; }));
    QVERIFY(!Get<QPushButton>("pushButton_ApplyRxBuff")->isEnabled());
}

QTEST_MAIN(tst_NetInfoPageEditorsUnits)
#include "tst_NetInfoPageEditorsUnits.moc"
