/*
 * Drives the signal wizard as an operator would and checks what ends up in the signal record, the
 * widgets and the message boxes. A test announces a unit to a fake hub, inserts the signals that
 * already exist, opens the wizard on a record in memory, changes widgets found by object name and
 * presses Finish. The hub, page context and capability lookup are built anew for each test and
 * taken down in reverse, since the later ones refer to the earlier ones. Units and rows have to be
 * in place before the wizard opens, as it chooses its number, name and wires while opening.
 */
#include "gui/signals/widgets/tcSignalWizard.h"

#include "common/core/SignalId.h"
#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcSigCapHubLookup.h"
#include "gui/comm/tcSquare.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/UnitRecords.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScopedSigCapLookup.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>
#include <optional>

using namespace DbTest;

namespace {

// The direction values go unchanged to the wizard and, as an unsigned number, to GetSignal, so
// they are more than labels of these tests.
constexpr int kSource = 1;
constexpr int kDestination = 0;
constexpr uint32_t kUnit = 5;
// Names its wires "Input 0 LT", "Input 0 RT", ... by the unit's circuit counts.
constexpr uint32_t kCountedType = 19;
constexpr uint32_t kRecentType = 1;
constexpr uint32_t kAliasSet = tcTrellInfo::kAliasSet;
const char* const kNoSizeHints = "This plugin does not support propagateSizeHints()";
const QString kNoLios = QStringLiteral("This signal is defined as LIO only, but there are no LIOs "
                                       "defined.");

uint32_t Id(uint32_t number, uint32_t set = 0, uint32_t deviceType = kSigDevTrell)
{
    return MakeSigId(kUnit, deviceType, set, number);
}

const QString& Table(int direction)
{
    return direction == kSource ? kSources : kDestinations;
}

// Stores a signal whose width is the number of circuits listed, so {4, 5} is a stereo signal and
// an empty list an LIO only signal of width 0. Name and width are set after `more` is merged and
// win over it, while a location in `more` replaces "Studio".
bool InsertSignal(int direction, uint32_t id, const char* name, std::initializer_list<int> circuits,
                  const QVariantMap& more = {})
{
    QVariantMap columns = WithMore(AudioColumns(circuits), more);
    columns.insert(QStringLiteral("Name"), QString::fromLatin1(name));
    if (!columns.contains(QStringLiteral("Location")))
        columns.insert(QStringLiteral("Location"), QStringLiteral("Studio"));
    columns.insert(QStringLiteral("Width"), static_cast<int>(circuits.size()));
    return InsertRow(Table(direction), SignalRow(id, columns));
}

// Makes a record in memory only; nothing is stored. The name stays empty so that the wizard has to
// supply one, while the location is filled because Finish refuses an empty one.
std::unique_ptr<tcSignal> NewRecord(int direction, uint32_t id, uint8_t width)
{
    std::unique_ptr<tcSignal> record;
    if (direction == kSource)
        record = std::make_unique<tcSrcSignal>();
    else
        record = std::make_unique<tcDstSignal>();
    record->id = id;
    record->width = width;
    record->SetLocation("Studio");
    return record;
}

// Reads a row back as the record to edit. The result of the lookup is dropped, so a missing row
// does not fail here; callers insert the signal first.
std::unique_ptr<tcSignal> Stored(int direction, uint32_t id)
{
    std::unique_ptr<tcSignal> record = NewRecord(direction, kNoSignal, 0);
    static_cast<void>(Db().GetSignal(static_cast<uint32_t>(direction), id, *record));
    return record;
}

// Pages are told apart by object name, because the wire page is left out for some signals and an
// index would then mean another page.
QString PageOf(const tcSignalWizard& wizard)
{
    return Child<QTabWidget>(wizard, "tabWidget")->currentWidget()->objectName();
}

// Goes through the button and not a slot, so a disabled button would do nothing here, just as for
// the operator.
void Finish(tcSignalWizard& wizard)
{
    Child<QPushButton>(wizard, "pushButton_Finish")->click();
}

// The rows of the wire table as "<wires>=<assigned>".
QStringList WireRows(const tcSignalWizard& wizard)
{
    const auto* table = Child<QTableWidget>(wizard, "tableWidget_Wire");
    QStringList rows;
    // Columns 0 and 1 must be filled in each row, since item() returns null for a cell that was
    // never set.
    for (int row = 0; row < table->rowCount(); ++row)
        rows << table->item(row, 0)->text() + QLatin1Char('=') + table->item(row, 1)->text();
    return rows;
}

// The "Assigned" text of a group of `count` unused wires.
QString FreeWires(int count)
{
    // FreeWires(2) gives "<free> | <free>", and a count of 0 gives an empty string.
    QStringList wires;
    for (int k = 0; k < count; ++k)
        wires << QStringLiteral("<free>");
    return wires.join(QStringLiteral(" | "));
}

// Gives -1 when no row is current.
int CurrentWireRow(const tcSignalWizard& wizard)
{
    return Child<QTableWidget>(wizard, "tableWidget_Wire")->currentRow();
}

} // namespace

// The fixture's database stays open for the whole run, while the hub and what depends on it live
// for one test. That is why those members are held by smart pointers or an optional.
class tst_tcSignalWizard : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.Close(); }

    void defaultName_data();
    void defaultName();
    void withoutContextTheRecordStays();
    void numberSteppingSkipsTakenNumbers_data();
    void numberSteppingSkipsTakenNumbers();
    void handedInNumberOutsideTheBox_data();
    void handedInNumberOutsideTheBox();
    void badNameOrLocationKeepsTheTypePage_data();
    void badNameOrLocationKeepsTheTypePage();
    void fieldsTakeEightCharacters_data();
    void fieldsTakeEightCharacters();
    void audioNeedsACircuit_data();
    void audioNeedsACircuit();
    void finishWithoutAWireGroup_data();
    void finishWithoutAWireGroup();
    void lioOnlyNeedsAnLio_data();
    void lioOnlyNeedsAnLio();
    void withoutLioCircuitsTheLioPageIsClosed();
    void streamPage_data();
    void streamPage();
    void connectedSignalKeepsOnlyItsTexts();
    void aliasWidths_data();
    void aliasWidths();
    void aes67Option_data();
    void aes67Option();
    void aes67SupportNeedsAFreeTranslator();
    void lioOnlyDestinationDropsSilence();
    void aesDetectionFollowsTheWireRow();
    void editWithoutWirePageKeepsTheWires();
    void silenceSettingsAndUserInfo();
    void silenceRanges_data();
    void silenceRanges();

    void wireRows_data();
    void wireRows();
    void wireSelection();
    void wireConflict();
    void aliasOffersItsBasesWires_data();
    void aliasOffersItsBasesWires();

    void pageImages();

private:
    // A unit of the hub named "Unit 5"; `more` adjusts its announced information.
    tcSquare* AddUnit(uint32_t type, uint16_t inputs, uint16_t outputs, uint16_t major = 3,
                      uint16_t minor = 7, uint16_t build = 0)
    {
        // Unit number and versions go into the announcement itself; the circuit counts are filled
        // in afterwards and decide which wires the wizard can offer.
        tcIddK7Gui::tcTrellAnnounce announce = TestAnnouncement(kUnit, type, major, minor, build);
        announce.info.inputCircuits = inputs;
        announce.info.outputCircuits = outputs;
        // A value above zero keeps the LIO page open; withoutLioCircuitsTheLioPageIsClosed sets it
        // to 0 to close the page.
        announce.info.element120 = 4;
        // Kept so that a test can change single fields and send the whole information again with
        // UpdateUnit().
        m_announce = announce;
        // The unit belongs to m_units, so the pointer is good until cleanup() and must not be
        // deleted.
        return &m_units->AddUnit(announce);
    }
    // Replaces the unit's information after a test changed `m_announce.info`.
    void UpdateUnit() { m_units->Square(kUnit)->SetTrellInfo(m_announce.info); }

    // The wizard works on the caller's record and on the context held in m_context. Both have to
    // outlive it, so tests declare the record before the wizard, which is then destroyed first,
    // and cleanup() resets the context later.
    std::unique_ptr<tcSignalWizard> Open(int direction, tcSignal& record, bool add)
    {
        return std::make_unique<tcSignalWizard>(direction, &record, add, nullptr, &*m_context);
    }

    tcDbFixture m_fixture;
    tcScriptedAsker m_asker;
    std::unique_ptr<tcFakeHubReader> m_units;
    // Optional, so that init() can build a new context over each test's own hub.
    std::optional<tcPageContext> m_context;
    std::unique_ptr<tcSigCapHubLookup> m_lookup;
    std::unique_ptr<tcScopedSigCapLookup> m_installed;
    tcIddK7Gui::tcTrellAnnounce m_announce;
};

