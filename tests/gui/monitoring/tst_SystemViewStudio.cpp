// The System View from the main window's tool bar over the demo studio: "System DB View" lists
// the studio's units, their health follows the studio's meter datagrams from one refresh to the
// next, their signals are counted and listed on the Sources page,
// and their devices show; in pictures for a person to look at.
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/mainwindow/tcMainToolbar.h"
#include "gui/monitoring/tcDeviceModel.h"
#include "gui/monitoring/tcSysViewPage.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/monitoring/tcSystemViewDlg.h"
#include "gui/monitoring/tcTrellModel.h"
#include "gui/monitoring/tcTrellStatusModel.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"
#include "tools/k7studio/tcDemoStudio.h"

#include <QDir>
#include <QTabWidget>
#include <QtTest>

#include <map>

namespace {

// The tabs of the frame's table this test reads.
constexpr int kTrellsTab = 0;
constexpr int kTrellStatusTab = 1;
constexpr int kSourcesTab = 2;
constexpr int kDevicesTab = 7;

// A unit's health as the Trell Status page shows it: clock, temperature, processor load, uptime.
using tHealth = std::map<int, QStringList>;

tHealth Health(const tcSysViewPage& page)
{
    const QAbstractItemModel& rows = *page.Table().model();
    tHealth health;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const auto cell = [&](int column) { return rows.index(row, column).data().toString(); };
        health[rows.index(row, tcTrellStatusModel::kColId).data().toInt()] = QStringList(
            {cell(tcTrellStatusModel::kColTime), cell(tcTrellStatusModel::kColTemperature),
             cell(tcTrellStatusModel::kColCpu), cell(tcTrellStatusModel::kColUptime)});
    }
    return health;
}

} // namespace

class tst_SystemViewStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup()
    {
        Stop();
        m_studio.reset();
    }

    void showsTheStudiosUnitsHealthAndSignals();

private:
    // Every unit of the studio linked, its signal lists in the database, its health in the meter
    // manager and its uptime (which the second announcement of a unit brings) in its proxy.
    bool StudioReady() const
    {
        tcDbController& db = tcDbController::GetInstance();
        for (const tcEmulatedTrellConfig& unit : StudioUnits()) {
            const tcSquare* square = m_app->hub()->GetSquare(unit.unitId);
            if (square == nullptr || square->ConnectionState() != 1 || !square->SrcListReceived() ||
                !square->DstListReceived() ||
                db.GetNumSignals(1, unit.unitId) < int(unit.sourceCount) ||
                db.GetNumSignals(0, unit.unitId) < int(unit.destinationCount) ||
                m_app->meter_mgr()->GetSquareTemperature(unit.unitId) == 0 ||
                square->State().uptime == 0)
                return false;
        }
        return true;
    }

    std::unique_ptr<tcDemoStudio> m_studio;
};

