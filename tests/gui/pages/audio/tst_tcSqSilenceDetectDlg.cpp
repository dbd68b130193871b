// The Silence Detect page over the system database and a hub's face without links: which
// destinations it lists, the settings it shows and sends, the questions before a row change and a
// manual switch, and what the status words of the meter record make of rows, dots and switch.
#include "gui/pages/audio/tcSqSilenceDetectDlg.h"

#include "common/core/AudioMessages.h"
#include "common/core/SignalId.h"
#include "gui/widgets/ProgramImages.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/DotHue.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <vector>

// QTest passes column values through Qt's meta-type system, so the tables with a message box
// answer need this type declared. The macro specialises a Qt template, which is why it stands
// outside the anonymous namespace.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

constexpr int kUnit = 5;
constexpr int kOtherUnit = 6;
// Stored in the source table (kind 1 in AddSignal), so its id does not compete with the
// destination ids of the same set.
constexpr uint32_t kSource = MakeSigId(kUnit, kSigDevTrell, 0, 7);
// The watched destinations of kUnit, by width and circuit.
constexpr uint32_t kMono = MakeSigId(kUnit, kSigDevTrell, 0, 1);        // card 0, circuit 0
constexpr uint32_t kStereo = MakeSigId(kUnit, kSigDevTrell, 0, 2);      // card 0, circuits 2, 3
constexpr uint32_t kEight = MakeSigId(kUnit, kSigDevTrell, 0, 3);       // card 0, circuits 4-11
constexpr uint32_t kHighCircuit = MakeSigId(kUnit, kSigDevTrell, 0, 5); // card 0, circuit 18
// Known to the database but without the silence flag, so it must not get a row.
constexpr uint32_t kUnwatched = MakeSigId(kUnit, kSigDevTrell, 0, 4);
// Differs from kStereo only in the set, 2 instead of 0; the page is expected to show it as that
// destination's secondary path.
constexpr uint32_t kStereoSecondary = MakeSigId(kUnit, kSigDevTrell, 2, 2);
constexpr uint32_t kOtherUnitDst = MakeSigId(kOtherUnit, kSigDevTrell, 0, 1);

// Stores a destination on card 0 whose channels take consecutive circuits, so width 8 from circuit
// 4 occupies 4 to 11. The result is the database's own, and callers check it with QVERIFY so that
// a failed insert stops the test at once.
bool AddDestination(uint32_t id, const char* name, uint8_t width, uint16_t circuit, bool watched,
                    uint32_t source = kNoSignal)
{
    tcDstSignal record;
    record.id = id;
    record.SetName(name);
    record.width = width;
    for (uint8_t c = 0; c < width; ++c)
        record.channels[c] = tcSigChannel{0, uint16_t(circuit + c)};
    // This flag is what makes the destination a row of the page.
    record.silence = watched ? 1 : 0;
    record.connectedSource = source;
    return DbTest::Db().AddSignal(0, record);
}

// The threshold is in hundredths of what the page's box shows: -4000 here is -40 there. The
// durations are the same number in both.
tcIddK7Gui::tcSilenceEntry Entry(uint32_t id, int16_t threshold, uint16_t failover,
                                 uint16_t failback, bool autoFailover = false,
                                 bool autoFailback = false)
{
    tcIddK7Gui::tcSilenceEntry entry;
    entry.dstId = id;
    entry.threshold = threshold;
    entry.failoverDuration = failover;
    entry.failbackDuration = failback;
    entry.autoFailover = autoFailover;
    entry.autoFailback = autoFailback;
    return entry;
}

// Puts a whole entry in one string, so a single comparison covers all fields and a failure prints
// them together. The id is in hex, the flags are 0 or 1: a tail of "-4000 20 20 0 1" means
// automatic failback only.
QString EntryText(const tcIddK7Gui::tcSilenceEntry& entry)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6")
        .arg(entry.dstId, 0, 16)
        .arg(entry.threshold)
        .arg(entry.failoverDuration)
        .arg(entry.failbackDuration)
        .arg(int(entry.autoFailover))
        .arg(int(entry.autoFailback));
}

// Builds a meter record for one card. A circuit is a bit in each word, so 0x0004 is circuit 2 and
// 0x0008 is circuit 3, the two channels of kStereo.
tcTrellMeterRec Status(uint8_t card, uint16_t channels, uint16_t silent, uint16_t secondary)
{
    tcTrellMeterRec record;
    record.silence.byte1 = card;
    record.silence.words = {channels, silent, secondary, 0};
    return record;
}

} // namespace

