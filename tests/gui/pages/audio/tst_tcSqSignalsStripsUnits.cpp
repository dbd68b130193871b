// The strips of the Sources page in the main window with an emulated type-11 unit that has phantom
// power: the columns its wires and signals give, meters moved by its meter datagrams, what it
// receives when an operator moves a gain or switches phantom power, and its own gain reports.
#include "gui/pages/audio/tcSqSignalsDlg.h"

#include "common/core/AudioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "emulator/MeterDatagrams.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/pages/audio/tc8PinGainWidget.h"
#include "gui/pages/audio/tcMonoGainWidget.h"
#include "gui/pages/audio/tcPhantomPwrWidget.h"
#include "gui/pages/audio/tcStereoGainWidget.h"
#include "gui/widgets/tcMeter8PinWidget.h"
#include "gui/widgets/tcMeterBar.h"
#include "gui/widgets/tcMeterOnlyWidget.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPointer>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using tWidths = std::vector<uint8_t>;
using tMsgIds = QList<uint16_t>;
Q_DECLARE_METATYPE(tWidths)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

constexpr int kUnit = 7;
constexpr int kWaitMs = 15000;
constexpr uint32_t kPhantomPowerFlag = 0x100000;
// Mic gain: 0 to 80 dB in steps of 1 dB; takes phantom power.
constexpr uint8_t kMicGain = 2;

template <class tRecord>
std::vector<uint8_t> Body(const tRecord& record)
{
    std::vector<uint8_t> body;
    record.Encode(body);
    return body;
}

} // namespace

class tst_tcSqSignalsStripsUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void columnsOfTheUnitsWires_data();
    void columnsOfTheUnitsWires();
    void metersMoveWithTheUnitsDatagrams();
    void stereoSliderSendsLevelAndBalance();
    void phantomPowerAsksFirst_data();
    void phantomPowerAsksFirst();
    void unitsGainReports();

private:
    tcSqSignalsDlg& Page() const { return TrellPage<tcSqSignalsDlg>(tcK7TabSets::kSourcesPage); }
    QWidget& Container() const { return *Child<QWidget>(Page(), "stripContainer"); }
    // The unit with sources of `widths` on its wires, shown on the Sources page once its strips
    // stand; nothing it received so far is kept.
    void ShowUnit(const tWidths& widths);
    QList<uint16_t> ReceivedIds() const
    {
        QList<uint16_t> ids;
        for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit))
            ids << frame.msgId;
        return ids;
    }
    // The frames of `msgId` received so far.
    std::vector<tcEmulatedFrame> Received(uint16_t msgId) const
    {
        std::vector<tcEmulatedFrame> frames;
        for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
            if (frame.msgId == msgId)
                frames.push_back(frame);
        }
        return frames;
    }
    // A message the unit must receive after every one sent before: a page's gain command.
    [[nodiscard]] bool SendMarker()
    {
        emit Page().sig_send_gain_level2(tcSqSignalsDlg::kDestinations, 1, 0, 0);
        return m_emulator->WaitForMessage(kUnit, kMsgOutputGainLevel2, kWaitMs);
    }
};

void tst_tcSqSignalsStripsUnits::ShowUnit(const tWidths& widths)
{
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Stage", 0);
    config.unitType = 11;
    config.swMajor = 1;
    config.swMinor = 1;
    config.swBuild = 4;
    config.featureFlags = kPhantomPowerFlag;
    config.sourceWidths = widths;
    config.sourceGainType = kMicGain;
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));
    QVERIFY(SelectUnit(kUnit));
    m_window->tab_sets().set_widget(tcK7TabSets::kTrellSet)->setCurrentWidget(&Page());
    m_window->resize(1600, 900);
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return Page().table().model()->rowCount() == int(widths.size()); }));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return !Container().findChildren<QWidget*>().isEmpty(); }));
    m_emulator->ClearReceived(kUnit);
}

