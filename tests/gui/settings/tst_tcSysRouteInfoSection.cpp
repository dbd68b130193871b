/*
 * Sets up a fake hub's state, drives the route info section through its fields and slots, and
 * compares the labels, buttons, message boxes, log signals and sent records with expected values.
 * Before each test function or data row, init() replaces the hub reader and the scripted asker. A
 * test then changes units, report or preferences, and only afterwards calls MakeSection(), because
 * filling the section reads that state. Emitted records are copied into m_sent and log signals
 * collected in m_log. The records count in blocks and the entry field in addresses, 16 to a block,
 * so expected values often convert between the two.
 */
#include "gui/settings/tcSysRouteInfoSection.h"

#include "common/core/tcTrellInfo.h"
#include "gui/appbase/TrellTypeNames.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRouteMaster = 3;
constexpr int kOlderUnit = 7;
constexpr int kPcDriver = 9;
constexpr uint32_t kFullFlag = tcTrellInfo::kFeature2FullMcastRange;

// What the route master last reported: 239.192.192.0 for 64 blocks of the whole range, one block
// in use.
tcIddK7Gui::tcRouteMasterInfo Reported()
{
    tcIddK7Gui::tcRouteMasterInfo info;
    info.rangeStart = 0xEFC0C000;
    info.element264 = 0xEFC00100;
    info.blocksAllowed = 64;
    info.element266 = 4080;
    // Blocks in use. Times 16 this becomes the smallest count that can be entered.
    info.element267 = 1;
    return info;
}

// Which units besides the route master (which has the full range) are listed.
enum class teUnits {
    AllFull,
    // Adds the PC driver as well as the older unit, both without the full range flag, so that the
    // expected texts can show that only the older unit is named.
    WithOlder,
    WithPcDriver
};

// The buttons the questions are answered with, in order.
using tlAnswers = QList<QMessageBox::StandardButton>;

} // namespace

// The data tables pass these two types through Qt's meta type system, which has to know them
// before addColumn and QFETCH can use them. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(teUnits)
Q_DECLARE_METATYPE(tlAnswers)

// The "Route Master Info" section over the hub's face with no link: the limits it corrects, the
// checks of an entered range and what Apply asks and sends.
class tst_tcSysRouteInfoSection : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void fillCorrectsTheLimits_data();
    void fillCorrectsTheLimits();
    void startChecks_data();
    void startChecks();
    void countChangeChecksTheStartAgain();
    void typedCountRoundsUpToWholeBlocks_data();
    void typedCountRoundsUpToWholeBlocks();
    void apply_data();
    void apply();
    void resetSendsNothing();
    void reportRefillsAndLogs();
    void advancedControlsShowTheRange_data();
    void advancedControlsShowTheRange();

private:
    void SetUnits(teUnits units);
    // A new section over the units and state set so far, filled.
    void MakeSection();
    // Sets the start before the count. Either change makes the section check the entry again, so
    // the state after the call belongs to the pair.
    void Enter(const QString& start, int count);

    // This and the lookups below search the current section at every call, so they stay right
    // after MakeSection() has replaced it. They need a section to exist.
    QLineEdit& Start() const { return *Child<QLineEdit>(*m_section, "lineEdit_mcastStartAddr"); }
    QSpinBox& Count() const { return *Child<QSpinBox>(*m_section, "spinBox_mcastBlocks"); }
    QLabel& Range() const { return *Child<QLabel>(*m_section, "label_mcastRange"); }
    bool ApplyEnabled() const
    {
        return Child<QPushButton>(*m_section, "pushButton_ApplyRouteInfo")->isEnabled();
    }
    bool CancelEnabled() const
    {
        return Child<QPushButton>(*m_section, "pushButton_CancelRouteInfo")->isEnabled();
    }
    // Compares the whole style sheet text, so red set in some other spelling would count as not
    // red.
    bool RangeIsRed() const { return Range().styleSheet() == "QLabel { color: red; }"; }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // section goes before the asker, the hub reader, the preferences and the application object
    // declared above it.
    tcTestApp m_app;
    tcTestPrefs m_prefs;
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSysRouteInfoSection> m_section;
    std::unique_ptr<QSignalSpy> m_log;
    // Copies of the records the section sent, as the senders would encode them.
    QList<tcIddK7Gui::tcRouteMasterSetInfo> m_sent;
};