// Every run starts with init(), which fills the database and makes kUnit current. The test then
// calls MakePage() itself, after adding whatever rows or units it needs, because the page reads
// them while loading. What the page sends lands in the three vectors, and the questions it asks
// land in the scripted asker, whose answers must be set before the action that triggers them.
class tst_tcSqSilenceDetectDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void unitWithoutWatchedDestinations();
    void rowsOfTheCurrentUnitBySigId();
    void storedSettingsShown_data();
    void storedSettingsShown();
    void applySendsTheBoxes_data();
    void applySendsTheBoxes();
    void changedSettingsAskOnAnotherRow_data();
    void changedSettingsAskOnAnotherRow();
    void switchSendsTheOtherPath_data();
    void switchSendsTheOtherPath();
    void switchForAUnitNoLongerCurrentRefreshes();
    void statusWords();
    void statusBitOfCircuit_data();
    void statusBitOfCircuit();
    void dotsByWidth_data();
    void dotsByWidth();
    void routeChangeReloadsTheTexts();
    void refreshKeepsTheChosenRowAndStoredSettingsReload();

private:
    void MakePage();
    // Needs a page, so MakePage() comes first. The id is cast because the page takes signal ids as
    // int here.
    void Choose(uint32_t id) { m_page->Select(kUnit, int(id)); }
    QTableWidget& Table() const { return *Child<QTableWidget>(*m_page, "tableWidget_DstSignals"); }
    QSpinBox& Box(const char* name) const { return *Child<QSpinBox>(*m_page, name); }
    QLabel& Label(const char* name) const { return *Child<QLabel>(*m_page, name); }
    QWidget& Widget(const char* name) const { return *Child<QWidget>(*m_page, name); }
    QString SwitchText() const { return Child<QPushButton>(*m_page, "pushButton_Switch")->text(); }
    // The leading colons are needed: inside the class the plain name finds this member and hides
    // the free helper. The dots are QLabels, although their object names begin with pushButton.
    int DotHue(const char* name) const { return ::DotHue(Label(name)); }

    tcDbFixture m_fixture;
    tcFakeHubReader m_units;
    std::unique_ptr<tcScriptedAsker> m_asker;
    // Declared after the fixture, the units and the asker, so it is destroyed before the things it
    // works with.
    std::unique_ptr<tcSqSilenceDetectDlg> m_page;
    // Unit id and a copy of each entry the page sent, in sending order.
    std::vector<std::pair<int, tcIddK7Gui::tcSilenceEntry>> m_configs;
    // Destination id and requested path of each manual switch: 1 is primary, 2 is secondary.
    std::vector<std::pair<int, int>> m_manuals;
    std::vector<quint32> m_details;
};

void tst_tcSqSilenceDetectDlg::initTestCase()
{
    QVERIFY(m_fixture.Open());
    InitProgramImages();
}

// Runs before every test function and again before each data row, so no row sees what an earlier
// one stored or sent.
void tst_tcSqSilenceDetectDlg::init()
{
    m_fixture.Reset();
    m_asker = std::make_unique<tcScriptedAsker>();
    // The vectors belong to the one test object that all runs share; left uncleared, the size
    // checks would count earlier sends.
    m_configs.clear();
    m_manuals.clear();
    m_details.clear();
    tcSrcSignal source;
    source.id = kSource;
    source.SetName("Mic 7");
    QVERIFY(DbTest::Db().AddSignal(1, source));
    // Out of id order, so the table's order is its own doing.
    QVERIFY(AddDestination(kEight, "Out 3", 8, 4, true));
    // The only destination that starts with a source, which gives its primary label "Mic 7" while
    // its secondary has none.
    QVERIFY(AddDestination(kStereo, "Out 2", 2, 2, true, kSource));
    QVERIFY(AddDestination(kMono, "Out 1", 1, 0, true));
    QVERIFY(AddDestination(kUnwatched, "Out 4", 1, 1, false));
    QVERIFY(AddDestination(kHighCircuit, "Out 5", 1, 18, true));
    QVERIFY(AddDestination(kStereoSecondary, "Out 2 B", 2, 34, false));
    // Watched, but on the other unit: it must be missing from kUnit's table and is the single row
    // once kOtherUnit is current.
    QVERIFY(AddDestination(kOtherUnitDst, "Far 1", 1, 0, true));
    m_units.AddUnit(kUnit);
    m_units.AddUnit(kOtherUnit);
    // m_units outlives the single test and several tests leave another unit current, so this is
    // set again each time.
    m_units.SetCurrentSquareId(kUnit);
}

