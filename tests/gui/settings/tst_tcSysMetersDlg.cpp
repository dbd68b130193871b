// The Meters page of the System set over the system database and units that only the hub's face
// knows: which slots the saved layout fills, the limit of strips, the slots the operator's ticks
// take and free, the strip grid, floating and the Details pane, and what reaches the layout file.
#include "gui/settings/tcSysMetersDlg.h"

#include "common/core/SignalId.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/signals/tcSysMeterInfo.h"
#include "gui/widgets/tcMeter8PinWidget.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcMeterGroupBox.h"
#include "gui/widgets/tcMeterOnlyWidget.h"
#include "gui/widgets/tcSigTreeWidget.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QFile>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <utility>
#include <vector>

namespace {

constexpr int kSources = 1;
constexpr int kDestinations = 0;
// Unit 3 holds 64 mono signals of each direction, unit 5 eight (its whole unit a tick away), unit
// 7 one of each width the strips tell apart.
constexpr int kBusyUnit = 3;
constexpr int kSmallUnit = 5;
constexpr int kWidthsUnit = 7;
constexpr int kBusyCount = 64;
constexpr int kSmallCount = 8;
// The tests tick by hand.
constexpr int kNoTimerMs = 3600 * 1000;

uint32_t Sig(int unit, int number)
{
    return MakeSigId(uint32_t(unit), kSigDevTrell, 0, uint32_t(number));
}

// Unit 7's signal of that width: numbers 1, 2 and 8 are one, two and eight channels wide.
uint32_t OfWidth(int width)
{
    return Sig(kWidthsUnit, width);
}

// A signal with its channels on circuits of card 0, where the meters find them; signals may share
// circuits, as only the meters read them.
bool AddSignal(int direction, uint32_t id, const QString& name, uint8_t width)
{
    const auto fill = [&](tcSignal& record) {
        record.id = id;
        record.width = width;
        record.SetName(name.toStdString());
        for (uint8_t channel = 0; channel < width; ++channel)
            record.channels[channel] = {0, uint16_t(SigIdNumber(id) % 8 * 8 + channel)};
    };
    if (direction == kSources) {
        tcSrcSignal source;
        fill(source);
        return DbTest::Db().AddSignal(uint32_t(direction), source);
    }
    tcDstSignal destination;
    fill(destination);
    return DbTest::Db().AddSignal(uint32_t(direction), destination);
}

using tEntry = std::pair<int, uint32_t>; // position, source id
// Slot and width of unit 7's source there.
using tWidths = QList<QPair<int, int>>;

// The layout file's text with these sources at their positions.
QByteArray LayoutText(const std::vector<tEntry>& sources,
                      const std::vector<tEntry>& destinations = {})
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<tlnx_sys_meter_info>\n";
    for (const auto& [direction, entries] :
         {std::pair{kSources, sources}, std::pair{kDestinations, destinations}}) {
        for (const auto& [position, id] : entries)
            text += QStringLiteral("  <meter pos=\"%1\" dir=\"%2\" sig=\"%3\"/>\n")
                        .arg(position)
                        .arg(direction)
                        .arg(id, 0, 16)
                        .toUtf8();
    }
    return text + "</tlnx_sys_meter_info>\n";
}

// A box as the operator sees it: hidden, or its title and its strip's visible bars.
QString BoxText(const tcMeterGroupBox& box)
{
    if (box.isHidden())
        return QStringLiteral("hidden %1").arg(box.title());
    int bars = 0;
    if (const auto* eight = box.findChild<tcMeter8PinWidget*>()) {
        for (int bar = 0; bar < tcMeter8PinWidget::kBars; ++bar)
            bars += eight->Bar(bar)->isHidden() ? 0 : 1;
    } else if (const auto* two = box.findChild<tcMeterOnlyWidget*>()) {
        bars = (two->LeftBar()->isHidden() ? 0 : 1) + (two->RightBar()->isHidden() ? 0 : 1);
    }
    return QStringLiteral("%1, %2 bars").arg(box.title()).arg(bars);
}

} // namespace

