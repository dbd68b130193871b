// The Utility Mixer page in the main window over the demo studio's units: Studio A reports its
// first mixer enabled and named when linked, and its output bars move with the studio's meter
// datagrams, in a picture for a person to look at.
#include "gui/pages/audio/tcSqVirtualMixerDlg.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/pages/audio/tcOutputVMixWidget.h"
#include "gui/widgets/tcMeterBar.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTabWidget>
#include <QtTest>

class tst_MixerPageStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void studioMixerShowsItsStateAndMeters();
};

void tst_MixerPageStudio::studioMixerShowsItsStateAndMeters()
{
    const tcEmulatedTrellConfig studio = StudioUnits().at(1);
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), studio));
    QVERIFY(SelectUnit(studio.unitId));
    m_window->resize(1600, 1000);
    auto& page = TrellPage<tcSqVirtualMixerDlg>(tcK7TabSets::kUtilityMixerPage);
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&page);

    const auto& inputs = *Child<QGroupBox>(page, "groupBox_inputs");
    QVERIFY(
        tcWindowTestFixture::WaitFor([&] { return inputs.title() == "Inputs - Presenter Mix"; }));
    QVERIFY(inputs.isEnabled());
    QVERIFY(Child<QCheckBox>(page, "checkBox_enableVMix0")->isChecked());

    const auto* bar = Child<tcMeterBar>(page.OutputStrip(0), "verticalSlider_meterLeft");
    int tick = 0;
    const auto sendMeters = [&] {
        static_cast<void>(m_emulator->SendMeters(studio.unitId, SystemId(),
                                                 StudioMeterRecords(studio.unitId, tick++)));
        QTest::qWait(20);
    };
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        sendMeters();
        return bar->Level() > 0;
    }));
    const int level = bar->Level();
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        sendMeters();
        return bar->Level() != level;
    }));
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() + "/mixer-studio.png"));
}

QTEST_MAIN(tst_MixerPageStudio)
#include "tst_MixerPageStudio.moc"
