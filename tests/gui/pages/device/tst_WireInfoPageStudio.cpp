// The Wire Info page in the main window over the demo studio's units: each studio unit's source
// and destination wires with the signals on them, in a picture for a person to look at.
#include "gui/pages/device/tcSqWireInfoDlg.h"

#include "common/core/SignalId.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcModelWireInfo.h"
#include "gui/widgets/tcWireInfoTableView.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QTabWidget>
#include <QtTest>

#include <set>

class tst_WireInfoPageStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void listsEachUnitsWiresAndSignals();
};

// Every signal of the unit's own, of both directions, is named on one of its wires (the AES67
// devices' signals it hosts use no wire).
void tst_WireInfoPageStudio::listsEachUnitsWiresAndSignals()
{
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    for (const tcEmulatedTrellConfig& unit : units)
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    auto& page = TrellPage<tcSqWireInfoDlg>(tcK7TabSets::kWireInfoPage);
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&page);
    m_window->resize(1280, 800);

    for (const tcEmulatedTrellConfig& unit : units) {
        QVERIFY(SelectUnit(unit.unitId));
        for (const auto& [table, ids] :
             {std::pair{"tableView_src", m_emulator->SourceIds(unit.unitId)},
              std::pair{"tableView_dst", m_emulator->DestinationIds(unit.unitId)}}) {
            const tcModelWireInfo& model = *Child<tcWireInfoTableView>(page, table)->Model();
            const auto named = [&model, ids = ids] {
                std::set<uint32_t> missing;
                for (const uint32_t id : ids)
                    if (SigIdDeviceType(id) == kSigDevTrell)
                        missing.insert(id);
                for (const tcWireInfoRow& row : model.Rows())
                    missing.erase(row.sigId);
                return missing.empty();
            };
            QVERIFY2(tcWindowTestFixture::WaitFor(
                         [&] { return model.UnitId() == unit.unitId && named(); }),
                     qPrintable(QStringLiteral("unit %1, %2").arg(unit.unitId).arg(table)));
        }
    }
    QApplication::processEvents();
    QVERIFY(
        m_window->grab().save(QCoreApplication::applicationDirPath() + "/wire-info-studio.png"));
}

QTEST_MAIN(tst_WireInfoPageStudio)
#include "tst_WireInfoPageStudio.moc"
