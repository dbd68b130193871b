/*
 * Tests the cross-point grid without its dialog, with a fake host, test preferences and a meter
 * manager around it. Before each test init renews those parts, and MakeGrid then hands them to the
 * grid it builds, so the preferences a grid starts from are set ahead of MakeGrid. The tests push
 * in connections, meter levels and mouse events by direct calls, and read the outcome back from
 * cell states, signals, the host's record, the manager's subscription count or the pixels of a
 * grab.
 */
#include "gui/crosspoint/tcXpTable.h"

#include "common/core/SignalId.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXpGridHost.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/PreferenceImageFiles.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace DbTest;

namespace {

constexpr int kCell = 20;
// An hour, far longer than the tests take; levels reach the cells by direct calls instead.
constexpr int kNoTimerMs = 3600 * 1000;

// Stands in for the dialog: fixed cell size, locked rows, columns in error, failed cells, and
// the header highlights asked for.
class FakeHost : public tcXpGridHost
{
public:
    // With 20-pixel cells a viewport point divides by 20 into column and row: (45,25) lies in
    // column 2, row 1.
    QSize CellSize() const override { return {kCell, kCell}; }
    bool IsDstLocked(int row) const override { return m_locked.contains(row); }
    bool IsSrcAesError(int column) const override { return m_aesError.contains(column); }
    QString CellErrorText(int row, int column) const override
    {
        return QStringLiteral("cell %1,%2").arg(row).arg(column);
    }
    // Pairs are row first, then column, the opposite of the x, y order of points.
    std::vector<std::pair<int, int>> FailedCells() const override { return m_failed; }
    void HiliteHeaders(int row, int column, const QColor& colour) override
    {
        // Each call adds one entry, so a test sees the number and order of the calls as well as
        // their colours.
        m_hilites << QStringLiteral("%1,%2 %3").arg(row).arg(column).arg(colour.name());
    }

