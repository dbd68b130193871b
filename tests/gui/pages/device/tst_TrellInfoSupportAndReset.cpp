// The Trell Info page's "Support" and "Factory Reset" groups, over the hub's face with no link and
// a seeded system database; the factory resets go through the locator to a fake unit on a network
// of the test's own (tcLocatorTestNetwork).
#include "gui/pages/device/tcSqNetInfoDlg.h"

#include "common/core/SignalId.h"
#include "common/core/tcTrellInfo.h"
#include "gui/db/SignalLabels.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/pages/device/tcFactoryResetEditor.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcLocatorTestNetwork.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace DbTest;

namespace {

constexpr int kUnit = 5;
constexpr int kOtherUnit = 6;
constexpr uint16_t kUnitTranslators = 8;
// The fake unit's record and the hub's macText both use this address; a reset finds its unit in
// the locator's list through it.
const char* const kUnitMac = "02:00:5E:00:03:05";
// Answers of the scripted asker.
constexpr auto kYes = QMessageBox::Yes;
constexpr auto kNo = QMessageBox::No;

// The texts are compared whole, so a change of wording, spacing or line breaks in the page's
// questions has to be made here too.
const QString kTurnOn = "Turning on AES67 1ms Support will disable the utility mixers in order to "
                        "support streams with 1ms packets.  Any connections to the utility mixer "
                        "will be broken.\n\nAre you sure?";
const QString kTurnOff = "Turning off AES67 1ms Support will enable the utility mixers.\nSupport "
                         "for AES67 1ms streams will no longer be available.\n\nAre you sure?";
const QString kMixersBack = "Utility Mixer Support is now available.\nIndividual Utility Mixers "
                            "still need to be enabled on the Utility Mixer Page.";

// Stores one translator row for a unit. A real signal as srcId makes the translator used, and
// kNoSignal makes it a free one.
bool InsertTranslator(uint32_t unit, uint32_t subGroup, uint32_t number, uint32_t srcId)
{
    return InsertRow(DbTest::kTranslators,
                     TranslatorRow(MakeSigId(unit, kSigDevTranslator, subGroup, number), srcId));
}

} // namespace

// Lets the test tables hold the button as a column and QFETCH read it back; it has to stand
// outside the unnamed namespace.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class tst_TrellInfoSupportAndReset : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void supportAnswers_data();
    void supportAnswers();
    void turningOffNeedsRoomOnTheOtherUnits_data();
    void turningOffNeedsRoomOnTheOtherUnits();
    void groupsShowFor_data();
    void groupsShowFor();
    void factoryResetGroupAsksBeforeItOpens();
    void factoryResetRunsTheOperation_data();
    void factoryResetRunsTheOperation();
    void unitTheLocatorDoesNotListIsNotReset();
    void groupsAsTheOperatorSeesThem();

private:
    tcSquare& AddUnit(bool supportOn = false);
    void Click(const char* name)
    {
        // A radio button takes clicks just on its indicator and text, so the default position, the
        // widget's centre, can miss when the layout makes it wider. A point near the top left
        // corner hits the indicator.
        QTest::mouseClick(Child<QAbstractButton>(*m_page, name), Qt::LeftButton, {}, QPoint(4, 4));
    }
    bool Checked(const char* name) const
    {
        return Child<QAbstractButton>(*m_page, name)->isChecked();
    }
    // Most tests never show the page, and isVisible() would then be false for all its children;
    // isHidden() tells what the page itself decided.
    bool Shown(const char* name) const { return !Child<QWidget>(*m_page, name)->isHidden(); }
    // The reset buttons work only in the checked group; checking it is confirmed.
    void OpenFactoryReset();

    tcDbFixture m_db;
    tcTestPrefs m_prefs;
    tcLocatorTestNetwork m_network{K7_LOCATOR_FAKE_UNIT};
    tcLocatorTestNetwork::tcUnit* m_unit = nullptr;
    IddTlnxLocator::tcDevInfo m_record;
    std::unique_ptr<tcK7LocatorClient> m_client;
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcScriptedAsker> m_asker;
    // Declared after the client, the units and the asker, so it is destroyed before them; the
    // page's context holds a plain pointer to the client.
    std::unique_ptr<tcSqNetInfoDlg> m_page;
    std::unique_ptr<QSignalSpy> m_sent;
};

