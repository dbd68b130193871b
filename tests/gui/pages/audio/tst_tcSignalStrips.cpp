// The strips under the signal table of the Sources and Destinations pages, over the system
// database and a hub's face without links: which columns a unit's wires and signals give, which
// pins their meters read, and how the unit's gain, phantom power and name reports reach them.
#include "gui/pages/audio/tcSqSignalsDlg.h"

#include "common/core/SignalId.h"
#include "common/core/tcTrellInfo.h"
#include "gui/pages/audio/tc8PinGainWidget.h"
#include "gui/pages/audio/tcMonoGainWidget.h"
#include "gui/pages/audio/tcPhantomPwrWidget.h"
#include "gui/pages/audio/tcSignalStrips.h"
#include "gui/pages/audio/tcStereoGainWidget.h"
#include "gui/widgets/tcMeter8PinWidget.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcMeterNameWidget.h"
#include "gui/widgets/tcMeterOnlyWidget.h"
#include "gui/widgets/tcSigModel.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcSentSignalLog.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include <memory>

// A source of `width` channels on card 0 from `circuit` on: its number is its place in the set.
struct tcTestSource
{
    // The number goes into the id and the name, so source 3 becomes "Src 3" and Describe() prints
    // it as 3.
    uint32_t number = 0;
    // AddSource() stores the width as given and one channel per circuit without comparing them, so
    // each row keeps as many circuits as the width says.
    uint8_t width = 1;
    std::vector<uint16_t> circuits;
    uint8_t gainType = 0;
};
using tSources = QVector<tcTestSource>;
// Lets a tSources travel through addColumn() and QFETCH. The macro has to stand outside the
// unnamed namespace, after the complete type.
Q_DECLARE_METATYPE(tSources)

namespace {

// The unit's id. The 5 that many rows pass as type is a separate value that happens to be equal.
constexpr int kUnit = 5;
// Set in the unit's feature flags, it gives each described column a place for phantom power: a
// pp(...) strip or "-". Without it the expected columns have no such entry.
constexpr uint32_t kPhantomPowerFlag = 0x100000;

uint32_t SourceId(uint32_t number)
{
    return MakeSigId(kUnit, kSigDevTrell, 0, number);
}

// Mono sources numbered from `first`, one on each circuit given.
tSources MonosOn(uint32_t first, std::initializer_list<uint16_t> circuits, uint8_t gainType = 0)
{
    // MonosOn(2, {4, 5}) gives source 2 on circuit 4 and source 3 on circuit 5. Circuits left out
    // of the list stay without a signal.
    tSources sources;
    for (const uint16_t circuit : circuits)
        sources.append({first++, 1, {circuit}, gainType});
    return sources;
}

tSources MonosFrom(uint32_t first, uint16_t firstCircuit, int count)
{
    // Number and circuit climb together: MonosFrom(17, 3712, 4) gives sources 17 to 20 on circuits
    // 3712 to 3715, with gain type 0.
    tSources sources;
    for (int i = 0; i < count; ++i)
        sources.append({first + uint32_t(i), 1, {uint16_t(firstCircuit + i)}, 0});
    return sources;
}

bool AddSource(const tcTestSource& source)
{
    tcSrcSignal record;
    record.id = SourceId(source.number);
    record.width = source.width;
    record.gainType = source.gainType;
    // Tests compare against these texts: "Src 1" in the names columns and "Studio" in the sent
    // record of an edited name.
    record.SetName("Src " + std::to_string(source.number));
    record.SetLocation("Studio");
    for (size_t c = 0; c < source.circuits.size(); ++c)
        record.channels[c] = tcSigChannel{0, source.circuits[c]};
    return DbTest::Db().AddSignal(tcSqSignalsDlg::kSources, record);
}

// A signal by its number, "-" for none.
QString Number(int sigId)
{
    // The test for -1 has to come first, since -1 & 0x1FF would print as 511. The mask keeps nine
    // bits, so source numbers up to 511 come out whole.
    return sigId == -1 ? QStringLiteral("-") : QString::number(sigId & 0x1FF);
}

QString Pins(const QWidget& meter)
{
    // Read through the property system, so one function serves both meter classes. A property that
    // does not exist would read as 0.
    return QStringLiteral("%1-%2")
        .arg(meter.property("startPin").toInt())
        .arg(meter.property("endPin").toInt());
}

// One column of the strip area: "<bars>:<pins> <strip>[ <phantom power>]", e.g.
// "2:0-1 mono(1,2)", "8:0-7 eight(1)", "2:4-5 stereo(3) pp(4:3,5:3)", "2:6-7 names(a|b) -".
QString Describe(QLayout& column)
{
    QStringList parts;
    for (int i = 0; i < column.count(); ++i) {
        // A spacer or a nested layout has no widget and prints as "-". That is how a column shows
        // that its phantom power place is empty.
        QWidget* widget = column.itemAt(i)->widget();
        if (widget == nullptr)
            parts << QStringLiteral("-");
        else if (qobject_cast<tcMeterOnlyWidget*>(widget) != nullptr)
            parts << "2:" + Pins(*widget);
        else if (qobject_cast<tcMeter8PinWidget*>(widget) != nullptr)
            parts << "8:" + Pins(*widget);
        else if (auto* mono = qobject_cast<tcMonoGainWidget*>(widget))
            parts << QStringLiteral("mono(%1,%2)")
                         .arg(Number(mono->LeftSigId()), Number(mono->RightSigId()));
        else if (auto* stereo = qobject_cast<tcStereoGainWidget*>(widget))
            parts << QStringLiteral("stereo(%1)").arg(Number(stereo->SigId()));
        else if (auto* eight = qobject_cast<tc8PinGainWidget*>(widget))
            parts << QStringLiteral("eight(%1)").arg(Number(eight->SigId()));
        else if (auto* names = qobject_cast<tcMeterNameWidget*>(widget))
            parts << QStringLiteral("names(%1|%2)")
                         .arg(Child<QLabel>(*names, "label_left")->text(),
                              Child<QLabel>(*names, "label_rght")->text());
        else if (auto* phantom = qobject_cast<tcPhantomPwrWidget*>(widget))
            parts << QStringLiteral("pp(%1,%2)")
                         .arg(phantom->LeftCircuit())
                         .arg(phantom->RightCircuit());
        else
            parts << widget->metaObject()->className();
    }
    // A widget of a class not listed above appears under its class name, so something unexpected
    // in a column fails the comparison visibly.
    return parts.join(' ');
}

} // namespace