void tst_SystemViewStudio::showsTheStudiosUnitsHealthAndSignals()
{
    tcStudioTimings timings;
    timings.announceMs = 100;
    timings.meterMs = 100;
    m_studio = std::make_unique<tcDemoStudio>([](const QString&) {}, timings);
    QVERIFY(m_studio->Start());
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return StudioReady(); }));

    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    tcDbController& db = tcDbController::GetInstance();
    bool ran = false;
    bool exposed = false;
    int unsaved = 0;
    m_fixture.m_asker->m_dialogs["tcSystemViewDlgClass"] = [&](QDialog& dialog) {
        ran = true;
        auto& view = static_cast<tcSystemViewDlg&>(dialog);
        view.resize(1500, 600);
        view.show();
        exposed = QTest::qWaitForWindowExposed(&view);
        // The window test runs in a folder of its own: the pictures go beside the program.
        const QString grabs = QCoreApplication::applicationDirPath() + "/grabs";
        QDir().mkpath(grabs);
        const auto grab = [&](tcSysViewPage* page, const QString& name) {
            view.Tabs().setCurrentWidget(page);
            QApplication::processEvents();
            if (!view.grab().save(grabs + "/system-view-studio-" + name + ".png"))
                ++unsaved;
        };

        // The units, by id, each with its signals counted.
        const QAbstractItemModel& trells = *view.Page(kTrellsTab)->Table().model();
        [&] {
            QCOMPARE(trells.rowCount(), int(units.size()));
            for (int row = 0; row < trells.rowCount(); ++row) {
                const auto cell = [&](int column) { return trells.index(row, column).data(); };
                const tcEmulatedTrellConfig& unit = units.at(size_t(row));
                QCOMPARE(cell(tcTrellModel::kColId).toInt(), int(unit.unitId));
                QCOMPARE(cell(tcTrellModel::kColName).toString(),
                         QString::fromStdString(unit.name));
                QCOMPARE(cell(tcTrellModel::kColNumSrc).toInt(), db.GetNumSignals(1, unit.unitId));
                QCOMPARE(cell(tcTrellModel::kColNumDst).toInt(), db.GetNumSignals(0, unit.unitId));
                QVERIFY(cell(tcTrellModel::kColNumSrc).toInt() >= int(unit.sourceCount));
            }
        }();
        grab(view.Page(kTrellsTab), "trells");

        // The health of every unit, then again after some of the studio's datagrams.
        tcSysViewPage& status = *view.Page(kTrellStatusTab);
        const tHealth before = Health(status);
        [&] {
            QCOMPARE(int(before.size()), int(units.size()));
            for (const auto& [id, values] : before) {
                for (const QString& value : values)
                    QVERIFY2(!value.isEmpty(), qPrintable(QString::number(id)));
            }
        }();
        grab(&status, "trell-status");
        QTest::qWait(1500);
        view.slot_refresh();
        const tHealth after = Health(status);
        [&] {
            QCOMPARE(int(after.size()), int(units.size()));
            for (const auto& [id, values] : after) {
                // The clock and the uptime run on, and temperature or load move.
                QVERIFY2(values[0] != before.at(id)[0], qPrintable(values[0]));
                QVERIFY2(values.mid(1, 2) != before.at(id).mid(1, 2), qPrintable(values.join(' ')));
                QVERIFY2(values[3] != before.at(id)[3], qPrintable(values[3]));
            }
        }();
        grab(&status, "trell-status-later");

        // The signals, on the page that lists them.
        tcSysViewPage& sources = *view.Page(kSourcesTab);
        view.Tabs().setCurrentWidget(&sources);
        QApplication::processEvents();
        int total = 0;
        for (const tcEmulatedTrellConfig& unit : units)
            total += db.GetNumSignals(1, unit.unitId);
        [&] {
            QVERIFY(total > 0);
            QCOMPARE(sources.Table().model()->rowCount(), total);
        }();
        grab(&sources, "sources");

        // The devices the studio's units host.
        tcSysViewPage& devices = *view.Page(kDevicesTab);
        [&] {
            const QStringList names = [&] {
                QStringList texts;
                const QAbstractItemModel& rows = *devices.Table().model();
                for (int row = 0; row < rows.rowCount(); ++row)
                    texts << rows.index(row, tcDeviceModel::kColName).data().toString();
                return texts;
            }();
            QVERIFY2(names.contains(QStringLiteral("Desk A")), qPrintable(names.join(',')));
            QVERIFY2(names.contains(QStringLiteral("Stagebox")), qPrintable(names.join(',')));
        }();
        grab(&devices, "devices");
        return int(QDialog::Rejected);
    };

    m_window->Docks().toolbar().action(tcMainToolbar::kSystemDbView)->trigger();
    QVERIFY(ran);
    QVERIFY(exposed);
    QCOMPARE(unsaved, 0);
    QCOMPARE(m_fixture.m_asker->m_dialogsRun, QStringList({"tcSystemViewDlgClass"}));
}

QTEST_MAIN(tst_SystemViewStudio)
#include "tst_SystemViewStudio.moc"
