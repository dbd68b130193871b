/*
 * Checks the clock section against a fake hub reader, with no link behind it. The tests put units
 * and a clock record into the reader and let the section build its two reference lists and fill
 * itself. They then read its widgets by object name or change them as an operator would. Records
 * that the section sends are collected from its signal, and message boxes go to a scripted asker
 * that holds the answers. Units have to be added before the lists are built, and the lists before
 * the section is filled, because each step chooses from what the one before left.
 */
#include "gui/settings/tcSysClockSection.h"

#include "common/core/SharedHelpers.h"
#include "gui/widgets/DrawHelpers.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

constexpr int kPtp = tcSysClockSection::kPtpReference;

struct tcUnitCaps
{
    // The type decides the words that follow the unit's name in the lists: 5 gives "Input 8", 8
    // gives "MADI" and 13 gives "DARS Input".
    uint32_t type = 5;
    bool reference = true;
    bool ptp = false;
};

// Builds the expected picture from the same resource name and tint on each call. With the resource
// missing the image would be null, so ptpDotKeepsTheLastLockState checks for that first.
QImage Dot(const QColor& colour)
{
    const QPixmap dot(ResourcePath(QStringLiteral("dot.png"), QStringLiteral(":/Resources")));
    return tint_pixmap(dot, colour).toImage();
}

// The arguments are the clock type, the primary and secondary unit, the frequency in kHz and the
// PTP domain. Clock(0, 2, 3, 44) is unit 2 as primary with unit 3 behind it, at 44 kHz in domain
// 0.
tcIddK7Gui::tcClockInfo Clock(uint8_t type, uint16_t primary, uint16_t secondary,
                              uint8_t frequency = 48, uint8_t domain = 0)
{
    tcIddK7Gui::tcClockInfo clock;
    clock.element260 = type;
    clock.element86 = primary;
    clock.element87 = secondary;
    clock.sampleFrequency = frequency;
    clock.element262 = domain;
    return clock;
}

} // namespace

// Lets the record be a column of test data. It has to stand outside any namespace and ahead of the
// first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(tcIddK7Gui::tcClockInfo)

// The clock section over the hub's face with no link: the reference lists built from the units,
// what it shows of the stored clock information, how the two lists follow each other, and what
// Apply sends. The studio: unit 1 (PTP, clock master), unit 2 (MADI), unit 3 (DARS) offer their
// reference input; unit 4 offers none.
class tst_tcSysClockSection : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void referenceListsOfferTheUnits_data();
    void referenceListsOfferTheUnits();
    void fillShowsTheStoredClock_data();
    void fillShowsTheStoredClock();
    void clockMasterNotices_data();
    void clockMasterNotices();
    void primaryChoiceReshapesTheSecondaryList_data();
    void primaryChoiceReshapesTheSecondaryList();
    void editsEnableApplyAndCancelRefills_data();
    void editsEnableApplyAndCancelRefills();
    void applySends_data();
    void applySends();
    void domainLimits_data();
    void domainLimits();
    void equalReferencesAreRefused();
    void ptpOnAClockMasterWithoutPtpAsksFirst_data();
    void ptpOnAClockMasterWithoutPtpAsksFirst();
    void ptpDotKeepsTheLastLockState_data();
    void ptpDotKeepsTheLastLockState();
    void grabOfTheSection();

private:
    void AddUnit(int id, const tcUnitCaps& caps);
    void AddStudio(bool ptpUnit = true);
    // The page's refresh: the lists from the units, then the section from the state.
    void Refresh(const tcIddK7Gui::tcClockInfo& clock);
    void ChoosePrimary(int reference) const;
    static QList<int> Items(const QComboBox& list);
    QComboBox& Primary() const { return *Child<QComboBox>(*m_section, "comboBox_Primary"); }
    QComboBox& Secondary() const { return *Child<QComboBox>(*m_section, "comboBox_Secondary"); }
    // A widget inside a disabled parent also counts as disabled, so a true answer means that the
    // section around it is enabled as well.
    bool Enabled(const char* name) const { return Child<QWidget>(*m_section, name)->isEnabled(); }
    QString Text(const char* label) const { return Child<QLabel>(*m_section, label)->text(); }
    QImage DotShown() const
    {
        return Child<QLabel>(*m_section, "label_PTPicon")->pixmap(Qt::ReturnByValue).toImage();
    }

    // The section is built on references to the units and the app. Members are destroyed in
    // reverse order, so being declared last makes it go first.
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcTestApp> m_app;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSysClockSection> m_section;
    // Copied during the emission, as the record lives on the section's stack.
    QList<tcIddK7Gui::tcClockInfo> m_sent;
};

