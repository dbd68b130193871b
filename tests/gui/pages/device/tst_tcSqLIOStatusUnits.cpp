// The LIO Info page in the main window with emulated unit 5 reporting its LIO wires (message 48)
// and pin configurations (25, 26): what the unit receives after an accepted or a cancelled edit,
// the Take Preset column by software version, a surface list too large for one message, and the
// state icons from the unit's meter datagrams through the window's feed.
#include "gui/pages/device/tcSqLIOStatusDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "emulator/MeterDatagrams.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "tests/support/HexBytes.h"
#include "tests/support/UnitRecords.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcWindowTestCase.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <vector>

namespace {

using Sets = tcK7TabSets;
using Page = tcSqLIOStatusDlg;

constexpr int kUnit = 5;
constexpr int kWaitMs = 15000;
// Pins of card 0 in "Trell LIOs": circuits 0 to 16.
constexpr int kTrellLios = 17;
// A pin of card 0 in no LIO group, which fires salvo 7.
constexpr uint16_t kHiddenPin = 40;
constexpr uint16_t kHiddenSalvo = 7;
constexpr uint16_t kSalvo = 3;

std::vector<uint8_t> Body(const tcIddK7Gui::tcWireList& record)
{
    std::vector<uint8_t> body;
    record.Encode(body);
    return body;
}

template <class tRecord>
std::vector<uint8_t> ChunkBody(const tRecord& record)
{
    std::vector<uint8_t> body;
    if (record.Encode(body) != 0)
        qFatal("test record does not fit one body");
    return body;
}

// A unit's message 26 that names each button's surface and circuit only, as written by hand: the
// whole entries the program sends back are larger.
std::vector<uint8_t> ShortButtons(int count)
{
    std::vector<uint8_t> body;
    for (int circuit = 0; circuit < count; ++circuit)
        body = body + std::vector<uint8_t>{0x00,
                                           0x98,
                                           0x00,
                                           0x0B,
                                           0x00,
                                           0xF6,
                                           0x00,
                                           0x01,
                                           0x00,
                                           0x00,
                                           0x17,
                                           0x00,
                                           0x02,
                                           uint8_t(circuit >> 8),
                                           uint8_t(circuit & 0xFF)};
    return body;
}

tcIddK7Gui::tcSurfPinEntry Button(uint16_t circuit, uint8_t surfaceNumber)
{
    tcIddK7Gui::tcSurfPinEntry button;
    button.pinCircuit = circuit;
    button.surfaceNumber = surfaceNumber;
    return button;
}

} // namespace

class tst_tcSqLIOStatusUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void editSendsTheUnitsConfiguration();
    void takePresetByVersion_data();
    void takePresetByVersion();
    void oversizedSurfaceListIsReported();
    void liveIconsFromMeters();

private:
    Page& LioPage() const { return TrellPage<Page>(Sets::kLioInfoPage); }
    QTreeWidget& Tree() const { return *Child<QTreeWidget>(LioPage(), "treeWidget_Status"); }
    // Unit 5 at software 3.<minor>.<build> with surfaces, its wires and pin configurations
    // reported, shown on the LIO Info page.
    [[nodiscard]] bool StartLioUnit(uint16_t minor, uint16_t build,
                                    const std::list<tcIddK7Gui::tcSurfPinEntry>& buttons,
                                    int shortButtons = 0);
    // Double-clicks the Fire Salvo cell of the first "Trell LIOs" row, choosing salvo 3 and
    // pressing OK, or Cancel.
    void EditFirstSalvo(bool accept);
    // The ids of the messages 25 and 26 the unit received, in order.
    QList<int> PinMessages() const
    {
        QList<int> ids;
        for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit))
            if (frame.msgId == kMsgGpioPinConfig || frame.msgId == kMsgSurfacePinConfig)
                ids << frame.msgId;
        return ids;
    }
};

