#include "gui/mainwindow/tcUnitPresence.h"

#include "common/core/AnnounceMessages.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/Startup.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcFakeAdapters.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcWindowTestCase.h"

#include <QElapsedTimer>
#include <QTreeWidgetItem>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRemoveDelayMs = 400;

class tcRecordingLog : public tcLogEntrySink
{
public:
    void AddLogEntry(int source, uint16_t unitId, const QString& text) override
    {
        m_lines << QStringLiteral("%1 %2 %3").arg(source).arg(unitId).arg(text);
    }
    QStringList m_lines;
};

tcIddK7Gui::tcPingCall PingCall(uint16_t id)
{
    tcIddK7Gui::tcPingCall call;
    call.unitId = id;
    call.unitType = 14;
    call.name = "Spare";
    return call;
}

std::vector<uint8_t> Body(const tcIddK7Gui::tcTrellAnnounce& announce)
{
    std::vector<uint8_t> body;
    announce.Encode(body);
    return body;
}

} // namespace

// The unit presence in the main window, with units of the emulator announcing themselves, ping
// calling and being deleted on the announcement group of the test network.
class tst_tcUnitPresence : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup() { Stop(); }

    void announcedUnitAppearsAndLinks();
    void versionMarkFollowsTheLink();
    void fifthPingCallListsInactive();
    void deleteRemovesAfterTheLastDeleteIsQuiet();
    void changedAddressDropsAndReadds();
    void mastersAndPtpMarkerFollowAnnouncements();
    void outsideAnnouncementsAreChecked_data();
    void outsideAnnouncementsAreChecked();

private:
    QTreeWidgetItem* SystemItem(int id) const
    {
        return m_window->TreeWiring().tree().find_unit_item(id, SystemGroup);
    }
    // A ping call of the unit has been handled: it is counted.
    bool Listed(int id) const
    {
        QList<int> ids;
        m_window->export_trell_list(ids);
        return ids.contains(id);
    }
    [[nodiscard]] bool StartUnit(uint16_t id, const std::string& name);

    tcRecordingLog m_log;
};

void tst_tcUnitPresence::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

void tst_tcUnitPresence::cleanupTestCase()
{
    m_fixture.Close();
}

void tst_tcUnitPresence::init()
{
    m_log.m_lines.clear();
    tcMainWindowSeams windowSeams;
    windowSeams.logEntries = &m_log;
    windowSeams.removeTrellsDelayMs = kRemoveDelayMs;
    QVERIFY(StartWindow(windowSeams));
}

bool tst_tcUnitPresence::StartUnit(uint16_t id, const std::string& name)
{
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                          tcWindowTestFixture::UnitConfig(id, name));
}

// A type-17 announcement of unit 7 puts it under System with its name and the hub links it; the
// item shows the unit online once linked.
void tst_tcUnitPresence::announcedUnitAppearsAndLinks()
{
    QVERIFY(StartUnit(7, "Studio A"));
    const QTreeWidgetItem* item = SystemItem(7);
    QVERIFY(item != nullptr);
    QCOMPARE(item->parent(), m_window->TreeWiring().tree().find_top_item(SystemGroup));
    QCOMPARE(item->text(0), QString("Studio A"));
    QCOMPARE(item->text(1), QString("0007"));
    QCOMPARE(item->data(0, kRoleKind).toInt(), int(TrellItem));
    QCOMPARE(m_emulator->ConnectionCount(7), 1);
    const auto shows = [&](bool online) {
        const QIcon expected = m_app->icon_manager()->GetTrellIcon(14, online, false);
        return SystemItem(7)->icon(0).pixmap(45, 31).toImage() == expected.pixmap(45, 31).toImage();
    };
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return shows(true); }));
    // Later announcements of the same unit change nothing.
    QVERIFY(m_emulator->Announce(7));
    QVERIFY(m_emulator->Announce(7));
    QVERIFY(m_emulator->SendPingCall(PingCall(20)));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Listed(20); }));
    QCOMPARE(m_window->TreeWiring().tree().find_top_item(SystemGroup)->childCount(), 1);

    // The link drops and the unit refuses the next: the item shows the unit offline.
    QVERIFY(m_emulator->SetMode(7, teEmulatedMode::Refuse));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !m_app->hub()->IsSquareConnected(7); }));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return shows(false); }));
}