void tst_tcSqSignalsStripsUnits::columnsOfTheUnitsWires_data()
{
    QTest::addColumn<tWidths>("widths");
    QTest::addColumn<int>("twoBarMeters");
    QTest::addColumn<int>("eightBarMeters");
    QTest::addColumn<int>("monoStrips");
    QTest::addColumn<int>("eightStrips");
    QTest::addColumn<int>("nextPin");
    QTest::newRow("16 mono sources") << tWidths(16, 1) << 8 << 0 << 8 << 0 << 0;
    QTest::newRow("8 channels on wires 0-7, then 8 mono")
        << tWidths{8, 1, 1, 1, 1, 1, 1, 1, 1} << 4 << 1 << 4 << 1 << 8;
}

// `nextPin`: where the first two-bar meter starts.
void tst_tcSqSignalsStripsUnits::columnsOfTheUnitsWires()
{
    QFETCH(tWidths, widths);
    QFETCH(int, twoBarMeters);
    QFETCH(int, eightBarMeters);
    QFETCH(int, monoStrips);
    QFETCH(int, eightStrips);
    QFETCH(int, nextPin);
    ShowUnit(widths);
    const auto twoBars = Container().findChildren<tcMeterOnlyWidget*>();
    QCOMPARE(twoBars.size(), twoBarMeters);
    QCOMPARE(Container().findChildren<tcMeter8PinWidget*>().size(), eightBarMeters);
    QCOMPARE(Container().findChildren<tcMonoGainWidget*>().size(), monoStrips);
    QCOMPARE(Container().findChildren<tc8PinGainWidget*>().size(), eightStrips);
    QCOMPARE(twoBars.front()->property("startPin").toInt(), nextPin);
    if (eightBarMeters != 0) {
        auto* eight = Container().findChild<tcMeter8PinWidget*>();
        QCOMPARE(eight->property("startPin").toInt(), 0);
        QCOMPARE(eight->property("endPin").toInt(), 7);
    }
    // Mic gain: every column has its phantom power strip.
    QCOMPARE(Container().findChildren<tcPhantomPwrWidget*>().size(), monoStrips);
}

// 20 mono sources: the last four on circuits 3712 to 3715, metered on pins 16 to 19. The unit's
// level block entry k is (peak 140 + k, bar 141 + k).
void tst_tcSqSignalsStripsUnits::metersMoveWithTheUnitsDatagrams()
{
    ShowUnit(tWidths(20, 1));
    const auto meters = Container().findChildren<tcMeterOnlyWidget*>();
    QCOMPARE(meters.size(), 10);
    tcMeterOnlyWidget& remote = *meters[8];
    QCOMPARE(remote.property("startPin").toInt(), 16);
    const std::vector<uint8_t> records = [] {
        std::vector<uint8_t> bytes = MeterRecord(3, LevelPayload(1, 132, 140));
        const std::vector<uint8_t> end = MeterEnd();
        bytes.insert(bytes.end(), end.begin(), end.end());
        return bytes;
    }();
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        static_cast<void>(m_emulator->SendMeters(kUnit, SystemId(), records));
        QTest::qWait(20);
        return remote.LeftBar()->Level() == 157;
    }));
    QCOMPARE(remote.LeftBar()->Peak(), 156);
    QCOMPARE(remote.RightBar()->Level(), 158);
    QCOMPARE(meters[0]->LeftBar()->Level(), 141);
    QCOMPARE(meters[9]->RightBar()->Peak(), 159);
    QVERIFY(Page().grab().save(QCoreApplication::applicationDirPath() + "/strips-type11.png"));
}