void tst_tcSqSilenceDetectDlg::cleanup()
{
    // The page goes before the asker, so nothing of the page is left that could still ask.
    m_page.reset();
    m_asker.reset();
}

// The signals are connected before Reload(), so anything the page emits while loading is recorded
// too. That lets a test state exactly what was sent, not just what was sent after the load.
void tst_tcSqSilenceDetectDlg::MakePage()
{
    m_page = std::make_unique<tcSqSilenceDetectDlg>(TestPageContext(m_units, m_fixture.m_app));
    connect(m_page.get(), &tcSqSilenceDetectDlg::sig_send_silence_config, this,
            [this](int trellId, const tcIddK7Gui::tcSilenceEntry* entry) {
                // The signal carries a pointer, so the entry is copied during the call and the
                // record does not depend on how long the original lives.
                m_configs.emplace_back(trellId, *entry);
            });
    connect(m_page.get(), &tcSqSilenceDetectDlg::sig_send_silence_manual, this,
            [this](int dstId, int mux) { m_manuals.emplace_back(dstId, mux); });
    connect(m_page.get(), &tcSqSilenceDetectDlg::sig_show_details, this,
            [this](int kind, quint32 id) {
                // On a mismatch this returns from the lambda only: the test is marked failed, the
                // id is not recorded, and the test function runs on.
                QCOMPARE(kind, 1);
                m_details.push_back(id);
            });
    m_page->Reload();
}

// Settings, status and texts stay empty and off until a destination is chosen.
void tst_tcSqSilenceDetectDlg::unitWithoutWatchedDestinations()
{
    // init() gives destinations to units 5 and 6 only, so unit 9 has none to list.
    m_units.AddUnit(9);
    m_units.SetCurrentSquareId(9);
    MakePage();
    QCOMPARE(Table().rowCount(), 0);
    QVERIFY(!Widget("groupBox_Settings").isEnabled());
    QVERIFY(!Widget("groupBox_Status").isEnabled());
    QCOMPARE(Label("label_Primary").text(), QString());
    QCOMPARE(Label("label_Secondary").text(), QString());
    // isHidden() rather than isVisible(): the page itself is never shown here, so isVisible()
    // would be false for every child, whether the page hid it or not.
    QVERIFY(Label("pushButton_Status1").isHidden());
    QCOMPARE(SwitchText(), QString());

    // No current unit: nothing changes.
    m_units.SetCurrentSquareId(-1);
    m_page->Refresh();
    QCOMPARE(Table().rowCount(), 0);
}

// Checks order and filter together. "Out 4" and "Out 2 B" are absent because they are not watched,
// "Far 1" because it belongs to the other unit.
void tst_tcSqSilenceDetectDlg::rowsOfTheCurrentUnitBySigId()
{
    // By id as a number, not by name or text: number 10 after 5, and set 1 after every number of
    // set 0.
    const uint32_t tenth = MakeSigId(kUnit, kSigDevTrell, 0, 10);
    // Added before number 10, so insertion order would put "Aux 1" ahead of "Out 10". Sorting by
    // name would fail as well, since it puts "Out 10" directly after "Out 1".
    const uint32_t setOne = MakeSigId(kUnit, kSigDevTrell, 1, 1);
    QVERIFY(AddDestination(setOne, "Aux 1", 1, 41, true));
    QVERIFY(AddDestination(tenth, "Out 10", 1, 40, true));
    MakePage();
    QTableWidget& table = Table();
    QStringList names;
    QList<uint32_t> ids;
    QList<uint32_t> circuits;
    for (int row = 0; row < table.rowCount(); ++row) {
        names << table.item(row, 0)->text();
        ids << table.item(row, 0)->data(tcSqSilenceDetectDlg::kRoleSigId).toUInt();
        circuits << table.item(row, 0)->data(tcSqSilenceDetectDlg::kRoleCircuit).toUInt();
        QCOMPARE(table.item(row, 0)->data(tcSqSilenceDetectDlg::kRoleSilent).toBool(), false);
    }
    QCOMPARE(names, (QStringList{"Out 1", "Out 2", "Out 3", "Out 5", "Out 10", "Aux 1"}));
    QCOMPARE(ids, (QList<uint32_t>{kMono, kStereo, kEight, kHighCircuit, tenth, setOne}));
    // The circuit kept in a row is that of the destination's first channel: the eight-wide "Out 3"
    // on circuits 4 to 11 gives 4.
    QCOMPARE(circuits, (QList<uint32_t>{0, 2, 4, 18, 40, 41}));
    // Loading chooses no row; that is left to the operator or to Select().
    QCOMPARE(table.currentItem(), nullptr);
    QCOMPARE(table.horizontalHeaderItem(0)->text(), QString("Name"));
}

