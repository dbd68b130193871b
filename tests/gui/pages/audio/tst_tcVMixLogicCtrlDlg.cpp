// The logic control dialog of a utility mixer over a hub's face without links: which rows a unit
// gets by its flag word and software, the stored record it opens on, what the labels, Select All
// and Clear All invert or set, the record Apply builds and the refusals when the unit is missing
// or gone. A picture of the dialog is saved beside the test for a person to look at.
#include "gui/pages/audio/tcVMixLogicCtrlDlg.h"

#include "common/core/tcTrellInfo.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <array>
#include <memory>

namespace {

using tcIddK7Gui::tcVMixLioConfig;
using tlMasks = std::array<uint32_t, tcVMixLioConfig::kCodeCount>;

constexpr int kUnit = 7;
constexpr size_t kRows = tcVMixLogicCtrlDlg::kRows;
constexpr size_t kChannels = tcVMixLogicCtrlDlg::kChannels;
constexpr size_t kCough = 5;
constexpr uint32_t kMixerBit = tcTrellInfo::kFeatureUtilityMixer;

QString MasksText(const tlMasks& masks)
{
    QStringList texts;
    for (const uint32_t mask : masks)
        texts << QString::number(mask, 16);
    return texts.join(QLatin1Char(' '));
}

tlMasks Masks(std::initializer_list<std::pair<size_t, uint32_t>> set)
{
    tlMasks masks{};
    for (const auto& [row, mask] : set)
        masks[row] = mask;
    return masks;
}

// Counts the mouse presses that reach the watched object.
class tcPressCounter : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++m_presses;
        return false;
    }

    int m_presses = 0;
};

} // namespace

class tst_tcVMixLogicCtrlDlg : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsByFlagAndSoftware_data();
    void rowsByFlagAndSoftware();
    void opensOnTheMixersRecordAndApplyBuildsTheMasks();
    void rowLabelInvertsTheEnabledBoxes();
    void channelLabelInvertsTheActiveRows_data();
    void channelLabelInvertsTheActiveRows();
    void cancelKeepsEverything();
    void withoutCurrentUnit();
    void unitGoneBeforeApply_data();
    void unitGoneBeforeApply();
    void titlesAndFunctionNames();
    void picture_data();
    void picture();

private:
    tcSquare& AddUnit(uint32_t flags, uint16_t major, uint16_t minor, uint16_t build);
    void Open(int mixer);
    QCheckBox& Box(size_t row, size_t channel) const;
    QLabel& Label(const QString& name) const;
    QLabel& RowLabel(size_t row, const char* side) const
    {
        return Label(QStringLiteral("label_logic_%1_%2").arg(row + 1).arg(QLatin1String(side)));
    }
    // What the boxes show, as masks of the rows.
    tlMasks Shown() const;
    int CheckedCount() const;
    void Click(const char* button) const { Child<QPushButton>(*m_dialog, button)->click(); }

    tcTestApp m_app;
    tcFakeHubReader m_units;
    std::unique_ptr<tcVMixLogicCtrlDlg> m_dialog;
};

void tst_tcVMixLogicCtrlDlg::init()
{
    m_units.State().lioFunctions = tcLioFuncCatalog();
    m_units.SetCurrentSquareId(kUnit);
}

void tst_tcVMixLogicCtrlDlg::cleanup()
{
    m_dialog.reset();
    for (const int id : QList<int>(m_units.SquareIds()))
        m_units.RemoveUnit(id);
}

tcSquare& tst_tcVMixLogicCtrlDlg::AddUnit(uint32_t flags, uint16_t major, uint16_t minor,
                                          uint16_t build)
{
    tcSquare& square = m_units.AddUnit(kUnit);
    tcTrellInfo info = square.TrellInfo();
    info.featureFlags = flags;
    info.swMajor = major;
    info.swMinor = minor;
    info.swBuild = build;
    square.SetTrellInfo(info);
    return square;
}

void tst_tcVMixLogicCtrlDlg::Open(int mixer)
{
    m_dialog = std::make_unique<tcVMixLogicCtrlDlg>(TestPageContext(m_units, m_app), mixer);
}

QCheckBox& tst_tcVMixLogicCtrlDlg::Box(size_t row, size_t channel) const
{
    const QByteArray name =
        QStringLiteral("checkBox_ch%1_logic_%2").arg(channel + 1).arg(row + 1).toLatin1();
    return *Child<QCheckBox>(*m_dialog, name.constData());
}

