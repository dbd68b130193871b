// The Meters page of the System set in the main window, with emulated units: a saved layout shown
// once the units' signals are known, the strips moving with the units' meter datagrams, signal
// lists arriving while the page is shown, floating, the Details pane, and pictures of the page for
// a person to look at.
#include "gui/settings/tcSysMetersDlg.h"

#include "emulator/MeterDatagrams.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/signals/tcSysMeterInfo.h"
#include "gui/widgets/tcMeter8PinWidget.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcMeterGroupBox.h"
#include "gui/widgets/tcMeterOnlyWidget.h"
#include "gui/widgets/tcPrefManager.h"
#include "gui/widgets/tcSigTreeWidget.h"
#include "tests/support/HexBytes.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"

#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

using Sets = tcK7TabSets;

constexpr uint16_t kStudio = 3;
constexpr uint16_t kStage = 7;
constexpr uint16_t kLate = 9;
// The slots of the page's first row of strips.
constexpr int kRowSlots = 8;

uint32_t Sig(int unit, int number)
{
    return MakeSigId(uint32_t(unit), kSigDevTrell, 0, uint32_t(number));
}

// Levels of both directions in both level blocks, whatever the unit type reads.
std::vector<uint8_t> Levels(uint8_t base)
{
    std::vector<uint8_t> records;
    for (uint8_t type : {3, 4, 16, 17})
        records = records + MeterRecord(type, LevelPayload(type < 16 ? 1 : 0, 132, base));
    return records + MeterEnd();
}

// The highest level any bar of the box shows.
int HighestLevel(const tcMeterGroupBox& box)
{
    int highest = 0;
    if (const auto* eight = box.findChild<tcMeter8PinWidget*>()) {
        for (int bar = 0; bar < tcMeter8PinWidget::kBars; ++bar)
            highest = std::max(highest, eight->Bar(bar)->Level());
    } else if (const auto* two = box.findChild<tcMeterOnlyWidget*>()) {
        highest = std::max(two->LeftBar()->Level(), two->RightBar()->Level());
    }
    return highest;
}

} // namespace

class tst_tcSysMetersUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void savedStripsMoveWithTheMeters();
    void signalListsRebuildTheShownPage();
    void floatsOutAndBack();
    void treeClicksShowDetails();
    void studioSignalsMoveWithTheStudiosMeters();
    void fullRowShowsWholeAtTheScreenSize();

private:
    // The studio: mono, stereo and eight-channel sources; destinations alternately mono and
    // stereo.
    [[nodiscard]] bool StartStudio()
    {
        tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kStudio, "Studio 3");
        config.sourceWidths = {1, 2, 8, 2};
        return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config);
    }
    tcSysMetersDlg& Page() const { return SystemPage<tcSysMetersDlg>(Sets::kSystemMetersPage); }
    QTabWidget& Set() const { return *m_window->tab_sets().set_widget(Sets::kSystemSet); }
    void ShowPage(int tab) const
    {
        m_window->tab_sets().stacked()->setCurrentIndex(Sets::kSystemSet);
        Set().setCurrentWidget(m_window->tab_sets().system_page(tab));
    }
    tcSigTreeWidget& Tree(const char* name) const { return *Child<tcSigTreeWidget>(Page(), name); }
    QString LayoutPath() const
    {
        return m_app->pref_manager()->GetSysMeterInfoFolder() + QLatin1Char('/') +
               QLatin1String(tcSysMeterInfo::kFileName);
    }
};

// A layout of the studio's mono and eight-channel sources and a stereo destination, there before
// the window is made.
void tst_tcSysMetersUnits::init()
{
    StartApp();
    QFile file(LayoutPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                            "<tlnx_sys_meter_info>\n"
                            "  <meter pos=\"0\" dir=\"1\" sig=\"3.0.0.1\"/>\n"
                            "  <meter pos=\"1\" dir=\"1\" sig=\"3.0.0.3\"/>\n"
                            "  <meter pos=\"2\" dir=\"1\" sig=\"3.0.0.2\"/>\n"
                            "  <meter pos=\"9\" dir=\"0\" sig=\"3.0.0.2\"/>\n"
                            "</tlnx_sys_meter_info>\n";
    QCOMPARE(file.write(text), qint64(text.size()));
    file.close();
    // Each case starts from the window's own layout, not the one the case before left.
    QSettings(QStringLiteral("Quillfaire"), QStringLiteral("K7")).remove("mainwindowstate");
    m_window = MakeWindow();
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return m_window->isVisible(); }));
    m_window->resize(1600, 1000);
}