// Stored thresholds are divided by 100 and then held to -60..-10, durations to 1..45. So -4050
// shows as -40, -7000 becomes -70 and then -60, and a duration of 0 shows as 1. Stored rows have
// both flags set, which tells them apart from the defaults, where both are off.
void tst_tcSqSilenceDetectDlg::storedSettingsShown_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("threshold");
    QTest::addColumn<int>("failover");
    QTest::addColumn<int>("failback");
    QTest::addColumn<QList<int>>("shown"); // threshold, failed, failback, two flags

    QTest::newRow("no row: defaults") << false << 0 << 0 << 0 << QList<int>{-40, 20, 20, 0, 0};
    QTest::newRow("-4000") << true << -4000 << 20 << 20 << QList<int>{-40, 20, 20, 1, 1};
    QTest::newRow("-4050 cut toward zero")
        << true << -4050 << 5 << 6 << QList<int>{-40, 5, 6, 1, 1};
    QTest::newRow("-6000 lowest") << true << -6000 << 45 << 1 << QList<int>{-60, 45, 1, 1, 1};
    QTest::newRow("below -6000 clamps")
        << true << -7000 << 46 << 100 << QList<int>{-60, 45, 45, 1, 1};
    QTest::newRow("-1000 highest") << true << -1000 << 1 << 1 << QList<int>{-10, 1, 1, 1, 1};
    QTest::newRow("above -1000 clamps") << true << -900 << 0 << 0 << QList<int>{-10, 1, 1, 1, 1};
}

void tst_tcSqSilenceDetectDlg::storedSettingsShown()
{
    QFETCH(bool, stored);
    QFETCH(int, threshold);
    QFETCH(int, failover);
    QFETCH(int, failback);
    QFETCH(QList<int>, shown);
    // Stored before the page exists, so the values arrive through the normal load and not through
    // an announcement.
    if (stored)
        QVERIFY(DbTest::Db().SetSilenceDetect(Entry(kStereo, int16_t(threshold), uint16_t(failover),
                                                    uint16_t(failback), true, true)));
    MakePage();
    Choose(kStereo);
    QVERIFY(Widget("groupBox_Settings").isEnabled());
    QCOMPARE(
        (QList<int>{Box("spinBox_FailedThreshold").value(), Box("spinBox_FailedDuration").value(),
                    Box("spinBox_FailbackDuration").value(),
                    int(Child<QCheckBox>(*m_page, "checkBox_AutoFailover")->isChecked()),
                    int(Child<QCheckBox>(*m_page, "checkBox_AutoFailback")->isChecked())}),
        shown);
    // Filling the boxes does not count as a change by the operator, not even where a stored value
    // was clamped and the box now differs from it.
    QVERIFY(!Widget("pushButton_Apply").isEnabled());
    // Exactly one details request: loading the page made none and choosing the row made one.
    QCOMPARE(m_details, std::vector<quint32>{kStereo});
}

// The limits are those of the boxes: -61 typed stays at -60 and is sent as -6000, and a duration
// of 46 is sent as 45. The flags end in "0 1" throughout because the test ticks automatic failback
// only.
void tst_tcSqSilenceDetectDlg::applySendsTheBoxes_data()
{
    QTest::addColumn<QList<int>>("typed"); // threshold, failed, failback
    QTest::addColumn<QString>("sent");
    const QString id = QString::number(kStereo, 16);
    QTest::newRow("defaults") << QList<int>{-40, 20, 20} << id + " -4000 20 20 0 1";
    QTest::newRow("at the lower limits") << QList<int>{-60, 1, 1} << id + " -6000 1 1 0 1";
    QTest::newRow("past the lower limits") << QList<int>{-61, 0, 0} << id + " -6000 1 1 0 1";
    QTest::newRow("at the upper limits") << QList<int>{-10, 45, 45} << id + " -1000 45 45 0 1";
    QTest::newRow("past the upper limits") << QList<int>{-9, 46, 46} << id + " -1000 45 45 0 1";
}