class tst_tcSysMetersDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_db.Close(); }
    void init();
    void cleanup();

    void savedLayoutFillsItsSlots();
    void filePositionsAtTheSlotEdges_data();
    void filePositionsAtTheSlotEdges();
    void limitOfStrips_data();
    void limitOfStrips();
    void ticksTakeTheLowestFreeSlot();
    void rebuildsOnlyWhenStale();
    void stripGrid_data();
    void stripGrid();
    void floatsAndComesBack();
    void clicksShowDetails();
    void brokenFileLeftAlone();

private:
    QString FilePath() const
    {
        return m_prefs->Prefs().GetSysMeterInfoFolder() + QLatin1Char('/') +
               QLatin1String(tcSysMeterInfo::kFileName);
    }
    void WriteLayout(const QByteArray& text) const
    {
        QFile file(FilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), qint64(text.size()));
    }
    QByteArray ReadLayout() const
    {
        QFile file(FilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    // The page over the fixture, refreshed as when it is first shown, and shown.
    void MakePage()
    {
        m_page = std::make_unique<tcSysMetersDlg>(TestPageContext(m_units, m_app));
        m_page->resize(1400, 900);
        m_page->RefreshMeters();
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
        m_page->show();
    }
    tcSigTreeWidget& Tree(int direction) const
    {
        return *Child<tcSigTreeWidget>(*m_page, direction == kSources ? "treeWidget_signals_src"
                                                                      : "treeWidget_signals_dst");
    }
    // As the operator's click on the item's check box.
    void Click(QTreeWidgetItem* item, Qt::CheckState state) const
    {
        QVERIFY(item != nullptr);
        item->setCheckState(0, state);
        emit item->treeWidget()->itemClicked(item, 0);
    }
    void Tick(int direction, uint32_t id, bool ticked = true) const
    {
        Click(Tree(direction).FindSignalItem(id), ticked ? Qt::Checked : Qt::Unchecked);
    }
    QTreeWidgetItem* UnitItem(int direction, int unit) const
    {
        tcSigTreeWidget& tree = Tree(direction);
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = tree.topLevelItem(i);
            if (item->data(0, tcSigTreeWidget::kRoleTrellId).toInt() == unit)
                return item;
        }
        return nullptr;
    }
    // "<slot>: <box>" for each box that shows a signal.
    QStringList Shown() const
    {
        QStringList shown;
        const auto& boxes = m_page->Boxes();
        for (size_t slot = 0; slot < boxes.size(); ++slot) {
            if (!boxes[slot]->isHidden())
                shown << QStringLiteral("%1: %2").arg(slot).arg(BoxText(*boxes[slot]));
        }
        return shown;
    }

    tcDbFixture m_db;
    tcTestApp m_app;
    tcFakeHubReader m_units;
    std::unique_ptr<tcMeterMgr> m_meters;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSysMetersDlg> m_page;
};

void tst_tcSysMetersDlg::initTestCase()
{
    QVERIFY(m_db.Open());
    for (int unit : {kBusyUnit, kSmallUnit, kWidthsUnit})
        m_units.AddUnit(unit);
}

void tst_tcSysMetersDlg::init()
{
    m_db.Reset();
    for (int direction : {kSources, kDestinations}) {
        const char* prefix = direction == kSources ? "In" : "Out";
        for (int number = 1; number <= kBusyCount; ++number)
            QVERIFY(AddSignal(direction, Sig(kBusyUnit, number),
                              QStringLiteral("%1 %2").arg(prefix).arg(number), 1));
        for (int number = 1; number <= kSmallCount; ++number)
            QVERIFY(AddSignal(direction, Sig(kSmallUnit, number),
                              QStringLiteral("Small %1").arg(number), 2));
        for (int width : {1, 2, 8})
            QVERIFY(AddSignal(direction, OfWidth(width), QStringLiteral("W%1").arg(width),
                              uint8_t(width)));
    }
    m_meters = std::make_unique<tcMeterMgr>(0, nullptr, kNoTimerMs);
    m_app.m_meters = m_meters.get();
    m_prefs = std::make_unique<tcTestPrefs>();
    m_app.m_prefs = &m_prefs->Prefs();
    m_asker = std::make_unique<tcScriptedAsker>();
}

