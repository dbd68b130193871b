// The alarms dock in the main window with emulated units: the alarms a unit announces, failed
// silence detection from its meter datagrams and AES input errors become entries; the background
// timer puts their count on the Alarms Dock button; a click on an entry shows its signal.
#include "gui/mainwindow/tcAlarmWidget.h"

#include "common/core/AnnounceMessages.h"
#include "common/core/SignalId.h"
#include "emulator/MeterDatagrams.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/mainwindow/tcMainToolbar.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "tests/support/tcWindowTestCase.h"

#include <QAction>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int kUnit = 7;
constexpr int kTickMs = 50;

tcIddK7Gui::tcInfoEntry Alarm(uint8_t level, const char* component, const char* description)
{
    tcIddK7Gui::tcInfoEntry alarm;
    alarm.element355 = level;
    alarm.element356 = component;
    alarm.element357 = "Slot 2";
    alarm.element358 = description;
    alarm.element363 = 501;
    return alarm;
}

// A silence record of the meter datagram, 12 bytes: format, card, the failed-circuit mask and
// three more status words, big-endian, and two spare bytes.
std::vector<uint8_t> Silence(uint8_t card, uint16_t failed)
{
    return MeterRecord(6, {0, card, uint8_t(failed >> 8), uint8_t(failed), 0, 0, 0, 0, 0, 0, 0, 0});
}

QStringList Texts(const QTreeWidgetItem& item)
{
    QStringList texts{item.text(0)};
    for (int i = 0; i < item.childCount(); ++i)
        texts << item.child(i)->text(0);
    return texts;
}

} // namespace

class tst_tcAlarmDock : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void trellAlarmsAndTheirCount();
    void silenceAlarmsFollowTheMask();
    void silenceWalkEndsAtTheCircuitCount_data();
    void silenceWalkEndsAtTheCircuitCount();
    void aesErrorsAppearOnce();

private:
    tcAlarmWidget& Alarms() const { return *m_window->Docks().alarms(); }
    QTreeWidgetItem* Entry(int row) const { return Alarms().topLevelItem(row); }
    [[nodiscard]] bool StartUnit(uint32_t featureFlags, uint16_t signalCount = 4);
    // Until the unit's proxy holds what the announcement said.
    [[nodiscard]] bool AnnounceCircuits(uint16_t circuits);
};

void tst_tcAlarmDock::init()
{
    tcMainWindowSeams seams;
    seams.bkgndTimerMs = kTickMs;
    QVERIFY(StartWindow(seams));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Alarms().isVisible(); }));
}

bool tst_tcAlarmDock::StartUnit(uint32_t featureFlags, uint16_t signalCount)
{
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Studio A", signalCount);
    config.featureFlags = featureFlags;
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config);
}

bool tst_tcAlarmDock::AnnounceCircuits(uint16_t circuits)
{
    tcIddK7Gui::tcTrellAnnounce record = m_emulator->Announcement(kUnit);
    record.info.outputCircuits = circuits;
    if (!m_emulator->SendAnnouncement(record))
        return false;
    return tcWindowTestFixture::WaitFor(
        [&] { return m_app->hub()->GetSquare(kUnit)->TrellInfo().outputCircuits == circuits; });
}