// The entry goes to the destination's own unit, also while another unit is current.
void tst_tcSqSilenceDetectDlg::applySendsTheBoxes()
{
    QFETCH(QList<int>, typed);
    QFETCH(QString, sent);
    MakePage();
    Choose(kStereo);
    // Changed after the row is chosen, so the current unit and the destination's unit differ. An
    // entry sent to the current unit would show up below as 6 instead of 5.
    m_units.SetCurrentSquareId(kOtherUnit);
    Box("spinBox_FailedThreshold").setValue(typed.at(0));
    Box("spinBox_FailedDuration").setValue(typed.at(1));
    Box("spinBox_FailbackDuration").setValue(typed.at(2));
    // In the "defaults" row the typed values equal those already shown, so this click is the only
    // change and the only reason for Apply to become enabled.
    QTest::mouseClick(Child<QCheckBox>(*m_page, "checkBox_AutoFailback"), Qt::LeftButton);
    QVERIFY(Widget("pushButton_Apply").isEnabled());
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_Apply"), Qt::LeftButton);
    QCOMPARE(m_configs.size(), size_t(1));
    QCOMPARE(m_configs.front().first, kUnit);
    QCOMPARE(EntryText(m_configs.front().second), sent);
    QVERIFY(!Widget("pushButton_Apply").isEnabled());
    // Nothing is written here: the unit's answer brings the stored settings.
    tcIddK7Gui::tcSilenceEntry stored;
    // The lookup fails because no settings were ever stored for this destination, neither by
    // init() nor by Apply.
    QVERIFY(!DbTest::Db().GetSilenceDetect(kStereo, stored));
}

void tst_tcSqSilenceDetectDlg::changedSettingsAskOnAnotherRow_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("sends");
    QTest::newRow("Yes saves") << QMessageBox::Yes << true;
    QTest::newRow("No drops") << QMessageBox::No << false;
    QTest::newRow("dismissed drops") << QMessageBox::NoButton << false;
}

// The question comes up inside Select(), so its answer has to be in place before the second
// Choose(). Whatever the answer, the page moves on to the new row; the answer only decides whether
// the old row's settings are sent first.
void tst_tcSqSilenceDetectDlg::changedSettingsAskOnAnotherRow()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, sends);
    MakePage();
    Choose(kStereo);
    Box("spinBox_FailedThreshold").setValue(-50);
    m_asker->m_boxAnswers = {answer};
    Choose(kMono);
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->m_boxes.front().title, QString("Silence Detect"));
    QCOMPARE(m_asker->m_boxes.front().text,
             QString("The current settings have been changed.\nDo you wish to save these "
                     "settings?"));
    QCOMPARE(m_configs.size(), size_t(sends ? 1 : 0));
    if (sends)
        QCOMPARE(EntryText(m_configs.front().second),
                 QString::number(kStereo, 16) + " -5000 20 20 0 0");
    // The new row shows its own settings, unchanged.
    QCOMPARE(m_page->Primary().id, kMono);
    QCOMPARE(Box("spinBox_FailedThreshold").value(), -40);
    QVERIFY(!Widget("pushButton_Apply").isEnabled());

    // Unchanged settings ask nothing.
    Choose(kEight);
    // The asker's list keeps growing, so a count still at 1 means that this move asked nothing.
    QCOMPARE(m_asker->m_boxes.size(), 1);
}