// The order matters from the hub on: the context and the lookup both take a reference to it, and
// the lookup has to exist before it is installed.
void tst_tcSignalWizard::init()
{
    m_fixture.Reset();
    m_fixture.m_app.set_sig_dotted(true);
    // Boxes, prepared answers and dialog handlers of the test before are dropped, so the counts of
    // boxes below start from zero.
    m_asker.m_boxes.clear();
    m_asker.m_boxAnswers.clear();
    m_asker.m_dialogs.clear();
    m_units = std::make_unique<tcFakeHubReader>();
    m_context.emplace(TestPageContext(*m_units, m_fixture.m_app));
    m_lookup = std::make_unique<tcSigCapHubLookup>(*m_units, Db());
    m_installed = std::make_unique<tcScopedSigCapLookup>(*m_lookup);
}

// Reverse order of init(): the lookup is uninstalled before it is destroyed, and the hub goes last
// because the others refer to it.
void tst_tcSignalWizard::cleanup()
{
    m_installed.reset();
    m_lookup.reset();
    m_context.reset();
    m_units.reset();
}

// ---- type page

void tst_tcSignalWizard::defaultName_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<uint>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");

    // The name is "TR", the unit in two digits, a letter and the number in at least two digits:
    // unit 5, source 3 gives "TR05S03".
    QTest::newRow("source") << kSource << kRecentType << Id(3) << "TR05S03"
                            << "Unit 5 - Source Signal Wizard - Add Signal";
    // Same signal on a unit of type 5: the letter turns from S to M.
    QTest::newRow("mono unit") << kSource << 5u << Id(3) << "TR05M03"
                               << "Unit 5 - Source Signal Wizard - Add Signal";
    QTest::newRow("destination") << kDestination << kRecentType << Id(3) << "TR05D03"
                                 << "Unit 5 - Destination Signal Wizard - Add Signal";
    QTest::newRow("pc driver") << kSource << uint(kTrellTypeStreams) << Id(3, 1, kSigDevPcDriver)
                               << "TR05S03L"
                               << "Unit 5 - Source Signal Wizard - Add Signal";
    // With its closing L the name would be "TR05S412L", nine characters, so the L falls away.
    QTest::newRow("pc driver cut to 8")
        << kSource << uint(kTrellTypeStreams) << Id(412, 1, kSigDevPcDriver) << "TR05S412"
        << "Unit 5 - Source Signal Wizard - Add Signal";
}

void tst_tcSignalWizard::defaultName()
{
    QFETCH(int, direction);
    QFETCH(uint, unitType);
    QFETCH(uint, id);
    QFETCH(QString, name);
    QFETCH(QString, title);
    AddUnit(unitType, 8, 8);
    auto record = NewRecord(direction, id, 2);
    // Opening alone already writes the default name into the record, so the checks below need no
    // Finish.
    auto wizard = Open(direction, *record, true);
    QCOMPARE(QString::fromStdString(record->GetName()), name);
    QCOMPARE(Child<QLineEdit>(*wizard, "lineEdit_Name")->text(), name);
    QCOMPARE(Child<QLabel>(*wizard, "label_sigName")->text(), name);
    QCOMPARE(Child<QLabel>(*wizard, "label_Status")->text(), QStringLiteral("Create a signal"));
    QCOMPARE(wizard->windowTitle(), title);
}

void tst_tcSignalWizard::withoutContextTheRecordStays()
{
    AddUnit(kRecentType, 8, 8);
    auto record = NewRecord(kSource, Id(3), 2);
    QTest::ignoreMessage(QtWarningMsg, "Signal Wizard: no units and no database to check the "
                                       "signal against; it is left as it was");
    // The fifth argument, the context, is left out here, which is the case under test.
    tcSignalWizard wizard(kSource, record.get(), true, nullptr);
    // The spy is attached after the constructor returns, so the rejection it counts has to come
    // later, while QTRY_COMPARE runs the event loop.
    QSignalSpy finished(&wizard, &QDialog::finished);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    // Adding with a context names the signal "TR05S03".
    QCOMPARE(record->GetName(), std::string());
    QCOMPARE(record->id, Id(3));
    QCOMPARE(int(record->width), 2);
}

void tst_tcSignalWizard::numberSteppingSkipsTakenNumbers_data()
{
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("number");

    // From 3 with 4 and 5 taken, one step up passes both and lands on 6.
    QTest::newRow("up over taken") << QList<int>{4, 5} << 3 << 1 << 6;
    QTest::newRow("down over taken") << QList<int>{4, 5} << 6 << -1 << 3;
    QTest::newRow("up to a free one") << QList<int>{2} << 3 << 1 << 4;
    // The highest number is 509. With 507 to 509 taken there is nowhere to go from 506, so the box
    // stays where it is.
    QTest::newRow("none free above") << QList<int>{507, 508, 509} << 506 << 1 << 506;
    QTest::newRow("none free below") << QList<int>{1, 2} << 3 << -1 << 3;
    QTest::newRow("up onto the last number") << QList<int>{508} << 507 << 1 << 509;
    QTest::newRow("down onto the first number") << QList<int>{2} << 3 << -1 << 1;
}

void tst_tcSignalWizard::numberSteppingSkipsTakenNumbers()
{
    QFETCH(QList<int>, taken);
    QFETCH(int, start);
    QFETCH(int, step);
    QFETCH(int, number);
    AddUnit(kRecentType, 8, 8);
    for (const int used : taken)
        QVERIFY(InsertSignal(kSource, Id(static_cast<uint32_t>(used)), "Used", {}));
    auto record = NewRecord(kSource, Id(static_cast<uint32_t>(start)), 2);
    auto wizard = Open(kSource, *record, true);
    // Text unlike a default name, so it can be seen whether the step replaced it.
    Child<QLineEdit>(*wizard, "lineEdit_Name")->setText("Typed");
    auto* box = Child<QSpinBox>(*wizard, "spinBox_ID");
    // stepBy() is what the arrows and keys of a spin box call; setValue() would go round the
    // search for a free number.
    box->stepBy(step);
    QCOMPARE(box->value(), number);
    QCOMPARE(record->id, Id(static_cast<uint32_t>(number)));
    // A new number brings a new default name; no move keeps what was typed.
    const QString name = number == start
                             ? QStringLiteral("Typed")
                             : QStringLiteral("TR05S%1").arg(number, 2, 10, QLatin1Char('0'));
    QCOMPARE(Child<QLineEdit>(*wizard, "lineEdit_Name")->text(), name);
}

void tst_tcSignalWizard::handedInNumberOutsideTheBox_data()
{
    QTest::addColumn<int>("handedIn");
    QTest::addColumn<int>("takenUpTo");
    QTest::addColumn<int>("number");

    // 510 lies just past the box's range of 1 to 509. With all of those taken no number is left,
    // which the -1 stands for.
    QTest::newRow("510, all taken") << 510 << 509 << -1;
    // A number outside the range is replaced by the lowest free one: 1 to 6 are taken, so it
    // becomes 7.
    QTest::newRow("510, one free") << 510 << 6 << 7;
    QTest::newRow("0") << 0 << 6 << 7;
    // The box's own edges are kept.
    QTest::newRow("509") << 509 << 6 << 509;
    QTest::newRow("1") << 1 << 0 << 1;
}