void tst_tcSysRouteInfoSection::init()
{
    // The section was built over the current hub reader, so it has to go before that reader is
    // replaced below.
    m_section.reset();
    // Destroys the old asker before the new one is constructed. Assignment alone would construct
    // the new one first and run the old one's destructor last.
    m_asker.reset();
    m_asker = std::make_unique<tcScriptedAsker>();
    m_app.m_prefs = &m_prefs.Prefs();
    m_app.set_mcast_relaxed(false);
    m_prefs.Prefs().m_advancedControls = true;
    // A new reader for each row, since filling the section writes corrected limits into the hub's
    // state and these would otherwise carry over.
    m_units = std::make_unique<tcFakeHubReader>();
    m_units->SetRouteMasterId(kRouteMaster);
    m_units->State().routeMasterInfo = Reported();
    m_units->State().routeMasterInfoReceived = true;
    SetUnits(teUnits::AllFull);
    m_sent.clear();
}

// Called by init() and again by tests that want other units. The two optional units are removed
// before any is added, so the result depends on the argument and not on the earlier call.
void tst_tcSysRouteInfoSection::SetUnits(teUnits units)
{
    const auto add = [this](int id, int type, uint32_t flags2) {
        tcSquare& square = m_units->AddUnit(id, static_cast<uint32_t>(type));
        // This is a copy, so the changed flags reach the unit only through SetTrellInfo().
        tcTrellInfo info = square.TrellInfo();
        info.featureFlags2 = flags2;
        square.SetTrellInfo(info);
    };
    add(kRouteMaster, 5, kFullFlag);
    m_units->RemoveUnit(kOlderUnit);
    m_units->RemoveUnit(kPcDriver);
    if (units == teUnits::WithOlder)
        add(kOlderUnit, 5, 0);
    if (units == teUnits::WithOlder || units == teUnits::WithPcDriver)
        add(kPcDriver, kTrellTypePcDriver, 0);
}

// Call it after the units, report and preferences are set; a later change to them is not seen
// until the section is filled again. The spy and the connection are made before Fill(), so that
// anything sent or logged while filling would be caught too.
void tst_tcSysRouteInfoSection::MakeSection()
{
    m_section.reset();
    tcPageContext context = TestPageContext(*m_units, m_app);
    m_section = std::make_unique<tcSysRouteInfoSection>(context);
    m_log = std::make_unique<QSignalSpy>(m_section.get(), &tcSysRouteInfoSection::sig_write_to_log);
    // The record lives only during the emission, as with the real senders.
    connect(m_section.get(), &tcSysRouteInfoSection::sig_send_route_master_set_info, this,
            [this](const tcIddK7Gui::tcRouteMasterSetInfo* record) { m_sent << *record; });
    m_section->Fill();
}

void tst_tcSysRouteInfoSection::Enter(const QString& start, int count)
{
    Start().setText(start);
    Count().setValue(count);
}