void tst_TrellInfoSupportAndReset::initTestCase()
{
    QVERIFY(m_db.Open());
    m_prefs.Prefs().m_advancedControls = true;
    // A text from Open() is the reason why the network can't be used here. Skipping in
    // initTestCase() skips the whole class, the tests without a reset included.
    const QString skip = m_network.Open();
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    uint8_t mac[6];
    ParseMacStr(kUnitMac, mac);
    // The name and the address match what AddUnit() gives the hub's unit, and the record is kept
    // because the expected reset command is built from its IdentityCrc().
    m_record.SetMac(mac);
    m_record.SetName("Booth");
    m_record.SetComponent("Play");
    m_record.SetSw("3.7.800");
    QString failure;
    m_unit = m_network.AddUnit(m_record, failure);
    QVERIFY2(m_unit != nullptr, qPrintable(failure));
    m_db.m_app.m_nic.set_nic(tcLocatorTestNetwork::kServiceAddress,
                             tcLocatorTestNetwork::kServiceMac);
    m_client = std::make_unique<tcK7LocatorClient>();
    m_client->init(tcLocatorTestNetwork::kServiceAddress);
    // Pings again about every 300 ms until the unit is in the client's list, so one lost ping or
    // answer does not fail the run; it gives up after 10 seconds.
    QVERIFY(QTest::qWaitFor(
        [this] {
            static_cast<void>(m_client->send_ping());
            return QTest::qWaitFor([this] { return !m_client->get_dev_list().empty(); }, 300);
        },
        10000));
}

void tst_TrellInfoSupportAndReset::cleanupTestCase()
{
    // The page goes before the client it points to, and the database closes last. This also runs
    // after a skip, when the page and client pointers are empty and resetting them does nothing.
    m_page.reset();
    m_client.reset();
    m_db.Close();
}

void tst_TrellInfoSupportAndReset::init()
{
    m_db.Reset();
    // The old page must be gone before the units and the asker it was built with are replaced
    // below.
    m_page.reset();
    m_asker.reset(); // first: a scripted asker leaves the screen's one installed when it goes
    m_asker = std::make_unique<tcScriptedAsker>();
    m_units = std::make_unique<tcFakeHubReader>();
    tcPageContext context = TestPageContext(*m_units, m_db.m_app);
    context.prefs = &m_prefs.Prefs();
    context.locator = m_client.get();
    m_page = std::make_unique<tcSqNetInfoDlg>(context);
    m_sent = std::make_unique<QSignalSpy>(m_page.get(), &tcSqNetInfoDlg::sig_send_tranlationInfo);
    // The result is dropped on purpose: it takes away what the fake unit logged earlier, so that a
    // test's own comparison sees just the lines that the test caused.
    static_cast<void>(m_network.LinesAfterSync(*m_client, *m_unit, kUnitMac));
}

