#include "gui/pages/device/tcSqNetInfoDlg.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/widgets/DrawHelpers.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <memory>

namespace {

constexpr int kUnit = 12;
constexpr uint32_t kIoBoard = tcTrellInfo::kFeatureBit28;
constexpr uint32_t kFixedAddress = 1u << 4;
constexpr uint32_t kSupplies = 1u << 18;
constexpr uint32_t kLinks = 1u << 19;

// What a unit reports that decides which of the page's groups show.
struct tcUnitShape
{
    uint32_t type = 5;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    uint16_t mixerWidth = 0;
    uint16_t mixerHeight = 0;
    uint8_t cpuRole = 0;
};

QImage Dot(const QColor& colour)
{
    const QPixmap dot(ResourcePath(QStringLiteral("dot.png"), QStringLiteral(":/Resources")));
    return tint_pixmap(dot, colour).toImage();
}

} // namespace

Q_DECLARE_METATYPE(tcUnitShape)

// The Trell Info page over the hub's face with no link: what it shows of the current unit, which
// of its groups show for which unit, and the link and power supply states.
class tst_tcSqNetInfoDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void withoutUnitTheFormStaysAsBuilt_data();
    void withoutUnitTheFormStaysAsBuilt();
    void showsTheCurrentUnit();
    void groupsFollowTheUnit_data();
    void groupsFollowTheUnit();
    void alarmStates_data();
    void alarmStates();
    void onlyTheCurrentUnitsLinkRefills();

private:
    tcSquare& AddUnit(const tcUnitShape& shape = {});
    QString Text(const char* field) const { return Child<QLineEdit>(*m_page, field)->text(); }
    bool Shown(const char* name) const { return !Child<QWidget>(*m_page, name)->isHidden(); }
    QImage DotOf(const char* label) const
    {
        return Child<QLabel>(*m_page, label)->pixmap(Qt::ReturnByValue).toImage();
    }

    tcTestApp m_app;
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcSqNetInfoDlg> m_page;
};

void tst_tcSqNetInfoDlg::initTestCase()
{
    qRegisterMetaType<tcUnitShape>();
    QVERIFY(!Dot(Qt::green).isNull());
}

void tst_tcSqNetInfoDlg::init()
{
    m_page.reset();
    m_units = std::make_unique<tcFakeHubReader>();
    m_page = std::make_unique<tcSqNetInfoDlg>(TestPageContext(*m_units, m_app));
}

tcSquare& tst_tcSqNetInfoDlg::AddUnit(const tcUnitShape& shape)
{
    tcSquare& square = m_units->AddUnit(kUnit, shape.type);
    tcTrellInfo info = square.TrellInfo();
    info.featureFlags = shape.flags;
    info.featureFlags2 = shape.flags2;
    info.sourceCount = shape.mixerWidth;
    info.destinationCount = shape.mixerHeight;
    square.SetTrellInfo(info);
    square.State().cpuRole = shape.cpuRole;
    m_units->SetCurrentSquareId(kUnit);
    return square;
}

void tst_tcSqNetInfoDlg::withoutUnitTheFormStaysAsBuilt_data()
{
    QTest::addColumn<int>("current");
    QTest::newRow("no unit chosen") << -1;
    QTest::newRow("chosen unit gone") << kUnit + 1;
}

// The page is reloaded before the operator ever chose a unit, or after the hub dropped it.
void tst_tcSqNetInfoDlg::withoutUnitTheFormStaysAsBuilt()
{
    QFETCH(int, current);
    m_units->AddUnit(kUnit);
    m_units->SetCurrentSquareId(current);
    m_page->Reload();
    m_page->slot_square_update_alarm_status();
    QCOMPARE(Text("lineEditName"), QString());
    QCOMPARE(Text("lineEditBoxID"), QString());
    QCOMPARE(Child<QLabel>(*m_page, "label_linkCurr")->text(), QString("?"));
    QCOMPARE(DotOf("label_linkStatusA"), Dot(Qt::red));
    QCOMPARE(DotOf("label_linkStatusB"), Dot(Qt::green));
    QCOMPARE(DotOf("label_psuStatus"), Dot(Qt::yellow));
}