void tst_tcSysRouteInfoSection::fillCorrectsTheLimits_data()
{
    QTest::addColumn<uint32_t>("minimumStart");
    QTest::addColumn<uint32_t>("maximumBlocks");
    QTest::addColumn<teUnits>("units");
    QTest::addColumn<uint32_t>("keptMinimumStart");
    QTest::addColumn<uint32_t>("keptMaximumBlocks");

    QTest::newRow("nothing reported") << 0u << 0u << teUnits::AllFull << 0xEFC00100u << 4080u;
    QTest::newRow("at the limits")
        << 0xEFC00100u << 4080u << teUnits::AllFull << 0xEFC00100u << 4080u;
    // 0xEFC000FF is one address below 239.192.1.0. A bad start replaces the pair: the 2000 blocks,
    // though in range by themselves, become 4080 as well.
    QTest::newRow("start one below")
        << 0xEFC000FFu << 2000u << teUnits::AllFull << 0xEFC00100u << 4080u;
    QTest::newRow("one block past")
        << 0xEFC00100u << 4081u << teUnits::AllFull << 0xEFC00100u << 4080u;
    QTest::newRow("narrower range kept")
        << 0xEFC04000u << 2000u << teUnits::AllFull << 0xEFC04000u << 2000u;
    QTest::newRow("nothing reported, older unit")
        << 0u << 0u << teUnits::WithOlder << 0xEFC0C000u << 1024u;
    QTest::newRow("older unit") << 0xEFC00100u << 4080u << teUnits::WithOlder << 0xEFC0C000u
                                << 1024u;
    QTest::newRow("PC driver counts not")
        << 0xEFC00100u << 4080u << teUnits::WithPcDriver << 0xEFC00100u << 4080u;
}

// The limits shown and written back into the hub's copy, the rest of the report as it came.
void tst_tcSysRouteInfoSection::fillCorrectsTheLimits()
{
    QFETCH(uint32_t, minimumStart);
    QFETCH(uint32_t, maximumBlocks);
    QFETCH(teUnits, units);
    QFETCH(uint32_t, keptMinimumStart);
    QFETCH(uint32_t, keptMaximumBlocks);
    m_units->State().routeMasterInfo.element264 = minimumStart;
    m_units->State().routeMasterInfo.element266 = maximumBlocks;
    SetUnits(units);
    MakeSection();

    // Refers to the hub's own state and not to what the section shows, so these comparisons prove
    // that the correction was written back.
    const tcIddK7Gui::tcRouteMasterInfo& kept = m_units->State().routeMasterInfo;
    QCOMPARE(kept.element264, keptMinimumStart);
    QCOMPARE(kept.element266, keptMaximumBlocks);
    QCOMPARE(kept.rangeStart, Reported().rangeStart);
    QCOMPARE(kept.blocksAllowed, Reported().blocksAllowed);
    QCOMPARE(kept.element267, Reported().element267);

    QCOMPARE(Child<QLabel>(*m_section, "label_systemMaster")->text(), QString("Unit 3"));
    QCOMPARE(Start().text(), QString("239.192.192.0"));
    // One block in use gives the minimum of 16 addresses. The maximum follows the corrected limit,
    // for instance 1024 * 16 = 16384 with an older unit.
    QCOMPARE(Count().minimum(), 16);
    QCOMPARE(Count().maximum(), static_cast<int>(keptMaximumBlocks * 16));
    QCOMPARE(Count().value(), 1024);
    QCOMPARE(Child<QLabel>(*m_section, "label_mcastAddrInUse")->text(), QString("16"));
    QCOMPARE(Range().text(), QString("239.192.192.0  to  239.192.195.255"));
    // Filling the fields must not count as an edit, so neither button is enabled yet.
    QVERIFY(!ApplyEnabled());
    QVERIFY(!CancelEnabled());
}

void tst_tcSysRouteInfoSection::startChecks_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("range");

    // The count stays at the reported 1024 in these rows, so the end is the start plus 1023: 16 +
    // 1023 = 1039 carries 4 into the third octet and leaves 15.
    QTest::newRow("whole block") << "239.192.192.16"
                                 << "239.192.192.16  to  239.192.196.15";
    QTest::newRow("last octet 8") << "239.192.192.8"
                                  << "Last Octet (8) must be multiple of 16!";
    QTest::newRow("last octet 255") << "239.192.192.255"
                                    << "Last Octet (255) must be multiple of 16!";
    // The range runs over into 239.193, yet the check while typing accepts it. The differing
    // second octets are refused only when Apply runs.
    QTest::newRow("octet 255") << "239.192.255.0"
                               << "239.192.255.0  to  239.193.2.255";
    QTest::newRow("octet 256") << "239.192.256.0"
                               << "Invalid start address!";
    QTest::newRow("octet 999") << "239.192.999.0"
                               << "Invalid start address!";
    QTest::newRow("empty octet") << "239.192..0"
                                 << "Invalid start address!";
    // Read as decimal, never as octal (which would make 14 of it).
    QTest::newRow("leading zero") << "239.192.192.016"
                                  << "239.192.192.16  to  239.192.196.15";
}

