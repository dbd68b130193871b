// The Trell Info page's AES67 1 ms support in the main window, with an emulated unit whose
// translators can carry 1 ms streams: what the unit receives (message 88) when the operator turns
// support on and off.
#include "gui/pages/device/tcSqNetInfoDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/tcTrellInfo.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

namespace {

using Sets = tcK7TabSets;

constexpr int kUnit = 4;
constexpr uint16_t kTranslators = 6;
constexpr int kWaitMs = 15000;

} // namespace

class tst_TrellSupportUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void supportOnAndOffReachTheUnit();

private:
    tcSqNetInfoDlg& Page() const { return TrellPage<tcSqNetInfoDlg>(Sets::kTrellInfoPage); }
    QRadioButton& Radio(const char* name) const { return *Child<QRadioButton>(Page(), name); }
    // The translators in use of the next message 88 the unit receives.
    int NextInUse() const;
};

void tst_TrellSupportUnits::init()
{
    QVERIFY(StartWindow());
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Stage");
    config.unitType = 1;
    config.featureFlags2 = tcTrellInfo::kFeature2Translators;
    tcIddK7Gui::tcStreamTransformInfo translators;
    translators.translatorsAvailable = kTranslators;
    config.reports = {EmulatedFrameOf(kMsgStreamTransformInfo, translators)};
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));
    QVERIFY(SelectUnit(kUnit));
    m_window->tab_sets().set_widget(Sets::kTrellSet)->setCurrentWidget(&Page());
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        const tcSquare* square = m_app->hub()->GetSquare(kUnit);
        return square != nullptr &&
               square->State().streamTransform.translatorsAvailable == kTranslators;
    }));
    Page().Reload();
    QVERIFY(!Child<QWidget>(Page(), "groupBox_aes67Translator")->isHidden());
    QVERIFY(Radio("radioButton_supportUMix").isChecked());
    m_emulator->ClearReceived(kUnit);
}

int tst_TrellSupportUnits::NextInUse() const
{
    if (!m_emulator->WaitForMessage(kUnit, kMsgStreamTransformInfo, kWaitMs))
        return -1;
    int inUse = -1;
    for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
        if (frame.msgId != kMsgStreamTransformInfo)
            continue;
        tcIddK7Gui::tcStreamTransformInfo record;
        record.Decode(frame.body.data(), frame.body.size());
        // The count available is the unit's own, sent back as it reported it.
        inUse = record.translatorsAvailable == kTranslators ? record.translatorsInUse : -2;
    }
    m_emulator->ClearReceived(kUnit);
    return inUse;
}

void tst_TrellSupportUnits::supportOnAndOffReachTheUnit()
{
    tcScriptedAsker& asker = *m_fixture.m_asker;
    asker.m_boxAnswers << QMessageBox::Yes;
    QTest::mouseClick(&Radio("radioButton_supportAES67"), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(NextInUse(), int(kTranslators));
    // The proxy holds the new state, which the page shows at its next refresh.
    Page().Reload();
    QVERIFY(Radio("radioButton_supportAES67").isChecked());

    asker.m_boxAnswers << QMessageBox::Yes;
    QTest::mouseClick(&Radio("radioButton_supportUMix"), Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(NextInUse(), 0);
    Page().Reload();
    QVERIFY(Radio("radioButton_supportUMix").isChecked());
}

QTEST_MAIN(tst_TrellSupportUnits)
#include "tst_TrellSupportUnits.moc"