bool tst_tcSqLIOStatusUnits::StartLioUnit(uint16_t minor, uint16_t build,
                                          const std::list<tcIddK7Gui::tcSurfPinEntry>& buttons,
                                          int shortButtons)
{
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Studio A");
    config.swMinor = minor;
    config.swBuild = build;
    config.featureFlags = tcTrellInfo::kFeatureSurfaceReset;
    config.softLioCount = 8;
    if (!tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config))
        return false;

    tcIddK7Gui::tcWireList wires;
    tcIddK7Gui::tcGpioPinConfig card0;
    card0.card = 0;
    card0.firstChunk = true;
    for (uint16_t circuit = 0; circuit < kTrellLios; ++circuit) {
        const std::string name = "GPIO " + std::to_string(circuit + 1);
        wires.wires.push_back(TestWire(0, circuit, name.c_str(), "Trell LIOs"));
        card0.pins.emplace_back().pinCircuit = circuit;
    }
    tcIddK7Gui::tcPinEntry& hidden = card0.pins.emplace_back();
    hidden.pinCircuit = kHiddenPin;
    hidden.element154 = true;
    hidden.salvoNumber = kHiddenSalvo;
    wires.wires.push_back(TestWire(2, 0, "Card 2 In", "Card 2 LIOs"));
    tcIddK7Gui::tcGpioPinConfig card2;
    card2.card = 2;
    card2.firstChunk = true;
    card2.pins.emplace_back().pinCircuit = 0;
    tcIddK7Gui::tcSurfPinConfig surface;
    surface.pins = buttons;
    if (!m_emulator->Send(kUnit, kMsgLioWires, Body(wires)) ||
        !m_emulator->Send(kUnit, kMsgGpioPinConfig, ChunkBody(card0)) ||
        !m_emulator->Send(kUnit, kMsgGpioPinConfig, ChunkBody(card2)) ||
        !m_emulator->Send(kUnit, kMsgSurfacePinConfig,
                          shortButtons > 0 ? ShortButtons(shortButtons) : ChunkBody(surface)))
        return false;
    const tcSquare* square = m_app->hub()->GetSquare(kUnit);
    if (!tcWindowTestFixture::WaitFor([&] {
            return square->State().gpioPinConfig.size() == 2 &&
                   square->State().surfaceButtonConfig.size() ==
                       buttons.size() + size_t(shortButtons) &&
                   square->State().lioWires.size() == wires.wires.size();
        }))
        return false;

    if (!SelectUnit(kUnit))
        return false;
    m_window->tab_sets().set_widget(Sets::kTrellSet)->setCurrentWidget(&LioPage());
    if (!LioPage().isEnabled())
        return false;
    m_emulator->ClearReceived(kUnit);
    return tcWindowTestFixture::WaitFor([this] {
        const QTreeWidgetItem* group = LioPage().FindGroup("Trell LIOs");
        return group != nullptr && group->childCount() == kTrellLios;
    });
}

void tst_tcSqLIOStatusUnits::EditFirstSalvo(bool accept)
{
    m_fixture.m_asker->m_dialogs["tcLIOCfgDlgClass"] = [accept](QDialog& dialog) {
        Child<QGroupBox>(dialog, "groupBox_FireSalvo")->setChecked(true);
        QComboBox& salvos = *Child<QComboBox>(dialog, "comboBox_SalvoId");
        salvos.setCurrentIndex(salvos.findData(uint32_t(kSalvo)));
        Child<QPushButton>(dialog, accept ? "pushButton_OK" : "pushButton_Cancel")->click();
        return dialog.result();
    };
    emit Tree().itemDoubleClicked(LioPage().FindGroup("Trell LIOs")->child(0), Page::kColFireSalvo);
}

// A cancelled edit sends nothing; an accepted one sends card 0 (with the pin of no group and its
// salvo), card 2, then the surface list once.
void tst_tcSqLIOStatusUnits::editSendsTheUnitsConfiguration()
{
    m_app->hub()->SystemState().salvos.SetSalvoName(kSalvo, "Evening");
    m_app->hub()->SystemState().salvos.SetSalvo(
        kSalvo, {{MakeSigId(kUnit, 0, 0, 1), MakeSigId(kUnit, 0, 0, 2)}});
    QVERIFY(StartLioUnit(2, 20, {Button(0, 0), Button(1, 1)}));
    QCOMPARE(LioPage().FindGroup("Trell LIOs")->text(Page::kColOrder), QString("1"));
    QVERIFY(LioPage().FindGroup("Trell LIOs")->isExpanded());
    QVERIFY(LioPage().FindGroup("Surface 1 Spares") != nullptr);
    QVERIFY(LioPage().FindGroup("Surface 2 Spares") != nullptr);

    EditFirstSalvo(false);
    EditFirstSalvo(true);
    QCOMPARE(m_fixture.m_asker->m_dialogsRun.size(), 2);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSurfacePinConfig, kWaitMs));
    QCOMPARE(PinMessages(),
             (QList<int>{kMsgGpioPinConfig, kMsgGpioPinConfig, kMsgSurfacePinConfig}));
    std::vector<tcIddK7Gui::tcGpioPinConfig> cards;
    tcIddK7Gui::tcSurfPinConfig buttons;
    for (const tcEmulatedFrame& frame : m_emulator->Received(kUnit)) {
        if (frame.msgId == kMsgGpioPinConfig)
            QCOMPARE(cards.emplace_back().Decode(frame.body.data(), frame.body.size()), 0);
        else if (frame.msgId == kMsgSurfacePinConfig)
            static_cast<void>(buttons.Decode(frame.body.data(), frame.body.size()));
    }
    QCOMPARE(int(cards[0].card), 0);
    QCOMPARE(cards[0].pins.size(), size_t(kTrellLios + 1));
    QVERIFY(cards[0].pins.front().element154);
    QCOMPARE(cards[0].pins.front().salvoNumber, kSalvo);
    QCOMPARE(cards[0].pins.back().pinCircuit, kHiddenPin);
    QVERIFY(cards[0].pins.back().element154);
    QCOMPARE(cards[0].pins.back().salvoNumber, kHiddenSalvo);
    QCOMPARE(int(cards[1].card), 2);
    QCOMPARE(buttons.pins.size(), size_t(2));
    QCOMPARE(int(buttons.pins.back().surfaceNumber), 1);

    // Shown again, the page keeps the edit: the hub holds what was sent.
    LioPage().Refresh();
    QCOMPARE(LioPage().FindGroup("Trell LIOs")->child(0)->text(Page::kColFireSalvo),
             QString("Evening"));
}