void tst_tcSignalWizard::handedInNumberOutsideTheBox()
{
    QFETCH(int, handedIn);
    QFETCH(int, takenUpTo);
    QFETCH(int, number);
    AddUnit(kRecentType, 8, 8);
    for (int used = 1; used <= takenUpTo; ++used)
        QVERIFY(InsertSignal(kSource, Id(static_cast<uint32_t>(used)), "Used", {}));
    auto record = NewRecord(kSource, Id(static_cast<uint32_t>(handedIn)), 0);
    // Width 0 together with one LIO in use makes a complete LIO only signal, so Finish gets
    // through without a wire group and the number alone decides.
    record->lio[0].inUse = 1;
    auto wizard = Open(kSource, *record, true);
    Finish(*wizard);
    if (number < 0) {
        QCOMPARE(wizard->result(), int(QDialog::Rejected));
        // The box names the limit, and the spin box is disabled as there is no number to step to.
        QCOMPARE(m_asker.BoxTexts(),
                 QStringList{"The maximum number of signals has been reached."});
        QVERIFY(!Child<QSpinBox>(*wizard, "spinBox_ID")->isEnabled());
        QVERIFY(!Db().IsSquareSignal(kSource, kUnit, record->id));
        return;
    }
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QCOMPARE(record->id, Id(static_cast<uint32_t>(number)));
    QCOMPARE(QString::fromStdString(record->GetName()),
             QStringLiteral("TR05S%1").arg(number, 2, 10, QLatin1Char('0')));
}

void tst_tcSignalWizard::badNameOrLocationKeepsTheTypePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");
    QTest::addColumn<bool>("nameGood");

    // An empty text, a letter beyond ASCII and a control character are refused. Only the name
    // decides whether the type page can be left; a bad location holds back Finish alone.
    QTest::newRow("empty name") << ""
                                << "Studio" << false;
    QTest::newRow("accented name") << QString::fromUtf8("Caf\xC3\xA9") << "Studio" << false;
    QTest::newRow("empty location") << "Mic"
                                    << "" << true;
    QTest::newRow("tab in location") << "Mic"
                                     << "A\tB" << true;
}

void tst_tcSignalWizard::badNameOrLocationKeepsTheTypePage()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QFETCH(bool, nameGood);
    AddUnit(kCountedType, 8, 8);
    auto record = NewRecord(kSource, Id(3), 2);
    auto wizard = Open(kSource, *record, true);
    Child<QLineEdit>(*wizard, "lineEdit_Name")->setText(name);
    Child<QLineEdit>(*wizard, "lineEdit_Location")->setText(location);
    auto* tabs = Child<QTabWidget>(*wizard, "tabWidget");
    // With a good name this moves on to the next page, so Finish has to lead back to the type
    // page; with a bad name the tab change itself is turned back.
    tabs->setCurrentIndex(1);
    Finish(*wizard);
    QCOMPARE(PageOf(*wizard), QStringLiteral("pageSignalWizType"));
    // A QDialog's result starts out as Rejected, so this shows only that Finish did not accept;
    // the page check above shows that the wizard went back.
    QCOMPARE(wizard->result(), int(QDialog::Rejected));
    QVERIFY(m_asker.m_boxes.isEmpty());
    // Leaving the type page stores a good name and refuses a bad one.
    tabs->setCurrentIndex(1);
    // Shows where the two checks differ: a bad location still lets the operator move on to page 1,
    // while a bad name keeps the wizard on page 0.
    QCOMPARE(tabs->currentIndex(), nameGood ? 1 : 0);
    if (nameGood)
        QCOMPARE(QString::fromStdString(record->GetName()), name);
}

void tst_tcSignalWizard::fieldsTakeEightCharacters_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");

    QTest::newRow("name of 8") << "lineEdit_Name"
                               << "Mic 1234"
                               << "Mic 1234";
    QTest::newRow("name of 9") << "lineEdit_Name"
                               << "Mic 12345"
                               << "Mic 1234";
    QTest::newRow("location of 8") << "lineEdit_Location"
                                   << "Studio B"
                                   << "Studio B";
    QTest::newRow("location of 9") << "lineEdit_Location"
                                   << "Studio B2"
                                   << "Studio B";
}

// The operator types into the field, which refuses a ninth character; Finish stores what it holds.
void tst_tcSignalWizard::fieldsTakeEightCharacters()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    AddUnit(kCountedType, 8, 8);
    auto record = NewRecord(kSource, Id(3), 2);
    auto wizard = Open(kSource, *record, true);
    auto* edit = Child<QLineEdit>(*wizard, qPrintable(field));
    // The name field opens with a default name and the location with "Studio"; without clearing,
    // the typed characters would be added to those.
    edit->clear();
    // Sends single key presses, so that the ninth character meets the limit of the field the way
    // typing does.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), kept);
    Finish(*wizard);
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    const std::string stored =
        field == QLatin1String("lineEdit_Name") ? record->GetName() : record->GetLocation();
    QCOMPARE(QString::fromStdString(stored), kept);
}

void tst_tcSignalWizard::audioNeedsACircuit_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("circuits");
    QTest::addColumn<bool>("audio");

    QTest::newRow("source, no circuit") << kSource << 0 << false;
    QTest::newRow("source, one circuit") << kSource << 1 << true;
    QTest::newRow("destination, no circuit") << kDestination << 0 << false;
    QTest::newRow("destination, one circuit") << kDestination << 1 << true;
}

// A new signal on a unit without a circuit of its direction can only be LIO only; one circuit is
// enough for audio.
void tst_tcSignalWizard::audioNeedsACircuit()
{
    QFETCH(int, direction);
    QFETCH(int, circuits);
    QFETCH(bool, audio);
    const auto count = static_cast<uint16_t>(circuits);
    // The other direction gets 8 circuits, so a wizard that looked at the wrong count would offer
    // audio in the rows with no circuit and fail here.
    AddUnit(kRecentType, direction == kSource ? count : 8, direction == kSource ? 8 : count);
    auto record = NewRecord(direction, Id(3), 2);
    auto wizard = Open(direction, *record, true);
    // The width handed in is 2. Opening on a unit without circuits turns it into 0, which is the
    // width of an LIO only signal.
    QCOMPARE(record->width, uint8_t(audio ? 2 : 0));
    QCOMPARE(Child<QRadioButton>(*wizard, "radioButton_Lio")->isChecked(), !audio);
    // The type page decides the buttons again from the unit's source circuits.
    if (direction == kSource)
        QCOMPARE(Child<QRadioButton>(*wizard, "radioButton_Stereo")->isEnabled(), audio);
}

void tst_tcSignalWizard::finishWithoutAWireGroup_data()
{
    QTest::addColumn<uint>("id");

    // The same number on two devices: the first id has a wire page, the PC driver id has none.
    QTest::newRow("no row chosen") << Id(3);
    QTest::newRow("no wire page") << Id(3, 1, kSigDevPcDriver);
}

// Without a chosen group Finish asks for one; where no wire page exists nothing can be chosen,
// and the new signal keeps the wires it was handed in with.
void tst_tcSignalWizard::finishWithoutAWireGroup()
{
    QFETCH(uint, id);
    AddUnit(kCountedType, 8, 8);
    auto record = NewRecord(kSource, id, 2);
    // Circuits 6 and 7 are not the first free group, so if Finish stored a group by itself the
    // checks below would see 0 and 1.
    record->channels[0] = {0, 6};
    record->channels[1] = {0, 7};
    auto wizard = Open(kSource, *record, true);
    // Opening chooses the first free group, so the choice has to be taken back first. The table
    // exists even when its page is not among the tabs.
    Child<QTableWidget>(*wizard, "tableWidget_Wire")->setCurrentItem(nullptr);
    Child<QLineEdit>(*wizard, "lineEdit_Location")->setText("Booth");
    Finish(*wizard);
    QCOMPARE(record->channels[0].circuit, uint16_t{6});
    QCOMPARE(record->channels[1].circuit, uint16_t{7});
    if (SigIdDeviceType(id) == kSigDevTrell) {
        QCOMPARE(m_asker.BoxTexts(), QStringList{"Select a wire assignment"});
        QCOMPARE(m_asker.m_boxes.front().title, QStringLiteral("Signal Wizard"));
        // The wizard stays open and turns to the wire page, where the choice is missing, and the
        // record keeps its circuits.
        QCOMPARE(wizard->result(), int(QDialog::Rejected));
        QCOMPARE(PageOf(*wizard), QStringLiteral("pageSignalWizWire"));
        return;
    }
    QVERIFY(m_asker.m_boxes.isEmpty());
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QCOMPARE(record->id, id);
    QCOMPARE(QString::fromStdString(record->GetName()), QStringLiteral("TR05S03L"));
    QCOMPARE(QString::fromStdString(record->GetLocation()), QStringLiteral("Booth"));
    QCOMPARE(record->channels[0].card, uint8_t{0});
}