void tst_tcSqNetInfoDlg::showsTheCurrentUnit()
{
    tcSquare& square = AddUnit({5, kIoBoard, kLinks | kSupplies, 64, 32, 1});
    m_units->AddUnit(kUnit + 1);
    tcSquareState& state = square.State();
    state.swVersionText = "3.7.812 release candidate for the long tool tip";
    state.hwVersionText = "0x2A";
    state.ioBoardRev = 0x1B;
    state.ioPcbId = 12;
    state.dspCount = 4;
    state.subnetText = "255.255.255.0";
    state.gatewayText = "127.0.0.254";
    state.backupCpuAddress = 0x7F000002;
    m_page->Reload();

    QCOMPARE(Text("lineEditName"), QString("Unit 12"));
    QCOMPARE(Text("lineEditBoxID"), QString("12"));
    QCOMPARE(Text("lineEditType"), trell_model_name(5));
    QCOMPARE(Text("lineEditIPAddr"), QString("127.0.0.1"));
    QCOMPARE(Text("lineEditSubnet"), QString("255.255.255.0"));
    QCOMPARE(Text("lineEditGateway"), QString("127.0.0.254"));
    QCOMPARE(Text("lineEditMACAddr"), square.State().macText);
    QCOMPARE(Text("lineEditSWVersion"), QString::fromStdString(state.swVersionText));
    // Wider than its field: read from its start, whole in the tool tip.
    QCOMPARE(Child<QLineEdit>(*m_page, "lineEditSWVersion")->cursorPosition(), 0);
    QCOMPARE(Child<QLineEdit>(*m_page, "lineEditSWVersion")->toolTip(),
             QString::fromStdString(state.swVersionText));
    QCOMPARE(Text("lineEditHWVersion"), QString("0x2A"));
    QCOMPARE(Text("lineEditIOFPGAVersion"), QString("1b"));
    QCOMPARE(Text("lineEditIOPCBId"), QString("0xc - X0C"));
    QCOMPARE(Text("lineEditNumDSPs"), QString("4"));
    QCOMPARE(Text("lineEditMixerSize"), QString("64 x 32"));
    QCOMPARE(Text("lineEdit_cpuActive"), QString("Primary"));
    QCOMPARE(Text("lineEdit_cpuSpareIPaddr"), QString("127.0.0.2"));
    // The operator edits the name and the addresses only.
    const QStringList editable = {"lineEditName", "lineEditIPAddr", "lineEditSubnet",
                                  "lineEditGateway"};
    for (QLineEdit* field : m_page->findChildren<QLineEdit*>(QRegularExpression("^lineEdit")))
        QVERIFY2(field->isReadOnly() != editable.contains(field->objectName()),
                 qPrintable(field->objectName()));

    // Every field is read anew: a later unit's values replace the earlier one's.
    square.SetName(QStringLiteral("Booth"));
    m_units->SetCurrentSquareId(kUnit + 1);
    m_page->Reload();
    QCOMPARE(Text("lineEditName"), QString("Unit 13"));
    QCOMPARE(Text("lineEditBoxID"), QString("13"));
    m_units->SetCurrentSquareId(kUnit);
    m_page->slot_update_gui();
    QCOMPARE(Text("lineEditName"), QString("Booth"));

    m_page->resize(900, 900);
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/trell-info-page.png"));
}

void tst_tcSqNetInfoDlg::groupsFollowTheUnit_data()
{
    QTest::addColumn<tcUnitShape>("unit");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<bool>("ownAddress");

    const QStringList io = {"lineEditIOFPGAVersion", "lineEditIOPCBId", "lineEditNumDSPs",
                            "label_IOFPGAVersion",   "label_IOPCBId",   "label_NumDSPs"};
    const QStringList mixer = {"label_MixerSize", "lineEditMixerSize"};
    const QStringList linkStates = {"label_linkCurr", "label_linkStatusA", "label_linkStatusB"};
    const QStringList groups = {"groupBox_general", "groupBox_cpuStatus", "groupBox_ethLinkDualPhy",
                                "groupBox_psu"};
    QTest::newRow("bare unit") << tcUnitShape{} << QStringList() << groups << true;
    QTest::newRow("IO board only")
        << tcUnitShape{5, kIoBoard} << (io + QStringList{"groupBox_general"}) << mixer << true;
    QTest::newRow("mixer width only")
        << tcUnitShape{5, 0, 0, 1, 0} << (mixer + QStringList{"groupBox_general"}) << io << true;
    QTest::newRow("mixer height only")
        << tcUnitShape{5, 0, 0, 0, 1} << (mixer + QStringList{"groupBox_general"}) << io << true;
    QTest::newRow("secondary processor")
        << tcUnitShape{5, 0, 0, 0, 0, 2} << QStringList{"groupBox_cpuStatus"}
        << QStringList{"groupBox_general"} << true;
    QTest::newRow("links and supplies")
        << tcUnitShape{5, 0, kLinks | kSupplies}
        << (linkStates +
            QStringList{"groupBox_ethLinkDualPhy", "groupBox_psu", "checkBox_linkShowAlarms"})
        << QStringList{"groupBox_cpuStatus"} << true;
    QTest::newRow("type 19 links: redundancy alone")
        << tcUnitShape{19, 0, kLinks}
        << QStringList{"groupBox_ethLinkDualPhy", "checkBox_linkShowAlarms"}
        << (linkStates + QStringList{"groupBox_psu"}) << true;
    QTest::newRow("fixed address")
        << tcUnitShape{5, 0, kFixedAddress} << QStringList() << QStringList() << false;
    QTest::newRow("streams unit") << tcUnitShape{kTrellTypeStreams} << QStringList()
                                  << QStringList() << false;
    QTest::newRow("special type keeps its address")
        << tcUnitShape{kTrellTypeSpecial} << QStringList() << QStringList() << true;
}