// With the operator's check "lower than 9.0.0", a linked unit of older software carries the red
// dot, and so does the System group; the dot goes with the link.
void tst_tcUnitPresence::versionMarkFollowsTheLink()
{
    m_app->pref_manager()->m_trellVersionCheckOp = tcPrefManager::kCheckLower;
    m_app->pref_manager()->SetTrellVersionCheck(9, 0, 0);
    QTreeWidgetItem* system = m_window->TreeWiring().tree().find_top_item(SystemGroup);
    const auto systemIcon = [system] { return system->icon(0).pixmap(20, 20).toImage(); };
    const QImage plain = systemIcon();
    QVERIFY(StartUnit(7, "Studio A"));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return SystemItem(7)->data(0, kRoleVersionMark).toBool(); }));
    QVERIFY(systemIcon() != plain);

    QVERIFY(m_emulator->SetMode(7, teEmulatedMode::Refuse));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return !SystemItem(7)->data(0, kRoleVersionMark).toBool(); }));
    QVERIFY(systemIcon() == plain);
}

// Four ping calls of unit 9 only count it; the fifth lists it as inactive as "009". A unit that
// then announces itself leaves the inactive list for System.
void tst_tcUnitPresence::fifthPingCallListsInactive()
{
    QTreeWidgetItem* inactive = m_window->TreeWiring().tree().find_top_item(InactiveGroup);
    QVERIFY(inactive->isHidden());
    // Calls of unit 30 until the window's socket is open and one of them was heard.
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_emulator->SendPingCall(PingCall(30)) && Listed(30); }));
    for (int i = 0; i < 4; ++i)
        QVERIFY(m_emulator->SendPingCall(PingCall(9)));
    // A trailing call of another unit shows that those four have been handled.
    QVERIFY(m_emulator->SendPingCall(PingCall(10)));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Listed(10); }));
    QCOMPARE(inactive->childCount(), 0);

    QVERIFY(m_emulator->SendPingCall(PingCall(9)));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return inactive->childCount() == 1; }));
    QVERIFY(!inactive->isHidden());
    QCOMPARE(inactive->child(0)->text(0), QString("009"));
    QCOMPARE(inactive->child(0)->data(0, kRoleKind).toInt(), int(InactiveTrellItem));
    QCOMPARE(inactive->child(0)->data(0, kRoleSubId).toInt(), 9);
    QList<int> map;
    m_window->export_trell_map(map);
    QCOMPARE(map, (QList<int>{9, 10, 30}));

    QVERIFY(StartUnit(9, "Studio B"));
    QVERIFY(inactive->isHidden());
    QCOMPARE(inactive->childCount(), 0);
    QVERIFY(SystemItem(9) != nullptr);
}

// Two delete announcements of unit 7: it goes once the delay has passed after the second, from
// the hub and the tree, and the log page has a line for each.
void tst_tcUnitPresence::deleteRemovesAfterTheLastDeleteIsQuiet()
{
    QVERIFY(StartUnit(7, "Studio A"));
    const QString line = QStringLiteral("3 0 Received: Delete Trell 7");
    QVERIFY(m_emulator->SendTrellDelete(7));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return m_log.m_lines.count(line) == 1; }));
    QVERIFY(m_emulator->SendTrellDelete(7));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return m_log.m_lines.count(line) == 2; }));
    QElapsedTimer sinceLast;
    sinceLast.start();
    QVERIFY(SystemItem(7) != nullptr);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return SystemItem(7) == nullptr; }));
    QVERIFY2(sinceLast.elapsed() >= kRemoveDelayMs - 50,
             qPrintable(QString::number(sinceLast.elapsed())));
    QVERIFY(m_app->hub()->GetSquare(7) == nullptr);
}

// An announcement with a new address drops the unit at once; its next announcement brings it
// back and the hub links it again.
void tst_tcUnitPresence::changedAddressDropsAndReadds()
{
    QVERIFY(StartUnit(7, "Studio A"));
    QSignalSpy alarms(m_window.get(), &tcK7AppWidget::sig_trell_alarms);
    tcIddK7Gui::tcTrellAnnounce moved = m_emulator->Announcement(7);
    moved.ipAddress += 1;
    QVERIFY(m_emulator->SendAnnouncement(moved));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return m_app->hub()->GetSquare(7) == nullptr; }));
    QVERIFY(SystemItem(7) == nullptr);
    QCOMPARE(alarms.count(), 2); // once from the hub's removal, once from the drop
    QCOMPARE(alarms.at(0).at(0).toInt(), 7);

    QVERIFY(m_emulator->Announce(7));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return m_emulator->ConnectionCount(7) == 2; }));
    QVERIFY(SystemItem(7) != nullptr);
}