void tst_tcSysMetersDlg::cleanup()
{
    m_page.reset();
    m_asker.reset();
    m_app.m_prefs = nullptr;
    m_prefs.reset();
    m_app.m_meters = nullptr;
    m_meters.reset();
}

// Two sources at 0 and 5 and a destination at 2 show in those slots; the others are hidden and
// numbered. A source the database does not hold is dropped from the layout, but not the
// destination of the same id, and a position past the slots is kept, unshown.
void tst_tcSysMetersDlg::savedLayoutFillsItsSlots()
{
    const uint32_t gone = Sig(kSmallUnit, 20);
    QVERIFY(AddSignal(kDestinations, gone, QStringLiteral("Only out"), 2));
    WriteLayout(
        LayoutText({{0, Sig(kBusyUnit, 1)}, {5, OfWidth(2)}, {3, gone}, {70, Sig(kBusyUnit, 9)}},
                   {{2, OfWidth(8)}, {4, gone}}));
    MakePage();

    QCOMPARE(Shown(), (QStringList{"0: SRC: In 1, 1 bars", "2: DST: W8, 8 bars",
                                   "4: DST: Only out, 2 bars", "5: SRC: W2, 2 bars"}));
    const auto& boxes = m_page->Boxes();
    QCOMPARE(boxes.size(), size_t(tcSysMeterInfo::kMeterCount));
    for (int slot : {1, 3, 6, 63})
        QCOMPARE(BoxText(*boxes[size_t(slot)]), QStringLiteral("hidden %1").arg(slot + 1));
    QCOMPARE(Tree(kSources).GetCheckedItems(),
             (QList<uint32_t>{Sig(kBusyUnit, 1), Sig(kBusyUnit, 9), OfWidth(2)}));
    QCOMPARE(Tree(kDestinations).GetCheckedItems(), (QList<uint32_t>{gone, OfWidth(8)}));
    // Every shown strip is subscribed; none stays subscribed once the page is gone.
    QVERIFY(m_meters->SubscriptionCount() >= 4);

    m_page.reset();
    QCOMPARE(m_meters->SubscriptionCount(), 0);
    QCOMPARE(QString::fromUtf8(ReadLayout()),
             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<tlnx_sys_meter_info>\n"
                            "  <meter pos=\"0\" dir=\"1\" sig=\"3.0.0.1\"/>\n"
                            "  <meter pos=\"2\" dir=\"0\" sig=\"7.0.0.8\"/>\n"
                            "  <meter pos=\"4\" dir=\"0\" sig=\"5.0.0.20\"/>\n"
                            "  <meter pos=\"5\" dir=\"1\" sig=\"7.0.0.2\"/>\n"
                            "  <meter pos=\"70\" dir=\"1\" sig=\"3.0.0.9\"/>\n"
                            "</tlnx_sys_meter_info>\n"));
}

// A source saved below the first slot, in the last or one past it: shown only within 0..63 (the
// first slot shows above), and kept in the file either way. Position -1 is the reader's "none",
// so the lowest position a file keeps is -2.
void tst_tcSysMetersDlg::filePositionsAtTheSlotEdges_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("below the first") << -2 << QStringList{};
    QTest::newRow("the last") << 63 << QStringList{"63: SRC: W2, 2 bars"};
    QTest::newRow("one past the last") << 64 << QStringList{};
}

void tst_tcSysMetersDlg::filePositionsAtTheSlotEdges()
{
    QFETCH(int, position);
    QFETCH(QStringList, shown);
    WriteLayout(LayoutText({{position, OfWidth(2)}}));
    MakePage();
    QCOMPARE(Shown(), shown);
    QCOMPARE(m_page->Boxes().size(), size_t(tcSysMeterInfo::kMeterCount));
    QCOMPARE(Tree(kSources).GetCheckedItems(), QList<uint32_t>{OfWidth(2)});

    m_page.reset();
    QVERIFY(
        ReadLayout().contains(QStringLiteral("  <meter pos=\"%1\" dir=\"1\" sig=\"7.0.0.2\"/>\n")
                                  .arg(position)
                                  .toUtf8()));
}

