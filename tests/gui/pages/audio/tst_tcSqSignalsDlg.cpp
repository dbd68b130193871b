/*
 * Builds the Sources page on a test database and fake units, then reads the outcome from its
 * widgets: header sections, the status label and button states. Qt Test runs init() before each
 * test function and each data row, so every case starts with the same three sources and a meter
 * manager without readings. A test first sets the preference, unit type, uptime or feature flags
 * it needs, and only then calls MakePage(), which loads the table. The page works on pointers and
 * references to the test object's members, so cleanup() destroys it before init() replaces any of
 * them.
 */
#include "gui/pages/audio/tcSqSignalsDlg.h"

#include "common/core/SignalId.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/MeterDatagrams.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcSigModel.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFakeSigCapLookup.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

constexpr int kUnit = 5;
constexpr uint16_t kSystem = 0;

// Stores a source of unit 5 whose id is built from the number alone, so numbers must differ within
// a test. The result is the database's own verdict on the insert, which callers check with
// QVERIFY.
bool AddSource(uint32_t number, const char* name)
{
    tcSrcSignal record;
    record.id = MakeSigId(kUnit, kSigDevTrell, 0, number);
    record.width = 1;
    record.SetName(name);
    record.SetLocation("Studio");
    return DbTest::Db().AddSignal(tcSqSignalsDlg::kSources, record);
}

// Taking the left operand by value lets a chain such as head + record + record + end grow one
// temporary and leaves the named operands unchanged.
std::vector<uint8_t> operator+(std::vector<uint8_t> left, const std::vector<uint8_t>& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

} // namespace

// The Sources page over the system database and a hub's face without links: which columns show,
// the status line, and the rule that a unit of the special type takes no new signal or alias.
class tst_tcSqSignalsDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { m_page.reset(); }

    void columnsFollowThePreference_data();
    void columnsFollowThePreference();
    void statusLine_data();
    void statusLine();
    void specialTypeTakesNoAlias();

private:
    tcSquare& AddUnit(uint32_t type);
    void MakePage();
    // Dereferences m_page, so MakePage() must have run in the same test.
    QPushButton& Button(const char* name) const { return *Child<QPushButton>(*m_page, name); }

    tcDbFixture m_fixture;
    tcTestPrefs m_prefs;
    tcFakeSigCapLookup m_lookup;
    tcFakeHubReader m_units;
    // Declared before m_page, hence destroyed after it: the page's context holds a raw pointer to
    // this manager.
    std::unique_ptr<tcMeterMgr> m_meters;
    std::unique_ptr<tcSqSignalsDlg> m_page;
};

void tst_tcSqSignalsDlg::initTestCase()
{
    QVERIFY(m_fixture.Open());
}

// The preference is switched off here because m_prefs lives through the whole run, and a row that
// turned it on would otherwise affect the next one. A failed insert ends init() at once through
// QVERIFY.
void tst_tcSqSignalsDlg::init()
{
    m_fixture.Reset();
    m_fixture.m_app.m_prefs = &m_prefs.Prefs();
    m_prefs.Prefs().m_showIdOnSignalsPage = false;
    m_lookup.Clear();
    m_meters = std::make_unique<tcMeterMgr>(kSystem);
    for (uint32_t number : {1, 2, 3})
        QVERIFY(AddSource(number, qPrintable(QString("Mic %1").arg(number))));
}

// Also makes the unit current, since the page shows the current unit. The reference returned lets
// a test change the unit's state before the page is built.
tcSquare& tst_tcSqSignalsDlg::AddUnit(uint32_t type)
{
    tcSquare& square = m_units.AddUnit(kUnit, type);
    m_units.SetCurrentSquareId(kUnit);
    return square;
}

// The fake context is completed with the meter manager before the page is constructed from it.
// Calling this again in one test builds the new page first and then destroys the old one.
void tst_tcSqSignalsDlg::MakePage()
{
    tcPageContext context = TestPageContext(m_units, m_fixture.m_app);
    context.meters = m_meters.get();
    m_page = std::make_unique<tcSqSignalsDlg>(tcSqSignalsDlg::kSources, context);
    m_page->Reload();
}

void tst_tcSqSignalsDlg::columnsFollowThePreference_data()
{
    QTest::addColumn<bool>("showId");
    QTest::addColumn<QStringList>("visible");
    QTest::newRow("without Id") << false << QStringList{"Name", "Location"};
    QTest::newRow("Id right of Location") << true << QStringList{"Name", "Location", "Id"};
}