void tst_tcSignalWizard::lioOnlyNeedsAnLio_data()
{
    QTest::addColumn<bool>("add");

    QTest::newRow("adding") << true;
    // A signal that opens as LIO only skips the wire steps of Finish, not this check.
    QTest::newRow("editing") << false;
}

void tst_tcSignalWizard::lioOnlyNeedsAnLio()
{
    QFETCH(bool, add);
    tcSquare* square = AddUnit(kCountedType, 8, 8);
    // One LIO wire of the unit that no signal uses; the settings dialog further down needs it to
    // have something to offer.
    tcWireEntry wire = TestWire(0, 0, "Door", "Trell LIOs");
    wire.function = 4;
    wire.direction = 1;
    // The wires are put into the hub's state for the unit before the wizard opens.
    square->State().lioWires = {wire};
    std::unique_ptr<tcSignal> record;
    if (!add) {
        // No circuits means width 0, so this signal opens as LIO only without the button being
        // pressed.
        QVERIFY(InsertSignal(kSource, Id(3), "Door", {}));
        record = Stored(kSource, Id(3));
    } else {
        record = NewRecord(kSource, Id(3), 2);
    }
    auto wizard = Open(kSource, *record, add);
    if (add)
        Child<QRadioButton>(*wizard, "radioButton_Lio")->click();
    // Pressing the LIO button sets the width in the record at once and does not wait for Finish.
    QCOMPARE(record->width, uint8_t{0});
    auto* tabs = Child<QTabWidget>(*wizard, "tabWidget");
    QVERIFY(!tabs->isTabEnabled(tabs->indexOf(Child<QWidget>(*wizard, "pageSignalWizWire"))));
    // The last tab is the stream page; like the wire page it is closed to a signal without audio.
    QVERIFY(!tabs->isTabEnabled(tabs->count() - 1));
    if (!add)
        QCOMPARE(Child<QTableWidget>(*wizard, "tableWidget_Wire")->rowCount(), 0);
    Finish(*wizard);
    // Both ways of getting to LIO only end in the same refusal, and the wizard stays open so that
    // an LIO can be added.
    QCOMPARE(m_asker.BoxTexts(), QStringList{kNoLios});
    QCOMPARE(m_asker.m_boxes.front().title, QStringLiteral("Signal"));
    QCOMPARE(wizard->result(), int(QDialog::Rejected));

    // The operator adds one through the LIO page: the settings dialog offers the free wire.
    QString title;
    // The handler is looked up by the dialog's class name and acts in place of the operator. It
    // captures `title` by reference, which is fine because the click below runs it while `title`
    // is still in scope.
    m_asker.m_dialogs["tcLIOSettingDlg"] = [&title](QDialog& dialog) {
        title = dialog.windowTitle();
        Child<QPushButton>(dialog, "pushButton_Apply")->click();
        return int(QDialog::Accepted);
    };
    // Set before the dialog opens, because its title carries the signal's name.
    Child<QLineEdit>(*wizard, "lineEdit_Name")->setText("Door");
    Child<QPushButton>(*wizard, "pushButton_LIOAdd")->click();
    QCOMPARE(title, QStringLiteral("Add - Assign an LIO to Door"));
    QCOMPARE(record->lio[0].inUse, uint8_t{1});
    const auto* table = Child<QTableWidget>(*wizard, "tableWidget_LIO");
    // The table lists the entries of the record, used or not: one LIO was added and there are
    // still 12 rows.
    QCOMPARE(table->rowCount(), 12);
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Door"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("Input"));

    // Entry 0 is in use and names the signal's own unit, entry 5 is unused and names another.
    // Finish has to clear both.
    record->lio[0].remoteUnit = kUnit;
    record->lio[5].remoteUnit = 9;
    Finish(*wizard);
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QCOMPARE(m_asker.m_unanswered, QStringList{});
    // The unit's own LIOs name no remote unit, and unused entries hold nothing.
    QCOMPARE(record->lio[0].remoteUnit, uint16_t{0});
    QCOMPARE(record->lio[5].remoteUnit, uint16_t{0});
    QCOMPARE(record->lio[5].function, kSigNoFunction);
}

void tst_tcSignalWizard::withoutLioCircuitsTheLioPageIsClosed()
{
    AddUnit(kCountedType, 8, 8);
    // The change is only in the test's copy until UpdateUnit() passes it on, and it has to reach
    // the hub before the wizard opens.
    m_announce.info.element120 = 0;
    UpdateUnit();
    auto record = NewRecord(kSource, Id(3), 2);
    auto wizard = Open(kSource, *record, true);
    QVERIFY(!Child<QWidget>(*wizard, "pageSignalWizLIO")->isEnabled());
    QVERIFY(!Child<QRadioButton>(*wizard, "radioButton_Lio")->isEnabled());
}

void tst_tcSignalWizard::streamPage_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<int>>("samples");

    // A destination without streams is offered one of 1/4 ms and one of 5 ms.
    QTest::newRow("destination without streams") << kDestination << QList<int>{12, 240};
    QTest::newRow("source") << kSource << QList<int>{48};
}

void tst_tcSignalWizard::streamPage()
{
    QFETCH(int, direction);
    QFETCH(QList<int>, samples);
    AddUnit(kCountedType, 8, 8);
    auto record = NewRecord(direction, Id(3), 2);
    // The source brings one stream of its own, and Finish must keep exactly that one and add none.
    // The destination is left empty so that the offered pair shows up.
    if (direction == kSource) {
        tcSrcStream stream;
        stream.samples = 48;
        // The cast to a reference throws if the record is not a source, so a wrong direction
        // cannot pass unnoticed.
        dynamic_cast<tcSrcSignal&>(*record).SetStreams({stream});
    }
    auto wizard = Open(direction, *record, true);
    auto* tabs = Child<QTabWidget>(*wizard, "tabWidget");
    // The stream page is found as the last tab, which other tests here count on as well.
    QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Stream Info"));
    QVERIFY(tabs->isTabEnabled(tabs->count() - 1));
    Finish(*wizard);
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    const std::vector<tcSrcStream> streams = direction == kSource
                                                 ? dynamic_cast<tcSrcSignal&>(*record).GetStreams()
                                                 : dynamic_cast<tcDstSignal&>(*record).streams;
    QList<int> stored;
    for (const tcSrcStream& stream : streams)
        stored << stream.samples;
    QCOMPARE(stored, samples);
    if (direction == kDestination) {
        // What an offered stream holds before the operator changes it: payload type 255, port 0
        // and reference clock 1.
        QCOMPARE(streams.front().payloadType, uint8_t{255});
        QCOMPARE(streams.front().port, uint16_t{0});
        QCOMPARE(streams.front().refClock, 1u);
    }
}