// The button names the path it leads to, so "Sec" stands for an output on primary. States 0 and 2
// both send 1, and only state 1 sends 2. Reports other than 1 and 2 count as undetermined, with an
// empty button text.
void tst_tcSqSilenceDetectDlg::switchSendsTheOtherPath_data()
{
    QTest::addColumn<int>("reported"); // -1: none since the refresh
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("sent"); // 0: nothing
    QTest::newRow("undetermined after refresh") << -1 << 0 << "" << QMessageBox::Yes << 1;
    QTest::newRow("primary") << 1 << 1 << "Sec" << QMessageBox::Yes << 2;
    QTest::newRow("secondary") << 2 << 2 << "Pri" << QMessageBox::Yes << 1;
    QTest::newRow("unknown report draws undetermined") << 7 << 0 << "" << QMessageBox::Yes << 1;
    QTest::newRow("report 0, below primary") << 0 << 0 << "" << QMessageBox::Yes << 1;
    QTest::newRow("report 3, past secondary") << 3 << 0 << "" << QMessageBox::Yes << 1;
    QTest::newRow("No") << 1 << 1 << "Sec" << QMessageBox::No << 0;
    QTest::newRow("dismissed") << 1 << 1 << "Sec" << QMessageBox::NoButton << 0;
}

void tst_tcSqSilenceDetectDlg::switchSendsTheOtherPath()
{
    QFETCH(int, reported);
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, sent);
    MakePage();
    Choose(kStereo);
    if (reported >= 0) {
        // Another destination's report changes nothing.
        m_page->slot_square_silence_manual(int(kMono), 2);
        m_page->slot_square_silence_manual(int(kStereo), reported);
    }
    QCOMPARE(m_page->SwitchState(), state);
    QCOMPARE(SwitchText(), text);

    // Set before the click, because the question is asked and answered while the click is handled.
    m_asker->m_boxAnswers = {answer};
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_Switch"), Qt::LeftButton);
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->m_boxes.front().title, QString("Manually Switch Output"));
    QCOMPARE(m_asker->m_boxes.front().text,
             QString("Are you sure you wish to manually switch the output?"));
    if (sent == 0) {
        QVERIFY(m_manuals.empty());
    } else {
        QCOMPARE(m_manuals.size(), size_t(1));
        QCOMPARE(m_manuals.front(), std::make_pair(int(kStereo), sent));
    }
    // Only the unit's report moves the switch.
    QCOMPARE(m_page->SwitchState(), state);
}

// Message 17 would reach the current unit, which no longer owns the destination.
void tst_tcSqSilenceDetectDlg::switchForAUnitNoLongerCurrentRefreshes()
{
    MakePage();
    Choose(kStereo);
    // The row of kUnit is still chosen at this point, which is what makes the page out of date.
    m_units.SetCurrentSquareId(kOtherUnit);
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButton_Switch"), Qt::LeftButton);
    // No answer is scripted: the page notices the change of unit before it asks, and reloads
    // instead.
    QVERIFY(m_asker->m_boxes.isEmpty());
    QVERIFY(m_manuals.empty());
    QCOMPARE(Table().rowCount(), 1);
    QCOMPARE(Table().item(0, 0)->text(), QString("Far 1"));
    // The reloaded table has kOtherUnit's row but none is chosen, so the status box is off again.
    QVERIFY(!Widget("groupBox_Status").isEnabled());
}

