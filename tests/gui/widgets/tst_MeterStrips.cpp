// Meter bars and strips: the rows a bar lights for the thresholds of its scale, the strips'
// callbacks and their subscriptions through the meter manager and the system database. Images of
// the strips are saved beside the test for a person to look at.
#include "gui/widgets/tcMeter8PinWidget.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcMeterNameWidget.h"
#include "gui/widgets/tcMeterOnlyWidget.h"
#include "gui/widgets/tcMeterStripFeed.h"

#include "common/core/SignalId.h"
#include "emulator/MeterDatagrams.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"

#include <QtTest>
#include <QtWidgets>

using namespace DbTest;

namespace {

// Unit and system have different numbers, so a test fails if the two are swapped in the datagram
// or in a signal id.
constexpr uint16_t kSystem = 2;
constexpr int kUnit = 3;
// The tests tick by hand.
constexpr int kNoTimerMs = 3600 * 1000;

// The width follows from the number of circuits, so {4, 5} is a source two wide and the row cannot
// contradict itself.
QVariantMap SourceRow(std::initializer_list<int> circuits)
{
    QVariantMap columns = DbTest::AudioColumns(circuits);
    columns.insert(QStringLiteral("Name"), QStringLiteral("MIC"));
    columns.insert(QStringLiteral("Width"), int(circuits.size()));
    return columns;
}

// The bar as drawn: for each row from the top, whether it shows the lit image's colour.
QString LitPattern(tcMeterBar& bar)
{
    // Grabbing draws the bar without showing it. Column 8 is the middle of its 16 pixels, and a
    // row counts as lit when its colour equals that of the lit image at the same height.
    const QImage drawn = bar.grab().toImage();
    const QImage strip = MeterStripImage().toImage();
    QString rows;
    for (int y = 0; y < drawn.height(); ++y)
        rows += drawn.pixel(8, y) == strip.pixel(8, y) ? QLatin1Char('#') : QLatin1Char('.');
    return rows;
}

// Spells a pattern from the top down: Rows(0, 4, 96) is four lit rows and 96 unlit ones below.
QString Rows(int unlit, int lit, int unlitBelow = 0)
{
    return QString(unlit, QLatin1Char('.')) + QString(lit, QLatin1Char('#')) +
           QString(unlitBelow, QLatin1Char('.'));
}

// The offscreen platform says so for every window it shows.
void Show(QWidget& window)
{
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    window.show();
}

void Save(QWidget& widget, const QString& name)
{
    QVERIFY(widget.grab().save(QCoreApplication::applicationDirPath() + "/" + name + ".png"));
}

} // namespace

// The database is opened once, but it is reset and the meter manager replaced before each test, so
// no level or subscription carries over. The widgets live inside the test functions and are gone
// before the manager they subscribed to is replaced.
class tst_MeterStrips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void barRows_data();
    void barRows();
    void barRepaintsOnChange();
    void twoBarCallback();
    void eightBarCallback();
    void subscribesThroughTheDatabase();
    void pinRangeAndNames();

private:
    tcPageContext Context() { return TestPageContext(m_units, m_app); }

    tcDbFixture m_db;
    tcTestApp m_app;
    tcFakeHubReader m_units;
    std::unique_ptr<tcMeterMgr> m_mgr;
};

void tst_MeterStrips::initTestCase()
{
    QVERIFY(m_db.Open());
}

// The application object keeps a plain pointer to the manager, so it is set again each time a new
// one is made.
void tst_MeterStrips::init()
{
    m_db.Reset();
    m_mgr = std::make_unique<tcMeterMgr>(kSystem, nullptr, kNoTimerMs);
    m_app.m_meters = m_mgr.get();
}

void tst_MeterStrips::cleanupTestCase()
{
    m_db.Close();
}