void tst_tcSqSignalsDlg::columnsFollowThePreference()
{
    QFETCH(bool, showId);
    QFETCH(QStringList, visible);
    m_prefs.Prefs().m_showIdOnSignalsPage = showId;
    AddUnit(11);
    MakePage();

    const QTableView& view = m_page->table();
    QCOMPARE(view.model()->rowCount(), 3);
    const QHeaderView& header = *view.horizontalHeader();
    QStringList shown;
    // Walks the sections by position on screen and maps each to its model column, so the
    // comparison covers the order of the columns as well as which are hidden. A plain loop over
    // model columns would miss a moved Id column.
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (!header.isSectionHidden(logical))
            shown << view.model()->headerData(logical, Qt::Horizontal).toString();
    }
    QCOMPARE(shown, visible);
    QCOMPARE(view.model()->index(0, tcSigModel::kColName).data().toString(), QString("Mic 1"));
}

// Uptime is in seconds and a year counts as 365 days: 31536000 / 86400 = 365, shown as 1 year, 0
// days. One second less leaves 364 days and 86399 seconds, which is 23:59:59, and the year part
// disappears. The sums in the rows need no brackets because + and * bind tighter than <<.
void tst_tcSqSignalsDlg::statusLine_data()
{
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<uint32_t>("uptime");
    QTest::addColumn<QString>("status");
    QTest::newRow("uptime 0 not shown") << 11u << 0u << " - temperature -5.2 deg C - cpu 45.0%";
    QTest::newRow("one year") << 11u << 31536000u
                              << " - temperature -5.2 deg C - cpu 45.0% - uptime 1 year, 0 days, "
                                 "00:00:00";
    QTest::newRow("a second short of a year")
        << 11u << 31535999u << " - temperature -5.2 deg C - cpu 45.0% - uptime 364 days, 23:59:59";
    QTest::newRow("two years one day")
        << 11u << 2 * 31536000u + 86400u
        << " - temperature -5.2 deg C - cpu 45.0% - uptime 2 years, 1 day, 00:00:00";
    QTest::newRow("day hour minute second")
        << 11u << 86400u + 3600u + 60u + 1u
        << " - temperature -5.2 deg C - cpu 45.0% - uptime 1 day, 01:01:01";
    QTest::newRow("under a day") << 11u << 59u
                                 << " - temperature -5.2 deg C - cpu 45.0% - uptime 00:00:59";
    // This type replaces the whole line with a fixed text, so neither the readings nor the uptime
    // of 100 may appear.
    QTest::newRow("PC audio driver") << kTrellTypeStreams << 100u << "PC Audio Driver";
}

// Temperature -52 tenths and load 450 tenths from the unit's meters; its clock record is left out,
// so the text starts with the separator.
void tst_tcSqSignalsDlg::statusLine()
{
    QFETCH(uint32_t, type);
    QFETCH(uint32_t, uptime);
    QFETCH(QString, status);
    AddUnit(type).State().uptime = uptime;
    // The last two bytes of each record carry the value, high byte first: 0xFFCC is -52 as a
    // signed 16-bit number and gives -5.2, while 0x01C2 is 450 and gives 45.0.
    const std::vector<uint8_t> datagram = MeterHead(kUnit, kSystem) +
                                          MeterRecord(0, {0, 0, 0xFF, 0xCC}) +
                                          MeterRecord(13, {1, 0, 0x01, 0xC2}) + MeterEnd();
    m_meters->ProcessMeterPacket(datagram.data(), int(datagram.size()));
    MakePage();
    m_page->UpdateStatusLine();
    QCOMPARE(Child<QLabel>(*m_page, "labelStatus")->text(), status);

    // With no current unit the label must be emptied, not left with the text just checked.
    m_units.SetCurrentSquareId(-1);
    m_page->UpdateStatusLine();
    QCOMPARE(Child<QLabel>(*m_page, "labelStatus")->text(), QString());
}

// The unit's alias feature would enable "Add Alias..." for the current row; its type keeps it off,
// also after the free wires are filled again.
void tst_tcSqSignalsDlg::specialTypeTakesNoAlias()
{
    for (const uint32_t type : {11u, kTrellTypeSpecial}) {
        // The info is copied, given the feature flag and written back to the square and to the
        // lookup, so both report the same features. Only the type then differs between the two
        // passes.
        tcTrellInfo info = AddUnit(type).TrellInfo();
        info.featureFlags = tcTrellInfo::kFeatureBit13;
        m_units.Square(kUnit)->SetTrellInfo(info);
        m_lookup.units[kUnit] = info;
        MakePage();
        // The buttons depend on a current row, so one is set before the free resources are filled
        // and the states are read.
        m_page->table().setCurrentIndex(m_page->table().model()->index(1, tcSigModel::kColName));
        m_page->FillFreeResources();
        const bool special = type == kTrellTypeSpecial;
        QCOMPARE(Button("pushButtonAddAlias").isEnabled(), !special);
        QCOMPARE(Button("pushButtonDelete").isEnabled(), !special);
        QVERIFY(!Button("pushButtonAdd").isEnabled());
        QVERIFY(Button("pushButtonEdit").isEnabled());
    }
}

// QTEST_MAIN supplies the QApplication that widgets need. The .moc include is required because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(tst_tcSqSignalsDlg)
#include "tst_tcSqSignalsDlg.moc"