void tst_tcSysRouteInfoSection::startChecks()
{
    QFETCH(QString, start);
    QFETCH(QString, range);
    MakeSection();
    Start().setText(start);

    // The expected text decides the rest of the row: a range contains " to ", neither error text
    // does.
    const bool valid = range.contains(" to ");
    QCOMPARE(Range().text(), range);
    QCOMPARE(RangeIsRed(), !valid);
    QCOMPARE(ApplyEnabled(), valid);
    // Cancel is enabled for a refused entry too, so the operator can get back to the reported
    // range.
    QVERIFY(CancelEnabled());
}

// A start that cannot be sent stays refused whatever the number of addresses does.
void tst_tcSysRouteInfoSection::countChangeChecksTheStartAgain()
{
    // The counts are multiples of 16, so the start alone decides. A count change that just rebuilt
    // the range text would overwrite the error and enable Apply.
    MakeSection();
    Start().setText("239.192.999.0");
    Count().setValue(512);
    QCOMPARE(Range().text(), QString("Invalid start address!"));
    QVERIFY(!ApplyEnabled());

    Start().setText("239.192.192.8");
    Count().setValue(256);
    QCOMPARE(Range().text(), QString("Last Octet (8) must be multiple of 16!"));
    QVERIFY(!ApplyEnabled());

    Start().setText("239.192.192.0");
    Count().setValue(32);
    QCOMPARE(Range().text(), QString("239.192.192.0  to  239.192.192.31"));
    QVERIFY(!RangeIsRed());
    QVERIFY(ApplyEnabled());
}

void tst_tcSysRouteInfoSection::typedCountRoundsUpToWholeBlocks_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("range");

    QTest::newRow("16") << "16" << 16 << "239.192.192.0  to  239.192.192.15";
    QTest::newRow("17") << "17" << 32 << "239.192.192.0  to  239.192.192.31";
    QTest::newRow("20") << "20" << 32 << "239.192.192.0  to  239.192.192.31";
    // 16383 addresses need 1023 full blocks and a part of one, so 1024 blocks; the range then ends
    // exactly at 239.192.255.255.
    QTest::newRow("16383") << "16383" << 16384 << "239.192.192.0  to  239.192.255.255";
}

// Rounding waits for the operator to finish: rounding each keystroke would turn "20" into "160".
void tst_tcSysRouteInfoSection::typedCountRoundsUpToWholeBlocks()
{
    QFETCH(QString, typed);
    QFETCH(int, count);
    QFETCH(QString, range);
    MakeSection();
    // Selects the reported 1024 so that the typed digits replace it instead of being added to it.
    Count().selectAll();
    QTest::keyClicks(&Count(), typed);
    // Enter makes the spin box report that editing is finished, and the rounding hangs on that.
    // Typing "2" alone must not become 16, or the following "0" would make it 160.
    QTest::keyClick(&Count(), Qt::Key_Enter);

    QCOMPARE(Count().value(), count);
    QCOMPARE(Range().text(), range);
    QVERIFY(ApplyEnabled());
}