void tst_tcSignalWizard::connectedSignalKeepsOnlyItsTexts()
{
    AddUnit(kCountedType, 8, 8);
    // This flag makes the silence page available on the unit, so the page is closed below because
    // of the connection and not because the unit lacks it.
    m_announce.info.featureFlags |= tcTrellInfo::kFeatureBit3;
    UpdateUnit();
    // A SrcId naming a signal on unit 7 is what makes this destination a connected one.
    QVERIFY(InsertSignal(kDestination, Id(2), "Spk", {2, 3},
                         {{"SrcId", DbU32(MakeSigId(7, 0, 0, 1))}, {"Silence", 1}}));
    auto record = Stored(kDestination, Id(2));
    auto wizard = Open(kDestination, *record, false);
    QCOMPARE(Child<QLabel>(*wizard, "label_Status")->text(), QStringLiteral("Signal is connected"));
    // Everything that would change how the signal is wired or numbered is disabled while it is
    // connected; the name of a failing widget is printed through QVERIFY2.
    for (const char* name : {"groupBox_type", "pageSignalWizWire", "pageSignalWizSilence",
                             "pageSignalWizLIO", "checkBox_SilenceDetect", "spinBox_ID"})
        QVERIFY2(!Child<QWidget>(*wizard, name)->isEnabled(), name);
    auto* tabs = Child<QTabWidget>(*wizard, "tabWidget");
    QVERIFY(!tabs->widget(tabs->count() - 1)->isEnabled());
    for (const char* name :
         {"lineEdit_Name", "lineEdit_Location", "edit_UserInfo", "pushButton_Finish"})
        QVERIFY2(Child<QWidget>(*wizard, name)->isEnabled(), name);

    Child<QLineEdit>(*wizard, "lineEdit_Name")->setText("Speaker");
    // Finish must be accepted although the wire page is disabled, and must keep circuits 2 and 3
    // as they were stored.
    Finish(*wizard);
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(record->GetName()), QStringLiteral("Speaker"));
    QCOMPARE(record->channels[0].circuit, uint16_t{2});
    QCOMPARE(record->channels[1].circuit, uint16_t{3});
}

void tst_tcSignalWizard::aliasWidths_data()
{
    QTest::addColumn<int>("baseWidth");
    QTest::addColumn<bool>("narrower");
    QTest::addColumn<QString>("enabled");

    // The third column lists the enabled buttons from wide to narrow with LIO last, in the order
    // in which the test collects them. Without the unit's flag an alias has the width of its base
    // or none.
    QTest::newRow("stereo base") << 2 << false << "Stereo LIO";
    QTest::newRow("mono base") << 1 << false << "Mono LIO";
    QTest::newRow("surround base") << 8 << false << "Surround LIO";
    // With the flag the base's width is the upper limit: a stereo base allows stereo and mono but
    // not surround.
    QTest::newRow("stereo base, narrower") << 2 << true << "Stereo Mono LIO";
    QTest::newRow("surround base, narrower") << 8 << true << "Surround Stereo Mono LIO";
}

void tst_tcSignalWizard::aliasWidths()
{
    QFETCH(int, baseWidth);
    QFETCH(bool, narrower);
    QFETCH(QString, enabled);
    AddUnit(kCountedType, 16, 16);
    if (narrower) {
        // Lets aliases be narrower than their base; as a unit property it must be set before the
        // wizard opens.
        m_announce.info.featureFlags |= 0x2000;
        UpdateUnit();
    }
    const std::initializer_list<int> circuits =
        baseWidth == 1   ? std::initializer_list<int>{4}
        : baseWidth == 2 ? std::initializer_list<int>{4, 5}
                         : std::initializer_list<int>{0, 1, 2, 3, 4, 5, 6, 7};
    // A signal whose alias base is its own id is the base of aliases.
    QVERIFY(InsertSignal(kSource, Id(100), "Base", circuits,
                         {{"AliasBase", DbU32(Id(100))}, {"Location", "Booth"}}));
    // The alias has number 1 in the alias set, so its id differs from that of a plain signal 1 on
    // the same unit.
    auto record = NewRecord(kSource, Id(1, kAliasSet), static_cast<uint8_t>(baseWidth));
    record->aliasBase = Id(100);
    auto wizard = Open(kSource, *record, true);
    // Collected into one string so that a failure shows at once which buttons differ.
    QStringList on;
    for (const auto& [name, label] :
         {std::pair{"radioButton_51Surround", "Surround"},
          std::pair{"radioButton_Stereo", "Stereo"}, std::pair{"radioButton_Mono", "Mono"},
          std::pair{"radioButton_Lio", "LIO"}}) {
        if (Child<QRadioButton>(*wizard, name)->isEnabled())
            on << QLatin1String(label);
    }
    QCOMPARE(on.join(QLatin1Char(' ')), enabled);
    QVERIFY(!Child<QWidget>(*wizard, "groupBoxAliasBase")->isHidden());
    QCOMPARE(Child<QLineEdit>(*wizard, "lineEdit_AliasBase")->text(), QStringLiteral("5.0.0.100"));
    QCOMPARE(Child<QLineEdit>(*wizard, "lineEdit_BaseName")->text(), QStringLiteral("Base"));
    QCOMPARE(Child<QLineEdit>(*wizard, "lineEdit_BaseLoc")->text(), QStringLiteral("Booth"));
    QCOMPARE(wizard->windowTitle(),
             QStringLiteral("Unit 5 - Source Signal Wizard - Add Alias Signal"));
}

void tst_tcSignalWizard::aes67Option_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");

    // role: 0 plain signal, 1 base of aliases, 2 alias
    QTest::newRow("1/4 ms stream") << 12 << 0 << 7 << "AES67 1ms Support" << true;
    QTest::newRow("5 ms stream") << 240 << 0 << 7 << "AES67 1ms Support" << true;
    QTest::newRow("1 ms stream") << 48 << 0 << 7 << "AES67 1/4ms Support" << true;
    QTest::newRow("alias base") << 12 << 1 << 7 << "AES67 1ms Support\nDisabled for alias base"
                                << false;
    QTest::newRow("alias") << 12 << 2 << 7 << "AES67 1ms Support\nDisabled for an alias" << false;
    // On the unit with minor version 5 the option is not shown at all, which the empty text stands
    // for.
    QTest::newRow("older unit") << 12 << 0 << 5 << "" << false;
}

void tst_tcSignalWizard::aes67Option()
{
    QFETCH(int, samples);
    QFETCH(int, role);
    QFETCH(int, minor);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    AddUnit(kRecentType, 8, 8, 3, static_cast<uint16_t>(minor), 0);
    // The base is stored in each case, since the alias case refers to it; in the other two cases
    // the record under test has the same id.
    QVERIFY(InsertSignal(kSource, Id(1), "Base", {0, 1}, {{"AliasBase", DbU32(Id(1))}}));
    const uint32_t id = role == 2 ? Id(2, kAliasSet) : Id(1);
    tcSrcSignal record;
    record.id = id;
    record.width = 2;
    // 0 means no alias. For the base this is its own id, for the alias the id of the base.
    record.aliasBase = role == 0 ? 0 : Id(1);
    // Set beforehand, so that the check box has to open ticked and the older unit has something to
    // clear.
    record.translatorLatency = true;
    tcSrcStream stream;
    stream.samples = static_cast<uint16_t>(samples);
    record.SetStream(stream, 0);
    // Only the alias is opened as a new signal; the other two roles edit the stored signal 1.
    tcSignalWizard wizard(kSource, &record, role == 2, nullptr, &*m_context);
    auto* box = Child<QCheckBox>(wizard, "checkBox_aes67Support");
    QCOMPARE(!box->isHidden(), !text.isEmpty());
    if (text.isEmpty()) {
        // Where the option is not supported, opening the wizard alone switches the setting off in
        // the record, without a Finish.
        QVERIFY(!record.translatorLatency);
        return;
    }
    QCOMPARE(box->text(), text);
    QCOMPARE(box->isEnabled(), enabled);
    QVERIFY(box->isChecked());
}