// The saved strips show once the studio's signals are known, and every bar of them rises with
// the studio's meter datagrams. The page as the operator sees it is saved beside the test.
void tst_tcSysMetersUnits::savedStripsMoveWithTheMeters()
{
    QVERIFY(StartStudio());
    ShowPage(Sets::kSystemMetersPage);
    const auto& boxes = Page().Boxes();
    QCOMPARE(boxes.size(), size_t(tcSysMeterInfo::kMeterCount));
    for (int slot : {0, 1, 2, 9})
        QVERIFY2(!boxes[size_t(slot)]->isHidden(), qPrintable(QString::number(slot)));
    QCOMPARE(boxes[1]->title(), QStringLiteral("SRC: In 3"));
    QCOMPARE(boxes[9]->title(), QStringLiteral("DST: Out 2"));
    QVERIFY(boxes[1]->findChild<tcMeter8PinWidget*>() != nullptr);

    // The receiver opens on its own thread, and the strips take levels on the meter tick.
    const bool moved = tcWindowTestFixture::WaitFor([&] {
        if (!m_emulator->SendMeters(kStudio, 0, Levels(120)))
            return false;
        QTest::qWait(50);
        for (int slot : {0, 1, 2, 9}) {
            if (HighestLevel(*boxes[size_t(slot)]) == 0)
                return false;
        }
        return true;
    });
    QVERIFY(moved);
    const QString folder = QCoreApplication::applicationDirPath();
    QApplication::processEvents();
    QVERIFY(Page().grab().save(folder + "/system-meters.png"));
    // In a window of its own, as wide as an operator would make it.
    QTest::mouseClick(Child<QPushButton>(Page(), "pushButton_float"), Qt::LeftButton);
    QVERIFY(Page().isWindow());
    Page().resize(1500, 700);
    QApplication::processEvents();
    QVERIFY(Page().grab().save(folder + "/system-meters-floating.png"));
}

// Signal lists that arrive while the page is shown rebuild it at once: the later unit's signals
// join the trees, and a strip ticked there takes the next free slot.
void tst_tcSysMetersUnits::signalListsRebuildTheShownPage()
{
    QVERIFY(StartStudio());
    ShowPage(Sets::kSystemMetersPage);
    tcSigTreeWidget& sources = Tree("treeWidget_signals_src");
    QVERIFY(sources.FindSignalItem(Sig(kStage, 1)) == nullptr);

    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                           tcWindowTestFixture::UnitConfig(kStage, "Stage 7")));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return sources.FindSignalItem(Sig(kStage, 2)) != nullptr; }));
    QVERIFY(!Page().IsStale());
    QTreeWidgetItem* item = sources.FindSignalItem(Sig(kStage, 2));
    item->setCheckState(0, Qt::Checked);
    emit sources.itemClicked(item, 0);
    QCOMPARE(Page().Boxes()[3]->title(), QStringLiteral("SRC: In 2"));
    QCOMPARE(uint32_t(Page().Boxes()[3]->signal_id()), Sig(kStage, 2));

    // Lists that arrive while another page is shown wait for the page.
    ShowPage(Sets::kCrosspointPage);
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                           tcWindowTestFixture::UnitConfig(kLate, "Late 9")));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Page().IsStale(); }));
    ShowPage(Sets::kSystemMetersPage);
    QVERIFY(!Page().IsStale());
    QVERIFY(sources.FindSignalItem(Sig(kLate, 1)) != nullptr);

    // What the operator chose is written when the window goes.
    QFile file(LayoutPath());
    Stop();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("  <meter pos=\"3\" dir=\"1\" sig=\"7.0.0.2\"/>\n"));
}

void tst_tcSysMetersUnits::floatsOutAndBack()
{
    ShowPage(Sets::kSystemMetersPage);
    QCOMPARE(Set().count(), 11);
    auto* button = Child<QPushButton>(Page(), "pushButton_float");
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(Page().isWindow());
    QCOMPARE(Set().count(), 10);
    QCOMPARE(button->text(), QStringLiteral("Unfloat"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!Page().isWindow());
    QCOMPARE(Set().indexOf(&Page()), int(Sets::kSystemMetersPage));
    QCOMPARE(Set().tabText(Sets::kSystemMetersPage), QStringLiteral("Meters"));
    QCOMPARE(button->text(), QStringLiteral("Float"));

    // The operator closes the page's own window: the page comes back to its tab.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(Page().isWindow());
    QVERIFY(!Page().close());
    QVERIFY(!Page().isWindow());
    QCOMPARE(Set().indexOf(&Page()), int(Sets::kSystemMetersPage));
}

void tst_tcSysMetersUnits::treeClicksShowDetails()
{
    QVERIFY(StartStudio());
    ShowPage(Sets::kSystemMetersPage);
    tcSigTreeWidget& destinations = Tree("treeWidget_signals_dst");
    QTreeWidgetItem* item = destinations.FindSignalItem(Sig(kStudio, 1));
    QVERIFY(item != nullptr);
    emit destinations.itemClicked(item, 0);
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kDestination));
    QCOMPARE(uint32_t(m_window->Docks().details().item().id), Sig(kStudio, 1));
    emit destinations.itemClicked(destinations.topLevelItem(0), 0);
    QCOMPARE(m_window->Docks().details().item().kind, int(tcDetailsHtml::kTrell));
    QCOMPARE(m_window->Docks().details().item().id, int(kStudio));
}

