// The Utility Mixer page over a hub's face without links: what a unit's software version lets it
// show, the name dialog, the enable box's signals, and a page without a current unit.
#include "gui/pages/audio/tcSqVirtualMixerDlg.h"

#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcSquare.h"
#include "gui/pages/audio/tcInputVMixWidget.h"
#include "gui/widgets/ProgramImages.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// The id under which init adds the unit and makes it current; SetUnit and Engine look the unit up
// by the same id, so all of them must use this constant.
constexpr int kUnit = 5;

} // namespace

// One database serves the whole run, while the page and the asker are rebuilt for each test
// function and each data row. A test changes the unit's proxy directly through SetUnit and Engine,
// calls Refresh to make the page read it, then checks widgets, emitted signals and the asker's
// records.
class tst_tcSqVirtualMixerDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void softwareVersions_data();
    void softwareVersions();
    void longNameWidensTheOutputs();
    void nameDialog_data();
    void nameDialog();
    void enableBoxOfAnEnabledMixer();
    void withoutCurrentUnit();

private:
    // A unit with the mixer flag (unless told otherwise) and that software.
    void SetUnit(uint16_t major, uint16_t minor, uint16_t build,
                 uint32_t flags = tcTrellInfo::kFeatureUtilityMixer);
    // The index counts from 0, so mixer 0 is the one titled "Utility Mixer 1"; at() throws for an
    // index beyond the engines. The reference leads into the proxy's own state, and the tests call
    // Refresh after writing to it so that the page shows the change.
    tcSqMixerEngine& Engine(int mixer) const
    {
        return m_units.Square(kUnit)->State().mixerEngines.at(size_t(mixer));
    }
    // The lookup's result is dereferenced without a check, so the name must belong to an existing
    // child of the page with the requested type.
    template <class tWidget>
    tWidget& PageChild(const char* name) const
    {
        return *Child<tWidget>(*m_page, name);
    }

    tcDbFixture m_fixture;
    tcFakeHubReader m_units;
    std::unique_ptr<tcScriptedAsker> m_asker;
    // Declared last, so the page is destroyed before the reader and the database fixture that its
    // context was built from.
    std::unique_ptr<tcSqVirtualMixerDlg> m_page;
};

void tst_tcSqVirtualMixerDlg::initTestCase()
{
    QVERIFY(m_fixture.Open());
    InitProgramImages();
}

void tst_tcSqVirtualMixerDlg::init()
{
    m_fixture.Reset();
    // A new asker for each row starts with empty records; nameDialog compares the complete list of
    // dialogs run, so an entry left by an earlier row would fail it.
    m_asker = std::make_unique<tcScriptedAsker>();
    m_units.AddUnit(kUnit);
    // The unit is current before the page is built, so the page starts with a unit;
    // withoutCurrentUnit takes it away again.
    m_units.SetCurrentSquareId(kUnit);
    m_page = std::make_unique<tcSqVirtualMixerDlg>(TestPageContext(m_units, m_fixture.m_app));
}

void tst_tcSqVirtualMixerDlg::cleanup()
{
    // The page goes before the asker, so no page is left that could still ask while the asker is
    // being removed.
    m_page.reset();
    m_asker.reset();
}

void tst_tcSqVirtualMixerDlg::SetUnit(uint16_t major, uint16_t minor, uint16_t build,
                                      uint32_t flags)
{
    // Works on a copy of the unit's info and replaces the version and the flags, so the other
    // fields keep their values. The page is not refreshed here; the callers do that once the rest
    // of their state is in place.
    tcTrellInfo info = m_units.Square(kUnit)->TrellInfo();
    info.swMajor = major;
    info.swMinor = minor;
    info.swBuild = build;
    info.featureFlags = flags;
    m_units.Square(kUnit)->SetTrellInfo(info);
}

// Names from 3.5.9, ducking and balance from 1.6.20; a unit without the mixer flag has none.
void tst_tcSqVirtualMixerDlg::softwareVersions_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("mixerFlag");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("ducksAndBalances");
    // Expected where the stored name is not shown. The test stores "Desk" in every row, so this
    // title proves that the name was passed over, not that it was missing.
    const QString numbered = QStringLiteral("Utility Mixer 1");
    QTest::newRow("1.6.19") << 1 << 6 << 19 << true << numbered << false << false;
    // The lowest version with ducking and balance, one build above the row before it.
    QTest::newRow("1.6.20") << 1 << 6 << 20 << true << numbered << false << true;
    // Build 0 is below 20, yet 1.7.0 is newer than 1.6.20: the build may count only when major and
    // minor are equal.
    QTest::newRow("1.7.0") << 1 << 7 << 0 << true << numbered << false << true;
    QTest::newRow("3.5.8") << 3 << 5 << 8 << true << numbered << false << true;
    QTest::newRow("3.5.9") << 3 << 5 << 9 << true << "Desk" << true << true;
    // The same trap for names: build 0 is below the 9 of 3.5.9, but the higher minor decides. In
    // 4.0.0 both minor and build are lower, and the major decides.
    QTest::newRow("3.6.0") << 3 << 6 << 0 << true << "Desk" << true << true;
    QTest::newRow("4.0.0") << 4 << 0 << 0 << true << "Desk" << true << true;
    // Minor 7 and build 21 both exceed those of 1.6.20, but major 0 makes the unit older, so
    // neither feature may appear.
    QTest::newRow("0.7.21") << 0 << 7 << 21 << true << numbered << false << false;
    // This version is new enough for both features, so the missing flag alone must withhold them.
    QTest::newRow("3.6.800 without the flag")
        << 3 << 6 << 800 << false << numbered << false << false;
}