    QList<int> m_locked;
    QList<int> m_aesError;
    std::vector<std::pair<int, int>> m_failed;
    QStringList m_hilites;
};

tcMeterLevels Levels(uint16_t left, uint16_t right)
{
    // The braces zero the whole array, so channels past the first two are silent rather than
    // indeterminate.
    tcMeterLevels levels{};
    levels[0] = left;
    levels[1] = right;
    return levels;
}

// Mouse events straight to the viewport, as the window system would deliver them to a shown grid.
void Press(QWidget* viewport, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
           const QPoint& point)
{
    // Qt counts a button being pressed among those held, hence the button twice. sendEvent handles
    // the event before it returns, so a caller can check the results at once.
    QMouseEvent event(QEvent::MouseButtonPress, point, viewport->mapToGlobal(point), button, button,
                      modifiers);
    QApplication::sendEvent(viewport, &event);
}

void Move(QWidget* viewport, const QPoint& point)
{
    // No button is held, which makes this a hover and not a drag.
    QMouseEvent event(QEvent::MouseMove, point, viewport->mapToGlobal(point), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
}

// Pixels of a rectangle of the image that are plainly red.
int RedPixels(const QImage& image, const QRect& rect)
{
    int count = 0;
    // QRect's bottom and right are the last pixels inside it, so the inclusive loops cover all 400
    // pixels of a 20 by 20 cell.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            count += pixel.red() > 180 && pixel.green() < 80 && pixel.blue() < 80 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

class tst_tcXpTable : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { m_db.Close(); }

    void everyKindHasItsTintedPicture();
    void levelStates_data();
    void levelStates();
    void steadyLevelsCostNoRepaint();
    void thresholdColoursOff();
    void clicks_data();
    void clicks();
    void hoverHighlightsAndAssociations();
    void meterRegistrationsFollowTheCells();
    void mixedGridImages();
    void backgroundWithinThePixelLimit_data();
    void backgroundWithinThePixelLimit();

private:
    std::unique_ptr<tcXpTable> MakeGrid(int mode, int rows, int columns);

    tcDbFixture m_db;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcMeterMgr> m_meters;
    tcFakeHubReader m_units;
    // Points at m_meters without owning it, so init renews both together.
    std::unique_ptr<tcPageContext> m_context;
    FakeHost m_host;
};

void tst_tcXpTable::initTestCase()
{
    QVERIFY(m_db.Open());
}

void tst_tcXpTable::init()
{
    m_db.Reset();
    m_prefs = std::make_unique<tcTestPrefs>();
    // The app keeps a plain pointer, so it has to be redirected each time m_prefs gets a new
    // object.
    m_db.m_app.m_prefs = &m_prefs->Prefs();
    m_meters = std::make_unique<tcMeterMgr>(1, nullptr, kNoTimerMs);
    m_context = std::make_unique<tcPageContext>(TestPageContext(m_units, m_db.m_app));
    m_context->meters = m_meters.get();
    // Rows locked or cells failed by an earlier test would otherwise carry over into the next one.
    m_host = FakeHost();
}

void tst_tcXpTable::cleanup()
{
    m_db.m_app.m_prefs = nullptr;
}

// Builds a grid with one cell object per row; the column of its mark is part of a cell's
// connection. Tests keep the grid in a local variable, so it is gone before the next init replaces
// the meter manager and context it was given.
std::unique_ptr<tcXpTable> tst_tcXpTable::MakeGrid(int mode, int rows, int columns)
{
    auto grid = std::make_unique<tcXpTable>();
    grid->Init(&m_host, mode, *m_context);
    // As the dialog sets the grid up.
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->setShowGrid(false);
    for (QHeaderView* header : {grid->horizontalHeader(), grid->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        // The style's own minimum can be larger than 20 pixels and would then keep the sections
        // from shrinking to kCell.
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(kCell);
    }
    // Without frame and headers the viewport starts at the grid's corner, so points and image
    // rectangles need no offset.
    grid->setFrameShape(QFrame::NoFrame);
    grid->setRowCount(rows);
    grid->setColumnCount(columns);
    grid->ResizeCells(rows);
    // Just enough room for every cell; with the scroll bars off none of it is lost.
    grid->resize(columns * kCell, rows * kCell);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->SetVisibleCounts(rows, columns);
    return grid;
}

void tst_tcXpTable::everyKindHasItsTintedPicture()
{
    auto grid = MakeGrid(tcXpTable::kModeMain, 1, 1);
    for (int level = 0; level < kXpLevelCount; ++level)
        QVERIFY(grid->Image(level, kXpNoMark).isNull());
    // The level comes first, then the kind. These two pictures are a pixel wider than the 16 by 16
    // shapes checked in the loop below.
    QCOMPARE(grid->Image(1, kXpPending).size(), QSize(17, 16));
    QCOMPARE(grid->Image(1, kXpConnected).size(), QSize(17, 16));
    const tcXpColorScheme& scheme = grid->Scheme();
    for (int kind = kXpMonoFromStereo; kind < kXpKindCount; ++kind) {
        for (int level = 0; level < kXpLevelCount; ++level) {
            const QImage& image = grid->Image(level, kind);
            QCOMPARE(image.size(), QSize(16, 16));
            // The shape's centre takes the hue of its level's colour.
            const QColor expected = kind == kXpLioOnly ? scheme.connectedLio
                                    : level == 0       ? scheme.connectedNoAudio
                                    : level == 1       ? scheme.connected
                                                       : scheme.connectedHiAudio;
            QColor shape;
            // Walks the picture row by row to its first opaque pixel; i = 37 is x 5, y 2.
            // Half-transparent edge pixels are passed over, and a picture with no opaque pixel
            // leaves the colour invalid, which fails the check after the loop.
            for (int i = 0; i < 256 && !shape.isValid(); ++i) {
                const QColor pixel = image.pixelColor(i % 16, i / 16);
                if (pixel.alpha() == 255)
                    shape = pixel;
            }
            QVERIFY2(shape.isValid(), qPrintable(QString::number(kind)));
            // Only the hue has to match, so the shape may be shaded lighter or darker than the
            // scheme's colour.
            QCOMPARE(shape.hsvHue(), expected.hsvHue());
        }
    }
    QCOMPARE(grid->Image(0, kXpPending).pixelColor(8, 8).hsvHue(), scheme.pending.hsvHue());
    // A level or kind past the last one must give a null image, as an unmarked cell does.
    QVERIFY(grid->Image(3, kXpConnected).isNull());
    QVERIFY(grid->Image(0, kXpKindCount).isNull());
}

void tst_tcXpTable::levelStates_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("leftState");
    QTest::addColumn<int>("rightState");

    // With thresholds 95 and 199 a level up to 95 gives state 0, one from 199 up gives 2, and 96
    // to 198 give 1. The rows sit on both sides of each bound, so a change from "above" to "at or
    // above" shows up.
    QTest::newRow("silent at the low threshold") << 7 << 95 << 95 << 0 << 0;
    QTest::newRow("present above it") << 7 << 96 << 96 << 1 << 1;
    QTest::newRow("present below the high threshold") << 7 << 198 << 198 << 1 << 1;
    QTest::newRow("too high at it") << 7 << 199 << 199 << 2 << 2;
    QTest::newRow("too high at the top") << 7 << 255 << 255 << 2 << 2;
    QTest::newRow("silent at zero") << 7 << 0 << 0 << 0 << 0;
    QTest::newRow("channels apart") << 7 << 95 << 150 << 0 << 1;
    // As a whole 0x5F00 is 24320, far over the high threshold, but its low byte is 0, so the left
    // is silent. The low byte of 0xC7FF is 255, so the right is too high.
    QTest::newRow("only the low byte counts") << 7 << 0x5F00 << 0xC7FF << 0 << 2;
    // Kinds 4, 6 and 8 judge both halves by the left level: here 200 gives 2 twice although the
    // right is 0, and in the next row a right level of 150 is ignored.
    QTest::newRow("mono source repeats its left") << 4 << 200 << 0 << 2 << 2;
    QTest::newRow("summing mono source") << 6 << 0 << 150 << 0 << 0;
    QTest::newRow("stereo from mono") << 8 << 150 << 0 << 1 << 1;
    // Kind 5 keeps the channels apart, as kind 7 does: 150 gives 1 and 0 gives 0.
    QTest::newRow("summing from stereo") << 5 << 150 << 0 << 1 << 0;
}

void tst_tcXpTable::levelStates()
{
    QFETCH(int, kind);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, leftState);
    QFETCH(int, rightState);

    auto grid = MakeGrid(tcXpTable::kModeMain, 1, 2);
    tcCrossPointCell* cell = grid->CellAt(0);
    // The data rows are built around these two numbers, so a changed default fails here first and
    // not as a puzzling state.
    QCOMPARE(int(cell->LowThreshold()), 95);
    QCOMPARE(int(cell->HighThreshold()), 199);
    // 0xFFFF is the id of no signal, so the cell has a mark but no real source behind it.
    cell->SetConnection(kind, 1, 0xFFFF);
    // The callback is static and finds its cell through the first argument; the other tests call
    // OnMeterLevels on the cell itself.
    tcCrossPointCell::MeterCallback(cell, Levels(uint16_t(left), uint16_t(right)));
    QCOMPARE(cell->LeftState(), leftState);
    QCOMPARE(cell->RightState(), rightState);
}

void tst_tcXpTable::steadyLevelsCostNoRepaint()
{
    auto grid = MakeGrid(tcXpTable::kModeMain, 3, 3);
    tcCrossPointCell* cell = grid->CellAt(2);
    // Watches before the first connection, so that the counts below are running totals from zero.
    QSignalSpy dirty(cell, &tcCrossPointCell::CellDirty);
    cell->SetConnection(kXpStereoFromStereo, 1, 0xFFFF);
    QCOMPARE(dirty.count(), 1);
    // The signal carries the cell's row. Row 2 with its mark in column 1 covers x 20 to 39 and y
    // 40 to 59.
    QCOMPARE(dirty.at(0).at(0).toInt(), 2);
    QCOMPARE(cell->Rect(), QRect(20, 40, 20, 20));
    // Repeating the same kind, column and source must stay silent.
    cell->SetConnection(kXpStereoFromStereo, 1, 0xFFFF);
    QCOMPARE(dirty.count(), 1);

    // A new connection starts in state 1 on both sides, and 150 is state 1 too, so nothing
    // changes.
    cell->OnMeterLevels(Levels(150, 150));
    QCOMPARE(dirty.count(), 1);
    // Both channels changing: one signal each.
    cell->OnMeterLevels(Levels(20, 230));
    QCOMPARE(dirty.count(), 3);
    // The numbers moved but 21 is still state 0 and 231 still state 2; a repaint depends on the
    // state, not on the level.
    cell->OnMeterLevels(Levels(21, 231));
    QCOMPARE(dirty.count(), 3);
    QVERIFY(cell->IsDirty());
    // Taking the grab paints the grid, and painting is what clears the dirty flag checked next.
    QVERIFY(grid->grab().save(QCoreApplication::applicationDirPath() + "/xp_grid_split.png"));
    QVERIFY(!cell->IsDirty());

    // A new kind, column or source starts from audio present again.
    cell->SetConnection(kXpStereoFromStereo, 2, 0xFFFF);
    QCOMPARE(cell->LeftState(), 1);
    QCOMPARE(cell->RightState(), 1);
    // Without a mark there is no column, so the cell has no rectangle to repaint.
    cell->SetConnection(kXpNoMark, -1, 0xFFFF);
    QVERIFY(cell->Rect().isNull());
}

void tst_tcXpTable::thresholdColoursOff()
{
    m_prefs->Prefs().m_useThresholdColors = false;
    m_prefs->Prefs().m_audioThresholdNo = -30;
    auto grid = MakeGrid(tcXpTable::kModeMain, 1, 1);
    tcCrossPointCell* cell = grid->CellAt(0);
    // Works out to 135: four steps per unit, less one, counted down from 256. By the same sum the
    // 95 seen in levelStates belongs to -40.
    QCOMPARE(int(cell->LowThreshold()), 4 * -30 - 1 + 256);
    cell->SetConnection(kXpStereoFromStereo, 0, 0xFFFF);
    // These levels would be states 0 and 2; with the colours off both sides stay at 1.
    cell->OnMeterLevels(Levels(0, 255));
    QCOMPARE(cell->LeftState(), 1);
    QCOMPARE(cell->RightState(), 1);

    // Changed preferences reach every cell.
    m_prefs->Prefs().m_useThresholdColors = true;
    grid->slot_prefs_changed();
    // The same levels again: a cell that skipped unchanged numbers would keep its old states and
    // fail here.
    cell->OnMeterLevels(Levels(0, 255));
    QCOMPARE(cell->LeftState(), 0);
    QCOMPARE(cell->RightState(), 2);
}

void tst_tcXpTable::clicks_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ctrlClick");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("emitted");