void tst_tcSignalWizard::aes67SupportNeedsAFreeTranslator()
{
    AddUnit(kRecentType, 8, 8);
    tcSrcSignal record;
    record.id = Id(3);
    record.width = 2;
    record.SetLocation("Studio");
    tcSignalWizard wizard(kSource, &record, true, nullptr, &*m_context);
    auto* box = Child<QCheckBox>(wizard, "checkBox_aes67Support");
    QCOMPARE(box->text(), QStringLiteral("AES67 1ms Support"));
    // The database holds no translator yet, so the click is answered with a box and the tick is
    // taken back.
    box->click();
    QCOMPARE(m_asker.m_boxes.size(), 1);
    QCOMPARE(m_asker.m_boxes.front().title, QStringLiteral("AES67 Latency Support"));
    QVERIFY(m_asker.m_boxes.front().text.startsWith(
        "No resources available for AES67 1ms support.\n\n"));
    QVERIFY(!box->isChecked());
    QVERIFY(!record.translatorLatency);

    // A free translator of the 1/4 ms kind takes the source.
    QVERIFY(
        InsertRow(kTranslators, TranslatorRow(MakeSigId(8, kSigDevTranslator, 0, 1), kNoSignal)));
    box->click();
    QVERIFY(box->isChecked());
    QVERIFY(record.translatorLatency);
    // Still one box in all, so the second click went through without a message.
    QCOMPARE(m_asker.m_boxes.size(), 1);
    // Taking the tick away again clears the setting in the record and needs no translator.
    box->click();
    QVERIFY(!record.translatorLatency);
}

void tst_tcSignalWizard::lioOnlyDestinationDropsSilence()
{
    AddUnit(kCountedType, 8, 8);
    m_announce.info.featureFlags |= tcTrellInfo::kFeatureBit3;
    UpdateUnit();
    auto record = NewRecord(kDestination, Id(3), 2);
    auto wizard = Open(kDestination, *record, true);
    auto* silence = Child<QCheckBox>(*wizard, "checkBox_SilenceDetect");
    auto* tabs = Child<QTabWidget>(*wizard, "tabWidget");
    const int silenceTab = tabs->indexOf(Child<QWidget>(*wizard, "pageSignalWizSilence"));
    // The silence page keeps its place among the tabs while it is closed; it is only enabled once
    // the check box is ticked.
    QCOMPARE(silenceTab, 2);
    QVERIFY(!silence->isHidden());
    QVERIFY(!tabs->isTabEnabled(silenceTab));
    silence->click();
    QVERIFY(tabs->isTabEnabled(silenceTab));

    // Changing to LIO only after silence detection was switched on has to undo it: the check box
    // is hidden and unticked and the page is closed again.
    Child<QRadioButton>(*wizard, "radioButton_Lio")->click();
    QVERIFY(silence->isHidden());
    QVERIFY(!silence->isChecked());
    QVERIFY(!tabs->isTabEnabled(silenceTab));
    QVERIFY(!Child<QWidget>(*wizard, "pageSignalWizSilence")->isEnabled());
}

void tst_tcSignalWizard::aesDetectionFollowsTheWireRow()
{
    // AES inputs of this type are circuits 8 to 15.
    AddUnit(3, 16, 16, 1, 8, 39);
    tcSrcSignal record;
    record.id = Id(3);
    record.width = 2;
    // Asked for in advance, although the wizard opens on the first row, where the wires are not
    // AES. Opening therefore has to clear it.
    record.aesDetect = true;
    record.SetLocation("Studio");
    tcSignalWizard wizard(kSource, &record, true, nullptr, &*m_context);
    auto* box = Child<QCheckBox>(wizard, "checkBox_enableAES");
    auto* table = Child<QTableWidget>(wizard, "tableWidget_Wire");
    QCOMPARE(table->currentRow(), 0);
    QVERIFY(box->isHidden());
    QVERIFY(!record.aesDetect);

    // A stereo row r covers circuits 2r and 2r + 1, so row 4 is circuits 8 and 9, the first AES
    // pair. The check box appears but stays unticked until it is clicked.
    table->setCurrentCell(4, 1);
    QVERIFY(!box->isHidden());
    QVERIFY(!box->isChecked());
    box->click();
    QVERIFY(record.aesDetect);
    // Row 5 is circuits 10 and 11, AES as well, so the tick survives the move.
    table->setCurrentCell(5, 1);
    QVERIFY(box->isChecked());
}

void tst_tcSignalWizard::editWithoutWirePageKeepsTheWires()
{
    AddUnit(kCountedType, 8, 8);
    // A signal of set 5 has no wire page, so there is no chosen row from which Finish could take
    // circuits.
    QVERIFY(InsertSignal(kSource, Id(3, 5), "Proc", {4, 5}));
    auto record = Stored(kSource, Id(3, 5));
    auto wizard = Open(kSource, *record, false);
    QCOMPARE(Child<QTabWidget>(*wizard, "tabWidget")
                 ->indexOf(Child<QWidget>(*wizard, "pageSignalWizWire")),
             -1);
    Child<QLineEdit>(*wizard, "lineEdit_Name")->setText("Proc 2");
    Finish(*wizard);
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QCOMPARE(QString::fromStdString(record->GetName()), QStringLiteral("Proc 2"));
    QCOMPARE(record->id, Id(3, 5));
    // Finish must not write wires it has no page for: 4 and 5 are still those from the stored row.
    QCOMPARE(record->channels[0].circuit, uint16_t{4});
    QCOMPARE(record->channels[1].circuit, uint16_t{5});
}

void tst_tcSignalWizard::silenceSettingsAndUserInfo()
{
    AddUnit(kCountedType, 8, 8);
    m_announce.info.featureFlags |= tcTrellInfo::kFeatureBit3;
    UpdateUnit();
    QVERIFY(InsertSignal(kDestination, Id(2), "Spk", {2, 3}, {{"Silence", 1}}));
    tcIddK7Gui::tcSilenceEntry stored;
    stored.dstId = Id(2);
    // Thresholds are stored in hundredths: -3050 is -30.5, and the box, which holds whole numbers,
    // shows -30.
    stored.threshold = -3050;
    stored.failoverDuration = 7;
    stored.failbackDuration = 9;
    stored.autoFailback = true;
    QVERIFY(Db().SetSilenceDetect(stored));
    // The text is kept with <br> for a line break, and the edit field has to show two lines.
    m_fixture.m_listener.m_dstUserInfo.insert(Id(2), "line 1<br>line 2");
    auto record = Stored(kDestination, Id(2));
    auto wizard = Open(kDestination, *record, false);
    QCOMPARE(Child<QSpinBox>(*wizard, "spinBox_FailedThreshold")->value(), -30);
    QCOMPARE(Child<QSpinBox>(*wizard, "spinBox_FailedThreshold")->minimum(), -60);
    QCOMPARE(Child<QSpinBox>(*wizard, "spinBox_FailedDuration")->maximum(), 45);
    auto* notes = Child<QPlainTextEdit>(*wizard, "edit_UserInfo");
    QCOMPARE(notes->toPlainText(), QStringLiteral("line 1\nline 2"));

    // Only the threshold, the automatic failover and the text are changed; durations and automatic
    // failback are left alone to see that they come through.
    Child<QSpinBox>(*wizard, "spinBox_FailedThreshold")->setValue(-45);
    Child<QCheckBox>(*wizard, "checkBox_AutoFailover")->setChecked(true);
    notes->setPlainText("new text");
    Finish(*wizard);
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    const tcIddK7Gui::tcSilenceEntry entry = wizard->GetSilenceConfig();
    QCOMPARE(entry.dstId, Id(2));
    // -45 in the box goes back as -45 * 100 = -4500.
    QCOMPARE(entry.threshold, int16_t{-4500});
    QCOMPARE(entry.failoverDuration, uint16_t{7});
    QCOMPARE(entry.failbackDuration, uint16_t{9});
    QVERIFY(entry.autoFailover);
    QVERIFY(entry.autoFailback);
    QCOMPARE(dynamic_cast<tcDstSignal&>(*record).silence, uint8_t{1});
    // The text is not part of the record: after Finish it is read from the fixture's listener.
    QCOMPARE(m_fixture.m_listener.m_dstUserInfo.value(Id(2)), QStringLiteral("new text"));
}