// Each row starts from a unit that shows every group, so a group a row hides was hidden by it.
void tst_tcSqNetInfoDlg::groupsFollowTheUnit()
{
    QFETCH(tcUnitShape, unit);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);
    QFETCH(bool, ownAddress);
    AddUnit({5, kIoBoard, kLinks | kSupplies, 8, 8, 1});
    m_page->Reload();
    AddUnit(unit);
    m_page->Reload();
    for (const QString& name : shown)
        QVERIFY2(Shown(qPrintable(name)), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!Shown(qPrintable(name)), qPrintable(name));
    for (const char* address : {"lineEditIPAddr", "lineEditSubnet", "lineEditGateway"})
        QCOMPARE(Child<QLineEdit>(*m_page, address)->isEnabled(), ownAddress);
    QVERIFY(Child<QLineEdit>(*m_page, "lineEditName")->isEnabled());
}

void tst_tcSqNetInfoDlg::alarmStates_data()
{
    QTest::addColumn<int>("currentLink");
    QTest::addColumn<bool>("link1Good");
    QTest::addColumn<bool>("link2Good");
    QTest::addColumn<bool>("supplyAlarm");
    QTest::addColumn<QString>("linkText");

    QTest::newRow("not reported yet") << 1 << true << true << false << "1";
    QTest::newRow("second link, first down") << 2 << false << true << false << "2";
    QTest::newRow("any other link number") << 0 << true << false << true << "2";
    QTest::newRow("both down, supply alarm") << 1 << false << false << true << "1";
}

void tst_tcSqNetInfoDlg::alarmStates()
{
    QFETCH(int, currentLink);
    QFETCH(bool, link1Good);
    QFETCH(bool, link2Good);
    QFETCH(bool, supplyAlarm);
    QFETCH(QString, linkText);
    tcSquare& square = AddUnit({5, 0, kLinks | kSupplies});
    square.State().netInfo.element385 = true;
    m_page->Reload();
    QVERIFY(Child<QCheckBox>(*m_page, "checkBox_linkShowAlarms")->isChecked());
    QVERIFY(!Child<QCheckBox>(*m_page, "checkBox_psuShowAlarms")->isChecked());

    tcIddK7Gui::tcAlarmStatus& alarms = square.State().alarmFlags;
    alarms.element382 = uint8_t(currentLink);
    alarms.element383 = link1Good;
    alarms.element384 = link2Good;
    alarms.element387 = supplyAlarm;
    m_page->slot_square_update_alarm_status();
    QCOMPARE(Child<QLabel>(*m_page, "label_linkCurr")->text(), linkText);
    QCOMPARE(DotOf("label_linkStatusA"), Dot(link1Good ? Qt::green : Qt::red));
    QCOMPARE(DotOf("label_linkStatusB"), Dot(link2Good ? Qt::green : Qt::red));
    QCOMPARE(DotOf("label_psuStatus"), Dot(supplyAlarm ? Qt::yellow : Qt::green));
}

void tst_tcSqNetInfoDlg::onlyTheCurrentUnitsLinkRefills()
{
    tcSquare& square = AddUnit();
    m_units->AddUnit(kUnit + 1);
    m_page->Reload();
    square.SetName(QStringLiteral("Booth"));
    m_page->slot_connection_status(kUnit + 1, 1);
    QCOMPARE(Text("lineEditName"), QString("Unit 12"));
    m_page->slot_connection_status(kUnit, 0);
    QCOMPARE(Text("lineEditName"), QString("Booth"));
}

QTEST_MAIN(tst_tcSqNetInfoDlg)
#include "tst_tcSqNetInfoDlg.moc"