    const int left = Qt::LeftButton;
    const int right = Qt::RightButton;
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Points are x, y while the signals give row, column, so (45,25) becomes "click 1,2".
    QTest::newRow("left click") << 0 << false << left << none << QPoint(45, 25) << "click 1,2";
    QTest::newRow("first cell") << 0 << false << left << none << QPoint(0, 0) << "click 0,0";
    // 75 is past the three columns, which end at 60, yet inside the widened viewport: the row is
    // still found and the column is -1.
    QTest::newRow("beside the cells")
        << 0 << false << left << none << QPoint(75, 5) << "click 0,-1";
    QTest::newRow("right click") << 0 << false << right << none << QPoint(5, 45)
                                 << "menu 2 null 2,0";
    // An empty string means that neither a click nor a menu signal may come.
    QTest::newRow("ctrl needed, plain") << 0 << true << left << none << QPoint(5, 5) << "";
    QTest::newRow("ctrl needed, ctrl") << 0 << true << left << ctrl << QPoint(5, 5) << "click 0,0";
    QTest::newRow("ctrl needed, ctrl and shift")
        << 1 << true << left << ctrlShift << QPoint(5, 5) << "";
    QTest::newRow("salvo editing needs no ctrl")
        << 2 << true << left << none << QPoint(25, 5) << "click 0,1";
    // The preference for Ctrl holds back left clicks only; the menu opens without it.
    QTest::newRow("ctrl needed, right click")
        << 0 << true << right << none << QPoint(25, 5) << "menu 2 null 0,1";
}