class tst_tcSignalStrips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    // QtTest runs init() and cleanup() around each data row, not just each function, so each row
    // starts with its own database content and unit.
    void init();
    // The page goes here, before the next init() resets the database and removes the unit it was
    // built over.
    void cleanup() { m_page.reset(); }

    void columnsFromWiresAndSignals_data();
    void columnsFromWiresAndSignals();
    void metersGroupTitle_data();
    void metersGroupTitle();
    void meterPinOfCircuit_data();
    void meterPinOfCircuit();
    void levelAtPin_data();
    void levelAtPin();
    void metersReadTheirPins();
    void eightBarMeterSwapsBytes();
    void phantomPowerCarriesTheStereoIdOnBothSides();
    void phantomPowerFollowsTheUnit();
    void gainLevel2MovesOnlyItsSide();
    void gainLevel2OfAnotherUnitOrDirectionIsIgnored_data();
    void gainLevel2OfAnotherUnitOrDirectionIsIgnored();
    void gainInfoRebuildsOnlyForThePagesUnit();
    void ownChangesKeepTheStrips();
    void stripNameFollowsAnEdit_data();
    void stripNameFollowsAnEdit();
    void stripsAreForwarded();
    void stripsFitUnderTheTitle_data();
    void stripsFitUnderTheTitle();

private:
    // A unit of `type` with `inputs` input circuits on the hub's face, current; the page built
    // over it with `sources` in the database, and refreshed.
    void MakePage(uint32_t type, uint16_t inputs, const tSources& sources, uint32_t flags = 0,
                  uint16_t major = 3, int direction = tcSqSignalsDlg::kSources);
    // The strips live in this container. The tests look them up there again after a rebuild, as a
    // rebuild replaces the widgets.
    QWidget& Container() const { return *Child<QWidget>(*m_page, "stripContainer"); }
    QGroupBox& MetersGroup() const { return *Child<QGroupBox>(*m_page, "groupBoxMeters"); }
    QStringList Columns() const;
    template <class tStrip>
    tStrip* Strip(int index = 0) const
    {
        // Indexes follow the order findChildren() returns, which the tests take as left to right.
        // Beyond the last strip the result is null.
        const auto strips = Container().findChildren<tStrip*>();
        return index < strips.size() ? strips[index] : nullptr;
    }

    // The gain boxes of the index-th mono strip, in dB.
    double LeftGain(int index) const
    {
        // The strip is dereferenced unchecked, so the index must belong to an existing mono strip.
        return Child<QDoubleSpinBox>(*Strip<tcMonoGainWidget>(index), "doubleSpinBox_gainLeft")
            ->value();
    }
    double RightGain(int index) const
    {
        return Child<QDoubleSpinBox>(*Strip<tcMonoGainWidget>(index), "doubleSpinBox_gainRght")
            ->value();
    }

    tcDbFixture m_fixture;
    tcScriptedAsker m_asker;
    tcTestPrefs m_prefs;
    tcFakeHubReader m_units;
    // Declared last and so destroyed first, ahead of the hub, preferences and fixture it was built
    // on.
    std::unique_ptr<tcSqSignalsDlg> m_page;
};