// The route master's item ends in " (Master)" and the hub knows it; the clock master is marked at
// the hub; a lost PTP lock of the clock master puts one marker under it until the lock returns.
void tst_tcUnitPresence::mastersAndPtpMarkerFollowAnnouncements()
{
    QVERIFY(StartUnit(7, "Studio A"));
    QVERIFY(StartUnit(8, "Studio B"));
    tcIddK7Gui::tcTrellAnnounce announce = m_emulator->Announcement(7);
    announce.routeMaster = true;
    announce.clockMaster = true;
    QVERIFY(m_emulator->SendAnnouncement(announce));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return SystemItem(7)->text(0) == "Studio A (Master)"; }));
    QCOMPARE(m_app->hub()->RouteMasterId(), 7);
    QCOMPARE(m_app->hub()->ClockMasterId(), 7);
    QVERIFY(
        m_log.m_lines.contains("0 7 Detect master state change for trell 7. Master state is: 1"));

    const auto markers = [&] {
        int count = 0;
        for (int i = 0; i < SystemItem(7)->childCount(); ++i)
            count += SystemItem(7)->child(i)->data(0, kRoleKind).toInt() == PtpLockLostMarker;
        return count;
    };
    announce.element217 = 1;
    QVERIFY(m_emulator->SendAnnouncement(announce));
    QVERIFY(m_emulator->SendAnnouncement(announce));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return markers() == 1; }));
    QCOMPARE(SystemItem(7)->child(0)->text(0), QString("PTP Lock Lost!"));

    // The clock moves to unit 8 and the lock returns on unit 7.
    announce.element217 = 0;
    announce.clockMaster = false;
    announce.routeMaster = false;
    QVERIFY(m_emulator->SendAnnouncement(announce));
    tcIddK7Gui::tcTrellAnnounce other = m_emulator->Announcement(8);
    other.clockMaster = true;
    QVERIFY(m_emulator->SendAnnouncement(other));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return m_app->hub()->ClockMasterId() == 8; }));
    QCOMPARE(markers(), 0);
    QCOMPARE(SystemItem(7)->text(0), QString("Studio A"));
}

void tst_tcUnitPresence::outsideAnnouncementsAreChecked_data()
{
    QTest::addColumn<int>("unitId");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("warning");
    QTest::newRow("id 0") << 0 << QByteArray("Zero") << "unit id 0 is outside 1 to 1021";
    QTest::newRow("id 0xFFFF") << 0xFFFF << QByteArray("All")
                               << "unit id 65535 is outside 1 to 1021";
    QTest::newRow("id above the range")
        << 1022 << QByteArray("High") << "unit id 1022 is outside 1 to 1021";
    QTest::newRow("empty name") << 5 << QByteArray() << "empty name";
    QTest::newRow("long name") << 5 << QByteArray(33, 'n') << "name longer than 32 characters";
    QTest::newRow("control character")
        << 5 << QByteArray("A\x1b[2J") << "control character in the name";
    QTest::newRow("not UTF-8") << 5 << QByteArray("\xff\xfe") << "name is not UTF-8";
    QTest::newRow("markup is a name") << 5 << QByteArray("<b>R&D</b>") << QString();
}

// Announcements from outside are checked before a unit is shown: a bad one is dropped with one
// warning, however often it comes; a name with markup is shown as it is, its tooltip escaped.
void tst_tcUnitPresence::outsideAnnouncementsAreChecked()
{
    QFETCH(int, unitId);
    QFETCH(QByteArray, name);
    QFETCH(QString, warning);
    tcIddK7Gui::tcTrellAnnounce announce;
    announce.unitId = uint16_t(unitId);
    announce.name = name.toStdString();
    announce.ipAddress = 0x7F000001;
    const std::vector<uint8_t> body = Body(announce);
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Announcement of unit %1 "
                                                                     "dropped: %2")
                                                          .arg(uint16_t(unitId))
                                                          .arg(warning)));
    for (int i = 0; i < 3; ++i)
        m_window->TreeWiring().presence().process_trell_announce(body.data(), int(body.size()));
    const QTreeWidgetItem* group = m_window->TreeWiring().tree().find_top_item(SystemGroup);
    if (!warning.isEmpty()) {
        QCOMPARE(group->childCount(), 0);
        QVERIFY(m_app->hub()->GetSquareList().isEmpty());
        return;
    }
    QCOMPARE(group->childCount(), 1);
    QCOMPARE(group->child(0)->text(0), QString("<b>R&D</b>"));
    QCOMPARE(group->child(0)->toolTip(0), QString("<p>&lt;b&gt;R&amp;D&lt;/b&gt;</p>"));
}

QTEST_MAIN(tst_tcUnitPresence)
#include "tst_tcUnitPresence.moc"