void tst_tcXpTable::clicks()
{
    QFETCH(int, mode);
    QFETCH(bool, ctrlClick);
    QFETCH(int, button);
    QFETCH(int, modifiers);
    QFETCH(QPoint, point);
    QFETCH(QString, emitted);

    m_prefs->Prefs().m_useCtrlClickConn = ctrlClick;
    auto grid = MakeGrid(mode, 3, 3);
    // One cell wider than the three columns, to leave the empty strip that the "beside the cells"
    // row presses on.
    grid->resize(4 * kCell, 3 * kCell);
    // Both signals write into one list, so a press that gave a click and a menu together would
    // show up in the joined text.
    QStringList seen;
    connect(grid.get(), &tcXpTable::sig_xp_clicked, this, [&](int row, int column) {
        seen << QStringLiteral("click %1,%2").arg(row).arg(column);
    });
    connect(grid.get(), &tcXpTable::sig_show_context_menu, this,
            [&](const QPoint&, int origin, void* item, int row, int column) {
                seen << QStringLiteral("menu %1 %2 %3,%4")
                            .arg(origin)
                            .arg(item == nullptr ? "null" : "item")
                            .arg(row)
                            .arg(column);
            });
    Press(grid->viewport(), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers), point);
    QCOMPARE(seen.join(QLatin1Char(';')), emitted);
}