void tst_tcSysClockSection::init()
{
    // The old section goes before the objects it was built on are replaced, the same order as in
    // the destructor.
    m_section.reset();
    m_asker.reset();
    m_app.reset();
    m_units = std::make_unique<tcFakeHubReader>();
    m_app = std::make_unique<tcTestApp>();
    m_asker = std::make_unique<tcScriptedAsker>();
    m_section = std::make_unique<tcSysClockSection>(TestPageContext(*m_units, *m_app));
    m_sent.clear();
    // The connection ends with the section that sends, so the rows do not pile up connections and
    // one Apply adds one record.
    connect(m_section.get(), &tcSysClockSection::sig_send_clock_master_info, this,
            [this](const tcIddK7Gui::tcClockInfo* record) { m_sent << *record; });
}

void tst_tcSysClockSection::AddUnit(int id, const tcUnitCaps& caps)
{
    // TrellInfo is taken as a copy, so the flags reach the unit only through SetTrellInfo. The
    // reference input and PTP are bits of two different flag words, and both words are overwritten
    // whole.
    tcSquare& unit = m_units->AddUnit(id, caps.type);
    tcTrellInfo info = unit.TrellInfo();
    info.featureFlags = caps.reference ? tcTrellInfo::kFeatureClockReference : 0;
    info.featureFlags2 = caps.ptp ? tcTrellInfo::kFeature2Ptp : 0;
    unit.SetTrellInfo(info);
}

// Unit 4 has PTP support but no reference input, which shows that PTP alone does not bring a unit
// into the lists. With ptpUnit false no unit supports PTP. The clock master is set to 1 here, so a
// test that wants another must set it afterwards.
void tst_tcSysClockSection::AddStudio(bool ptpUnit)
{
    AddUnit(1, {5, true, ptpUnit});
    AddUnit(2, {8, true, false});
    AddUnit(3, {13, true, false});
    AddUnit(4, {5, false, ptpUnit});
    m_units->SetClockMasterId(1);
}

void tst_tcSysClockSection::Refresh(const tcIddK7Gui::tcClockInfo& clock)
{
    m_units->State().clockInfo = clock;
    m_section->FillReferenceLists();
    m_section->Fill();
}

void tst_tcSysClockSection::ChoosePrimary(int reference) const
{
    // findData gives -1 for a missing entry, and setCurrentIndex(-1) would quietly clear the
    // choice. The check names the missing reference instead.
    const int index = Primary().findData(reference);
    QVERIFY2(index >= 0, qPrintable(QString("no primary item %1").arg(reference)));
    Primary().setCurrentIndex(index);
}

QList<int> tst_tcSysClockSection::Items(const QComboBox& list)
{
    // Returns the item data in the order shown, so a comparison covers both the entries and their
    // order.
    QList<int> items;
    for (int i = 0; i < list.count(); ++i)
        items << list.itemData(i).toInt();
    return items;
}

void tst_tcSysClockSection::referenceListsOfferTheUnits_data()
{
    QTest::addColumn<bool>("ptpUnit");
    QTest::addColumn<QStringList>("primaryTexts");
    const QStringList units{"Unit 1 (Input 8)", "Unit 2 (MADI)", "Unit 3 (DARS Input)"};
    QTest::newRow("a unit supports PTP") << true << QStringList{"<none>", "AES67-PTP"} + units;
    QTest::newRow("none supports PTP") << false << QStringList{"<none>"} + units;
}