void tst_tcSignalStrips::init()
{
    m_fixture.Reset();
    m_fixture.m_app.m_prefs = &m_prefs.Prefs();
    // The hub is shared by all rows. MakePage() adds a unit under the same id, so the previous
    // row's unit is removed first.
    m_units.RemoveUnit(kUnit);
    // Answers left unused by one test would otherwise be given to the next one's questions.
    m_asker.m_boxAnswers.clear();
    m_asker.m_boxes.clear();
}

void tst_tcSignalStrips::MakePage(uint32_t type, uint16_t inputs, const tSources& sources,
                                  uint32_t flags, uint16_t major, int direction)
{
    // The sources go into the database before the page exists, because the Refresh() at the end
    // builds the strips from them.
    for (const tcTestSource& source : sources)
        QVERIFY(AddSource(source));
    // Major 1 is announced as 1.1.3, the last step before the 1.1.4 that the names row is about;
    // other majors become x.7.0, so the default is 3.7.0.
    tcSquare& square = m_units.AddUnit(
        TestAnnouncement(kUnit, type, major, major == 1 ? 1 : 7, major == 1 ? 3 : 0));
    // A copy is changed and then handed back, which keeps the rest of what the announcement set.
    tcTrellInfo info = square.TrellInfo();
    info.inputCircuits = inputs;
    // The same count for outputs, so a page made for destinations finds as many wires as one for
    // sources.
    info.outputCircuits = inputs;
    info.featureFlags = flags;
    square.SetTrellInfo(info);
    // The unit has to be current before the page refreshes, since the page shows the current unit.
    m_units.SetCurrentSquareId(kUnit);
    m_page = std::make_unique<tcSqSignalsDlg>(direction, TestPageContext(m_units, m_fixture.m_app));
    m_page->Refresh();
}

QStringList tst_tcSignalStrips::Columns() const
{
    QStringList columns;
    // The layouts nest in three levels: the container's layout, in it the row as first item, and
    // in the row one layout per column. Without strips the list stays empty.
    QLayout* outer = Container().layout();
    if (outer == nullptr || outer->count() == 0)
        return columns;
    QLayout* row = outer->itemAt(0)->layout();
    for (int i = 0; row != nullptr && i < row->count(); ++i) {
        // Items of the row that are not layouts, such as spacers, are not columns and are passed
        // over.
        if (QLayout* column = row->itemAt(i)->layout())
            columns << Describe(*column);
    }
    return columns;
}