// An announcement carrying an alarm gives its entry with the unit's name and the count 1 on the
// Alarms Dock button within a tick; the next alarm counter with an empty list takes it away and
// the button is plain again. A click on a unit's alarm or its detail line shows nothing.
void tst_tcAlarmDock::trellAlarmsAndTheirCount()
{
    QVERIFY(StartUnit(0));
    const QImage plain = m_window->Docks()
                             .toolbar()
                             .action(tcMainToolbar::kAlarmsDock)
                             ->icon()
                             .pixmap(110, 32)
                             .toImage();
    QVERIFY(m_emulator->AnnounceAlarms(
        kUnit, {Alarm(1, "PSU", "Fan stalled"), Alarm(2, "Clock", "PTP lost")}, 1));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Alarms().topLevelItemCount() == 2; }));
    QCOMPARE(Texts(*Entry(0)),
             (QStringList{"Trell Alarm - Trell: 7: Studio A", "Type: Error", "Component: PSU",
                          "Location: Slot 2", "Desc: Fan stalled"}));
    QCOMPARE(Texts(*Entry(1)).at(1), QString("Type: Warning"));
    QVERIFY(Entry(0)->isExpanded());
    QCOMPARE(Entry(0)->data(0, tcAlarmWidget::kRoleAlarmKind).toInt(), 2);
    QCOMPARE(Entry(0)->data(0, tcAlarmWidget::kRoleTrellId).toInt(), kUnit);
    QCOMPARE(Entry(0)->data(0, tcAlarmWidget::kRoleCode).toString(), QString("501"));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_window->Docks().toolbar().alarm_count() == 2; }));
    QVERIFY(m_window->Docks()
                .toolbar()
                .action(tcMainToolbar::kAlarmsDock)
                ->icon()
                .pixmap(110, 32)
                .toImage() != plain);

    const tcDetailsPane::tcItem before = m_window->Docks().details().item();
    const int set = m_window->tab_sets().stacked()->currentIndex();
    Alarms().slot_itemClicked(Entry(0), 0);
    Alarms().slot_itemClicked(Entry(0)->child(2), 0);
    QCOMPARE(m_window->Docks().details().item().kind, before.kind);
    QCOMPARE(m_window->tab_sets().stacked()->currentIndex(), set);

    QVERIFY(m_emulator->AnnounceAlarms(kUnit, {Alarm(1, "PSU", "Fan stalled")}, 2));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_window->Docks().toolbar().alarm_count() == 1; }));
    QCOMPARE(Alarms().topLevelItemCount(), 1);
    QVERIFY(
        m_window->grab().save(QCoreApplication::applicationDirPath() + "/alarm_dock_window.png"));

    QVERIFY(m_emulator->AnnounceAlarms(kUnit, {}, 3));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_window->Docks().toolbar().alarm_count() == 0; }));
    QCOMPARE(Alarms().topLevelItemCount(), 0);
    QCOMPARE(m_window->Docks()
                 .toolbar()
                 .action(tcMainToolbar::kAlarmsDock)
                 ->icon()
                 .pixmap(110, 32)
                 .toImage(),
             plain);

    // The background timer may still run after the close sequence took the list away.
    m_window->close();
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_bkgnd_timer_update"));
}

// Card 0's failed circuits 2, 3 and 5: the stereo destination on circuits 2 and 3 gets one entry
// and its second circuit is not looked at; circuit 5, which no destination uses, adds nothing.
// A unit announcing more circuits than the mask has bits is walked over the 16 bits only. A click
// shows the unit's Silence Detect page and the destination; a cleared bit removes the entry.
void tst_tcAlarmDock::silenceAlarmsFollowTheMask()
{
    QVERIFY(StartUnit(tcTrellInfo::kFeatureBit3));
    QVERIFY(AnnounceCircuits(40));
    const std::vector<uint32_t> destinations = m_emulator->DestinationIds(kUnit);
    QCOMPARE(destinations.size(), size_t(4));
    const uint32_t stereo = destinations.at(1);

    QVERIFY(m_emulator->SendMeters(kUnit, 0, Silence(0, 0x002C)));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Alarms().topLevelItemCount() == 1; }));
    QCOMPARE(Texts(*Entry(0)),
             (QStringList{
                 QStringLiteral("Silence Detect - Failed Id: %1").arg(m_app->sig_id_text(stereo)),
                 "Name: Out 2", "Location: Studio", "Width: Stereo"}));
    QCOMPARE(Entry(0)->data(0, tcAlarmWidget::kRoleSignalId).toUInt(), stereo);
    QCOMPARE(Entry(0)->data(0, tcAlarmWidget::kRoleCircuit).toInt(), 2);
    QCOMPARE(Entry(0)->data(0, tcAlarmWidget::kRoleWidth).toInt(), 2);
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_window->Docks().toolbar().alarm_count() == 1; }));

    // A list never shown makes no silence entries; once shown it does.
    tcAlarmWidget unshown(*m_app->hub(), m_app->meter_mgr(), tcDbController::GetInstance(), *m_app,
                          {});
    unshown.slot_update_alarm_dock();
    QCOMPARE(unshown.topLevelItemCount(), 0);
    unshown.show();
    unshown.slot_update_alarm_dock();
    QCOMPARE(unshown.topLevelItemCount(), 1);

    // Every circuit failing: one entry per destination.
    QVERIFY(m_emulator->SendMeters(kUnit, 0, Silence(0, 0xFFFF)));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Alarms().topLevelItemCount() == 4; }));
    QTest::qWait(3 * kTickMs);
    QCOMPARE(Alarms().topLevelItemCount(), 4);
    QVERIFY(
        m_window->grab().save(QCoreApplication::applicationDirPath() + "/alarm_dock_silence.png"));

    Alarms().slot_itemClicked(Entry(0)->child(0), 0);
    // The unit's pages come forward, whatever set was shown.
    QCOMPARE(m_window->tab_sets().stacked()->currentIndex(), int(tcK7TabSets::kTrellSet));
    QTabWidget* trellSet = m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet);
    QCOMPARE(trellSet->currentWidget(), static_cast<QWidget*>(m_window->tab_sets().trell_page(
                                            tcK7TabSets::kSilenceDetectPage)));
    QCOMPARE(m_window->TreeWiring().tree().widget().currentItem(),
             m_window->TreeWiring().tree().find_unit_item(kUnit, SystemGroup));
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kDestination));
    QCOMPARE(uint32_t(m_window->Docks().details().item().id),
             Entry(0)->data(0, tcAlarmWidget::kRoleSignalId).toUInt());

    QVERIFY(m_emulator->SendMeters(kUnit, 0, Silence(0, 0x0004)));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Alarms().topLevelItemCount() == 1; }));
    QCOMPARE(Entry(0)->data(0, tcAlarmWidget::kRoleSignalId).toUInt(), stereo);
    QVERIFY(m_emulator->SendMeters(kUnit, 0, Silence(0, 0)));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Alarms().topLevelItemCount() == 0; }));
}

