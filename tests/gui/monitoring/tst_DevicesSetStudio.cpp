// The Devices set in the main window over the demo studio: the peripheral Studio A reports shows
// on the "Peripheral Devices" tab; the Control room's desk is connected on the "Surfaces" tab, and
// Studio B, whose desk interface has no desk, is listed as a unit with an unconnected surface; in
// pictures for a person to look at.
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/monitoring/tc3rdPartyModel.h"
#include "gui/monitoring/tcSurfaceModel.h"
#include "gui/monitoring/tcSurfaceOffModel.h"
#include "gui/monitoring/tcSysTab3rdPartyDev.h"
#include "gui/monitoring/tcSysTabSurface.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"
#include "tools/k7studio/tcDemoStudio.h"

#include <QTabWidget>
#include <QTableView>
#include <QtTest>

class tst_DevicesSetStudio : public tcWindowTestCase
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

    void showsTheStudiosDevices();

private:
    // The cells of `columns` of each row the table shows, parted by " | ".
    static QStringList Rows(const QTableView& table, const QList<int>& columns)
    {
        const QAbstractItemModel& shown = *table.model();
        QStringList rows;
        for (int row = 0; row < shown.rowCount(); ++row) {
            QStringList cells;
            for (const int column : columns)
                cells << shown.index(row, column).data().toString();
            rows << cells.join(" | ");
        }
        return rows;
    }

    std::unique_ptr<tcDemoStudio> m_studio;
};

void tst_DevicesSetStudio::showsTheStudiosDevices()
{
    tcStudioTimings timings;
    timings.announceMs = 100;
    m_studio = std::make_unique<tcDemoStudio>([](const QString&) {}, timings);
    QVERIFY(m_studio->Start());

    tcK7TabSets& sets = m_window->tab_sets();
    sets.stacked()->setCurrentIndex(tcK7TabSets::kDevicesSet);
    sets.set_widget(tcK7TabSets::kDevicesSet)->setCurrentIndex(tcK7TabSets::kPeripheralDevicesPage);
    auto& page = DevicesPage<tcSysTab3rdPartyDev>(tcK7TabSets::kPeripheralDevicesPage);
    const QAbstractItemModel& shown = *page.Table().model();
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return shown.rowCount() == 1; }));
    const auto cell = [&](int column) { return shown.index(0, column).data().toString(); };
    QCOMPARE(cell(tc3rdPartyModel::kDevice), QStringLiteral("Desk A"));
    QCOMPARE(cell(tc3rdPartyModel::kAddress), QStringLiteral("192.168.1.10"));
    QCOMPARE(cell(tc3rdPartyModel::kHostTrell), QStringLiteral("Studio A"));

    m_window->resize(1400, 700);
    QApplication::processEvents();
    QVERIFY(
        m_window->grab().save(QCoreApplication::applicationDirPath() + "/devices-set-studio.png"));

    sets.set_widget(tcK7TabSets::kDevicesSet)->setCurrentIndex(tcK7TabSets::kSurfacesPage);
    auto& surfaces = DevicesPage<tcSysTabSurface>(tcK7TabSets::kSurfacesPage);
    const QTableView& on = *surfaces.findChild<QTableView*>("tableView_surfaceOn");
    const QTableView& off = *surfaces.findChild<QTableView*>("tableView_surfaceOff");
    // State 0 paints the green dot.
    QTRY_COMPARE_WITH_TIMEOUT(Rows(on, {tcSurfaceModel::kColSurface, tcSurfaceModel::kColHostTrell,
                                        tcSurfaceModel::kColAddress, tcSurfaceModel::kColStatus}),
                              QStringList{"Control Desk | Control | 10.0.10.20 | 0"},
                              tcWindowTestFixture::kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Rows(off, {tcSurfaceOffModel::kColHostTrell}),
                              QStringList{"Studio B"}, tcWindowTestFixture::kWaitMs);
    QApplication::processEvents();
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/devices-set-surfaces.png"));
}

QTEST_MAIN(tst_DevicesSetStudio)
#include "tst_DevicesSetStudio.moc"