void tst_tcSignalStrips::columnsFromWiresAndSignals_data()
{
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<uint16_t>("inputs");
    QTest::addColumn<tSources>("sources");
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<uint16_t>("major");
    QTest::addColumn<QStringList>("columns");

    QStringList sixteenMonos;
    // Source n sits on pin n - 1, so pin 0 gives "2:0-1 mono(1,2)" and pin 14 gives "2:14-15
    // mono(15,16)". The type 11 row below reuses the list.
    for (int pin = 0; pin < 16; pin += 2)
        sixteenMonos << QStringLiteral("2:%1-%2 mono(%3,%4)")
                            .arg(pin)
                            .arg(pin + 1)
                            .arg(pin + 1)
                            .arg(pin + 2);
    QTest::newRow("16 mono sources")
        << 5u << uint16_t(16) << MonosFrom(1, 0, 16) << 0u << uint16_t(3) << sixteenMonos;
    // The 8-channel source takes wires 0 to 7 in one column. Pairing goes on at wire 8, where
    // sources 2 to 5 make two mono columns.
    QTest::newRow("8-channel column, next from wire 8")
        << 5u << uint16_t(12)
        << (tSources{{1, 8, {0, 1, 2, 3, 4, 5, 6, 7}, 0}} + MonosFrom(2, 8, 4)) << 0u << uint16_t(3)
        << QStringList{"8:0-7 eight(1)", "2:8-9 mono(2,3)", "2:10-11 mono(4,5)"};
    // Source 3 is on wire 2, which has no partner within the three wires, so it appears in no
    // column although it exists.
    QTest::newRow("odd wire count: the last wire has no column")
        << 5u << uint16_t(3) << MonosFrom(1, 0, 3) << 0u << uint16_t(3)
        << QStringList{"2:0-1 mono(1,2)"};
    QTest::newRow("single wire") << 5u << uint16_t(1) << MonosFrom(1, 0, 1) << 0u << uint16_t(3)
                                 << QStringList();
    // Sixteen circuits keep their own number as pin. Circuits 3712 to 3715 follow on pins 16 to
    // 19, so the columns run on without a gap.
    QTest::newRow("type 11: circuits from 3712 on pins 16 up")
        << 11u << uint16_t(20) << (MonosFrom(1, 0, 16) + MonosFrom(17, 3712, 4)) << 0u
        << uint16_t(3)
        << (sixteenMonos + QStringList{"2:16-17 mono(17,18)", "2:18-19 mono(19,20)"});
    // Columns come from the wires, not the signals: wires 2 and 3 carry nothing and still get
    // their meter and a strip with two absent sides.
    QTest::newRow("wires without signals: both sides hidden")
        << 5u << uint16_t(4) << MonosOn(1, {1}) << 0u << uint16_t(3)
        << QStringList{"2:0-1 mono(-,1)", "2:2-3 mono(-,-)"};
    QTest::newRow("stereo") << 5u << uint16_t(4) << tSources{{1, 2, {0, 1}, 0}, {2, 2, {2, 3}, 0}}
                            << 0u << uint16_t(3)
                            << QStringList{"2:0-1 stereo(1)", "2:2-3 stereo(2)"};
    // Below 1.1.4 the strips hold names in place of gains. Wire 2 has no source, so the left text
    // of the second column is empty.
    QTest::newRow("software before 1.1.4: names")
        << 5u << uint16_t(4) << MonosOn(1, {0, 1, 3}) << 0u << uint16_t(1)
        << QStringList{"2:0-1 names(Src 1|Src 2)", "2:2-3 names(|Src 3)"};
    // Five channels have no strip of their own and spread over mono pairs: both sides name source
    // 1, except on pin 5, which the source does not reach. Each pair still gets its phantom power
    // strip.
    QTest::newRow("phantom power beside 5 channels")
        << 5u << uint16_t(6) << tSources{{1, 5, {0, 1, 2, 3, 4}, 2}} << kPhantomPowerFlag
        << uint16_t(3)
        << QStringList{"2:0-1 mono(1,1) pp(0,1)", "2:2-3 mono(1,1) pp(2,3)",
                       "2:4-5 mono(1,-) pp(4,5)"};
    // The unit has the flag here, so it is the gain types 1, 3, 4 and 6 that leave the place at
    // "-".
    QTest::newRow("phantom power: none for gain types beside 2 and 5")
        << 5u << uint16_t(4)
        << (MonosOn(1, {0}, 1) + MonosOn(2, {1}, 3) + MonosOn(3, {2}, 4) + MonosOn(4, {3}, 6))
        << kPhantomPowerFlag << uint16_t(3)
        << QStringList{"2:0-1 mono(1,2) -", "2:2-3 mono(3,4) -"};
    // One wire with gain type 2 or 5 is enough for its pair: wire 1 in the first column, wire 2 in
    // the second. Source 5 has type 2 as well, but its six channels rule the strip out.
    QTest::newRow("phantom power: gain type 2 or 5 on either wire; none beside 6 channels")
        << 5u << uint16_t(12)
        << (MonosOn(1, {1}, 2) + MonosOn(2, {2}, 5) + MonosOn(3, {4, 5}) +
            tSources{{5, 6, {6, 7, 8, 9, 10, 11}, 2}})
        << kPhantomPowerFlag << uint16_t(3)
        << QStringList{"2:0-1 mono(-,1) pp(0,1)", "2:2-3 mono(2,-) pp(2,3)", "2:4-5 mono(3,4) -",
                       "2:6-7 mono(5,5) -",       "2:8-9 mono(5,5) -",       "2:10-11 mono(5,5) -"};
}

void tst_tcSignalStrips::columnsFromWiresAndSignals()
{
    QFETCH(uint32_t, type);
    QFETCH(uint16_t, inputs);
    QFETCH(tSources, sources);
    QFETCH(uint32_t, flags);
    QFETCH(uint16_t, major);
    QFETCH(QStringList, columns);
    MakePage(type, inputs, sources, flags, major);
    QCOMPARE(Columns(), columns);
    // Holds for the single wire too, where there is no column: enabling follows the wires, not the
    // strips.
    QVERIFY(MetersGroup().isEnabled());
}

void tst_tcSignalStrips::metersGroupTitle_data()
{
    QTest::addColumn<uint32_t>("type");
    QTest::addColumn<uint16_t>("inputs");
    QTest::addColumn<tSources>("sources");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("enabled");
    // No source is in the database, so the range in the title comes from the unit's circuit count
    // alone.
    QTest::newRow("channels") << 5u << uint16_t(16) << tSources() << 1 << "Meters: Channels 1 - 16"
                              << true;
    QTest::newRow("single wire") << 5u << uint16_t(1) << tSources() << 1 << "Meters: Channels 1 - 1"
                                 << true;
    QTest::newRow("type 11 last pin beyond the local ones")
        << 11u << uint16_t(20) << tSources() << 1 << "Meters: Channels 1 - 20" << true;
    // This unit has no input circuits, so the title counts signals instead. Eight mono signals
    // give a range ending at 4, not 8.
    QTest::newRow("PC audio driver: signals of circuits 0 to 7")
        << kTrellTypeStreams << uint16_t(0) << MonosFrom(1, 0, 8) << 1 << "Meters: Signals 1 - 4"
        << true;
    // With nothing to meter, the title loses its range and the group is disabled. Type 19 ends the
    // same way in spite of its eight inputs.
    QTest::newRow("no wires") << 5u << uint16_t(0) << tSources() << 1 << "Meters:" << false;
    QTest::newRow("type 19 has no wire meters")
        << 19u << uint16_t(8) << tSources() << 1 << "Meters:" << false;
    // Direction 0 stands for destinations, 1 for sources. The count here is the outputs, which
    // MakePage() sets equal to the inputs.
    QTest::newRow("destinations") << 5u << uint16_t(6) << tSources() << 0
                                  << "Meters: Channels 1 - 6" << true;
}