// Sets up a unit for which both groups show, plus a second unit that can offer free translators,
// and loads the page. Changes made through the returned reference reach the page's widgets only
// after another Reload().
tcSquare& tst_TrellInfoSupportAndReset::AddUnit(bool supportOn)
{
    tcSquare& square = m_units->AddUnit(kUnit, 1);
    m_units->AddUnit(kOtherUnit, 1);
    tcTrellInfo info = square.TrellInfo();
    // 3.7.800 is the lowest version in these tests that shows the Factory Reset group;
    // groupsShowFor() checks that build 799 hides it.
    info.swMajor = 3;
    info.swMinor = 7;
    info.swBuild = 800;
    info.featureFlags2 |= tcTrellInfo::kFeature2Translators;
    info.featureFlags |= tcTrellInfo::kFeatureSurfaceReset;
    square.SetTrellInfo(info);
    square.SetName("Booth");
    square.State().macText = kUnitMac;
    square.State().streamTransform.translatorsAvailable = kUnitTranslators;
    // The page takes support as on when translators are in use: 8 of 8 checks the AES67 button, 0
    // of 8 the utility mixer one.
    square.State().streamTransform.translatorsInUse = supportOn ? kUnitTranslators : 0;
    // The unit must be the current one before Reload(), which fills the page from it.
    m_units->SetCurrentSquareId(kUnit);
    m_page->Reload();
    return square;
}

void tst_TrellInfoSupportAndReset::supportAnswers_data()
{
    QTest::addColumn<bool>("wasOn");
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("sent"); // -1 nothing, else the `on` sent

    // The columns read: support before the click, button clicked, answer given, texts asked in
    // order, and the value sent.
    QTest::newRow("on, confirmed")
        << false << "radioButton_supportAES67" << kYes << QStringList{kTurnOn} << 1;
    QTest::newRow("on, declined") << false << "radioButton_supportAES67" << kNo
                                  << QStringList{kTurnOn} << -1;
    // The clicked button is already the checked one, yet the question is asked all the same; the
    // utility mixer button has its own such row below.
    QTest::newRow("on again, declined")
        << true << "radioButton_supportAES67" << kNo << QStringList{kTurnOn} << -1;
    // No sources routed to the unit's translated destinations: only the last question.
    QTest::newRow("off, confirmed")
        << true << "radioButton_supportUMix" << kYes << QStringList{kTurnOff, kMixersBack} << 0;
    QTest::newRow("off, declined")
        << true << "radioButton_supportUMix" << kNo << QStringList{kTurnOff} << -1;
    QTest::newRow("off again, declined")
        << false << "radioButton_supportUMix" << kNo << QStringList{kTurnOff} << -1;
}

// Confirmed, the page asks the unit's sender for the change; declined, nothing is sent and the
// buttons show what they showed before the click.
void tst_TrellInfoSupportAndReset::supportAnswers()
{
    QFETCH(bool, wasOn);
    QFETCH(QString, clicked);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, asked);
    QFETCH(int, sent);
    AddUnit(wasOn);
    // Makes sure that the page starts from the wanted state, or the comparison after a declined
    // question would prove nothing.
    QCOMPARE(Checked("radioButton_supportAES67"), wasOn);
    m_asker->m_boxAnswers << answer;

    Click(qPrintable(clicked));
    // Compares the whole list, so an extra, missing or reordered box fails as well.
    QCOMPARE(m_asker->BoxTexts(), asked);
    for (const tcScriptedAsker::tcBoxCall& box : m_asker->m_boxes)
        QCOMPARE(box.title, QString("Support"));
    if (sent < 0) {
        QCOMPARE(m_sent->count(), 0);
        QCOMPARE(Checked("radioButton_supportAES67"), wasOn);
        QCOMPARE(Checked("radioButton_supportUMix"), !wasOn);
        return;
    }
    QCOMPARE(m_sent->count(), 1);
    // The signal carries the unit's id and the new state. The page only asks for the change here;
    // nothing in this test carries it out.
    QCOMPARE(m_sent->first(), (QVariantList{kUnit, bool(sent)}));
}