// The stereo destination on card 0, circuits 2 and 3.
void tst_tcSqSilenceDetectDlg::statusWords()
{
    MakePage();
    Choose(kStereo);
    QTableWidget& table = Table();
    // A copy taken before any status arrives, to tell later that the highlight has returned to its
    // first colour.
    const QPalette normal = table.palette();
    // The silent rows; a row whose text colour disagrees with its flag shows as -1.
    const auto silentRows = [&] {
        QList<int> rows;
        for (int row = 0; row < table.rowCount(); ++row) {
            const bool silent =
                table.item(row, 0)->data(tcSqSilenceDetectDlg::kRoleSilent).toBool();
            if (table.item(row, 0)->foreground().color() != QColor(silent ? Qt::red : Qt::black))
                rows << -1;
            else if (silent)
                rows << row;
        }
        return rows;
    };

    // Channel 2 failed, the destination silent, the output on the secondary path.
    m_page->UpdateStatus(Status(0, 0x0008, 0x0004, 0x0004));
    QCOMPARE(silentRows(), QList<int>{1});
    QCOMPARE(table.palette().color(QPalette::Highlight), QColor(Qt::red));
    QCOMPARE(table.palette().color(QPalette::HighlightedText), QColor(Qt::white));
    QCOMPARE(DotHue("pushButton_Status1"), QColor(Qt::green).hue());
    QCOMPARE(DotHue("pushButton_Status2"), QColor(Qt::red).hue());
    QCOMPARE(m_page->SwitchState(), 2);
    QCOMPARE(SwitchText(), QString("Pri"));
    // Leaves a picture beside the test program for checking by eye; the test fails if it cannot be
    // written.
    QVERIFY(m_page->grab().save(
        QDir(QCoreApplication::applicationDirPath()).filePath("tcSqSilenceDetectDlg-status.png")));

    // Another card's words: the rows follow, dots and switch stay.
    m_page->UpdateStatus(Status(1, 0x0001, 0x0001, 0));
    QCOMPARE(silentRows(), QList<int>{0});
    QCOMPARE(table.palette().color(QPalette::Highlight), normal.color(QPalette::Highlight));
    QCOMPARE(DotHue("pushButton_Status2"), QColor(Qt::red).hue());
    QCOMPARE(m_page->SwitchState(), 2);

    // Circuit 18 has no bit in a 16-bit word: that row never turns red.
    m_page->UpdateStatus(Status(0, 0, 0xFFFF, 0));
    QCOMPARE(silentRows(), (QList<int>{0, 1, 2}));
    QCOMPARE(m_page->SwitchState(), 1);
    QCOMPARE(SwitchText(), QString("Sec"));
    QCOMPARE(DotHue("pushButton_Status1"), QColor(Qt::green).hue());
    QCOMPARE(DotHue("pushButton_Status2"), QColor(Qt::green).hue());

    // Choosing a silent row gives the table the silent palette at once.
    Choose(kMono);
    QCOMPARE(table.palette().color(QPalette::Highlight), QColor(Qt::red));
}

void tst_tcSqSilenceDetectDlg::statusBitOfCircuit_data()
{
    QTest::addColumn<int>("circuit");
    QTest::addColumn<int>("word"); // the silent and the secondary word alike
    QTest::addColumn<bool>("set");
    QTest::newRow("15: the last bit") << 15 << 0x8000 << true;
    QTest::newRow("16: no bit") << 16 << 0xFFFF << false;
    QTest::newRow("31: no bit") << 31 << 0xFFFF << false;
    QTest::newRow("32: bit 0 again") << 32 << 0x0001 << true;
    QTest::newRow("32: not bit 16") << 32 << 0xFFFE << false;
}

// The bit of a circuit is the circuit modulo 32 of a 16-bit word: the row's silent flag and the
// switch of the chosen destination read it alike.
void tst_tcSqSilenceDetectDlg::statusBitOfCircuit()
{
    QFETCH(int, circuit);
    QFETCH(int, word);
    QFETCH(bool, set);
    const uint32_t id = MakeSigId(kUnit, kSigDevTrell, 0, 9);
    QVERIFY(AddDestination(id, "Out 9", 1, uint16_t(circuit), true));
    MakePage();
    Choose(id);
    // Card 0 matches the destination's card, which the switch needs in order to follow the record
    // at all.
    m_page->UpdateStatus(Status(0, 0, uint16_t(word), uint16_t(word)));
    const QTableWidgetItem* row = Table().currentItem();
    QVERIFY(row != nullptr);
    QCOMPARE(row->data(tcSqSilenceDetectDlg::kRoleSigId).toUInt(), id);
    QCOMPARE(row->data(tcSqSilenceDetectDlg::kRoleSilent).toBool(), set);
    // A clear bit means primary, not undetermined: once the card's record has arrived the path is
    // known.
    QCOMPARE(m_page->SwitchState(), set ? 2 : 1);
}

void tst_tcSqSilenceDetectDlg::dotsByWidth_data()
{
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("width 1") << kMono << QStringList{"M"};
    QTest::newRow("width 2") << kStereo << QStringList{"L", "R"};
    QTest::newRow("width 8") << kEight << QStringList{};
}