// Units without a reference input are left out, PTP only ever as primary; "<none>" is chosen and,
// with no unit as primary, there is no secondary to choose.
void tst_tcSysClockSection::referenceListsOfferTheUnits()
{
    QFETCH(bool, ptpUnit);
    QFETCH(QStringList, primaryTexts);
    AddStudio(ptpUnit);
    // Fill is not called, so the checks below see the state that building the lists leaves by
    // itself.
    m_section->FillReferenceLists();

    QStringList texts;
    for (int i = 0; i < Primary().count(); ++i)
        texts << Primary().itemText(i);
    QCOMPARE(texts, primaryTexts);
    QCOMPARE(Items(Primary()), ptpUnit ? (QList<int>{0, kPtp, 1, 2, 3}) : (QList<int>{0, 1, 2, 3}));
    QCOMPARE(Items(Secondary()), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(Primary().currentIndex(), 0);
    QCOMPARE(Secondary().currentIndex(), 0);
    QVERIFY(!Secondary().isEnabled());
}

void tst_tcSysClockSection::fillShowsTheStoredClock_data()
{
    QTest::addColumn<bool>("ptpUnit");
    QTest::addColumn<tcIddK7Gui::tcClockInfo>("clock");
    QTest::addColumn<bool>("at44");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<int>("primary");
    QTest::addColumn<QList<int>>("secondaryItems");
    QTest::addColumn<int>("secondary");
    QTest::addColumn<bool>("ptpBox");

    // The secondary list when no unit is primary. A primary unit is taken out of it: with unit 2
    // as primary it holds 0, 1 and 3.
    const QList<int> all{0, 1, 2, 3};
    QTest::newRow("unit references at 48")
        << true << Clock(0, 2, 3, 48) << false << "TLNX Metronome" << 2 << QList<int>{0, 1, 3} << 3
        << false;
    QTest::newRow("44 kHz") << true << Clock(0, 0, 0, 44) << true << "TLNX Metronome" << 0 << all
                            << 0 << false;
    // A frequency of 0 is neither of the two choices and shows as 48 kHz.
    QTest::newRow("frequency neither 44 nor 48")
        << true << Clock(0, 0, 0, 0) << false << "TLNX Metronome" << 0 << all << 0 << false;
    // Type 1 alone selects PTP. The unit 2 stored as primary is passed over, and it stays in the
    // secondary list.
    QTest::newRow("PTP whatever the primary")
        << true << Clock(1, 2, 0) << false << "Precision Time Protocol" << kPtp << all << 0 << true;
    QTest::newRow("PTP stored but no unit supports it")
        << false << Clock(1, 0, 0) << false << "Precision Time Protocol" << 0 << all << 0 << false;
    // Types other than 1 change the name shown and nothing else: the primary is taken from the
    // record, here unit 3, as for type 0.
    QTest::newRow("audio video bridging")
        << true << Clock(2, 3, 0) << false << "Audio Video Bridging" << 3 << QList<int>{0, 1, 2}
        << 0 << false;
    QTest::newRow("system default")
        << true << Clock(3, 0, 0) << false << "TLNX System Default" << 0 << all << 0 << false;
    QTest::newRow("type 7") << true << Clock(7, 0, 0) << false << "Unknown" << 0 << all << 0
                            << false;
    QTest::newRow("primary not listed")
        << true << Clock(0, 9, 2) << false << "TLNX Metronome" << 0 << all << 2 << false;
    QTest::newRow("secondary equal to primary")
        << true << Clock(0, 2, 2) << false << "TLNX Metronome" << 2 << QList<int>{0, 1, 3} << 0
        << false;
}

void tst_tcSysClockSection::fillShowsTheStoredClock()
{
    QFETCH(bool, ptpUnit);
    QFETCH(tcIddK7Gui::tcClockInfo, clock);
    AddStudio(ptpUnit);
    Refresh(clock);

    // QTEST compares with the named column of the current row, so these columns need no QFETCH.
    // Together the two lines require exactly one of the frequency buttons to be checked.
    QTEST(Child<QRadioButton>(*m_section, "radioButton_44khz")->isChecked(), "at44");
    QTEST(!Child<QRadioButton>(*m_section, "radioButton_48khz")->isChecked(), "at44");
    QTEST(Text("label_clkMasterType"), "typeName");
    QTEST(Primary().currentData().toInt(), "primary");
    QTEST(Items(Secondary()), "secondaryItems");
    QTEST(Secondary().currentData().toInt(), "secondary");
    QTEST(Enabled("groupBox_typePTP"), "ptpBox");
    QCOMPARE(Secondary().isEnabled(),
             Primary().currentData().toInt() >= 1 && Primary().currentData().toInt() < kPtp);
    // Filling changes the same widgets as the operator does, but it must not count as an edit.
    QVERIFY(!Enabled("pushButton_ApplyClockInfo"));
    QVERIFY(!Enabled("pushButton_CancelClockInfo"));
}

void tst_tcSysClockSection::clockMasterNotices_data()
{
    QTest::addColumn<bool>("unitsListed");
    QTest::addColumn<int>("clockMaster");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no unit seen") << false << 0
                                  << "Information not available. No Trells have been seen.  Please "
                                     "check NIC configuration. ";
    QTest::newRow("id not known") << true << 0
                                  << "Information not available. Clock Master Trell Id is not "
                                     "known.  Please check NIC configuration. ";
    QTest::newRow("master not listed")
        << true << 9
        << "Information not available. Clock Master has not been seen. Please check NIC "
           "configuration. (id: 9)";
    QTest::newRow("master listed") << true << 1 << QString();
}

void tst_tcSysClockSection::clockMasterNotices()
{
    QFETCH(bool, unitsListed);
    QFETCH(int, clockMaster);
    QFETCH(QString, notice);
    if (unitsListed)
        AddStudio();
    // Comes after AddStudio, which sets the master to 1 and would otherwise overwrite the value of
    // the row.
    m_units->SetClockMasterId(clockMaster);
    // Set in every row, so "unavailable" has to come from the master that is not listed and not
    // from an empty identity. The eight bytes are shown as pairs of hex digits with hyphens, and
    // the leading zero byte stays as "00".
    m_units->State().clockMasterStatus.clockIdentity = {0x00, 0x1b, 0x2c, 0xff,
                                                        0xfe, 0x3d, 0x4e, 0xa5};
    Refresh(Clock(1, 0, 0));

    const bool listed = notice.isEmpty();
    auto* status = Child<QLabel>(*m_section, "label_clockStatus");
    // isHidden looks at the label's own state. isVisible would be false in all rows, because the
    // section itself is not shown in this test.
    QCOMPARE(status->isHidden(), listed);
    QCOMPARE(status->text(), notice);
    QCOMPARE(m_section->isEnabled(), listed);
    QCOMPARE(Text("label_clockMaster"), listed ? QStringLiteral("Unit 1") : QString());
    QCOMPARE(Text("label_gmidVal"),
             listed ? QStringLiteral("00-1b-2c-ff-fe-3d-4e-a5") : QStringLiteral("unavailable"));
}

void tst_tcSysClockSection::primaryChoiceReshapesTheSecondaryList_data()
{
    QTest::addColumn<int>("primary");
    QTest::addColumn<QList<int>>("secondaryItems");
    QTest::addColumn<int>("secondary");
    QTest::addColumn<bool>("secondaryEnabled");
    QTest::addColumn<bool>("ptpBox");
    // From unit 2 as primary and unit 3 as secondary.
    QTest::newRow("another unit keeps the secondary")
        << 1 << QList<int>{0, 2, 3} << 3 << true << false;
    QTest::newRow("the secondary unit resets it") << 3 << QList<int>{0, 1, 2} << 0 << true << false;
    QTest::newRow("none") << 0 << QList<int>{0, 1, 2, 3} << 0 << false << false;
    QTest::newRow("PTP") << kPtp << QList<int>{0, 1, 2, 3} << 0 << false << true;
}

void tst_tcSysClockSection::primaryChoiceReshapesTheSecondaryList()
{
    QFETCH(int, primary);
    AddStudio();
    Refresh(Clock(0, 2, 3));
    ChoosePrimary(primary);

    QTEST(Items(Secondary()), "secondaryItems");
    QTEST(Secondary().currentData().toInt(), "secondary");
    QTEST(Secondary().isEnabled(), "secondaryEnabled");
    QTEST(Enabled("groupBox_typePTP"), "ptpBox");
    QVERIFY(Enabled("pushButton_ApplyClockInfo"));
    QVERIFY(Enabled("pushButton_CancelClockInfo"));
}

void tst_tcSysClockSection::editsEnableApplyAndCancelRefills_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("frequency") << "frequency";
    QTest::newRow("primary") << "primary";
    QTest::newRow("secondary") << "secondary";
    QTest::newRow("domain") << "domain";
}