void tst_TrellInfoSupportAndReset::turningOffNeedsRoomOnTheOtherUnits_data()
{
    // For each of the two sub-groups, "used" counts translators of this unit that have a source,
    // and "free" those on the other unit without one. Turning off is refused when used exceeds
    // free in either: 3 against 2 is refused, 3 against 3 passes.
    QTest::addColumn<int>("used0");
    QTest::addColumn<int>("free0");
    QTest::addColumn<int>("used1");
    QTest::addColumn<int>("free1");
    QTest::addColumn<bool>("refused");
    // Either sub-group refuses alone while the other has room.
    QTest::newRow("used 3, free 2") << 3 << 2 << 1 << 2 << true;
    QTest::newRow("used 3, free 3") << 3 << 3 << 1 << 2 << false;
    QTest::newRow("sub-group 1: used 2, free 1") << 3 << 3 << 2 << 1 << true;
    QTest::newRow("sub-group 1: used 2, free 2") << 3 << 3 << 2 << 2 << false;
}

void tst_TrellInfoSupportAndReset::turningOffNeedsRoomOnTheOtherUnits()
{
    QFETCH(int, used0);
    QFETCH(int, free0);
    QFETCH(int, used1);
    QFETCH(int, free1);
    QFETCH(bool, refused);
    // Sub-group 0's sources from `first` on, sub-group 1's from `first` + 10 on.
    const uint32_t first = MakeSigId(kOtherUnit, 0, 0, 1);
    // Numbers translators from 1 and gives the used ones consecutive sources. For the row "used 3,
    // free 2", sub-group 0 gets translators 1 to 3 on unit 5 with sources first to first + 2, and
    // translators 1 and 2 on unit 6 without a source.
    const auto fill = [](uint32_t group, int used, int free, uint32_t source) {
        bool stored = true;
        for (int i = 0; i < used; ++i)
            stored &= InsertTranslator(kUnit, group, uint32_t(i + 1), source + uint32_t(i));
        for (int i = 0; i < free; ++i)
            stored &= InsertTranslator(kOtherUnit, group, uint32_t(i + 1), kNoSignal);
        return stored;
    };
    QVERIFY(fill(0, used0, free0, first));
    QVERIFY(fill(1, used1, free1, first + 10));
    AddUnit(true);
    // One Yes for the resources box and one for the question after it. When turning off is refused
    // the only box is an information, and both answers stay unused.
    m_asker->m_boxAnswers << kYes << kYes;

    Click("radioButton_supportUMix");
    // The first source must stand directly below the heading, which fixes where the list starts.
    const QString sources = "Source signals using AES67 resources on this Trell:\n"
                            "  Unit 6: " +
                            SigLabelById(m_db.m_app, Db(), true, first) + "\n";
    // value(0) gives an empty box if none was asked, so the checks below fail with a message
    // instead of reading past the end.
    const QString firstBox = m_asker->m_boxes.value(0).text;
    QVERIFY2(firstBox.contains(sources), qPrintable(firstBox));
    // Sub-group 1's sources are listed after sub-group 0's, so the list ends with its last one:
    // first + 10 when used1 is 1, first + 11 when it is 2.
    const uint32_t last = first + 10 + uint32_t(used1 - 1);
    // A refusal ends with the list itself; the closing question appears only when the operator has
    // a choice.
    QVERIFY2(firstBox.endsWith("  Unit 6: " + SigLabelById(m_db.m_app, Db(), true, last) + "\n" +
                               (refused ? QString() : QString("\nAre you sure?\n"))),
             qPrintable(firstBox));
    if (refused) {
        QCOMPARE(m_asker->m_boxes.size(), 1);
        QCOMPARE(m_asker->m_boxes.first().kind, tcAsker::teBox::Information);
        QVERIFY(firstBox.startsWith("There are AES67 resources still in use on this Trell.\n"
                                    "AES67 1ms Support cannot be turned off at this time.\n\n"));
        QCOMPARE(m_sent->count(), 0);
        QVERIFY(Checked("radioButton_supportAES67"));
        return;
    }
    QVERIFY(firstBox.startsWith("There are AES67 resources in use on this Trell.\nTurning off "
                                "AES67 1ms Support will cause a reallocation of AES67 resources."));
    // The first box was checked above, so the comparison starts with the second: the usual
    // question, then the notice that the mixers are back.
    QCOMPARE(m_asker->BoxTexts().mid(1), (QStringList{kTurnOff, kMixersBack}));
    QCOMPARE(m_sent->count(), 1);
    QCOMPARE(m_sent->first(), (QVariantList{kUnit, false}));
}