void tst_tcSignalStrips::metersGroupTitle()
{
    QFETCH(uint32_t, type);
    QFETCH(uint16_t, inputs);
    QFETCH(tSources, sources);
    QFETCH(int, direction);
    QFETCH(QString, title);
    QFETCH(bool, enabled);
    // Flags and major are passed at their defaults just to reach the direction behind them.
    MakePage(type, inputs, sources, 0, 3, direction);
    QCOMPARE(MetersGroup().title(), title);
    QCOMPARE(MetersGroup().isEnabled(), enabled);
}

// The two wire ranges of the level array: circuits below 3648 meter on their own number, 3648 to
// 3711 from pin 0, 3712 up from pin 16.
void tst_tcSignalStrips::meterPinOfCircuit_data()
{
    QTest::addColumn<int>("circuit");
    QTest::addColumn<int>("pin");
    QTest::newRow("0") << 0 << 0;
    // The rows stand on both sides of each border, where an off-by-one would show.
    QTest::newRow("3647, last of its own number") << 3647 << 3647;
    QTest::newRow("3648, first wire") << 3648 << 0;
    // 3711 - 3648 = 63.
    QTest::newRow("3711, last wire") << 3711 << 63;
    // The count restarts at 16 instead of going on to 64, which places these circuits right behind
    // sixteen local ones.
    QTest::newRow("3712, first beyond the wires") << 3712 << 16;
}

void tst_tcSignalStrips::meterPinOfCircuit()
{
    QFETCH(int, circuit);
    QFETCH(int, pin);
    QCOMPARE(tcSignalStrips::MeterPin(circuit), pin);
}

void tst_tcSignalStrips::levelAtPin_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("pin");
    QTest::addColumn<int>("word");
    // Entry 31 holds 31 in both bytes, hence 0x1F1F.
    QTest::newRow("last of 32") << 32 << 31 << 0x1F1F;
    // Entry 32 of the array holds 0x2020, so the expected 0 shows that the count limits the
    // reading, not the array's size.
    QTest::newRow("first past 32") << 32 << 32 << 0;
    QTest::newRow("far past 32") << 32 << 63 << 0;
    QTest::newRow("last of 64") << 64 << 63 << 0x3F3F;
    QTest::newRow("past the array") << 64 << 64 << 0;
    // Here the count would allow pin 64, but the array ends at 63: the smaller of the two limits
    // holds.
    QTest::newRow("count beyond the array") << 100 << 64 << 0;
    // A valid pin whose entry is 0 by the way the array is filled, unlike the other zeros, which
    // are refused pins.
    QTest::newRow("first") << 64 << 0 << 0;
    // A pin of -1 must not index the array; it reads as silence.
    QTest::newRow("negative") << 64 << -1 << 0;
}

// Entry k of the array holds k in both bytes.
void tst_tcSignalStrips::levelAtPin()
{
    QFETCH(int, count);
    QFETCH(int, pin);
    QFETCH(int, word);
    tcTrellMeterRec::tLevelWords levels{};
    // The shift binds tighter than the or, so k = 63 gives 0x3F3F.
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = uint16_t(k << 8 | k);
    QCOMPARE(int(tcSignalStrips::LevelAt(levels, count, pin)), word);
}

// A unit with 36 inputs metered on 32 entries, as type 13 sources are: the column on pins 32-33
// shows nothing, whatever lies beyond in the array.
void tst_tcSignalStrips::metersReadTheirPins()
{
    // No sources are needed: 36 wires give 18 columns with two-bar meters whether or not they
    // carry signals.
    MakePage(5, 36, tSources());
    tcTrellMeterRec::tLevelWords levels{};
    // The high byte is the level and the low byte the peak, so entry 30 holds 130 and 230. The low
    // part stays within its byte up to k = 55, well past the last pin read, 35.
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = uint16_t((100 + k) << 8 | (200 + k));
    m_page->UpdateMeters(levels, 32);
    const auto meters = Container().findChildren<tcMeterOnlyWidget*>();
    QCOMPARE(meters.size(), 18);
    // Column 15 covers pins 30 and 31, the last two inside the count of 32.
    QCOMPARE(meters[15]->LeftBar()->Level(), 130);
    QCOMPARE(meters[15]->LeftBar()->Peak(), 230);
    QCOMPARE(meters[15]->RightBar()->Level(), 131);
    // Pins 32 and 33 lie past the count. Their entries hold values such as 132, so a zero proves
    // that they were not read.
    QCOMPARE(meters[16]->LeftBar()->Level(), 0);
    QCOMPARE(meters[16]->RightBar()->Peak(), 0);
    QCOMPARE(meters[17]->RightBar()->Level(), 0);
}