// Each edit enables both buttons; Cancel shows the stored clock again and disables them.
void tst_tcSysClockSection::editsEnableApplyAndCancelRefills()
{
    QFETCH(QString, edit);
    AddStudio();
    // All four edits start from PTP at 48 kHz in domain 7, and each one sets a value that differs
    // from this, or no change would be signalled.
    Refresh(Clock(1, 0, 0, 48, 7));
    if (edit == "frequency")
        QTest::mouseClick(Child<QRadioButton>(*m_section, "radioButton_44khz"), Qt::LeftButton);
    else if (edit == "primary")
        ChoosePrimary(2);
    else if (edit == "secondary")
        Secondary().setCurrentIndex(1);
    else
        Child<QSpinBox>(*m_section, "spinBox_domain")->setValue(8);
    QVERIFY(Enabled("pushButton_ApplyClockInfo"));
    QVERIFY(Enabled("pushButton_CancelClockInfo"));

    QTest::mouseClick(Child<QPushButton>(*m_section, "pushButton_CancelClockInfo"), Qt::LeftButton);
    QVERIFY(!Enabled("pushButton_ApplyClockInfo"));
    QVERIFY(!Enabled("pushButton_CancelClockInfo"));
    // All four values are checked whichever was edited, since choosing another primary can also
    // change the secondary list and the PTP box.
    QVERIFY(Child<QRadioButton>(*m_section, "radioButton_48khz")->isChecked());
    QCOMPARE(Primary().currentData().toInt(), kPtp);
    QCOMPARE(Secondary().currentData().toInt(), 0);
    QCOMPARE(Child<QSpinBox>(*m_section, "spinBox_domain")->value(), 7);
    QVERIFY(m_sent.isEmpty());
}