// Slots in use, then a tick of unit 5 (its whole unit of 8, or its first signal): the slots
// taken, the signals unticked again in the tree, and whether the limit was told.
void tst_tcSysMetersDlg::limitOfStrips_data()
{
    QTest::addColumn<int>("used");
    QTest::addColumn<bool>("wholeUnit");
    QTest::addColumn<QStringList>("placed");
    QTest::addColumn<QList<uint32_t>>("unticked");

    const auto small = [](std::initializer_list<int> numbers) {
        QList<uint32_t> ids;
        for (int number : numbers)
            ids << Sig(kSmallUnit, number);
        return ids;
    };
    QTest::newRow("60 used, a unit of 8")
        << 60 << true
        << QStringList{"60: SRC: Small 1, 2 bars", "61: SRC: Small 2, 2 bars",
                       "62: SRC: Small 3, 2 bars", "63: SRC: Small 4, 2 bars"}
        << small({5, 6, 7, 8});
    QTest::newRow("63 used, one more")
        << 63 << false << QStringList{"63: SRC: Small 1, 2 bars"} << small({});
    QTest::newRow("64 used, one more") << 64 << false << QStringList{} << small({1});
}

void tst_tcSysMetersDlg::limitOfStrips()
{
    QFETCH(int, used);
    QFETCH(bool, wholeUnit);
    QFETCH(QStringList, placed);
    QFETCH(QList<uint32_t>, unticked);

    std::vector<tEntry> layout;
    for (int slot = 0; slot < used; ++slot)
        layout.push_back({slot, Sig(kBusyUnit, slot + 1)});
    WriteLayout(LayoutText(layout));
    MakePage();
    QCOMPARE(m_page->FirstFreeSlot(), used < tcSysMeterInfo::kMeterCount ? used : -1);

    if (wholeUnit)
        Click(UnitItem(kSources, kSmallUnit), Qt::Checked);
    else
        Tick(kSources, Sig(kSmallUnit, 1));

    QCOMPARE(Shown().mid(used), placed);
    QCOMPARE(Shown().size(), used + placed.size());
    QList<uint32_t> ticked;
    for (int number = 1; number <= (wholeUnit ? kSmallCount : 1); ++number)
        ticked << Sig(kSmallUnit, number);
    for (uint32_t id : unticked)
        ticked.removeOne(id);
    const QList<uint32_t> checked = Tree(kSources).GetCheckedItems();
    for (uint32_t id : unticked)
        QVERIFY2(!checked.contains(id), qPrintable(QString::number(id, 16)));
    for (uint32_t id : ticked)
        QVERIFY2(checked.contains(id), qPrintable(QString::number(id, 16)));
    if (unticked.isEmpty()) {
        QVERIFY(m_asker->m_boxes.isEmpty());
    } else {
        QCOMPARE(m_asker->m_boxes.size(), 1);
        QCOMPARE(m_asker->m_boxes[0].kind, tcAsker::teBox::Critical);
        QCOMPARE(m_asker->m_boxes[0].title, QStringLiteral("System Meters"));
        QCOMPARE(m_asker->m_boxes[0].text,
                 QStringLiteral("The number of viewable meters (64) has been exceeded!"));
    }
}