// The demo studio's units: a few sources and destinations of one studio ticked in the trees show
// strips that move with the meter records the studio sends.
void tst_tcSysMetersUnits::studioSignalsMoveWithTheStudiosMeters()
{
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    for (const tcEmulatedTrellConfig& unit : units)
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    ShowPage(Sets::kSystemMetersPage);
    const uint16_t studio = units.at(1).unitId;
    QList<uint32_t> ticked;
    for (const char* name : {"treeWidget_signals_src", "treeWidget_signals_dst"}) {
        tcSigTreeWidget& tree = Tree(name);
        const std::vector<uint32_t> ids = name == QLatin1String("treeWidget_signals_src")
                                              ? m_emulator->SourceIds(studio)
                                              : m_emulator->DestinationIds(studio);
        for (size_t i = 0; i < std::min<size_t>(3, ids.size()); ++i) {
            QTreeWidgetItem* item = tree.FindSignalItem(ids[i]);
            QVERIFY2(item != nullptr, qPrintable(QString::number(ids[i], 16)));
            item->setCheckState(0, Qt::Checked);
            emit tree.itemClicked(item, 0);
            ticked << ids[i];
        }
    }
    std::vector<const tcMeterGroupBox*> strips;
    for (const tcMeterGroupBox* box : Page().Boxes()) {
        if (ticked.contains(uint32_t(box->signal_id())))
            strips.push_back(box);
    }
    QCOMPARE(int(strips.size()), ticked.size());

    int tick = 0;
    const bool moved = tcWindowTestFixture::WaitFor([&] {
        if (!m_emulator->SendMeters(studio, 0, StudioMeterRecords(studio, ++tick)))
            return false;
        QTest::qWait(50);
        return std::all_of(strips.begin(), strips.end(),
                           [](const tcMeterGroupBox* box) { return HighestLevel(*box) > 0; });
    });
    QVERIFY(moved);
    // In a window of its own, as wide as an operator would make it.
    QTest::mouseClick(Child<QPushButton>(Page(), "pushButton_float"), Qt::LeftButton);
    Page().resize(1500, 700);
    QApplication::processEvents();
    QVERIFY(
        Page().grab().save(QCoreApplication::applicationDirPath() + "/system-meters-studio.png"));
}

// At the size of the screen the program was tried on, a full first row of strips (sources of the
// studio's Core beside the saved ones) stands whole in the page's area, the last column included;
// in a picture for a person to look at.
void tst_tcSysMetersUnits::fullRowShowsWholeAtTheScreenSize()
{
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    for (const tcEmulatedTrellConfig& unit : units)
        QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), unit));
    ShowAtScreenSize();
    ShowPage(Sets::kSystemMetersPage);
    tcSigTreeWidget& tree = Tree("treeWidget_signals_src");
    const std::vector<uint32_t> ids = m_emulator->SourceIds(units.front().unitId);
    for (size_t i = 0; i < ids.size() && Page().FirstFreeSlot() < kRowSlots; ++i) {
        QTreeWidgetItem* item = tree.FindSignalItem(ids[i]);
        QVERIFY2(item != nullptr, qPrintable(QString::number(ids[i], 16)));
        item->setCheckState(0, Qt::Checked);
        emit tree.itemClicked(item, 0);
    }
    QVERIFY(Page().FirstFreeSlot() >= kRowSlots);
    QApplication::processEvents();
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() +
                                  "/system-meters-screen.png"));

    QStringList faults;
    for (const tcMeterGroupBox* box : Page().Boxes()) {
        if (box->isHidden())
            continue;
        const QRect whole(box->mapTo(m_window.get(), QPoint()), box->size());
        if (ScreenChecks::OnView(*box, *m_window) != whole)
            faults << box->title() + QStringLiteral(": not wholly on view");
    }
    faults << ScreenChecks::CutTexts(Page());
    QCOMPARE(ScreenChecks::Faults(faults), QString());
}

QTEST_MAIN(tst_tcSysMetersUnits)
#include "tst_tcSysMetersUnits.moc"