void tst_tcXpTable::hoverHighlightsAndAssociations()
{
    auto grid = MakeGrid(tcXpTable::kModeMain, 3, 3);
    QSignalSpy hilites(grid.get(), &tcXpTable::sig_hilite_cell);
    // Row 1 is associated with column 2. Row 2 has its mark in column 0 and, by the flag, an
    // association with that mark's own column.
    grid->CellAt(1)->SetAssoc({2}, false);
    grid->CellAt(2)->SetConnection(kXpConnected, 0, 0xFFFF);
    grid->CellAt(2)->SetAssoc({}, true);

    Move(grid->viewport(), QPoint(25, 5));
    // Still inside row 0, column 1, so it must add nothing: five moves give four highlights.
    Move(grid->viewport(), QPoint(26, 6));
    Move(grid->viewport(), QPoint(45, 25));
    Move(grid->viewport(), QPoint(5, 45));
    Move(grid->viewport(), QPoint(25, 45));
    QCOMPARE(hilites.count(), 4);
    QCOMPARE(grid->HoveredRow(), 2);
    QCOMPARE(grid->HoveredColumn(), 1);
    QCOMPARE(grid->toolTip(), QStringLiteral("cell 2,1"));
    // The highlight colour for a plain cell; the associated one over an associated column and
    // over a mark whose disconnection triggers.
    const QString plain = m_prefs->Prefs().m_gridColors.hilite.name();
    const QString assoc = m_prefs->Prefs().m_gridColors.hiliteAssoc.name();
    QVERIFY(plain != assoc);
    QCOMPARE(m_host.m_hilites,
             QStringList({"0,1 " + plain, "1,2 " + assoc, "2,0 " + assoc, "2,1 " + plain}));
    // Row 2 answers for its mark's column 0 and row 1 for column 2, so neither does for column 1.
    QVERIFY(!grid->CellAt(2)->IsAssocHilite(1));
    QVERIFY(!grid->CellAt(1)->IsAssocHilite(1));
    grid->CellAt(1)->ClearAssoc();
    QVERIFY(!grid->CellAt(1)->IsAssocHilite(2));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid.get(), &leave);
    // Calling last() on an empty list is undefined, so the test stops here if nothing was
    // recorded.
    QVERIFY(!hilites.isEmpty());
    // Leaving the grid is reported as row and column -1, which clears the highlight.
    QCOMPARE(hilites.last(), QList<QVariant>({-1, -1}));
    QVERIFY(!m_host.m_hilites.isEmpty());
    QCOMPARE(m_host.m_hilites.last(), "-1,-1 " + plain);
    // Three rows give cells 0 to 2; an index on either side gives null.
    QCOMPARE(grid->CellAt(3), nullptr);
    QCOMPARE(grid->CellAt(-1), nullptr);
}