void tst_MeterStrips::barRows_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("peak");
    QTest::addColumn<QString>("rows");

    // The expected rows follow (level - 95) * 100 / 160, with a small rest giving a full row: 175
    // gives 80 * 100 / 160 = 50 rows, 231 gives 85, and 96 lights one.
    QTest::newRow("94 and 94: unlit") << 94 << 94 << Rows(100, 0);
    QTest::newRow("95: unlit") << 95 << 0 << Rows(100, 0);
    QTest::newRow("96: one row") << 96 << 0 << Rows(99, 1);
    QTest::newRow("175: half") << 175 << 0 << Rows(50, 50);
    QTest::newRow("-14 dBFS") << 199 << 0 << Rows(35, 65);
    QTest::newRow("-6 dBFS") << 231 << 0 << Rows(15, 85);
    QTest::newRow("255 and peak 0: full") << 255 << 0 << Rows(0, 100);
    QTest::newRow("peak 255 alone") << 0 << 255 << Rows(0, 4, 96);
    // A peak is a mark four rows high whose top is at its own level: 215 gives 75 rows, so rows 25
    // to 28 from the top are lit, then 21 are dark above the 50 rows of the bar.
    QTest::newRow("peak over a bar") << 175 << 215 << Rows(25, 4, 21) + Rows(0, 50);
    // At the bottom there is room for one row of the mark.
    QTest::newRow("peak 96 alone") << 0 << 96 << Rows(99, 1);
}

void tst_MeterStrips::barRows()
{
    QFETCH(int, level);
    QFETCH(int, peak);
    QFETCH(QString, rows);

    tcMeterBar bar;
    bar.SetLevel(level, peak);
    QCOMPARE(bar.size(), QSize(16, 100));
    QCOMPARE(LitPattern(bar), rows);
}