void tst_tcSignalStrips::eightBarMeterSwapsBytes()
{
    // The source starts at circuit 8, so a meter that read from pin 0 instead of its own start pin
    // would show.
    MakePage(5, 16, tSources{{1, 8, {8, 9, 10, 11, 12, 13, 14, 15}, 0}});
    tcTrellMeterRec::tLevelWords levels{};
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = uint16_t((100 + k) << 8 | (10 + k));
    m_page->UpdateMeters(levels, 64);
    auto* meter = Strip<tcMeter8PinWidget>();
    QVERIFY(meter != nullptr);
    for (int bar = 0; bar < tcMeter8PinWidget::kBars; ++bar) {
        // Level from the high byte and peak from the low one, as on the two-bar meters. Bar 0 is
        // on pin 8, whose word holds 108 and 18; bar 7 on pin 15 reads 115 and 25.
        QCOMPARE(meter->Bar(bar)->Level(), 108 + bar);
        QCOMPARE(meter->Bar(bar)->Peak(), 18 + bar);
    }
}

// Gain type 2 on a stereo signal, 5 on a mono one: ticking the stereo strip's box switches both of
// its circuits, the mono pair's left box only its own.
void tst_tcSignalStrips::phantomPowerCarriesTheStereoIdOnBothSides()
{
    MakePage(11, 4, tSources{{1, 2, {0, 1}, 2}, {2, 1, {2}, 5}, {3, 1, {3}, 0}}, kPhantomPowerFlag);
    // The mono pair gets its strip from source 2 alone; source 3 beside it has gain type 0.
    QCOMPARE(Columns(), (QStringList{"2:0-1 stereo(1) pp(0,1)", "2:2-3 mono(2,3) pp(2,3)"}));
    QSignalSpy sent(m_page.get(), &tcSqSignalsDlg::sig_send_phantom_power);
    // One answer for each of the two clicks below, since switching on asks each time.
    m_asker.m_boxAnswers = {QMessageBox::Yes, QMessageBox::Yes};
    Child<QCheckBox>(*Strip<tcPhantomPwrWidget>(0), "checkBox_ppwrLeft")->click();
    Child<QCheckBox>(*Strip<tcPhantomPwrWidget>(1), "checkBox_ppwrLeft")->click();
    // Two clicks, three sends: circuits 0 and 1 for the stereo source, then circuit 2 alone,
    // because the pair's sides carry different ids.
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent[0], (QVariantList{0, 0, true}));
    QCOMPARE(sent[1], (QVariantList{0, 1, true}));
    QCOMPARE(sent[2], (QVariantList{0, 2, true}));
}

// Each box shows its circuit's last report on card 0; a circuit never reported, or reported on
// another card, is off.
void tst_tcSignalStrips::phantomPowerFollowsTheUnit()
{
    MakePage(11, 4, MonosOn(1, {0, 1, 2, 3}, 2), kPhantomPowerFlag);
    // Circuit 1 is reported on card 1 only, and circuit 2 not at all. Both must stay off, which
    // makes "1001" over circuits 0 to 3.
    m_units.Square(kUnit)->State().phantomPower = {{0, 0, true}, {1, 1, true}, {0, 3, true}};
    // The reports were put into the unit's state behind the page's back, so the strips are built
    // anew to start from them.
    m_page->BuildStrips();
    // Finds the strips anew on each call, so it reads those on the page at that time. Each strip
    // adds its left box, then its right.
    const auto boxes = [this] {
        QString states;
        for (tcPhantomPwrWidget* strip : Container().findChildren<tcPhantomPwrWidget*>()) {
            for (const char* box : {"checkBox_ppwrLeft", "checkBox_ppwrRght"})
                states += Child<QCheckBox>(*strip, box)->isChecked() ? '1' : '0';
        }
        return states;
    };
    QCOMPARE(boxes(), QString("1001"));
    // This replaces the whole list. Circuit 0 is missing from it and circuit 3 reported off, so
    // both boxes must go out while circuit 1 comes on.
    m_units.Square(kUnit)->State().phantomPower = {{0, 1, true}, {0, 3, false}};
    m_page->slot_square_phantom_power();
    QCOMPARE(boxes(), QString("0100"));
}

