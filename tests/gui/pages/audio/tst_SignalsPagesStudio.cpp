// The Sources and Destinations pages in the main window over the demo studio's units: a unit's
// signals of each direction, the status line and the strips' bars from the studio's meter
// datagrams, in a picture for a person to look at.
#include "gui/pages/audio/tcSqSignalsDlg.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/pages/audio/tcPhantomPwrWidget.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcMeterOnlyWidget.h"
#include "gui/widgets/tcSigModel.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

// One fixture stays open for the whole run, while init and cleanup give each test slot its own
// window. The test starts the studio's units, selects one, then takes its two signal pages in
// turn: first the rows, then the status line and a meter bar fed by datagrams it sends itself,
// last the picture and the texts.
class tst_SignalsPagesStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void pagesListTheUnitsSignals();
};

void tst_SignalsPagesStudio::pagesListTheUnitsSignals()
{
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    for (const tcEmulatedTrellConfig& unit : units)
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    const tcEmulatedTrellConfig& studio = units.at(1);
    // With a count of zero the wait for rows could pass on a table still empty, and front() on an
    // empty list is undefined.
    QVERIFY(studio.sourceCount > 0 && studio.destinationCount > 0);
    QVERIFY(SelectUnit(studio.unitId));
    m_window->resize(1600, 900);

    for (const int tab : {tcK7TabSets::kSourcesPage, tcK7TabSets::kDestinationsPage}) {
        auto& page = TrellPage<tcSqSignalsDlg>(tab);
        // The picture below is of the whole window, so the page has to be the current tab to
        // appear in it.
        m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&page);
        const bool sources = tab == tcK7TabSets::kSourcesPage;
        const int count = sources ? studio.sourceCount : studio.destinationCount;
        const QAbstractItemModel& rows = *page.table().model();
        // The rows may arrive after the page is made, and an invalid index would give an empty
        // name below.
        QVERIFY(tcWindowTestFixture::WaitFor([&] { return rows.rowCount() == count; }));
        const std::string first = sources
                                      ? m_emulator->Sources(studio.unitId).front().GetName()
                                      : m_emulator->Destinations(studio.unitId).front().GetName();
        QCOMPARE(rows.index(0, tcSigModel::kColName).data().toString(),
                 QString::fromStdString(first));

        // The studio's datagram: its clock, its temperature and load, which drift with the ticks.
        const auto& status = *Child<QLabel>(page, "labelStatus");
        // Temperature and load need two digits before the point, so "cpu 12.3%" matches and "cpu
        // 9.5%" does not. With no end anchor, further text may follow.
        const QRegularExpression health(QStringLiteral(
            R"(^Mar 14 2026, 09:3\d:\d\d - temperature \d\d\.\d deg C - cpu \d\d\.\d%)"));
        // Both waits below share this counter, so the second goes on from the tick where the first
        // stopped.
        int tick = 0;
        // Each poll sends the next tick's datagram, so one that goes unused is followed by
        // another. qWait runs the event loop, which lets the window take it in.
        QVERIFY(tcWindowTestFixture::WaitFor([&] {
            static_cast<void>(m_emulator->SendMeters(studio.unitId, SystemId(),
                                                     StudioMeterRecords(studio.unitId, tick++)));
            QTest::qWait(20);
            return health.match(status.text()).hasMatch();
        }));
        // The bars follow the datagrams' levels, which change with every tick.
        const auto* meter = page.findChild<tcMeterOnlyWidget*>();
        // Ends the test here on null, before the pointer is used.
        QVERIFY(meter != nullptr);
        const int level = meter->LeftBar()->Level();
        // A change in either direction counts, since the level may fall as well as rise.
        QVERIFY(tcWindowTestFixture::WaitFor([&] {
            static_cast<void>(m_emulator->SendMeters(studio.unitId, SystemId(),
                                                     StudioMeterRecords(studio.unitId, tick++)));
            QTest::qWait(20);
            return meter->LeftBar()->Level() != level;
        }));
        // Studio A's microphone inputs have phantom power.
        QCOMPARE(page.findChild<tcPhantomPwrWidget*>() != nullptr, sources);
        // Saved before the check for cut texts, so the picture is there to look at when that check
        // fails.
        QVERIFY(
            m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  (sources ? "/sources-studio.png" : "/destinations-studio.png")));
        QCOMPARE(ScreenChecks::CutTexts(page), QString());
    }
}

QTEST_MAIN(tst_SignalsPagesStudio)
#include "tst_SignalsPagesStudio.moc"
