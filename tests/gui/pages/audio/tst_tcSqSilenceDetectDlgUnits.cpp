// The Silence Detect page in the main window with emulated units: the unit's meter datagrams reach
// the page through the meter receiver and the window's meter tick, and what the unit receives for
// Apply and for the manual switch, or does not receive once another unit is current.
#include "gui/pages/audio/tcSqSilenceDetectDlg.h"

#include "common/core/AudioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/MeterDatagrams.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcCommandSenders.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "tests/support/tcWindowTestCase.h"

#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {

constexpr int kUnit = 5;
constexpr int kOtherUnit = 6;
constexpr int kWaitMs = 15000;
// The alarm dock's background refresh.
constexpr int kBackgroundMs = 50;

std::vector<uint8_t> operator+(std::vector<uint8_t> left, const std::vector<uint8_t>& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// Card 0's silence record: the channel, silent and secondary-path words, big-endian.
std::vector<uint8_t> SilenceRecord(uint16_t channels, uint16_t silent, uint16_t secondary)
{
    return MeterRecord(6,
                       {0, 0, uint8_t(channels >> 8), uint8_t(channels), uint8_t(silent >> 8),
                        uint8_t(silent), uint8_t(secondary >> 8), uint8_t(secondary), 0, 0, 0, 0}) +
           MeterEnd();
}

} // namespace

class tst_tcSqSilenceDetectDlgUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void statusFromMeterDatagrams();
    void applySendsTheSettings();
    void switchSendsTheOtherPath_data();
    void switchSendsTheOtherPath();
    void switchAfterAnotherUnitBecameCurrent();
    void alarmClickChoosesTheRow();

private:
    tcSqSilenceDetectDlg& Page() const
    {
        return TrellPage<tcSqSilenceDetectDlg>(tcK7TabSets::kSilenceDetectPage);
    }
    QTableWidget& Table() const
    {
        return *Page().findChild<QTableWidget*>(QStringLiteral("tableWidget_DstSignals"));
    }
    QString SwitchText() const
    {
        return Page().findChild<QPushButton*>(QStringLiteral("pushButton_Switch"))->text();
    }
    [[nodiscard]] bool StartUnit(int id);
    // Sends the datagram until `done` holds: the meter receiver opens on its own thread.
    template <class tDone>
    [[nodiscard]] bool SendUntil(const std::vector<uint8_t>& records, tDone&& done)
    {
        bool sent = true;
        const bool reached = tcWindowTestFixture::WaitFor([&] {
            sent = sent && m_emulator->SendMeters(kUnit, 0, records);
            QTest::qWait(20);
            return !sent || done();
        });
        return sent && reached;
    }
    // Message 16 with one entry to the unit, and waits for it: what the unit received before it
    // arrived has been sent before.
    [[nodiscard]] bool Heartbeat(int id);
    QList<uint16_t> ReceivedIds(int id) const
    {
        QList<uint16_t> ids;
        for (const tcEmulatedFrame& frame : m_emulator->Received(id))
            ids << frame.msgId;
        return ids;
    }

    uint32_t m_watched = 0;
};

bool tst_tcSqSilenceDetectDlgUnits::StartUnit(int id)
{
    tcEmulatedTrellConfig config =
        tcWindowTestFixture::UnitConfig(uint16_t(id), "Unit " + std::to_string(id), 4);
    config.featureFlags = tcTrellInfo::kFeatureBit3;
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config);
}

bool tst_tcSqSilenceDetectDlgUnits::Heartbeat(int id)
{
    tcIddK7Gui::tcSilenceEntry entry;
    entry.dstId = m_emulator->DestinationIds(id).at(0);
    m_app->hub()->Senders().slot_send_silence_config(id, &entry);
    return m_emulator->WaitForMessage(id, kMsgSilenceConfig, kWaitMs);
}

// The unit's second destination, stereo on card 0 circuits 2 and 3, is made a watched one through
// the unit, whose new list the window shows on the page.
void tst_tcSqSilenceDetectDlgUnits::init()
{
    tcMainWindowSeams seams;
    seams.bkgndTimerMs = kBackgroundMs;
    QVERIFY(StartWindow(seams));
    QVERIFY(StartUnit(kUnit));
    QVERIFY(SelectUnit(kUnit));
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&Page());

    tcDstSignal watched = m_emulator->Destinations(kUnit).at(1);
    QCOMPARE(int(watched.channels[0].circuit), 2);
    watched.silence = 1;
    m_watched = watched.id;
    m_app->hub()->Senders().slot_send_tcp_signal(&watched, 0);
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Table().rowCount() == 1; }));
    Page().SelectSignal(m_watched);
    QCOMPARE(Page().Primary().id, m_watched);
    m_emulator->ClearReceived(kUnit);
}

