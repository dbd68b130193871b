// The Utility Mixer page in the main window over the demo studio's units: Studio A reports its
// first mixer enabled and named when linked, and its output bars move with the studio's meter
// datagrams, in a picture for a person to look at.
#include "gui/pages/audio/tcSqVirtualMixerDlg.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/pages/audio/tcInputVMixWidget.h"
#include "gui/pages/audio/tcOutputVMixWidget.h"
#include "gui/widgets/tcMeterBar.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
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
    ShowAtScreenSize();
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
    // The first input ducked on bus A: one indicator lit, the others dim.
    page.InputStrip(0).SetDuck(studio.unitId, {0, 0, true});
    QApplication::processEvents();
    const QImage picture = m_window->grab().toImage();
    QVERIFY(picture.save(QCoreApplication::applicationDirPath() + "/mixer-studio.png"));

    // Every strip whole on the page, its texts whole and no smaller than the program's smallest
    // text elsewhere (the 7-point scales and names of the other strips and meters).
    constexpr qreal kSmallestPoints = 7;
    QList<const QWidget*> strips;
    for (int input = 0; input < tcSqVirtualMixerDlg::kInputStrips; ++input)
        strips << &page.InputStrip(input);
    for (int output = 0; output < tcSqVirtualMixerDlg::kOutputStrips; ++output)
        strips << &page.OutputStrip(output);
    QStringList faults;
    for (const QWidget* strip : strips) {
        if (!page.rect().contains(QRect(strip->mapTo(&page, QPoint()), strip->size())))
            faults << ScreenChecks::NameOf(*strip) + QStringLiteral(": not wholly on the page");
        faults << ScreenChecks::CutTexts(*strip);
        for (const QWidget* part : ScreenChecks::WithChildren(*strip)) {
            if (part->isVisibleTo(&page) && part->font().pointSizeF() < kSmallestPoints)
                faults << QStringLiteral("%1: %2 points")
                              .arg(ScreenChecks::NameOf(*part))
                              .arg(part->font().pointSizeF());
        }
    }
    QCOMPARE(ScreenChecks::Faults(faults), QString());

    // The indicator reads against its background, lit or dim.
    for (const auto& [input, lit] : {std::pair{0, true}, std::pair{1, false}}) {
        const auto* duck = page.InputStrip(input).findChildren<QLabel*>("label_duck").at(0);
        QCOMPARE(duck->isEnabled(), lit);
        const QRect text =
            QStyle::alignedRect(duck->layoutDirection(), duck->alignment(),
                                duck->fontMetrics().size(0, duck->text()), duck->contentsRect());
        const double contrast = ScreenChecks::TextContrast(
            picture.copy(text.translated(duck->mapTo(m_window.get(), QPoint()))));
        QVERIFY2(contrast >= 4.5,
                 qPrintable(QStringLiteral("input %1: %2").arg(input).arg(contrast)));
    }
}

QTEST_MAIN(tst_MixerPageStudio)
#include "tst_MixerPageStudio.moc"