void tst_tcAlarmDock::silenceWalkEndsAtTheCircuitCount_data()
{
    QTest::addColumn<int>("circuits");
    QTest::addColumn<int>("entries");
    QTest::newRow("16 circuits: the mask's last bit counts") << 16 << 2;
    QTest::newRow("15 circuits: circuit 15 is past them") << 15 << 1;
}

// Eight destinations, the last a stereo one on circuits 14 and 15. Circuits 0 and 15 fail: the
// pass walks the circuits the unit announces, up to the mask's sixteen, and no further.
void tst_tcAlarmDock::silenceWalkEndsAtTheCircuitCount()
{
    QFETCH(int, circuits);
    QFETCH(int, entries);
    QVERIFY(StartUnit(tcTrellInfo::kFeatureBit3, 8));
    QVERIFY(AnnounceCircuits(uint16_t(circuits)));
    const std::vector<uint32_t> destinations = m_emulator->DestinationIds(kUnit);
    QCOMPARE(destinations.size(), size_t(8));
    QVERIFY(m_emulator->SendMeters(kUnit, 0, Silence(0, 0x8001)));
    // One pass looks at every circuit: the first entry comes with all of them.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Alarms().topLevelItemCount() > 0; }));
    QCOMPARE(Alarms().topLevelItemCount(), entries);
    QCOMPARE(Entry(0)->data(0, tcAlarmWidget::kRoleSignalId).toUInt(), destinations.front());
    if (entries == 2)
        QCOMPARE(Entry(1)->data(0, tcAlarmWidget::kRoleSignalId).toUInt(), destinations.back());
}

// Two error reports for one source give one entry, which the clearing report takes away; a click
// shows the source in the Details pane.
void tst_tcAlarmDock::aesErrorsAppearOnce()
{
    QVERIFY(StartUnit(0));
    const uint32_t source = m_emulator->SourceIds(kUnit).at(0);
    tcMeterMgr& meters = *m_app->meter_mgr();
    meters.SetSrcAesError(true, source);
    meters.ClearSrcAesError(source);
    meters.SetSrcAesError(true, source);
    Alarms().slot_src_aes_error(source, true);
    QCOMPARE(Alarms().topLevelItemCount(), 1);
    QCOMPARE(
        Texts(*Entry(0)),
        (QStringList{QStringLiteral("AES Detection - Error Id: %1").arg(m_app->sig_id_text(source)),
                     "Name: In 1", "Location: Studio", "Width: Mono"}));
    Alarms().slot_itemClicked(Entry(0), 0);
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kSource));
    QCOMPARE(uint32_t(m_window->Docks().details().item().id), source);

    meters.ClearSrcAesError(source);
    QCOMPARE(Alarms().topLevelItemCount(), 0);
}

QTEST_MAIN(tst_tcAlarmDock)
#include "tst_tcAlarmDock.moc"