void tst_tcSqSilenceDetectDlgUnits::statusFromMeterDatagrams()
{
    QCOMPARE(Page().SwitchState(), 0);
    QVERIFY(SendUntil(SilenceRecord(0x0008, 0x0004, 0), [this] {
        return Table().item(0, 0)->data(tcSqSilenceDetectDlg::kRoleSilent).toBool();
    }));
    QCOMPARE(Table().item(0, 0)->foreground().color(), QColor(Qt::red));
    QCOMPARE(Page().SwitchState(), 1);
    QCOMPARE(SwitchText(), QString("Sec"));

    QVERIFY(SendUntil(SilenceRecord(0x0008, 0x0004, 0x0004),
                      [this] { return Page().SwitchState() == 2; }));
    QCOMPARE(SwitchText(), QString("Pri"));
    const QString folder = QCoreApplication::applicationDirPath();
    QVERIFY(Page().grab().save(QDir(folder).filePath("tcSqSilenceDetectDlg-units.png")));
    QVERIFY(m_window->grab().save(QDir(folder).filePath("tcSqSilenceDetectDlg-window.png")));

    QVERIFY(SendUntil(SilenceRecord(0, 0, 0), [this] {
        return !Table().item(0, 0)->data(tcSqSilenceDetectDlg::kRoleSilent).toBool() &&
               Page().SwitchState() == 1;
    }));
}

void tst_tcSqSilenceDetectDlgUnits::applySendsTheSettings()
{
    Page().slot_push_apply();
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSilenceConfig, kWaitMs));
    const tcEmulatedFrame frame = m_emulator->Received(kUnit).front();
    QCOMPARE(frame.msgId, uint16_t(kMsgSilenceConfig));
    tcIddK7Gui::tcSilenceConfig config;
    static_cast<void>(config.Decode(frame.body.data(), frame.body.size()));
    QCOMPARE(config.entries.size(), size_t(1));
    const tcIddK7Gui::tcSilenceEntry& entry = config.entries.front();
    QCOMPARE(entry.dstId, m_watched);
    QCOMPARE(int(entry.threshold), -4000);
    QCOMPARE(int(entry.failoverDuration), 20);
    QCOMPARE(int(entry.failbackDuration), 20);
}

void tst_tcSqSilenceDetectDlgUnits::switchSendsTheOtherPath_data()
{
    QTest::addColumn<int>("secondaryWord"); // -1: no datagram, the state stays undetermined
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("mux");
    QTest::newRow("undetermined") << -1 << 0 << 1;
    QTest::newRow("primary") << 0 << 1 << 2;
    QTest::newRow("secondary") << 0x0004 << 2 << 1;
}

void tst_tcSqSilenceDetectDlgUnits::switchSendsTheOtherPath()
{
    QFETCH(int, secondaryWord);
    QFETCH(int, state);
    QFETCH(int, mux);
    if (secondaryWord >= 0)
        QVERIFY(SendUntil(SilenceRecord(0, 0, uint16_t(secondaryWord)),
                          [&] { return Page().SwitchState() == state; }));
    QCOMPARE(Page().SwitchState(), state);

    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes};
    Page().slot_push_switch();
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSilenceManual, kWaitMs));
    const tcEmulatedFrame frame = m_emulator->Received(kUnit).front();
    QCOMPARE(frame.msgId, uint16_t(kMsgSilenceManual));
    tcIddK7Gui::tcSilenceManual manual;
    static_cast<void>(manual.Decode(frame.body.data(), frame.body.size()));
    QCOMPARE(manual.dstId, m_watched);
    QCOMPARE(int(manual.mux), mux);
}

// The hub's current unit changes under the page: the switch would reach the wrong unit, so the
// page shows the current unit instead and neither unit hears of a switch.
void tst_tcSqSilenceDetectDlgUnits::switchAfterAnotherUnitBecameCurrent()
{
    QVERIFY(StartUnit(kOtherUnit));
    m_emulator->ClearReceived(kOtherUnit);
    m_app->hub()->SetCurrentSquareId(kOtherUnit);
    m_fixture.m_asker->m_boxAnswers = {QMessageBox::Yes};
    Page().slot_push_switch();
    QVERIFY(m_fixture.m_asker->m_boxes.isEmpty());
    QCOMPARE(Table().rowCount(), 0);

    QVERIFY(Heartbeat(kUnit));
    QVERIFY(Heartbeat(kOtherUnit));
    QCOMPARE(ReceivedIds(kUnit), QList<uint16_t>{kMsgSilenceConfig});
    QCOMPARE(ReceivedIds(kOtherUnit), QList<uint16_t>{kMsgSilenceConfig});
}

// The destination's silence alarm (its channel word) clicked while another page is shown: the page
// comes forward, reloaded, with the destination's row chosen.
void tst_tcSqSilenceDetectDlgUnits::alarmClickChoosesTheRow()
{
    QTabWidget& trellSet = *m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet);
    trellSet.setCurrentIndex(tcK7TabSets::kSourcesPage);
    Table().setCurrentItem(nullptr);
    QCOMPARE(Page().Primary().id, m_watched);

    tcAlarmWidget& alarms = *m_window->Docks().alarms();
    QVERIFY(
        SendUntil(SilenceRecord(0x0004, 0, 0), [&] { return alarms.topLevelItemCount() == 1; }));
    alarms.slot_itemClicked(alarms.topLevelItem(0)->child(0), 0);
    QCOMPARE(trellSet.currentWidget(), static_cast<QWidget*>(&Page()));
    QCOMPARE(Table().currentRow(), 0);
    QCOMPARE(Page().Primary().id, m_watched);
    QVERIFY(Page().findChild<QWidget*>(QStringLiteral("groupBox_Status"))->isEnabled());
}

QTEST_MAIN(tst_tcSqSilenceDetectDlgUnits)
#include "tst_tcSqSilenceDetectDlgUnits.moc"