void tst_tcXpTable::meterRegistrationsFollowTheCells()
{
    const uint32_t stereo = MakeSigId(3, 0, 0, 1);
    const uint32_t other = MakeSigId(3, 0, 0, 2);
    const uint32_t logic = MakeSigId(3, 0, 0, 3);
    // The rows go in before any cell is connected, since a source without one gets no meters.
    QVERIFY(InsertRow(kSources, SignalRow(stereo, AudioColumns({4, 5}))));
    QVERIFY(InsertRow(kSources, SignalRow(other, AudioColumns({6, 7}))));
    QVERIFY(InsertRow(kSources, SignalRow(logic, {{"Width", 0}})));

    auto grid = MakeGrid(tcXpTable::kModeMain, 4, 3);
    tcCrossPointCell* cell = grid->CellAt(0);
    cell->SetConnection(kXpStereoFromStereo, 0, stereo);
    const int entries = cell->MeterEntryCount();
    QVERIFY(entries > 0);
    // The number of entries is left open; what counts is that the manager holds just those the
    // cell reports.
    QCOMPARE(m_meters->SubscriptionCount(), entries);
    // Same kind and column, another source after a new sort: the old registrations go.
    cell->SetConnection(kXpStereoFromStereo, 0, other);
    // Registrations left from the first source would make the manager's count larger than the
    // cell's.
    QCOMPARE(m_meters->SubscriptionCount(), cell->MeterEntryCount());
    // Pending, logic-only and unknown sources are not metered.
    cell->SetConnection(kXpPending, 0, stereo);
    QCOMPARE(m_meters->SubscriptionCount(), 0);
    cell->SetConnection(kXpLioOnly, 0, stereo);
    QCOMPARE(m_meters->SubscriptionCount(), 0);
    // No row was inserted for this id.
    cell->SetConnection(kXpConnected, 0, MakeSigId(9, 0, 0, 9));
    QCOMPARE(m_meters->SubscriptionCount(), 0);

    // Cell 0 has no registrations left by now, so the manager's count comes from rows 3 and 2
    // alone.
    grid->CellAt(3)->SetConnection(kXpConnected, 1, stereo);
    grid->CellAt(2)->SetConnection(kXpConnected, 2, other);
    QVERIFY(m_meters->SubscriptionCount() > 0);
    // Shrinking the axis deletes the cells of the rows removed, with their registrations.
    grid->ResizeCells(3);
    QCOMPARE(grid->CellCount(), 3);
    QCOMPARE(m_meters->SubscriptionCount(), grid->CellAt(2)->MeterEntryCount());
    // So does the grid's end, without DeleteCells.
    grid.reset();
    QCOMPARE(m_meters->SubscriptionCount(), 0);
}