void tst_tcSignalStrips::gainLevel2MovesOnlyItsSide()
{
    MakePage(5, 4, MonosOn(1, {0, 1, 2, 3}, 1));
    // Gains travel in hundredths of a dB, so 550 shows as 5.5. Source 2 is the right side of the
    // first strip.
    m_page->slot_square_gain_level2(kUnit, tcSqSignalsDlg::kSources, int(SourceId(2)), 550, 0);
    QCOMPARE(LeftGain(0), 0.0);
    QCOMPARE(RightGain(0), 5.5);
    QCOMPARE(LeftGain(1), 0.0);
    QCOMPARE(RightGain(1), 0.0);
    // Source 3 is the left side of the second strip; -300 gives -3.0, and the 5.5 set before has
    // to stay.
    m_page->slot_square_gain_level2(kUnit, tcSqSignalsDlg::kSources, int(SourceId(3)), -300, 0);
    QCOMPARE(LeftGain(1), -3.0);
    QCOMPARE(RightGain(0), 5.5);
}

void tst_tcSignalStrips::gainLevel2OfAnotherUnitOrDirectionIsIgnored_data()
{
    QTest::addColumn<int>("trellId");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("sigId");
    // Source 1 is on the page in the first two rows, so the unit or the direction alone has to
    // cause the refusal.
    QTest::newRow("another unit") << kUnit + 1 << 1 << int(SourceId(1));
    QTest::newRow("destinations") << kUnit << 0 << int(SourceId(1));
    // An absent side carries the id -1 itself. A report for -1 would match it by plain comparison
    // and move a hidden gain.
    QTest::newRow("no signal, where a side is absent") << kUnit << 1 << -1;
}

// The first strip's right side has no signal.
void tst_tcSignalStrips::gainLevel2OfAnotherUnitOrDirectionIsIgnored()
{
    QFETCH(int, trellId);
    QFETCH(int, direction);
    QFETCH(int, sigId);
    // Two wires but one source, on circuit 0, which leaves the right side absent for the -1 row.
    MakePage(5, 2, MonosOn(1, {0}, 1));
    m_page->slot_square_gain_level2(trellId, direction, sigId, 550, 0);
    QCOMPARE(LeftGain(0), 0.0);
    QCOMPARE(RightGain(0), 0.0);
}

void tst_tcSignalStrips::gainInfoRebuildsOnlyForThePagesUnit()
{
    MakePage(5, 4, MonosOn(1, {0, 1, 2, 3}, 1));
    // A QPointer turns null when its widget is destroyed, so it tells a kept strip from a rebuilt
    // one even though both look the same.
    QPointer<tcMonoGainWidget> before = Strip<tcMonoGainWidget>();
    QVERIFY(before != nullptr);
    // Neither call concerns this page: the first names another unit, the second the other
    // direction.
    m_page->slot_square_gain_info(kUnit + 1, tcSqSignalsDlg::kSources);
    m_page->slot_square_gain_info(kUnit, tcSqSignalsDlg::kDestinations);
    QVERIFY(before != nullptr);
    // The unit's levels as the hub stored them are what the new strips start from.
    m_units.Square(kUnit)->InputLevels().insert(SourceId(4), {SourceId(4), 700, 0});
    m_page->slot_square_gain_info(kUnit, tcSqSignalsDlg::kSources);
    // No event loop runs in between, so the old strips have to be deleted during the call itself,
    // not by a later deferred delete.
    QVERIFY(before == nullptr);
    QCOMPARE(Columns(), (QStringList{"2:0-1 mono(1,2)", "2:2-3 mono(3,4)"}));
    // Source 4 is the right side of the second strip, and its stored 700 shows as 7.0. No gain
    // report was sent to the page for it.
    QCOMPARE(RightGain(1), 7.0);
}

// A name edited in place goes to the unit and into its strip at once; the refresh the unit's echo
// causes keeps the strips, the next one rebuilds them.
void tst_tcSignalStrips::ownChangesKeepTheStrips()
{
    MakePage(5, 4, MonosFrom(1, 0, 4));
    const tcSentSignalLog<tcSqSignalsDlg> sent(*m_page);
    // Strip 1 holds sources 3 and 4, so the edited source 3 is its left side.
    QPointer<tcMonoGainWidget> strip = Strip<tcMonoGainWidget>(1);
    QAbstractItemModel& rows = *m_page->table().model();
    const QModelIndex third = rows.index(2, tcSigModel::kColName);
    // Pins down that row 2 is source 3 before it is edited; the id and label expected below depend
    // on it.
    QCOMPARE(third.data(tcSigModel::kRoleSigId).toUInt(), SourceId(3));
    m_page->table().setCurrentIndex(third);
    QVERIFY(rows.setData(third, "Talkback", Qt::EditRole));
    // The record goes out with the id in hex, the new name and the location unchanged.
    QCOMPARE(sent, QStringList{"2 " + QString::number(SourceId(3), 16) + " Talkback/Studio/0"});
    QCOMPARE(Child<QLabel>(*strip, "label_leftName")->text(), QString("Talkback"));

    // One change spares one refresh. This first one stands for the unit's echo and must leave the
    // strip alive.
    m_page->Refresh();
    QVERIFY(strip != nullptr);
    m_page->Refresh();
    QVERIFY(strip == nullptr);
}