// An untick frees exactly its slot, which the next tick takes before any later one; a source and
// a destination of the same id show side by side, and either goes alone.
void tst_tcSysMetersDlg::ticksTakeTheLowestFreeSlot()
{
    const uint32_t a = Sig(kBusyUnit, 1);
    const uint32_t b = Sig(kBusyUnit, 2);
    const uint32_t c = Sig(kBusyUnit, 3);
    WriteLayout(LayoutText({{0, a}, {1, b}, {2, c}}));
    MakePage();

    Tick(kSources, b, false);
    QCOMPARE(Shown(), (QStringList{"0: SRC: In 1, 1 bars", "2: SRC: In 3, 1 bars"}));
    QCOMPARE(BoxText(*m_page->Boxes()[1]), QStringLiteral("hidden 2"));
    Tick(kDestinations, a);
    QCOMPARE(Shown(), (QStringList{"0: SRC: In 1, 1 bars", "1: DST: Out 1, 1 bars",
                                   "2: SRC: In 3, 1 bars"}));
    // Ticked again, a shown signal keeps its one slot.
    Tick(kSources, a);
    Tick(kSources, b);
    QCOMPARE(Shown(), (QStringList{"0: SRC: In 1, 1 bars", "1: DST: Out 1, 1 bars",
                                   "2: SRC: In 3, 1 bars", "3: SRC: In 2, 1 bars"}));
    Tick(kSources, a, false);
    QCOMPARE(Shown(), (QStringList{"1: DST: Out 1, 1 bars", "2: SRC: In 3, 1 bars",
                                   "3: SRC: In 2, 1 bars"}));
    QVERIFY(m_asker->m_boxes.isEmpty());

    m_page.reset();
    QCOMPARE(QString::fromUtf8(ReadLayout()).split('\n').mid(2, 3),
             (QStringList{"  <meter pos=\"1\" dir=\"0\" sig=\"3.0.0.1\"/>",
                          "  <meter pos=\"2\" dir=\"1\" sig=\"3.0.0.3\"/>",
                          "  <meter pos=\"3\" dir=\"1\" sig=\"3.0.0.2\"/>"}));
}

// The page keeps its strips until a unit's signal lists mark it stale; the rebuild then drops
// the signals the database no longer holds.
void tst_tcSysMetersDlg::rebuildsOnlyWhenStale()
{
    WriteLayout(LayoutText({{0, Sig(kBusyUnit, 1)}, {1, OfWidth(8)}}));
    MakePage();
    QVERIFY(!m_page->IsStale());
    QVERIFY(DbTest::Exec("DELETE FROM SignalsSource WHERE SigId = ?", {DbU32(OfWidth(8))}));

    m_page->RefreshMeters();
    QCOMPARE(Shown(), (QStringList{"0: SRC: In 1, 1 bars", "1: SRC: W8, 8 bars"}));
    m_page->MarkStale();
    m_page->RefreshMeters();
    QCOMPARE(Shown(), (QStringList{"0: SRC: In 1, 1 bars"}));
    QCOMPARE(BoxText(*m_page->Boxes()[1]), QStringLiteral("hidden 2"));
    QCOMPARE(Tree(kSources).GetCheckedItems(), (QList<uint32_t>{Sig(kBusyUnit, 1)}));
    QVERIFY(Tree(kSources).FindSignalItem(OfWidth(8)) == nullptr);
}

// Sources of the given widths at their slots: where each of the named slots sits in the grid, as
// "<slot>: <row>,<column> span <columns>".
void tst_tcSysMetersDlg::stripGrid_data()
{
    QTest::addColumn<tWidths>("widths");
    QTest::addColumn<QStringList>("cells");

    QTest::newRow("narrow strips, eight a row")
        << tWidths{{0, 1}, {1, 2}}
        << QStringList{"0: 0,0 span 1", "1: 0,1 span 1", "7: 0,7 span 1", "8: 1,0 span 1",
                       "63: 7,7 span 1"};
    QTest::newRow("eight channels in column 7 start the next row")
        << tWidths{{7, 8}}
        << QStringList{"6: 0,6 span 1", "7: 1,0 span 3", "8: 1,3 span 1", "12: 1,7 span 1",
                       "13: 2,0 span 1"};
    QTest::newRow("eight channels in column 6 fill 6 to 8")
        << tWidths{{6, 8}} << QStringList{"5: 0,5 span 1", "6: 0,6 span 3", "7: 1,0 span 1"};
    QTest::newRow("eight channels in column 5 end the row")
        << tWidths{{5, 8}} << QStringList{"5: 0,5 span 3", "6: 1,0 span 1"};
    QTest::newRow("two wide strips and two narrow fill a row")
        << tWidths{{0, 8}, {1, 8}}
        << QStringList{"0: 0,0 span 3", "1: 0,3 span 3", "2: 0,6 span 1", "3: 0,7 span 1",
                       "4: 1,0 span 1"};
}