void tst_tcSysClockSection::applySends_data()
{
    QTest::addColumn<tcIddK7Gui::tcClockInfo>("stored");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("secondary");
    QTest::addColumn<tcIddK7Gui::tcClockInfo>("sent");
    // -1: the operator leaves the list as filled.
    QTest::newRow("PTP") << Clock(0, 2, 3, 44, 9) << kPtp << -1 << Clock(1, 0, 0, 44, 9);
    QTest::newRow("unit and secondary") << Clock(1, 0, 0, 48, 4) << 2 << 3 << Clock(0, 2, 3, 48, 4);
    QTest::newRow("none") << Clock(0, 2, 3) << 0 << -1 << Clock(0, 0, 0);
    // The reported type 2 is not sent back: with unit 3 still chosen the record goes out as type
    // 0, with both units unchanged.
    QTest::newRow("stored bridging, unit kept") << Clock(2, 3, 1) << -1 << -1 << Clock(0, 3, 1);
    QTest::newRow("stored system default, none kept")
        << Clock(3, 0, 0) << -1 << -1 << Clock(0, 0, 0);
    QTest::newRow("stored PTP kept")
        << Clock(1, 0, 0, 48, 127) << -1 << -1 << Clock(1, 0, 0, 48, 127);
}

// "AES67-PTP" goes out as clock type 1 with no primary unit; a unit or none as type 0, never the
// other types a unit may have reported.
void tst_tcSysClockSection::applySends()
{
    QFETCH(tcIddK7Gui::tcClockInfo, stored);
    QFETCH(int, primary);
    QFETCH(int, secondary);
    QFETCH(tcIddK7Gui::tcClockInfo, sent);
    AddStudio();
    Refresh(stored);
    if (primary >= 0)
        ChoosePrimary(primary);
    if (secondary >= 0)
        Secondary().setCurrentIndex(Secondary().findData(secondary));
    // Also unedited, as a refill leaves Apply disabled.
    m_section->slot_pushButton_applyClockInfo();

    // The clock master of the studio is unit 1, which supports PTP, so not even the PTP rows raise
    // a question.
    QVERIFY(m_asker->m_boxes.isEmpty());
    QCOMPARE(m_sent.size(), 1);
    const tcIddK7Gui::tcClockInfo& record = m_sent.first();
    QCOMPARE(record.element260, sent.element260);
    QCOMPARE(record.element86, sent.element86);
    QCOMPARE(record.element87, sent.element87);
    QCOMPARE(record.sampleFrequency, sent.sampleFrequency);
    QCOMPARE(record.element262, sent.element262);
}