void tst_tcSignalStrips::stripNameFollowsAnEdit_data()
{
    QTest::addColumn<tSources>("sources");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("label");
    QTest::newRow("mono left") << MonosFrom(1, 0, 2) << 1 << "label_leftName";
    QTest::newRow("mono right") << MonosFrom(1, 0, 2) << 2 << "label_rghtName";
    QTest::newRow("stereo") << tSources{{1, 2, {0, 1}, 0}} << 1 << "label_name";
    QTest::newRow("eight channels")
        << tSources{{1, 8, {0, 1, 2, 3, 4, 5, 6, 7}, 0}} << 1 << "label_Name";
}

void tst_tcSignalStrips::stripNameFollowsAnEdit()
{
    QFETCH(tSources, sources);
    QFETCH(int, number);
    QFETCH(QString, label);
    MakePage(5, 8, sources);
    // All sources of a row have the same width, so the first one's serves for any number.
    const uint8_t width = sources.front().width;
    m_page->UpdateStripName(int(SourceId(uint32_t(number))), "Renamed", width);
    QCOMPARE(Child<QLabel>(Container(), qPrintable(label))->text(), QString("Renamed"));
    // Another width names no strip.
    m_page->UpdateStripName(int(SourceId(uint32_t(number))), "Other", 4);
    // Width 4 matches no kind of strip the rows build, so the earlier text has to remain although
    // the id is right.
    QCOMPARE(Child<QLabel>(Container(), qPrintable(label))->text(), QString("Renamed"));
}

// The strips' commands leave as the page's own signals.
void tst_tcSignalStrips::stripsAreForwarded()
{
    MakePage(5, 2, tSources{{1, 2, {0, 1}, 1}});
    // Stored directly in the unit, these levels reach the strip through the rebuild that the next
    // call causes.
    m_units.Square(kUnit)->InputLevels().insert(SourceId(1), {SourceId(1), 300, -20});
    m_page->slot_square_gain_info(kUnit, tcSqSignalsDlg::kSources);
    QSignalSpy sent(m_page.get(), &tcSqSignalsDlg::sig_send_gain_level2);
    // Called directly, without moving a control, so what leaves is what the strip took over from
    // the unit: 300 and -20 unchanged.
    Strip<tcStereoGainWidget>()->SendGain();
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0], (QVariantList{1, int(SourceId(1)), 300, -20}));
}

void tst_tcSignalStrips::stripsFitUnderTheTitle_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("800x600") << QSize(800, 600);
    QTest::newRow("1600x900") << QSize(1600, 900);
}

// Stereo, 8-channel and mono columns of a unit with phantom power, with levels, for a person to
// look at. The strip area starts below the group's title and shows the container whole, with no
// vertical scroll bar, whatever the page's size.
void tst_tcSignalStrips::stripsFitUnderTheTitle()
{
    QFETCH(QSize, size);
    // Pins 0-1 are stereo, 2-9 the 8-channel source, 10-13 mono. Wires 14 and 15 stay empty, and
    // circuits 3712 and 3713 land on pins 16 and 17.
    MakePage(11, 20,
             tSources{{1, 2, {0, 1}, 2}, {2, 8, {2, 3, 4, 5, 6, 7, 8, 9}, 1}} +
                 MonosOn(3, {10, 11, 12, 13}, 5) + MonosOn(7, {3712, 3713}, 2),
             kPhantomPowerFlag);
    m_page->resize(size);
    // Has to be set before show(), which brings the warning; a message that never comes would fail
    // the test.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    m_page->show();
    tcTrellMeterRec::tLevelWords levels{};
    // The remainder keeps each part within its byte: at k = 23 the level would be 258 and wraps to
    // 2. Neighbouring bars therefore differ visibly in the image.
    for (size_t k = 0; k < levels.size(); ++k)
        levels[k] = uint16_t((120 + 6 * k) % 256 << 8 | (140 + 6 * k) % 256);
    m_page->UpdateMeters(levels, 64);
    // Lets the layout settle at the new size before positions are read.
    QApplication::processEvents();

    const QGroupBox& group = MetersGroup();
    const auto& strips = *Child<QScrollArea>(*m_page, "scrollAreaStrips");
    QVERIFY(strips.geometry().top() >= group.contentsRect().top());
    QVERIFY(!strips.verticalScrollBar()->isVisible());
    // The same height is expected at both page sizes: the container does not grow with the page.
    QCOMPARE(Container().height(), 315);
    // Saving does not create folders, so the folder is made first; it is relative to the working
    // directory. One that already exists is no error.
    QDir().mkpath("grabs");
    QVERIFY(m_page->grab().save(
        QStringLiteral("grabs/tcSignalStrips-%1x%2.png").arg(size.width()).arg(size.height())));
}

// Widgets need the QApplication this macro sets up. The .moc include below belongs to the test
// class, which is declared in this .cpp.
QTEST_MAIN(tst_tcSignalStrips)
#include "tst_tcSignalStrips.moc"