void tst_tcSqVirtualMixerDlg::softwareVersions()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(bool, mixerFlag);
    QFETCH(QString, title);
    QFETCH(bool, named);
    QFETCH(bool, ducksAndBalances);
    SetUnit(uint16_t(major), uint16_t(minor), uint16_t(build),
            mixerFlag ? tcTrellInfo::kFeatureUtilityMixer : 0);
    Engine(0).name = "Desk";
    m_page->Refresh();

    QCOMPARE(PageChild<QGroupBox>("groupBox_inputs").title(), "Inputs - " + title);
    QCOMPARE(PageChild<QGroupBox>("groupBox_outputs").title(), "Outputs - " + title);
    QCOMPARE(PageChild<QPushButton>("pushButton_name").isEnabled(), named);
    for (int input = 0; input < tcSqVirtualMixerDlg::kInputStrips; ++input) {
        // isHidden is used because the page is never shown in this test: isVisible would be false
        // for every child, while isHidden tells whether the widget itself was hidden.
        const tcInputVMixWidget& strip = m_page->InputStrip(input);
        QCOMPARE(!Child<QLabel>(strip, "label_duck")->isHidden(), ducksAndBalances);
        QCOMPARE(!Child<QWidget>(strip, "dial")->isHidden(), ducksAndBalances);
    }
}

// The outputs group keeps the form's width for a short title and widens for a long one, so the
// title is never cut.
void tst_tcSqVirtualMixerDlg::longNameWidensTheOutputs()
{
    SetUnit(3, 6, 800);
    const QGroupBox& outputs = PageChild<QGroupBox>("groupBox_outputs");
    // Read before a name is set, so it is the width that the later comparisons take as the form's
    // own.
    const int formWidth = outputs.maximumWidth();
    Engine(0).name = "Desk";
    m_page->Refresh();
    QCOMPARE(outputs.maximumWidth(), formWidth);

    Engine(0).name = "Morning Presenter Mix";
    m_page->Refresh();
    QCOMPARE(outputs.title(), QStringLiteral("Outputs - Morning Presenter Mix"));
    QVERIFY(outputs.maximumWidth() > formWidth);
    // Being wider than before is not enough; the title measured in the group's own font must fit
    // with room to spare.
    QVERIFY(outputs.maximumWidth() > outputs.fontMetrics().horizontalAdvance(outputs.title()));

    // Back to the short name: the width must return to the form's value, not stay at the widest
    // one reached so far.
    Engine(0).name = "Desk";
    m_page->Refresh();
    QCOMPARE(outputs.maximumWidth(), formWidth);
}

// The dialog starts from the stored name, or the mixer's number; an empty answer sends the
// number, counted from 1; Cancel sends nothing.
void tst_tcSqVirtualMixerDlg::nameDialog_data()
{
    QTest::addColumn<int>("mixer");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("answer"); // null: cancelled
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("sent"); // null: nothing
    QTest::newRow("empty on mixer 2") << 1 << ""
                                      << ""
                                      << "Utility Mixer 2"
                                      << "Utility Mixer 2";
    QTest::newRow("empty on mixer 1") << 0 << ""
                                      << ""
                                      << "Utility Mixer 1"
                                      << "Utility Mixer 1";
    QTest::newRow("new name") << 1 << "Desk"
                              << "Studio"
                              << "Desk"
                              << "Studio";
    // Accepting an unchanged name still emits the signal, whereas checking an already enabled
    // mixer's box again sends nothing.
    QTest::newRow("same name") << 0 << "Desk"
                               << "Desk"
                               << "Desk"
                               << "Desk";
    QTest::newRow("cancelled") << 1 << "Desk" << QString() << "Desk" << QString();
}