void tst_tcXpTable::mixedGridImages()
{
    for (const int mode : {tcXpTable::kModeMain, tcXpTable::kModeSalvo}) {
        auto grid = MakeGrid(mode, 13, 14);
        // Set after the grid is built, but before the grab that paints it.
        m_host.m_locked = {3};
        m_host.m_aesError = {5};
        // Row 7, column 2 is inside the 13 by 14 grid; row 40, column 40 is far outside.
        m_host.m_failed = {{7, 2}, {40, 40}};
        // Puts each kind in a row and column of its own: kind 5 goes to row 4, column 7.
        for (int kind = kXpPending; kind < kXpKindCount; ++kind)
            grid->CellAt(kind - 1)->SetConnection(kind, kind + 2, 0xFFFF);
        // The three level states and a split mark.
        const std::pair<int, tcMeterLevels> levels[] = {
            {9, Levels(10, 10)}, {10, Levels(250, 250)}, {11, Levels(10, 150)}};
        for (const auto& [row, level] : levels) {
            // Rows 9, 10 and 11 get their marks in columns 1, 2 and 3.
            grid->CellAt(row)->SetConnection(kXpStereoFromStereo, row - 8, 0xFFFF);
            grid->CellAt(row)->OnMeterLevels(level);
        }
        // The last row and last column, so the corner of the grid is painted too.
        grid->CellAt(12)->SetConnection(kXpConnected, 13, 0xFFFF);
        // Hovers over row 6, column 5, so the pictures include a highlight.
        Move(grid->viewport(), QPoint(5 * kCell + 5, 6 * kCell + 5));
        const QImage image = grid->grab().toImage();
        const QString name = QCoreApplication::applicationDirPath() + "/xp_grid_mode%1%2.png";
        QVERIFY(image.save(name.arg(mode).arg("")));
        // Three times larger, for the eye.
        QVERIFY(image.scaled(image.size() * 3).save(name.arg(mode).arg("_x3")));
        // The failed cell's circle; a failed cell outside the grid draws nothing.
        QVERIFY(RedPixels(image, QRect(2 * kCell, 7 * kCell, kCell, kCell)) > 20);
        QCOMPARE(RedPixels(image, QRect(9 * kCell, 0, kCell, kCell)), 0);
        for (int row = 0; row < grid->CellCount(); ++row)
            QVERIFY(!grid->CellAt(row)->IsDirty());
    }
}

void tst_tcXpTable::backgroundWithinThePixelLimit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("shown");
    // Both sizes come from the same helper, so the rows differ by a single pixel of area.
    QTest::newRow("at the limit") << PreferenceImageFiles::AtLimit() << true;
    QTest::newRow("one past the limit") << PreferenceImageFiles::OnePast() << false;
}

// A background is decoded only when its header gives no more pixels than the limit; past it the
// grid has no background and the warning names the file and the limit.
void tst_tcXpTable::backgroundWithinThePixelLimit()
{
    QFETCH(QSize, size);
    QFETCH(bool, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("background.png"));
    QVERIFY(PreferenceImageFiles::Write(path, size, Qt::blue));
    m_prefs->Prefs().m_gridColors.bgImage = path;
    // Registered before the grid is made, or the warning would come too early to match. QTest also
    // fails the test if the message never comes. 8283 x 4051 is 33554433, one more than the limit.
    if (!shown)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("Image %1 not shown: 8283 x 4051 pixels, "
                                                       "more than the limit of 33554432")
                                            .arg(path)));
    auto grid = MakeGrid(tcXpTable::kModeMain, 2, 2);
    const QImage image = grid->grab().toImage();
    int blue = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            blue += image.pixelColor(x, y) == QColor(Qt::blue) ? 1 : 0;
    }
    // The grab is 40 by 40, so over 800 of its 1600 pixels must be pure blue. Half is enough
    // because the grid may draw over its background; with the image refused the comparison must be
    // false.
    QCOMPARE(blue > image.width() * image.height() / 2, shown);
}

// Creates a full QApplication, which widgets need.
QTEST_MAIN(tst_tcXpTable)
#include "tst_tcXpTable.moc"