void tst_tcSysMetersDlg::stripGrid()
{
    QFETCH(tWidths, widths);
    QFETCH(QStringList, cells);

    std::vector<tEntry> layout;
    for (const auto& [slot, width] : widths)
        layout.push_back({slot, OfWidth(width)});
    WriteLayout(LayoutText(layout));
    MakePage();

    const auto* grid =
        qobject_cast<QGridLayout*>(Child<QWidget>(*m_page, "groupBox_meters")->layout());
    QVERIFY(grid != nullptr);
    QStringList placed;
    for (const QString& cell : cells) {
        const int slot = cell.section(':', 0, 0).toInt();
        int row = -1;
        int column = -1;
        int rows = 0;
        int columns = 0;
        grid->getItemPosition(grid->indexOf(m_page->Boxes()[size_t(slot)]), &row, &column, &rows,
                              &columns);
        QCOMPARE(rows, 1);
        placed << QStringLiteral("%1: %2,%3 span %4").arg(slot).arg(row).arg(column).arg(columns);
    }
    QCOMPARE(placed, cells);
    // One bar for mono, two for stereo, eight in a strip three columns wide.
    for (const auto& [slot, width] : widths) {
        const tcMeterGroupBox& box = *m_page->Boxes()[size_t(slot)];
        QCOMPARE(BoxText(box), QStringLiteral("SRC: W%1, %1 bars").arg(width));
        QCOMPARE(box.channel_count(), width);
        QCOMPARE(box.width() > 2 * m_page->Boxes().back()->width(), width == 8);
    }
}

void tst_tcSysMetersDlg::floatsAndComesBack()
{
    MakePage();
    QSignalSpy floating(m_page.get(), &tcSysMetersDlg::sig_set_floating);
    auto* button = Child<QPushButton>(*m_page, "pushButton_float");
    QCOMPARE(button->text(), QStringLiteral("Float"));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("Unfloat"));
    QVERIFY(m_page->IsFloating());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->text(), QStringLiteral("Float"));
    QVERIFY(!m_page->IsFloating());
    QCOMPARE(floating.size(), 2);
    QCOMPARE(floating[0][0].toBool(), true);
    QCOMPARE(floating[1][0].toBool(), false);

    // Closing its own window brings the floating page back rather than lose it.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!m_page->close());
    QVERIFY(!m_page->IsFloating());
    QCOMPARE(button->text(), QStringLiteral("Float"));
    QCOMPARE(floating.size(), 4);
    QCOMPARE(floating[3][0].toBool(), false);
}

// A unit item shows the unit, a signal item the source or the destination of its tree.
void tst_tcSysMetersDlg::clicksShowDetails()
{
    MakePage();
    QSignalSpy details(m_page.get(), &tcSysMetersDlg::sig_show_details);
    Click(UnitItem(kDestinations, kSmallUnit), Qt::Unchecked);
    Tick(kSources, OfWidth(2), false);
    Tick(kDestinations, OfWidth(1), false);
    QCOMPARE(details.size(), 3);
    const QList<QPair<int, quint32>> expected = {{tcDetailsHtml::kTrell, kSmallUnit},
                                                 {tcDetailsHtml::kSource, OfWidth(2)},
                                                 {tcDetailsHtml::kDestination, OfWidth(1)}};
    for (int i = 0; i < details.size(); ++i) {
        QCOMPARE(details[i][0].toInt(), expected[i].first);
        QCOMPARE(details[i][1].value<quint32>(), expected[i].second);
    }
    QVERIFY(Shown().isEmpty());
}

// A file cut short shows what could be read of it and is still there, byte for byte, after the
// page went without a change of the operator's.
void tst_tcSysMetersDlg::brokenFileLeftAlone()
{
    const QByteArray whole = LayoutText({{0, Sig(kBusyUnit, 1)}, {1, Sig(kBusyUnit, 2)}});
    const QByteArray truncated = whole.left(whole.size() - 30);
    WriteLayout(truncated);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Parse error at line 4:"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^The unreadable file .* is kept as "));
    MakePage();
    m_page.reset();
    QCOMPARE(ReadLayout(), truncated);
}

QTEST_MAIN(tst_tcSysMetersDlg)
#include "tst_tcSysMetersDlg.moc"