void tst_tcSignalWizard::silenceRanges_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    QTest::newRow("threshold") << "spinBox_FailedThreshold" << -60 << -10;
    QTest::newRow("failed duration") << "spinBox_FailedDuration" << 1 << 45;
    QTest::newRow("failback duration") << "spinBox_FailbackDuration" << 1 << 45;
}

// Each silence box holds its range's ends and nothing past them, and the configuration carries
// what it holds.
void tst_tcSignalWizard::silenceRanges()
{
    QFETCH(QString, box);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    AddUnit(kCountedType, 8, 8);
    m_announce.info.featureFlags |= tcTrellInfo::kFeatureBit3;
    UpdateUnit();
    auto record = NewRecord(kDestination, Id(3), 2);
    auto wizard = Open(kDestination, *record, true);
    auto* spin = Child<QSpinBox>(*wizard, qPrintable(box));
    // Gives the setting that belongs to the box under test, in the unit the box shows. The int()
    // is needed because both returns of a lambda without a declared type must agree, and the
    // threshold divided by 100 is an int.
    const auto configured = [&] {
        const tcIddK7Gui::tcSilenceEntry entry = wizard->GetSilenceConfig();
        if (box == QLatin1String("spinBox_FailedThreshold"))
            return entry.threshold / 100;
        return int(box == QLatin1String("spinBox_FailedDuration") ? entry.failoverDuration
                                                                  : entry.failbackDuration);
    };
    for (const int edge : {minimum, maximum}) {
        spin->setValue(edge);
        QCOMPARE(spin->value(), edge);
        QCOMPARE(configured(), edge);
    }
    // A spin box given a value outside its range takes the nearest end, so -61 becomes -60 for the
    // threshold and 46 becomes 45 for a duration.
    spin->setValue(minimum - 1);
    QCOMPARE(spin->value(), minimum);
    spin->setValue(maximum + 1);
    QCOMPARE(spin->value(), maximum);
}

// ---- wire page

void tst_tcSignalWizard::wireRows_data()
{
    QTest::addColumn<uint>("unitType");
    QTest::addColumn<int>("inputs");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("rows");
    // The first circuit of the first group, which Finish stores; -1: nothing to pick.
    QTest::addColumn<int>("first");

    // On this type circuit 2n is "Input n LT" and 2n + 1 is "Input n RT", so 16 circuits make 8
    // stereo rows.
    QTest::newRow("stereo over 16 circuits")
        << kCountedType << 16 << 2 << QStringList{"Input 0 LT - Input 0 RT=<free> | <free>",
                                                  "Input 1 LT - Input 1 RT=<free> | <free>",
                                                  "Input 2 LT - Input 2 RT=<free> | <free>",
                                                  "Input 3 LT - Input 3 RT=<free> | <free>",
                                                  "Input 4 LT - Input 4 RT=<free> | <free>",
                                                  "Input 5 LT - Input 5 RT=<free> | <free>",
                                                  "Input 6 LT - Input 6 RT=<free> | <free>",
                                                  "Input 7 LT - Input 7 RT=<free> | <free>"}
        << 0;
    QTest::newRow("mono over 4 circuits") << kCountedType << 4 << 1
                                          << QStringList{"Input 0 LT=<free>", "Input 0 RT=<free>",
                                                         "Input 1 LT=<free>", "Input 1 RT=<free>"}
                                          << 0;
    // The last circuit has no partner on the unit, so it forms no group.
    QTest::newRow("stereo over 5 circuits")
        << kCountedType << 5 << 2
        << QStringList{"Input 0 LT - Input 0 RT=<free> | <free>",
                       "Input 1 LT - Input 1 RT=<free> | <free>"}
        << 0;
    QTest::newRow("stereo over 2 circuits")
        << kCountedType << 2 << 2 << QStringList{"Input 0 LT - Input 0 RT=<free> | <free>"} << 0;
    QTest::newRow("stereo over 1 circuit") << kCountedType << 1 << 2 << QStringList{} << -1;
    QTest::newRow("surround over 8 circuits")
        << kCountedType << 8 << 8 << QStringList{"Input 0 LT - Input 3 RT=" + FreeWires(8)} << 0;
    // A surround group needs eight circuits, so with 7 the list is empty and Finish has nothing to
    // store.
    QTest::newRow("surround over 7 circuits") << kCountedType << 7 << 8 << QStringList{} << -1;
    // Circuits 0 to 15, then 3712 onwards: the single circuit past the jump forms no group.
    QTest::newRow("surround over 17 circuits, ranges jump")
        << 11u << 17 << 8
        << QStringList{"Input 1 LT - Input 4 RT=" + FreeWires(8),
                       "Input 5 LT - Input 8 RT=" + FreeWires(8)}
        << 0;
    // Circuits 0 to 3, then the wires from 3648: no group spans the jump.
    QStringList wires;
    // `first` runs 1, 5, ... 29 and gives eight rows. Each covers four names times LT and RT,
    // eight wires, which makes up the 64.
    for (int first = 1; first < 32; first += 4)
        wires << QStringLiteral("MADI %1 LT - MADI %2 RT=").arg(first).arg(first + 3) +
                     FreeWires(8);
    // Four circuits are too few for a surround group, so the first row starts at wire 3648 and
    // Finish stores 3648 to 3655.
    QTest::newRow("surround over 4 circuits and 64 wires, ranges jump")
        << 8u << 4 << 8 << wires << 3648;
    QTest::newRow("LIO only") << kCountedType << 16 << 0 << QStringList{} << -1;
}

void tst_tcSignalWizard::wireRows()
{
    QFETCH(uint, unitType);
    QFETCH(int, inputs);
    QFETCH(int, width);
    QFETCH(QStringList, rows);
    QFETCH(int, first);
    AddUnit(unitType, static_cast<uint16_t>(inputs), 8);
    auto record = NewRecord(kSource, Id(3), static_cast<uint8_t>(width));
    // Needed by the row of width 0, which Finish would refuse without an LIO; the other rows are
    // not affected.
    record->lio[0].inUse = 1;
    auto wizard = Open(kSource, *record, true);
    QCOMPARE(WireRows(*wizard), rows);
    Finish(*wizard);
    // Width 0 has no first group either but needs none, so it is left out here and goes on to be
    // accepted.
    if (first < 0 && width != 0) {
        QCOMPARE(wizard->result(), int(QDialog::Rejected));
        QCOMPARE(m_asker.BoxTexts(), QStringList{"Select a wire assignment"});
        return;
    }
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    // The first group is stored as consecutive circuits.
    for (int k = 0; k < width; ++k) {
        QCOMPARE(record->channels[static_cast<size_t>(k)].card, uint8_t{0});
        QCOMPARE(record->channels[static_cast<size_t>(k)].circuit, uint16_t(first + k));
    }
}

void tst_tcSignalWizard::wireSelection()
{
    AddUnit(kCountedType, 8, 8);
    // Circuit 0 alone is used. That already keeps the first stereo row from counting as free,
    // although its second wire is.
    QVERIFY(InsertSignal(kSource, Id(1), "ST1", {0}));
    QVERIFY(InsertSignal(kSource, Id(2), "Mic", {4, 5}));
    // Circuit 5 now has two users, and the row must name both: "Mic , Dup".
    QVERIFY(InsertSignal(kSource, Id(9), "Dup", {5}));
    // Another signal of the unit under the same name is not the one edited.
    QVERIFY(InsertSignal(kSource, Id(10), "Mic", {6}));

    auto added = NewRecord(kSource, Id(3), 2);
    auto adding = Open(kSource, *added, true);
    QCOMPARE(WireRows(*adding), QStringList({"Input 0 LT - Input 0 RT=ST1 | <free>",
                                             "Input 1 LT - Input 1 RT=<free> | <free>",
                                             "Input 2 LT - Input 2 RT=Mic | Mic , Dup",
                                             "Input 3 LT - Input 3 RT=Mic | <free>"}));
    // Adding takes the first group none of whose wires is used.
    QCOMPARE(CurrentWireRow(*adding), 1);

    auto edited = Stored(kSource, Id(2));
    auto editing = Open(kSource, *edited, false);
    // Editing opens on the signal's own wires: circuits 4 and 5 are row 2.
    QCOMPARE(CurrentWireRow(*editing), 2);
    const QStringList rows = WireRows(*editing);
    // The edited signal shows as <current>, and the other user of circuit 5 is still named beside
    // it.
    QVERIFY2(rows.at(2).endsWith("=<current> | <current> , Dup"), qPrintable(rows.at(2)));
    // Circuit 6 belongs to signal 10, also called "Mic". It keeps its name here, so the comparison
    // goes by id and not by name.
    QVERIFY2(rows.at(3).endsWith("=Mic | <free>"), qPrintable(rows.at(3)));
}