void tst_tcSqLIOStatusUnits::takePresetByVersion_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("shown");
    QTest::newRow("3.2.19") << 19 << false;
    QTest::newRow("3.2.20") << 20 << true;
}

void tst_tcSqLIOStatusUnits::takePresetByVersion()
{
    QFETCH(int, build);
    QFETCH(bool, shown);
    QVERIFY(StartLioUnit(2, uint16_t(build), {}));
    QCOMPARE(Tree().isColumnHidden(Page::kColTakePreset), !shown);
}

// Each button fits the unit's message as the unit sent it, but not all of them as they are sent
// back, whole: the operator is told, and the unit gets its GPIO pins only.
void tst_tcSqLIOStatusUnits::oversizedSurfaceListIsReported()
{
    m_app->hub()->SystemState().salvos.SetSalvo(
        kSalvo, {{MakeSigId(kUnit, 0, 0, 1), MakeSigId(kUnit, 0, 0, 2)}});
    QVERIFY(StartLioUnit(2, 20, {}, 400));

    QTest::ignoreMessage(QtWarningMsg, "Surface Pin Config: 400 entries do not fit one message");
    EditFirstSalvo(true);
    QCOMPARE(m_fixture.m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_fixture.m_asker->LastBox().text,
             QString("The pin configuration was not sent:\n"
                     "Surface Pin Config: 400 entries do not fit one message"));
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgGpioPinConfig, kWaitMs, 2));
    QCOMPARE(PinMessages(), (QList<int>{kMsgGpioPinConfig, kMsgGpioPinConfig}));
}

// Direction mask 0x0001 and input states 0x0001: the first pin shows the on icon under Input;
// the second, an output, the off icon under Output; the 17th is past the masks and blank.
void tst_tcSqLIOStatusUnits::liveIconsFromMeters()
{
    QVERIFY(StartLioUnit(2, 20, {Button(0, 0)}));
    const QTreeWidgetItem* group = LioPage().FindGroup("Trell LIOs");
    const auto icon = [](const QTreeWidgetItem* row, int column) {
        return row->icon(column).cacheKey();
    };
    const std::vector<uint8_t> records =
        MeterRecord(2, {0, 0, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00}) +
        MeterRecord(9, {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}) + MeterEnd();
    bool sent = true;
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        sent = sent && m_emulator->SendMeters(kUnit, 0, records);
        QTest::qWait(20);
        return !sent || icon(group->child(0), Page::kColInput) == LioPage().OnIcon().cacheKey();
    }));
    QVERIFY(sent);
    const qint64 blank = LioPage().BlankIcon().cacheKey();
    QCOMPARE(icon(group->child(0), Page::kColOutput), blank);
    QCOMPARE(icon(group->child(1), Page::kColInput), blank);
    QCOMPARE(icon(group->child(1), Page::kColOutput), LioPage().OffIcon().cacheKey());
    QCOMPARE(icon(group->child(16), Page::kColInput), blank);
    QCOMPARE(icon(group->child(16), Page::kColOutput), blank);
    const QTreeWidgetItem* button = LioPage().FindSurfaceGroup(0)->child(0);
    QCOMPARE(icon(button, Page::kColInput), LioPage().OnIcon().cacheKey());
    QCOMPARE(icon(button, Page::kColOutput), blank);

    Tree().expandAll();
    m_window->resize(1400, 800);
    QApplication::processEvents();
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() + "/lio-info-window.png"));
}

QTEST_MAIN(tst_tcSqLIOStatusUnits)
#include "tst_tcSqLIOStatusUnits.moc"