void tst_MeterStrips::barRepaintsOnChange()
{
    tcMeterBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    int paints = 0;
    struct Counter : QObject
    {
        int* count;
        explicit Counter(int* c) : count(c) {}
        // Returning false passes the event on, so the bar still paints as usual while it is
        // counted.
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    // Paints left over from showing the bar are worked off before the filter goes in; otherwise
    // they would be counted.
    QCoreApplication::processEvents();
    bar.installEventFilter(&counter);
    bar.SetLevel(180, 200);
    // The same levels set twice before the event loop runs must give one paint, and setting them
    // again afterwards none.
    bar.SetLevel(180, 200);
    QTRY_COMPARE(paints, 1);
    bar.SetLevel(180, 200);
    QCoreApplication::processEvents();
    QCOMPARE(paints, 1);
}

void tst_MeterStrips::twoBarCallback()
{
    tcMeterOnlyWidget strip(Context());
    // A callback value holds the level in its high byte and the peak in its low byte: 0x60FF is
    // level 0x60 and peak 0xFF.
    tcMeterOnlyWidget::MeterCallback(&strip, {0x60FF, 0x7080});
    // Hidden: ignored.
    QCOMPARE(strip.LeftBar()->Level(), 0);
    Show(strip);
    tcMeterOnlyWidget::MeterCallback(&strip, {0x60FF, 0xC8D0});
    QCOMPARE(strip.LeftBar()->Level(), 0x60);
    QCOMPARE(strip.LeftBar()->Peak(), 0xFF);
    strip.HideRightMeter();
    // The low byte alone is kept: 0x1C8 becomes 0xC8 and is not capped at 255. The right bar takes
    // its levels even while it is hidden.
    strip.SetLevels(0x1C8, 0x1D0, 0xF0, 0x1FF);
    QCOMPARE(strip.LeftBar()->Level(), 0xC8);
    QCOMPARE(strip.RightBar()->Level(), 0xF0);
    QCOMPARE(strip.RightBar()->Peak(), 0xFF);
}

void tst_MeterStrips::eightBarCallback()
{
    tcMeter8PinWidget strip(Context());
    Show(strip);
    tcMeter8PinWidget::MeterCallback(&strip, {0x60FF, 0, 0, 0, 0, 0, 0, 0xFFE0});
    QCOMPARE(strip.Bar(0)->Level(), 96);
    QCOMPARE(strip.Bar(0)->Peak(), 255);
    QCOMPARE(strip.Bar(7)->Level(), 255);
    QCOMPARE(strip.Bar(7)->Peak(), 0xE0);
    strip.hide();
    // A hidden strip ignores the zeros and keeps the levels it had.
    tcMeter8PinWidget::MeterCallback(&strip, {0, 0, 0, 0, 0, 0, 0, 0});
    QCOMPARE(strip.Bar(0)->Level(), 96);
}

// Follows levels the whole way: sources in the database give the circuits, the strips subscribe to
// them, and a timer tick brings the levels from a received datagram to the bars.
void tst_MeterStrips::subscribesThroughTheDatabase()
{
    const uint32_t stereo = MakeSigId(kUnit, 0, 0, 1);
    const uint32_t surround = MakeSigId(kUnit, 0, 0, 2);
    QVERIFY(InsertRow(kSources, SignalRow(stereo, SourceRow({4, 5}))));
    QVERIFY(InsertRow(kSources, SignalRow(surround, SourceRow({8, 9, 10, 11, 12, 13, 14, 15}))));

    // Levels rising across the block: entry k is peak 120 + 2k, bar 100 + 2k.
    std::vector<uint8_t> block(132, 0);
    block[0] = 1;
    for (int k = 0; k < 64; ++k) {
        // Two bytes per circuit after a head of two, the peak first. Both rise by 7 per circuit
        // and stop at 255, which the peak reaches at circuit 15.
        block[size_t(2 + 2 * k)] = uint8_t(std::min(255, 150 + 7 * k));
        block[size_t(3 + 2 * k)] = uint8_t(std::min(255, 100 + 7 * k));
    }
    const std::vector<uint8_t> datagram = MeterHead(kUnit, kSystem) + MeterRecord(3, block);
    // The packet comes in before any strip has subscribed, so the manager must hold on to the
    // levels until the tick.
    m_mgr->ProcessMeterPacket(datagram.data(), int(datagram.size()));

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* two = new tcMeterOnlyWidget(Context(), &window);
    auto* eight = new tcMeter8PinWidget(Context(), &window);
    auto* empty = new tcMeterOnlyWidget(Context(), &window);
    layout->addWidget(new tcMeterNameWidget(QStringLiteral("MIC"), QStringLiteral("MIC"), &window));
    layout->addWidget(two);
    layout->addWidget(eight);
    layout->addWidget(empty);
    two->SetSignal(int(stereo), 1);
    eight->SetSignal(int(surround), 1);
    // Neither an unknown signal nor an unknown direction may leave a subscription, hence the count
    // of 0 below.
    empty->SetSignal(int(MakeSigId(kUnit, 0, 0, 9)), 1); // not in the database
    empty->SetSignal(int(stereo), 2);                    // no such direction
    QCOMPARE(two->SubscriptionCount(), 2);
    QCOMPARE(eight->SubscriptionCount(), 2);
    QCOMPARE(empty->SubscriptionCount(), 0);
    // The window must be on view before the tick, because hidden strips ignore their callbacks.
    Show(window);
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    m_mgr->slot_meter_timer_update();
    // Circuit 4 gives 7 * 4 = 28 above the base, and circuit 5 on the right gives 35. The
    // eight-bar strip starts at circuit 8 with 56 and ends at 15 with 105.
    QCOMPARE(two->LeftBar()->Level(), 100 + 28);
    QCOMPARE(two->LeftBar()->Peak(), 150 + 28);
    QCOMPARE(two->RightBar()->Level(), 100 + 35);
    QCOMPARE(eight->Bar(0)->Level(), 100 + 56);
    QCOMPARE(eight->Bar(7)->Level(), 100 + 105);
    QCOMPARE(eight->Bar(7)->Peak(), 255);
    Save(window, QStringLiteral("meter-strips"));

    // Cleared or destroyed, a strip leaves no subscription behind.
    two->ClearMeters();
    QCOMPARE(m_mgr->SubscriptionCount(), 2);
    // Deleting the strip by hand also takes it out of the window, so it is not deleted a second
    // time when the window goes.
    delete eight;
    QCOMPARE(m_mgr->SubscriptionCount(), 0);
}

void tst_MeterStrips::pinRangeAndNames()
{
    tcMeter8PinWidget strip(Context());
    // Pins are counted from 0 and shown from 1, so 8 to 15 reads as channels 9 to 16.
    SetMeterPinRange(&strip, 8, 15);
    QCOMPARE(strip.property("startPin").toInt(), 8);
    QCOMPARE(strip.property("endPin").toInt(), 15);
    QCOMPARE(strip.toolTip(), QStringLiteral("Channels: 9 - 16"));

    // Two equal names are shown once in the centre; two different ones are not centred.
    tcMeterNameWidget same(QStringLiteral("MIC"), QStringLiteral("MIC"));
    QVERIFY(same.IsCentred());
    QCOMPARE(same.CentreText(), QStringLiteral("MIC"));
    tcMeterNameWidget pair(QStringLiteral("L"), QStringLiteral("R"));
    QVERIFY(!pair.IsCentred());
}

QTEST_MAIN(tst_MeterStrips)
#include "tst_MeterStrips.moc"