void tst_tcSysRouteInfoSection::apply_data()
{
    QTest::addColumn<teUnits>("units");
    QTest::addColumn<bool>("relaxed");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<tlAnswers>("answers");
    // The boxes shown: "?" for each question, else the critical box's text.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<uint32_t>("sentStart"); // 0: nothing sent
    QTest::addColumn<uint32_t>("sentBlocks");

    const tlAnswers yesYes{QMessageBox::Yes, QMessageBox::Yes};
    // Unit 9, the PC driver, is listed in these rows without the full range flag as well, but must
    // not appear in the text.
    const QString olderTrells = "\n\nThere are older trells present in the system:\n"
                                "    Trell ID: 7 - Name: Unit 7\n";
    const QString again = "\n\nPlease try again.";

    // 32 addresses are sent as 2 blocks.
    QTest::newRow("Yes twice") << teUnits::AllFull << false << "239.192.192.0" << 32 << yesYes
                               << QStringList{"?", "?"} << 0xEFC0C000u << 2u;
    QTest::newRow("No first") << teUnits::AllFull << false << "239.192.192.0" << 32
                              << tlAnswers{QMessageBox::No} << QStringList{"?"} << 0u << 0u;
    QTest::newRow("No second") << teUnits::AllFull << false << "239.192.192.0" << 32
                               << tlAnswers{QMessageBox::Yes, QMessageBox::No}
                               << QStringList{"?", "?"} << 0u << 0u;
    QTest::newRow("2nd octets differ")
        << teUnits::AllFull << false << "239.192.255.0" << 512 << yesYes
        << QStringList{"The requested range has a starting 2nd octet (192) which is different\n"
                       "from the ending 2nd octet (193).  This is not allowed.\n\nPlease try "
                       "again."}
        << 0u << 0u;
    // The relaxed setting does not lift this rule.
    QTest::newRow("2nd octets differ, relaxed")
        << teUnits::AllFull << true << "239.192.255.0" << 512 << yesYes
        << QStringList{"The requested range has a starting 2nd octet (192) which is different\n"
                       "from the ending 2nd octet (193).  This is not allowed.\n\nPlease try "
                       "again."}
        << 0u << 0u;
    QTest::newRow("whole range, at its start")
        << teUnits::AllFull << false << "239.192.1.0" << 16 << yesYes << QStringList{"?", "?"}
        << 0xEFC00100u << 1u;
    QTest::newRow("whole range, one block below")
        << teUnits::AllFull << false << "239.192.0.240" << 16 << yesYes
        << QStringList{"The starting multicast address (239.192.0.240) must be of the form "
                       "239.192.x.y where x is at least 1" +
                       again}
        << 0u << 0u;
    QTest::newRow("older unit, at the start, to the end")
        << teUnits::WithOlder << false << "239.192.192.0" << 16384 << yesYes
        << QStringList{"?", "?"} << 0xEFC0C000u << 1024u;
    QTest::newRow("older unit, one block below")
        << teUnits::WithOlder << false << "239.192.191.240" << 16 << yesYes
        << QStringList{"The starting multicast address (239.192.191.240) must be of the form "
                       "239.192.x.y where x is at least 192" +
                       olderTrells + again}
        << 0u << 0u;
    QTest::newRow("older unit, 100")
        << teUnits::WithOlder << false << "239.192.100.0" << 256 << yesYes
        << QStringList{"The starting multicast address (239.192.100.0) must be of the form "
                       "239.192.x.y where x is at least 192" +
                       olderTrells + again}
        << 0u << 0u;
    // The relaxed setting does lift the lowest start: the same entry as in the row above now
    // reaches the questions and is sent as 256 / 16 = 16 blocks.
    QTest::newRow("older unit, 100, relaxed")
        << teUnits::WithOlder << true << "239.192.100.0" << 256 << yesYes << QStringList{"?", "?"}
        << 0xEFC06400u << 16u;
    // This row and the next show that the relaxed setting leaves the checks of the entry itself in
    // force. Apply returns without a box.
    QTest::newRow("octet 999, relaxed")
        << teUnits::AllFull << true << "239.192.999.0" << 32 << yesYes << QStringList{} << 0u << 0u;
    QTest::newRow("last octet 8, relaxed")
        << teUnits::AllFull << true << "239.192.192.8" << 32 << yesYes << QStringList{} << 0u << 0u;
}