void tst_TrellInfoSupportAndReset::groupsShowFor_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<bool>("surfaceFlag");
    QTest::addColumn<bool>("group");
    QTest::addColumn<bool>("surfaceButton");

    // The row in which both the group and its surface button show; each row below changes one
    // condition from it.
    QTest::newRow("3.7.800") << 800 << 1u << true << true << true << true;
    QTest::newRow("3.7.799") << 799 << 1u << true << true << false << false;
    QTest::newRow("no advanced controls") << 800 << 1u << false << true << false << false;
    // The surface flag decides about its own button alone, and the group with the full reset
    // stays.
    QTest::newRow("no surface flag") << 800 << 1u << true << false << true << false;
    QTest::newRow("streams unit") << 800 << kTrellTypeStreams << true << true << false << false;
}

void tst_TrellInfoSupportAndReset::groupsShowFor()
{
    QFETCH(int, build);
    QFETCH(uint32_t, type);
    QFETCH(bool, advanced);
    QFETCH(bool, surfaceFlag);
    QFETCH(bool, group);
    QFETCH(bool, surfaceButton);
    tcSquare& square = AddUnit();
    // AddUnit() has already loaded the page with the default record, so the changed one is stored
    // and loaded a second time.
    tcTrellInfo info = square.TrellInfo();
    info.swBuild = uint16_t(build);
    info.unitType = type;
    if (!surfaceFlag)
        info.featureFlags &= ~tcTrellInfo::kFeatureSurfaceReset;
    square.SetTrellInfo(info);
    m_prefs.Prefs().m_advancedControls = advanced;
    m_page->Reload();
    // The preferences are shared by all tests of the class, so the value goes back right after the
    // load, before a failing comparison can leave the function.
    m_prefs.Prefs().m_advancedControls = true;

    QCOMPARE(Shown("groupBox_factoryReset"), group);
    if (group) {
        QVERIFY(!Child<QGroupBox>(*m_page, "groupBox_factoryReset")->isChecked());
        QVERIFY(Shown("pushButton_trellResetFull"));
        QCOMPARE(Shown("pushButton_trellResetSurf"), surfaceButton);
    }
    // 1 ms support needs translators, 3.6.700 and type 1 to 3.
    QCOMPARE(Shown("groupBox_aes67Translator"), type == 1);
}

void tst_TrellInfoSupportAndReset::factoryResetGroupAsksBeforeItOpens()
{
    AddUnit();
    auto* group = Child<QGroupBox>(*m_page, "groupBox_factoryReset");
    m_asker->m_boxAnswers << kNo;
    // setChecked() does not emit clicked(), so the test emits it by hand to give the page what an
    // operator's click would.
    group->setChecked(true);
    emit group->clicked(true);
    QCOMPARE(m_asker->BoxTexts(),
             QStringList{"Are you sure you want to enable the Factory Reset options?"});
    QVERIFY(!group->isChecked());
    // A checkable group box disables its children while it is unchecked, and that is what keeps
    // the reset buttons from working.
    QVERIFY(!Child<QPushButton>(*m_page, "pushButton_trellResetFull")->isEnabled());

    // Unchecking asks nothing; a refresh closes the group again.
    OpenFactoryReset();
    QVERIFY(Child<QPushButton>(*m_page, "pushButton_trellResetFull")->isEnabled());
    m_page->Reload();
    QVERIFY(!group->isChecked());
}

void tst_TrellInfoSupportAndReset::OpenFactoryReset()
{
    auto* group = Child<QGroupBox>(*m_page, "groupBox_factoryReset");
    // Earlier boxes stay in the asker's list, so the check is for one more than before. A failing
    // check here leaves only this helper, and the calling test runs on.
    const int asked = m_asker->m_boxes.size();
    m_asker->m_boxAnswers << kYes;
    group->setChecked(true);
    emit group->clicked(true);
    QCOMPARE(m_asker->m_boxes.size(), asked + 1);
    QVERIFY(group->isChecked());
}