void tst_tcSqSignalsStripsUnits::stereoSliderSendsLevelAndBalance()
{
    ShowUnit(tWidths{2, 2});
    auto* stereo = Container().findChild<tcStereoGainWidget*>();
    QVERIFY(stereo != nullptr);
    auto* slider = Child<QSlider>(*stereo, "verticalSlider_gain");
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Up);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgInputGainLevel2, kWaitMs));
    const tcEmulatedFrame frame = Received(kMsgInputGainLevel2).front();
    tcIddK7Gui::tcGainLevel2 sent;
    QVERIFY(sent.Decode(frame.body.data(), frame.body.size()) == 0);
    QCOMPARE(sent.entries.size(), size_t(1));
    QCOMPARE(int(sent.entries[0].signalId), stereo->SigId());
    QCOMPARE(int(sent.entries[0].gain), 100);
    QCOMPARE(int(sent.entries[0].secondGain), 0);
    // Level and balance go as their own elements (96 and 100).
    const auto tag = [&](uint16_t type) {
        const std::vector<uint8_t>& body = frame.body;
        for (size_t i = 0; i + 1 < body.size(); ++i) {
            if (body[i] == type >> 8 && body[i + 1] == (type & 0xFF))
                return true;
        }
        return false;
    };
    QVERIFY(tag(96));
    QVERIFY(tag(100));
}

void tst_tcSqSignalsStripsUnits::phantomPowerAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<int>("entries");
    QTest::newRow("Yes") << QMessageBox::Yes << 2;
    QTest::newRow("No") << QMessageBox::No << 0;
}

// A stereo signal of mic gain: its one box switches both of its circuits, left then right.
void tst_tcSqSignalsStripsUnits::phantomPowerAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(int, entries);
    ShowUnit(tWidths{2, 1, 1});
    auto* strip = Container().findChild<tcPhantomPwrWidget*>();
    QVERIFY(strip != nullptr);
    m_fixture.m_asker->m_boxAnswers = {answer};
    Child<QCheckBox>(*strip, "checkBox_ppwrLeft")->click();
    QVERIFY(SendMarker());
    std::vector<tcIddK7Gui::tcPhantomEntry> received;
    for (const tcEmulatedFrame& frame : Received(kMsgPhantomPowerInfo)) {
        tcIddK7Gui::tcPhantomPower record;
        QVERIFY(record.Decode(frame.body.data(), frame.body.size()) == 0);
        received.insert(received.end(), record.entries.begin(), record.entries.end());
    }
    QCOMPARE(int(received.size()), entries);
    for (int i = 0; i < entries; ++i) {
        QCOMPARE(int(received[size_t(i)].card), 0);
        QCOMPARE(int(received[size_t(i)].circuit), i);
        QVERIFY(received[size_t(i)].on);
    }
}

// Gain information (12) rebuilds the strips; a gain level (35) moves only the side it names, and
// the page sends nothing back.
void tst_tcSqSignalsStripsUnits::unitsGainReports()
{
    ShowUnit(tWidths(4, 1));
    QPointer<tcMonoGainWidget> first = Container().findChild<tcMonoGainWidget*>();
    QVERIFY(first != nullptr);
    tcIddK7Gui::tcGainInfo info;
    info.entries.push_back({0, 0, 0, 0, 8000, 100});
    QVERIFY(m_emulator->Send(kUnit, kMsgInputGainInfo, Body(info)));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return first == nullptr; }));

    const auto monos = Container().findChildren<tcMonoGainWidget*>();
    QCOMPARE(monos.size(), 2);
    const int right = monos[0]->RightSigId();
    const auto box = [&](int strip, const char* name) {
        return Child<QDoubleSpinBox>(*monos[strip], name)->value();
    };
    // The hub tells the pages of a level that changed: the first report only stores it.
    for (const int16_t level : {1000, 2500}) {
        tcIddK7Gui::tcGainLevel2 level2;
        level2.entries.push_back({uint32_t(right), level, 0});
        QVERIFY(m_emulator->Send(kUnit, kMsgInputGainLevel2, Body(level2)));
    }
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return box(0, "doubleSpinBox_gainRght") == 25; }));
    QCOMPARE(box(0, "doubleSpinBox_gainLeft"), 0.0);
    QCOMPARE(box(1, "doubleSpinBox_gainLeft"), 0.0);
    QCOMPARE(box(1, "doubleSpinBox_gainRght"), 0.0);
    QVERIFY(SendMarker());
    QCOMPARE(ReceivedIds(), tMsgIds{kMsgOutputGainLevel2});
}

QTEST_MAIN(tst_tcSqSignalsStripsUnits)
#include "tst_tcSqSignalsStripsUnits.moc"