// Apply's checks in their order, the two questions and the one record sent.
void tst_tcSysRouteInfoSection::apply()
{
    QFETCH(teUnits, units);
    QFETCH(bool, relaxed);
    QFETCH(QString, start);
    QFETCH(int, count);
    QFETCH(tlAnswers, answers);
    QFETCH(QStringList, boxes);
    QFETCH(uint32_t, sentStart);
    QFETCH(uint32_t, sentBlocks);
    // Units and the relaxed setting come before MakeSection(), so that the section is filled under
    // the conditions of the row.
    SetUnits(units);
    m_app.set_mcast_relaxed(relaxed);
    MakeSection();
    Enter(start, count);
    m_asker->m_boxAnswers = answers;
    // Calls the slot directly instead of clicking, so it also runs when the button is disabled.
    // The rows with a malformed start thus test the slot's own check.
    m_section->slot_pushButtonApplyRouteInfo();

    QStringList shown;
    for (const tcScriptedAsker::tcBoxCall& box : m_asker->m_boxes) {
        QCOMPARE(box.title, QString("Route Master Info"));
        const bool question = box.kind == tcScriptedAsker::teBox::Question;
        // Ties the kind of box to its text: a question has to name the new range first, and a
        // critical box must not begin that way.
        QCOMPARE(question, box.text.startsWith("Changing Multicast Address range to:\n"));
        shown << (question ? QString("?") : box.text);
    }
    QCOMPARE(shown, boxes);

    // Boxes were shown but the first was a critical one. Rows without any box do not count as
    // refused here, since their entry stays in the field.
    const bool refused = !boxes.isEmpty() && boxes.first() != "?";
    // A refusal shows the route master's range again; an answered or cancelled question leaves
    // the entry as the operator left it.
    QCOMPARE(Start().text(), refused ? QString("239.192.192.0") : start);
    // An entry refused before any box leaves Apply disabled.
    QCOMPARE(ApplyEnabled(), !refused && !boxes.isEmpty());
    // Nothing may be logged either when nothing was sent, also after a No to the second question.
    if (sentStart == 0) {
        QCOMPARE(m_sent.size(), 0);
        QCOMPARE(m_log->size(), 0);
        return;
    }
    QCOMPARE(m_sent.size(), 1);
    QCOMPARE(m_sent.first().rangeStart, sentStart);
    QCOMPARE(m_sent.first().blocksAllowed, sentBlocks);
    QCOMPARE(m_log->size(), 1);
    QCOMPARE(m_log->first().at(0).toInt(), 0);
    QCOMPARE(m_log->first().at(1).toInt(), 0);
    QCOMPARE(m_log->first().at(2).toString(),
             QString("Moving stream allocations to new range: (%1, %2 (%3))")
                 .arg(start)
                 .arg(sentBlocks)
                 .arg(count));
}

// Reset proposes the older units' whole range and waits for Apply, whose questions both name the
// range; the second asks again for the audio pops.
void tst_tcSysRouteInfoSection::resetSendsNothing()
{
    m_units->State().routeMasterInfo.rangeStart = 0xEFC01000;
    SetUnits(teUnits::WithOlder);
    MakeSection();
    m_section->slot_pushButtonResetRouteInfo();
    QCOMPARE(Start().text(), QString("239.192.192.0"));
    // The whole range of the older units is 1024 blocks, shown as 1024 * 16 addresses.
    QCOMPARE(Count().value(), 16384);
    QCOMPARE(Range().text(), QString("239.192.192.0  to  239.192.255.255"));
    QVERIFY(ApplyEnabled());
    QVERIFY(CancelEnabled());
    QVERIFY(m_sent.isEmpty());

    m_asker->m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    m_section->slot_pushButtonApplyRouteInfo();
    const QStringList texts = m_asker->BoxTexts();
    QCOMPARE(texts.size(), 2);
    // The first question is compared at its beginning and end only, the second in full.
    QVERIFY(texts.at(0).startsWith("Changing Multicast Address range to:\n239.192.192.0 to "
                                   "239.192.255.255\n\nChanging the Multicast Address range in a "
                                   "live system can easily cause multiple audio pops.\n\n"));
    QVERIFY(texts.at(0).endsWith(" address range.\n\nAre you sure you want to change the Multicast "
                                 "Address range?"));
    QCOMPARE(texts.at(1), QString("Changing Multicast Address range to:\n239.192.192.0 to "
                                  "239.192.255.255\n\nAre you really sure you want to change the "
                                  "Multicast Address range and possibly cause multiple audio "
                                  "pops?"));
    QCOMPARE(m_sent.size(), 1);
}