void tst_tcSysClockSection::domainLimits_data()
{
    QTest::addColumn<int>("typed");
    QTest::addColumn<int>("sent");
    QTest::newRow("lowest") << 0 << 0;
    QTest::newRow("one below") << -1 << 0;
    QTest::newRow("highest") << 127 << 127;
    QTest::newRow("one above") << 128 << 127;
}

// The domain takes 0 to 127 and nothing else reaches the record.
void tst_tcSysClockSection::domainLimits()
{
    QFETCH(int, typed);
    AddStudio();
    // Starts at 64 so that both ends are a real change. Apply is disabled after a refill, and a
    // click on it would do nothing without an edit.
    Refresh(Clock(1, 0, 0, 48, 64));
    auto* domain = Child<QSpinBox>(*m_section, "spinBox_domain");
    // The spin box cuts the value to its range: -1 becomes 0 and 128 becomes 127, and that is what
    // the record carries.
    domain->setValue(typed);
    QTest::mouseClick(Child<QPushButton>(*m_section, "pushButton_ApplyClockInfo"), Qt::LeftButton);
    QCOMPARE(m_sent.size(), 1);
    QTEST(int(m_sent.first().element262), "sent");
}

// The lists never offer the primary unit as secondary, so the test puts both lists on unit 2
// without the list's reaction: Apply still refuses to send them.
void tst_tcSysClockSection::equalReferencesAreRefused()
{
    AddStudio();
    Refresh(Clock(0, 0, 2));
    {
        // Blocks the signal that would take unit 2 out of the secondary list. The block ends with
        // the braces, before Apply is called.
        const QSignalBlocker blocker(Primary());
        Primary().setCurrentIndex(Primary().findData(2));
    }
    QCOMPARE(Secondary().currentData().toInt(), 2);
    m_section->slot_pushButton_applyClockInfo();

    QVERIFY(m_sent.isEmpty());
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Information);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Clock Info"));
    QCOMPARE(m_asker->LastBox().text,
             QStringLiteral("Primary and Secondary Clock Masters can not be the same."));
}

void tst_tcSysClockSection::ptpOnAClockMasterWithoutPtpAsksFirst_data()
{
    QTest::addColumn<int>("clockMaster");
    QTest::addColumn<int>("primary");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("sent");
    // Unit 1 supports PTP, unit 2 does not, unit 9 is not listed.
    QTest::newRow("master without PTP, Yes") << 2 << kPtp << int(QMessageBox::Yes) << true << true;
    QTest::newRow("master without PTP, No") << 2 << kPtp << int(QMessageBox::No) << true << false;
    QTest::newRow("master with PTP") << 1 << kPtp << int(QMessageBox::No) << false << true;
    // The support of a master that is not listed cannot be looked up, so PTP is sent without a
    // question.
    QTest::newRow("master not listed") << 9 << kPtp << int(QMessageBox::No) << false << true;
    // The master lacks PTP here as well, but the question belongs to PTP as primary and is not
    // asked for a unit.
    QTest::newRow("a unit as primary") << 2 << 3 << int(QMessageBox::No) << false << true;
}