void tst_tcSignalWizard::wireConflict()
{
    AddUnit(kCountedType, 8, 8);
    QVERIFY(InsertSignal(kSource, Id(1), "ST1", {0}));
    QVERIFY(InsertSignal(kSource, Id(2), "Mic", {4, 5}));

    auto record = NewRecord(kSource, Id(3), 2);
    auto wizard = Open(kSource, *record, true);
    // Opening chose row 1, the first free one, so the used row 0 has to be picked by hand. One
    // used wire out of two is enough for the conflict.
    Child<QTableWidget>(*wizard, "tableWidget_Wire")->setCurrentCell(0, 1);
    Finish(*wizard);
    QCOMPARE(wizard->result(), int(QDialog::Rejected));
    QCOMPARE(m_asker.m_boxes.size(), 1);
    QCOMPARE(m_asker.m_boxes.front().title, QStringLiteral("Signal Wizard"));
    QCOMPARE(m_asker.m_boxes.front().text,
             QStringLiteral("A wire assignment already exists for wires in this range.\n"
                            "Input 0 LT - Input 0 RT\n\n"
                            "Consider adding an alias signal if this is what you want."));
    // The refused group leaves no trace: the channel still has the "no card" value of a new
    // record.
    QCOMPARE(record->channels[0].card, kSigNoCard);

    // The signal itself on its wires is no conflict.
    auto edited = Stored(kSource, Id(2));
    auto editing = Open(kSource, *edited, false);
    Finish(*editing);
    QCOMPARE(editing->result(), int(QDialog::Accepted));
    // The count is unchanged from the first half, so the second Finish raised no box.
    QCOMPARE(m_asker.m_boxes.size(), 1);
}

void tst_tcSignalWizard::aliasOffersItsBasesWires_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("stereo alias") << 2 << QStringList{"Input 3 LT - Input 3 RT=Base | Base"};
    // The alias is narrower than its stereo base, and each of the base's two wires becomes a row
    // of its own.
    QTest::newRow("mono alias") << 1 << QStringList{"Input 3 LT=Base", "Input 3 RT=Base"};
}

void tst_tcSignalWizard::aliasOffersItsBasesWires()
{
    QFETCH(int, width);
    QFETCH(QStringList, rows);
    AddUnit(kCountedType, 16, 16);
    // Circuits 6 and 7 are the pair of Input 3. The unit has 16 circuits, but an alias is offered
    // only the ones of its base.
    QVERIFY(InsertSignal(kSource, Id(1), "Base", {6, 7}, {{"AliasBase", DbU32(Id(1))}}));
    auto record = NewRecord(kSource, Id(1, kAliasSet), static_cast<uint8_t>(width));
    record->aliasBase = Id(1);
    auto wizard = Open(kSource, *record, true);
    QCOMPARE(WireRows(*wizard), rows);
    // The base holds the wires, and the alias may share them.
    Finish(*wizard);
    QCOMPARE(wizard->result(), int(QDialog::Accepted));
    QVERIFY(m_asker.m_boxes.isEmpty());
    QCOMPARE(record->channels[0].circuit, uint16_t{6});
}

// ---- what an operator sees

void tst_tcSignalWizard::pageImages()
{
    AddUnit(kCountedType, 16, 16);
    m_announce.info.featureFlags |= tcTrellInfo::kFeatureBit3;
    UpdateUnit();
    QVERIFY(InsertSignal(kDestination, Id(1), "ST1", {0, 1}));
    m_fixture.m_listener.m_dstUserInfo.insert(Id(2), "Feeds the booth monitor.");
    auto record = NewRecord(kDestination, Id(2), 2);
    // One LIO in use, so that the picture of the LIO page shows a filled row.
    record->lio[0] = {1, 0, 0, 0, true, false, 4, {}};
    auto wizard = Open(kDestination, *record, true);
    wizard->resize(927, 628);
    // Laid out as on the screen; the offscreen platform cannot pass on the window's size hints,
    // which the first window sets twice: when shown and when its layout settles.
    QTest::ignoreMessage(QtWarningMsg, kNoSizeHints);
    QTest::ignoreMessage(QtWarningMsg, kNoSizeHints);
    wizard->show();
    QVERIFY(QTest::qWaitForWindowExposed(wizard.get()));
    auto* tabs = Child<QTabWidget>(*wizard, "tabWidget");
    // Ticked before the pictures are taken, since the silence page is closed until then.
    Child<QCheckBox>(*wizard, "checkBox_SilenceDetect")->click();
    const QDir folder(QCoreApplication::applicationDirPath());
    for (int tab = 0; tab < tabs->count(); ++tab) {
        tabs->setCurrentIndex(tab);
        // The number in the file name is the index of the tab, so the pictures follow the order of
        // the pages.
        const QString file = folder.filePath(QStringLiteral("signal_wizard_%1.png").arg(tab));
        QVERIFY(wizard->grab().save(file));
    }

    // A source alias shows its base, its stream and its packet type.
    QVERIFY(InsertSignal(kSource, Id(100), "Base", {4, 5}, {{"AliasBase", DbU32(Id(100))}}));
    QVERIFY(InsertRow(
        "Streams",
        StreamRow(kSource, Id(100), 0,
                  {{"Stream", DbU32(0xEFC864C8)}, {"StreamOffset", 12}, {"Samples", 12}})));
    tcSrcSignal alias;
    alias.id = Id(1, kAliasSet);
    alias.aliasBase = Id(100);
    alias.width = 2;
    alias.SetLocation("Studio");
    tcSignalWizard source(kSource, &alias, true, nullptr, &*m_context);
    source.resize(927, 628);
    // Registered once for this window, where the first one above needed it twice.
    QTest::ignoreMessage(QtWarningMsg, kNoSizeHints);
    source.show();
    QVERIFY(QTest::qWaitForWindowExposed(&source));
    QCOMPARE(Child<QLineEdit>(source, "lineEdit_multicastAddr")->text(),
             QStringLiteral("239.200.100.200"));
    QVERIFY(source.grab().save(folder.filePath(QStringLiteral("signal_wizard_source_alias.png"))));

    // The wire page of an edited stereo source: its own wires, one shared with a namesake.
    QVERIFY(InsertSignal(kSource, Id(2), "Mic", {6, 7}));
    // Circuit 7 is also used by signal 9 of the same name, so the picture shows a shared wire next
    // to the signal's own.
    QVERIFY(InsertSignal(kSource, Id(9), "Mic", {7}));
    QVERIFY(InsertSignal(kSource, Id(10), "ST1", {0, 1}));
    auto mic = Stored(kSource, Id(2));
    tcSignalWizard editing(kSource, mic.get(), false, nullptr, &*m_context);
    editing.resize(927, 628);
    QTest::ignoreMessage(QtWarningMsg, kNoSizeHints);
    editing.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editing));
    // Chosen by page and not by index, because the wizard opens on another tab.
    Child<QTabWidget>(editing, "tabWidget")
        ->setCurrentWidget(Child<QWidget>(editing, "pageSignalWizWire"));
    QVERIFY(editing.grab().save(folder.filePath(QStringLiteral("signal_wizard_wires.png"))));
}

// Creates a full QApplication, which the widgets need.
QTEST_MAIN(tst_tcSignalWizard)
#include "tst_tcSignalWizard.moc"