QLabel& tst_tcVMixLogicCtrlDlg::Label(const QString& name) const
{
    return *Child<QLabel>(*m_dialog, name.toLatin1().constData());
}

tlMasks tst_tcVMixLogicCtrlDlg::Shown() const
{
    tlMasks masks{};
    for (size_t row = 0; row < kRows; ++row) {
        for (size_t channel = 0; channel < kChannels; ++channel) {
            if (Box(row, channel).isChecked())
                masks[row] |= 1u << channel;
        }
    }
    return masks;
}

int tst_tcVMixLogicCtrlDlg::CheckedCount() const
{
    int count = 0;
    for (const uint32_t mask : Shown())
        count += qPopulationCount(mask);
    return count;
}

void tst_tcVMixLogicCtrlDlg::rowsByFlagAndSoftware_data()
{
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("tenRows");

    QTest::newRow("no mixer bit, 3.6.800") << (~kMixerBit) << 3 << 6 << 800 << false;
    QTest::newRow("3.6.799") << kMixerBit << 3 << 6 << 799 << false;
    QTest::newRow("3.6.800") << kMixerBit << 3 << 6 << 800 << true;
    QTest::newRow("3.5.900") << kMixerBit << 3 << 5 << 900 << false;
    QTest::newRow("3.7.0") << kMixerBit << 3 << 7 << 0 << true;
    QTest::newRow("4.0.0") << kMixerBit << 4 << 0 << 0 << true;
    QTest::newRow("2.9.999") << kMixerBit << 2 << 9 << 999 << false;
}

// A unit without the duck functions shows their rows empty and disabled even when its record has
// bits there, and neither Select All nor Apply sets them; only channel bits are ever set.
void tst_tcVMixLogicCtrlDlg::rowsByFlagAndSoftware()
{
    QFETCH(uint32_t, flags);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, build);
    QFETCH(bool, tenRows);
    tcSquare& square = AddUnit(flags, uint16_t(major), uint16_t(minor), uint16_t(build));
    square.State().mixerLogicControl[0].values.fill(0xFFFFFFFF);
    Open(0);

    const size_t rows = tenRows ? kRows : tcVMixLogicCtrlDlg::kBasicRows;
    tlMasks expected{};
    std::fill(expected.begin(), expected.begin() + rows, 0xFF);
    QCOMPARE(MasksText(Shown()), MasksText(expected));
    for (size_t row = 0; row < kRows; ++row) {
        const bool enabled = row < rows;
        QCOMPARE(RowLabel(row, "left").isEnabled(), enabled);
        QCOMPARE(RowLabel(row, "rght").isEnabled(), enabled);
        for (size_t channel = 0; channel < kChannels; ++channel)
            QCOMPARE(Box(row, channel).isEnabled(), enabled);
    }

    Click("pushButton_clearAll");
    QCOMPARE(CheckedCount(), 0);
    Click("pushButton_selectAll");
    QCOMPARE(CheckedCount(), int(rows * kChannels));
    Click("pushButton_ok");
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(MasksText(m_dialog->Record().values), MasksText(expected));
}

// The dialog reads its own mixer's record; Apply builds a whole new record for it and leaves the
// proxy to the senders.
void tst_tcVMixLogicCtrlDlg::opensOnTheMixersRecordAndApplyBuildsTheMasks()
{
    tcSquare& square = AddUnit(kMixerBit, 3, 7, 0);
    auto& stored = square.State().mixerLogicControl;
    stored[0].values = Masks({{kCough, 0x7E}, {9, 0x01}});
    stored[1].values = Masks({{kCough, 0x81}, {7, 0x10}});
    Open(1);
    QCOMPARE(MasksText(Shown()), MasksText(Masks({{kCough, 0x81}, {7, 0x10}})));

    Click("pushButton_clearAll");
    Box(kCough, 0).setChecked(true);
    Box(kCough, 7).setChecked(true);
    Box(0, 2).setChecked(true);
    Click("pushButton_ok");
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(int(m_dialog->Record().mixer), 1);
    QCOMPARE(MasksText(m_dialog->Record().values), MasksText(Masks({{0, 0x04}, {kCough, 0x81}})));
    QCOMPARE(MasksText(stored[1].values), MasksText(Masks({{kCough, 0x81}, {7, 0x10}})));
}