void tst_tcSysClockSection::ptpOnAClockMasterWithoutPtpAsksFirst()
{
    QFETCH(int, clockMaster);
    QFETCH(int, primary);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, sent);
    AddStudio();
    m_units->SetClockMasterId(clockMaster);
    Refresh(Clock(0, 0, 0));
    // The section is disabled while the clock master is not listed; its Apply slot still runs.
    ChoosePrimary(primary);
    // Has to be in place before the slot runs, because a box is answered during that call. The
    // rows that must not ask hold a No, so a question raised by mistake would also stop the
    // sending.
    m_asker->m_boxAnswers << static_cast<QMessageBox::StandardButton>(answer);
    m_section->slot_pushButton_applyClockInfo();

    QCOMPARE(m_asker->m_boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Question);
        QCOMPARE(m_asker->LastBox().title, QStringLiteral("Apply Clock Info"));
        QCOMPARE(m_asker->LastBox().text,
                 QStringLiteral("The clock master trell does not support PTP.\nAllowing this will "
                                "invoke a clock master vote.\nAre you sure?"));
    }
    QCOMPARE(m_sent.size(), sent ? 1 : 0);
}

void tst_tcSysClockSection::ptpDotKeepsTheLastLockState_data()
{
    QTest::addColumn<int>("lost");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("lost") << 1 << QColor(Qt::red);
    QTest::newRow("locked") << 0 << QColor(Qt::green);
    // Only 1 stands for a lost lock; 2 shows green just like 0.
    QTest::newRow("any other value") << 2 << QColor(Qt::green);
}

// The dot changes at once, with no refresh, and a refresh keeps it.
void tst_tcSysClockSection::ptpDotKeepsTheLastLockState()
{
    QFETCH(int, lost);
    QFETCH(QColor, colour);
    // Two null images would compare equal, and the test would pass without a picture. This makes
    // sure that there is one.
    QVERIFY(!Dot(Qt::red).isNull());
    AddStudio();
    Refresh(Clock(1, 0, 0));
    // Before any report of the lock state the dot is green.
    QCOMPARE(DotShown(), Dot(Qt::green));
    m_section->SetPtpLockLost(lost);
    QCOMPARE(DotShown(), Dot(colour));
    m_section->slot_square_update_clock_info();
    QCOMPARE(DotShown(), Dot(colour));
}

// For a person to look at: PTP as primary with a lost lock, and a unit as primary.
void tst_tcSysClockSection::grabOfTheSection()
{
    AddStudio();
    m_units->State().clockMasterStatus.clockIdentity = {0x00, 0x1b, 0x2c, 0xff,
                                                        0xfe, 0x3d, 0x4e, 0xa5};
    Refresh(Clock(1, 0, 0, 48, 12));
    m_section->SetPtpLockLost(1);
    // No layout outside gives the section a size here, so it takes its own preferred size before
    // the picture is made.
    m_section->resize(m_section->sizeHint());
    const QString folder = QCoreApplication::applicationDirPath();
    QVERIFY(m_section->grab().save(folder + "/tcSysClockSection-ptp.png"));
    Refresh(Clock(0, 2, 3, 44));
    ChoosePrimary(3);
    QVERIFY(m_section->grab().save(folder + "/tcSysClockSection-units.png"));
    // Unit 9 is not listed, so Fill brings up the notice and disables the section. The units have
    // not changed and the lists need no rebuilding. The size is taken again, as the notice needs
    // room.
    m_units->SetClockMasterId(9);
    m_section->Fill();
    m_section->resize(m_section->sizeHint());
    QVERIFY(m_section->grab().save(folder + "/tcSysClockSection-no-master.png"));
}

QTEST_MAIN(tst_tcSysClockSection)
#include "tst_tcSysClockSection.moc"
