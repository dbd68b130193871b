// The LIO Info page in the main window over the demo studio's units: Studio A reports its GPIO
// pins when linked, and their state icons move with the studio's meter datagrams, in a picture
// for a person to look at.
#include "gui/pages/device/tcSqLIOStatusDlg.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QtTest>

class tst_LioPageStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void studioPinsMoveWithTheMeters();
};

void tst_LioPageStudio::studioPinsMoveWithTheMeters()
{
    const tcEmulatedTrellConfig studio = StudioUnits().at(1);
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), studio));
    QVERIFY(SelectUnit(studio.unitId));
    m_window->resize(1600, 900);
    auto& page = TrellPage<tcSqLIOStatusDlg>(tcK7TabSets::kLioInfoPage);
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&page);
    QVERIFY(page.isEnabled());
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        page.Refresh();
        const QTreeWidgetItem* group = page.FindGroup("Trell LIOs");
        return group != nullptr && group->childCount() == 8;
    }));
    const QTreeWidgetItem* group = page.FindGroup("Trell LIOs");

    // Which input is lit, by its row; -1 while none is.
    const auto litInput = [&] {
        for (int row = 0; row < group->childCount(); ++row)
            if (group->child(row)->icon(tcSqLIOStatusDlg::kColInput).cacheKey() ==
                page.OnIcon().cacheKey())
                return row;
        return -1;
    };
    int tick = 0;
    const auto sendMeters = [&] {
        static_cast<void>(m_emulator->SendMeters(studio.unitId, SystemId(),
                                                 StudioMeterRecords(studio.unitId, tick++)));
        QTest::qWait(20);
    };
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        sendMeters();
        return litInput() >= 0;
    }));
    const int first = litInput();
    QVERIFY(first < 4);
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        sendMeters();
        return litInput() >= 0 && litInput() != first;
    }));
    // The outputs never show an input's icon column.
    QCOMPARE(group->child(5)->icon(tcSqLIOStatusDlg::kColInput).cacheKey(),
             page.BlankIcon().cacheKey());
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() + "/lio-studio.png"));
}

QTEST_MAIN(tst_LioPageStudio)
#include "tst_LioPageStudio.moc"