// Either label of a row inverts the row's boxes, passing over the disabled ones.
void tst_tcVMixLogicCtrlDlg::rowLabelInvertsTheEnabledBoxes()
{
    tcSquare& square = AddUnit(kMixerBit, 3, 6, 799);
    square.State().mixerLogicControl[0].values = Masks({{kCough, 0x81}});
    Open(0);
    // The label still gets the press, which it leaves to the dialog.
    tcPressCounter reached;
    m_dialog->installEventFilter(&reached);

    QTest::mousePress(&RowLabel(kCough, "left"), Qt::LeftButton);
    QCOMPARE(MasksText(Shown()), MasksText(Masks({{kCough, 0x7E}})));
    QCOMPARE(reached.m_presses, 1);
    QTest::mousePress(&RowLabel(kCough, "rght"), Qt::LeftButton);
    QCOMPARE(MasksText(Shown()), MasksText(Masks({{kCough, 0x81}})));
    // Row 7 belongs to a function this unit lacks.
    QTest::mousePress(&RowLabel(6, "left"), Qt::LeftButton);
    QTest::mousePress(&RowLabel(9, "rght"), Qt::LeftButton);
    QCOMPARE(MasksText(Shown()), MasksText(Masks({{kCough, 0x81}})));

    // A box disabled in an active row is passed over too.
    Box(1, 3).setEnabled(false);
    QTest::mousePress(&RowLabel(1, "left"), Qt::LeftButton);
    QCOMPARE(MasksText(Shown()), MasksText(Masks({{1, 0xF7}, {kCough, 0x81}})));
}

void tst_tcVMixLogicCtrlDlg::channelLabelInvertsTheActiveRows_data()
{
    QTest::addColumn<int>("build");

    QTest::newRow("six rows") << 799;
    QTest::newRow("ten rows") << 800;
}

// A channel label inverts that channel in the active rows, also a box that is disabled there.
void tst_tcVMixLogicCtrlDlg::channelLabelInvertsTheActiveRows()
{
    QFETCH(int, build);
    const bool tenRows = build >= 800;
    tcSquare& square = AddUnit(kMixerBit, 3, 6, uint16_t(build));
    square.State().mixerLogicControl[0].values = Masks({{kCough, 0x04}});
    Open(0);
    Box(2, 2).setEnabled(false);

    QTest::mousePress(&Label("label_ch_3"), Qt::LeftButton);
    // Channel 3 of every active row, the Cough row's box excepted, which was ticked.
    tlMasks expected{};
    const size_t rows = tenRows ? kRows : tcVMixLogicCtrlDlg::kBasicRows;
    std::fill(expected.begin(), expected.begin() + rows, 0x04);
    expected[kCough] = 0;
    QCOMPARE(MasksText(Shown()), MasksText(expected));

    QTest::mousePress(&Label("label_ch_3"), Qt::LeftButton);
    QCOMPARE(MasksText(Shown()), MasksText(Masks({{kCough, 0x04}})));
}

void tst_tcVMixLogicCtrlDlg::cancelKeepsEverything()
{
    tcSquare& square = AddUnit(kMixerBit, 3, 7, 0);
    square.State().mixerLogicControl[0].values = Masks({{kCough, 0x81}});
    Open(0);
    Click("pushButton_selectAll");
    Click("pushButton_cancel");
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(int(m_dialog->Record().mixer), int(tcIddK7Gui::kNoMixer));
    QCOMPARE(MasksText(m_dialog->Record().values), MasksText(tlMasks{}));
    QCOMPARE(MasksText(square.State().mixerLogicControl[0].values),
             MasksText(Masks({{kCough, 0x81}})));
}

// Nothing is known of the rows: all stay usable, six count as active, and Apply has nowhere to go.
void tst_tcVMixLogicCtrlDlg::withoutCurrentUnit()
{
    AddUnit(kMixerBit, 3, 7, 0).State().mixerLogicControl[0].values.fill(0xFF);
    m_units.SetCurrentSquareId(-1);
    Open(0);
    QCOMPARE(CheckedCount(), 0);
    for (size_t row = 0; row < kRows; ++row) {
        QVERIFY(RowLabel(row, "left").isEnabled());
        QVERIFY(RowLabel(row, "rght").isEnabled());
        for (size_t channel = 0; channel < kChannels; ++channel)
            QVERIFY(Box(row, channel).isEnabled());
    }
    Click("pushButton_selectAll");
    QCOMPARE(
        MasksText(Shown()),
        MasksText(Masks({{0, 0xFF}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0xFF}, {kCough, 0xFF}})));
    Click("pushButton_ok");
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(int(m_dialog->Record().mixer), int(tcIddK7Gui::kNoMixer));
}