void tst_tcSqVirtualMixerDlg::nameDialog()
{
    QFETCH(int, mixer);
    QFETCH(QString, stored);
    QFETCH(QString, answer);
    QFETCH(QString, start);
    QFETCH(QString, sent);
    // The lowest version whose name button is enabled; on an older one the click below would do
    // nothing, since Qt ignores click() on a disabled button.
    SetUnit(3, 5, 9);
    Engine(mixer).name = stored.toStdString();
    m_page->Refresh();
    if (mixer == 1)
        PageChild<QPushButton>("pushButton_VMix1").click();
    QString shownStart;
    QString label;
    QString dialogTitle;
    // Runs inside the click on the name button, in place of the user, and its return value serves
    // as the dialog's result. It captures the locals by reference, which works because the click
    // happens before this function returns.
    m_asker->m_dialogs[QStringLiteral("MixerNameDialog")] = [&](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        shownStart = input.textValue();
        label = input.labelText();
        dialogTitle = input.windowTitle();
        // Null alone means Cancel; an answer that is empty but not null is still entered and
        // accepted.
        if (answer.isNull())
            return int(QDialog::Rejected);
        input.setTextValue(answer);
        return int(QDialog::Accepted);
    };
    // Created after the mixer was chosen, so it counts just what the name button causes.
    QSignalSpy names(m_page.get(), &tcSqVirtualMixerDlg::sig_send_square_vmix_name);

    PageChild<QPushButton>("pushButton_name").click();

    QCOMPARE(m_asker->m_dialogsRun, QStringList{"MixerNameDialog"});
    QCOMPARE(dialogTitle, QStringLiteral("Mixer Name"));
    QCOMPARE(label, QStringLiteral("Utility Mixer %1 Name:").arg(mixer + 1));
    QCOMPARE(shownStart, start);
    if (sent.isNull()) {
        QCOMPARE(names.count(), 0);
        return;
    }
    QCOMPARE(names.count(), 1);
    // The signal carries the index from 0 while the default text counts from 1: the second mixer
    // sends 1 with "Utility Mixer 2".
    QCOMPARE(names.front(), (QVariantList{mixer, sent}));
    // The unit's answer renames the mixer, not the page.
    QCOMPARE(QString::fromStdString(Engine(mixer).name), stored);
}

void tst_tcSqVirtualMixerDlg::enableBoxOfAnEnabledMixer()
{
    SetUnit(3, 6, 800);
    // Enabling just the second mixer makes the two states differ, so a box that showed the other
    // mixer's state would fail below.
    Engine(1).enabled = true;
    m_page->Refresh();
    QVERIFY(!PageChild<QCheckBox>("checkBox_enableVMix0").isChecked());
    QVERIFY(!PageChild<QPushButton>("pushButton_logicCtrl0").isEnabled());
    PageChild<QPushButton>("pushButton_VMix1").click();
    QVERIFY(PageChild<QCheckBox>("checkBox_enableVMix1").isChecked());
    QVERIFY(PageChild<QPushButton>("pushButton_logicCtrl1").isEnabled());
    QVERIFY(!PageChild<QCheckBox>("checkBox_enableVMix0").isChecked());
    QVERIFY(!PageChild<QPushButton>("pushButton_logicCtrl0").isEnabled());

    // Checking an enabled mixer's box again sends nothing; neither does a partial check.
    QSignalSpy enables(m_page.get(), &tcSqVirtualMixerDlg::sig_send_square_vmix_enable);
    // The slot is called directly because setChecked(true) on a box that is already checked emits
    // no signal.
    m_page->slot_checkBox_enable_stateChanged(Qt::Checked);
    m_page->slot_checkBox_enable_stateChanged(Qt::PartiallyChecked);
    QCOMPARE(enables.count(), 0);
    QVERIFY(m_asker->m_boxes.isEmpty());

    // Unchecked and confirmed: the page asks the senders; the unit's proxy is theirs to change.
    m_asker->m_boxAnswers = {QMessageBox::Yes};
    PageChild<QCheckBox>("checkBox_enableVMix1").setChecked(false);
    QCOMPARE(enables.count(), 1);
    QCOMPARE(enables.front(), (QVariantList{1, false}));
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Question);
}

// No unit chosen: nothing is shown, asked or sent, and the mixer counts as disabled.
void tst_tcSqVirtualMixerDlg::withoutCurrentUnit()
{
    // The page was built with a current unit, so this also covers a unit that goes away while the
    // page exists.
    m_units.SetCurrentSquareId(-1);
    QSignalSpy enables(m_page.get(), &tcSqVirtualMixerDlg::sig_send_square_vmix_enable);
    QSignalSpy names(m_page.get(), &tcSqVirtualMixerDlg::sig_send_square_vmix_name);
    m_page->Refresh();
    QCOMPARE(PageChild<QGroupBox>("groupBox_inputs").title(), QStringLiteral("Inputs"));
    PageChild<QCheckBox>("checkBox_enableVMix0").setChecked(true);
    PageChild<QPushButton>("pushButton_name").click();
    // The slots for a name and an enable are called as if such news had arrived; without a unit
    // the title must stay the bare "Inputs".
    m_page->slot_square_vmix_name(0, QStringLiteral("Desk"));
    m_page->slot_square_enable_vmix(0);
    QCOMPARE(enables.count(), 0);
    QCOMPARE(names.count(), 0);
    QVERIFY(m_asker->m_dialogsRun.isEmpty());
    QCOMPARE(PageChild<QGroupBox>("groupBox_inputs").title(), QStringLiteral("Inputs"));
}

// The Q_OBJECT class is defined in this source file, so its moc file has to be included below, or
// its meta-object would be undefined.
QTEST_MAIN(tst_tcSqVirtualMixerDlg)
#include "tst_tcSqVirtualMixerDlg.moc"