// The route master's report replaces any edit and is logged; Cancel shows the report again too.
void tst_tcSysRouteInfoSection::reportRefillsAndLogs()
{
    MakeSection();
    // The entry differs from the report and is valid, with 48 addresses being 3 whole blocks, so
    // both buttons are enabled before Cancel puts the report back.
    Enter("239.192.200.0", 48);
    QVERIFY(ApplyEnabled());
    m_section->slot_pushButtonCancelRouteInfo();
    QCOMPARE(Start().text(), QString("239.192.192.0"));
    QCOMPARE(Count().value(), 1024);
    QVERIFY(!ApplyEnabled());
    QVERIFY(!CancelEnabled());

    Enter("239.192.200.0", 48);
    // Changes the hub's state in place, as a new report would, and then calls the slot that
    // follows a report. The edit just entered has to give way.
    tcIddK7Gui::tcRouteMasterInfo& info = m_units->State().routeMasterInfo;
    info.rangeStart = 0xEFC0C800;
    info.blocksAllowed = 2;
    info.element267 = 0xFFFFFFFF; // more in use than the range may have
    m_section->slot_square_update_route_info();
    // One entry in all, so neither the first fill nor Cancel has logged anything. "2/32" stands
    // for 2 blocks and 32 addresses.
    QCOMPARE(m_log->size(), 1);
    QCOMPARE(m_log->first().at(2).toString(),
             QString("Received route master stream allocation info: (239.192.200.0 2/32)"));
    QCOMPARE(Start().text(), QString("239.192.200.0"));
    // The range may not be cut below what is in use, nor grow past its limit.
    QCOMPARE(Count().minimum(), 65280);
    QCOMPARE(Count().value(), 65280);
    // The label shows the uncut product 4294967295 * 16, which needs 64 bits; in 32 bits it would
    // wrap to 4294967280.
    QCOMPARE(Child<QLabel>(*m_section, "label_mcastAddrInUse")->text(), QString("68719476720"));
    QVERIFY(!ApplyEnabled());
    QVERIFY(!CancelEnabled());
}

void tst_tcSysRouteInfoSection::advancedControlsShowTheRange_data()
{
    QTest::addColumn<bool>("advanced");
    QTest::newRow("on") << true;
    QTest::newRow("off") << false;
}

void tst_tcSysRouteInfoSection::advancedControlsShowTheRange()
{
    QFETCH(bool, advanced);
    // Set before MakeSection(), so that the section is built and filled with the setting of the
    // row.
    m_prefs.Prefs().m_advancedControls = advanced;
    MakeSection();
    // The section is never shown here, so isVisible() would be false for every widget. isHidden()
    // tells whether a widget was itself hidden.
    QVERIFY(!Child<QLabel>(*m_section, "label_systemMaster")->isHidden());
    for (const char* name : {"groupBox_mcastAddr", "pushButton_ApplyRouteInfo",
                             "pushButton_CancelRouteInfo", "pushButton_ResetRouteInfo"})
        QCOMPARE(Child<QWidget>(*m_section, name)->isHidden(), !advanced);
    // Gives the unshown section its proper size before grab() draws it. The two rows save under
    // different names, so neither picture overwrites the other.
    m_section->adjustSize();
    QVERIFY(m_section->grab().save(QCoreApplication::applicationDirPath() +
                                   (advanced ? "/route-info-advanced.png" : "/route-info.png")));
}

// Creates the QApplication before the test object, whose members and widgets depend on it. The
// include below brings in the meta object code that a Q_OBJECT class defined in a source file
// needs.
QTEST_MAIN(tst_tcSysRouteInfoSection)
#include "tst_tcSysRouteInfoSection.moc"