void tst_tcVMixLogicCtrlDlg::unitGoneBeforeApply_data()
{
    QTest::addColumn<bool>("removed");

    QTest::newRow("removed") << true;
    QTest::newRow("another unit current") << false;
}

// Apply refuses when the unit the dialog opened on has gone, or when another one became current:
// the record would reach a unit whose rows the dialog never showed.
void tst_tcVMixLogicCtrlDlg::unitGoneBeforeApply()
{
    QFETCH(bool, removed);
    AddUnit(kMixerBit, 3, 7, 0);
    m_units.AddUnit(kUnit + 1);
    Open(1);
    Box(kCough, 0).setChecked(true);
    if (removed)
        m_units.RemoveUnit(kUnit);
    else
        m_units.SetCurrentSquareId(kUnit + 1);
    Click("pushButton_ok");
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QCOMPARE(int(m_dialog->Record().mixer), int(tcIddK7Gui::kNoMixer));
    QCOMPARE(MasksText(m_dialog->Record().values), MasksText(tlMasks{}));
}

// The mixer is counted from 1 on screen; row labels are the catalogue's names as the dialog
// opens, with no default put in for a name the catalogue lacks.
void tst_tcVMixLogicCtrlDlg::titlesAndFunctionNames()
{
    AddUnit(kMixerBit, 3, 7, 0);
    m_units.State().lioFunctions.Find(tcVMixLioConfig::kCodes[kCough]).name = "Mic Cut";
    m_units.State().lioFunctions.Find(35).name.clear();
    for (const int mixer : {0, 1}) {
        Open(mixer);
        QCOMPARE(m_dialog->objectName(), QString("tcVMixLogicCtrlDlgClass"));
        QCOMPARE(m_dialog->windowTitle(),
                 QStringLiteral("Utility Mixer %1 Logic Control").arg(mixer + 1));
        QCOMPARE(Label("label_grid").text(),
                 QStringLiteral("Utility Mixer %1 Input Channel").arg(mixer + 1));
        QVERIFY(!m_dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    }
    const QStringList names = {"Machine Start", "Machine Stop", "On Tally", "Remote On",
                               "Remote Off",    "Mic Cut",      "",         "Duck B",
                               "Duck A Tally",  "Duck B Tally"};
    for (size_t row = 0; row < kRows; ++row) {
        QCOMPARE(RowLabel(row, "left").text(), names.at(int(row)));
        QCOMPARE(RowLabel(row, "rght").text(), names.at(int(row)));
    }
    m_units.State().lioFunctions.Find(36).name = "Later";
    QCOMPARE(RowLabel(7, "left").text(), QString("Duck B"));
}

void tst_tcVMixLogicCtrlDlg::picture_data()
{
    QTest::addColumn<int>("build");

    QTest::newRow("six-rows") << 799;
    QTest::newRow("ten-rows") << 800;
}

// The rows a unit lacks are greyed out.
void tst_tcVMixLogicCtrlDlg::picture()
{
    QFETCH(int, build);
    AddUnit(kMixerBit, 3, 6, uint16_t(build)).State().mixerLogicControl[1].values =
        Masks({{0, 0x03}, {kCough, 0x81}, {6, 0x30}, {9, 0x80}});
    Open(1);
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QVERIFY(m_dialog->grab().save(
        QCoreApplication::applicationDirPath() +
        QStringLiteral("/tcVMixLogicCtrlDlg-%1.png").arg(QLatin1String(QTest::currentDataTag()))));
    QCOMPARE(ScreenChecks::CutTexts(*m_dialog), QString());
    QCOMPARE(
        ScreenChecks::NotWhollyShown(*m_dialog, {"label", "label_grid", "label_logic_10_rght",
                                                 "checkBox_ch8_logic_10", "pushButton_cancel"}),
        QString());
}

QTEST_MAIN(tst_tcVMixLogicCtrlDlg)
#include "tst_tcVMixLogicCtrlDlg.moc"