// Six dots are checked so that the unused ones are proven hidden: at width 2, dots 1 and 2 show
// and 3 to 6 do not. Width 8 shows none at all. Letters are read for the first two channels only.
void tst_tcSqSilenceDetectDlg::dotsByWidth()
{
    QFETCH(uint32_t, id);
    QFETCH(QStringList, shown);
    MakePage();
    Choose(id);
    QStringList texts;
    for (int channel = 1; channel <= 6; ++channel) {
        const QByteArray dot = "pushButton_Status" + QByteArray::number(channel);
        QCOMPARE(!Label(dot.constData()).isHidden(), channel <= shown.size());
        if (channel <= 2 &&
            !Label(("label_Status" + QByteArray::number(channel)).constData()).isHidden())
            texts << Label(("label_Status" + QByteArray::number(channel)).constData()).text();
    }
    QCOMPARE(texts, shown);
    // Without a status record the dots are light grey, neither good nor failed.
    if (!shown.isEmpty())
        QCOMPARE(DotHue("pushButton_Status1"), QColor(Qt::lightGray).hue());
    // The width is part of the file name, so the data rows do not overwrite each other's picture.
    QVERIFY(Widget("groupBox_Status")
                .grab()
                .save(QDir(QCoreApplication::applicationDirPath())
                          .filePath(QStringLiteral("tcSqSilenceDetectDlg-width%1.png")
                                        .arg(m_page->Primary().width))));
}

// A destination status announcement of either path reloads the texts and keeps unsaved settings.
void tst_tcSqSilenceDetectDlg::routeChangeReloadsTheTexts()
{
    MakePage();
    Choose(kStereo);
    QCOMPARE(Label("label_Primary").text(), QString("Pri: Mic 7 - Out 2"));
    QCOMPARE(Label("label_Secondary").text(), QString("Sec: No SRC - Out 2 B"));
    // Left unapplied on purpose: the reloads below must neither reset it nor ask about it.
    Box("spinBox_FailedDuration").setValue(30);

    QVERIFY(DbTest::Db().DstStatusUpdate(kStereoSecondary, kSource, 0, 0));
    // The database already holds the new source, so an unchanged label proves that an announcement
    // of kind 1 was passed over. The same id with kind 0 then reloads it.
    m_page->slot_update_signal(kStereoSecondary, 1);
    QCOMPARE(Label("label_Secondary").text(), QString("Sec: No SRC - Out 2 B"));
    m_page->slot_update_signal(kStereoSecondary, 0);
    QCOMPARE(Label("label_Secondary").text(), QString("Sec: Mic 7 - Out 2 B"));

    QVERIFY(DbTest::Db().DstStatusUpdate(kStereo, kNoSignal, 0, 0));
    m_page->slot_update_signal(kStereo, 0);
    QCOMPARE(Label("label_Primary").text(), QString("Pri: No SRC - Out 2"));
    QVERIFY(m_asker->m_boxes.isEmpty());
    QCOMPARE(Box("spinBox_FailedDuration").value(), 30);
    QVERIFY(Widget("pushButton_Apply").isEnabled());
}

// A refresh (the tab shown, a list arrived) keeps the operator's row; the unit's stored settings
// of the chosen destination show at once, another destination's change nothing.
void tst_tcSqSilenceDetectDlg::refreshKeepsTheChosenRowAndStoredSettingsReload()
{
    MakePage();
    Choose(kEight);
    m_page->Refresh();
    // Row 2 because the table is in id order, after kMono and kStereo.
    QCOMPARE(Table().currentRow(), 2);
    QCOMPARE(m_page->Primary().id, kEight);
    QVERIFY(Widget("groupBox_Status").isEnabled());
    QCOMPARE(m_page->SwitchState(), 0);

    // Both entries are in the database before either announcement. The threshold still at -40
    // after the one for kMono shows that it neither loaded kMono's -20 nor read kEight's -30
    // early.
    QVERIFY(DbTest::Db().SetSilenceDetect(Entry(kEight, -3000, 9, 8)));
    QVERIFY(DbTest::Db().SetSilenceDetect(Entry(kMono, -2000, 7, 7)));
    m_page->slot_square_silence_config(int(kMono));
    QCOMPARE(Box("spinBox_FailedThreshold").value(), -40);
    m_page->slot_square_silence_config(int(kEight));
    QCOMPARE(Box("spinBox_FailedThreshold").value(), -30);
    QCOMPARE(Box("spinBox_FailedDuration").value(), 9);
    QVERIFY(!Widget("pushButton_Apply").isEnabled());
}

// Supplies main() with the QApplication that widgets need. The .moc include has to follow the
// class, because Q_OBJECT is used in a .cpp here and the generated code needs the full
// declaration.
QTEST_MAIN(tst_tcSqSilenceDetectDlg)
#include "tst_tcSqSilenceDetectDlg.moc"