void tst_TrellInfoSupportAndReset::factoryResetRunsTheOperation_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("command"); // %1: the unit's identity CRC
    QTest::newRow("full") << "pushButton_trellResetFull"
                          << "Are you sure you want to Factory Reset this Trell \"Booth\"?"
                          << "set factory=:%1:f:";
    QTest::newRow("surface") << "pushButton_trellResetSurf"
                             << "Are you sure you want to Factory Reset this Trell's \"Booth\" "
                                "surface?"
                             << "set factory=:%1:s:";
}

void tst_TrellInfoSupportAndReset::factoryResetRunsTheOperation()
{
    QFETCH(QString, button);
    QFETCH(QString, question);
    QFETCH(QString, command);
    AddUnit();
    OpenFactoryReset();
    auto* editor = m_page->findChild<tcFactoryResetEditor*>();
    QVERIFY(editor != nullptr);
    // Queued after OpenFactoryReset() has used its own Yes, so this one answers the reset
    // question.
    m_asker->m_boxAnswers << kYes;

    Click(qPrintable(button));
    QCOMPARE(m_asker->LastBox().text, question);
    // The operation outlives the click. The QPointer turns null when the object is deleted, which
    // lets the wait below see its end without touching a dead object.
    QPointer<tcLocatorTrellOperation> operation = editor->pending();
    QVERIFY(operation != nullptr);
    // Deleted after it ended, once control has left it.
    QVERIFY(QTest::qWaitFor([&] { return operation.isNull(); }));
    QCOMPARE(editor->pending(), nullptr);
    // The unit is asked for its mac first and only then gets the command, with %1 replaced by the
    // CRC of the record that the fake unit was made from.
    QCOMPARE(m_network.LinesAfterSync(*m_client, *m_unit, kUnitMac),
             "ping mac | " + command.arg(m_record.IdentityCrc()));
}

void tst_TrellInfoSupportAndReset::unitTheLocatorDoesNotListIsNotReset()
{
    tcSquare& square = AddUnit();
    // An address that the locator has not listed, set without a Reload(), so the click itself has
    // to work from the hub's current text.
    square.State().macText = "02:00:5E:00:03:99";
    OpenFactoryReset();
    const int asked = m_asker->m_boxes.size();
    Click("pushButton_trellResetFull");
    // The unit is looked up before the operator is asked: there is no new box, no operation, and
    // no line reaches the fake unit.
    QCOMPARE(m_asker->m_boxes.size(), asked);
    QCOMPARE(m_page->findChild<tcFactoryResetEditor*>()->pending(), nullptr);
    QCOMPARE(m_network.LinesAfterSync(*m_client, *m_unit, kUnitMac), QString());
}

void tst_TrellInfoSupportAndReset::groupsAsTheOperatorSeesThem()
{
    AddUnit(true);
    OpenFactoryReset();
    m_page->resize(1100, 800);
    // ignoreMessage() also fails the test when the message does not come, so this expects a
    // platform plugin that gives the warning on show().
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Saves a picture of each group beside the test's executable for a person to look at; only the
    // saving is checked. mid(9) drops "groupBox_", which gives trell-info-factoryReset.png for the
    // second.
    for (const char* name : {"groupBox_aes67Translator", "groupBox_factoryReset"}) {
        QVERIFY(Child<QWidget>(*m_page, name)
                    ->grab()
                    .save(QCoreApplication::applicationDirPath() + "/trell-info-" +
                          QString(name).mid(9) + ".png"));
    }
}

QTEST_MAIN(tst_TrellInfoSupportAndReset)
#include "tst_TrellInfoSupportAndReset.moc"
