/*
 * Runs the page against a fake hub reader, with scripted answers for its message boxes and spies
 * on its two outgoing signals, so that no link or real dialog is needed. A test adds a unit,
 * changes its proxy, makes the page read it again by a reload or one of its slots, and then
 * compares widgets found by object name or the records the spies kept. The page does not follow
 * changes to a proxy by itself, so a test that forgets the reload sees old values. Page, hub
 * reader, asker and spies are built anew for each test function and data row, and nothing carries
 * over between rows.
 */
#include "gui/pages/device/tcSqNetInfoDlg.h"

#include "common/core/SharedHelpers.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcTrellInfo.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/widgets/DrawHelpers.h"
#include "tests/support/NetInfoText.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

// The expected texts "Unit 12" and "12" follow from this number, and kUnit + 1 gives "Unit 13", so
// changing it means changing those texts too.
constexpr int kUnit = 12;
// This bit belongs in the first flag word, tcUnitShape::flags; the three below it belong in
// flags2. The compiler cannot tell them apart, as all are uint32_t.
constexpr uint32_t kIoBoard = tcTrellInfo::kFeatureBit28;
constexpr uint32_t kFixedAddress = 1u << 4;
constexpr uint32_t kSupplies = 1u << 18;
constexpr uint32_t kLinks = 1u << 19;

// The settings the unit last reported: 10.0.0.5/24 through 10.0.0.1, and values in the record's
// other fields that no default has.
tcIddK7Gui::tcNetInfo Reported()
{
    tcIddK7Gui::tcNetInfo net;
    net.name = "Unit 12";
    // The first part of the dotted address sits in the highest byte: 0x0A, 0x00, 0x00, 0x05 is
    // 10.0.0.5.
    net.ipAddress = 0x0A000005;
    net.subnetMask = 0xFFFFFF00;
    net.gateway = 0x0A000001;
    net.element198 = 70;
    net.element199 = 60;
    net.element245 = 1;
    net.element254 = 0xE4E4;
    // Its neighbour element386 is left at its default, so the two redundancy switches start from
    // separately set fields.
    net.element385 = true;
    return net;
}

// What a unit reports that decides which of the page's groups show.
struct tcUnitShape
{
    // The data rows fill this struct by position, as in {5, kIoBoard, kLinks | kSupplies, 64, 32,
    // 1}. A new field must therefore go at the end, and reordering the existing ones would
    // silently change the meaning of the rows.
    uint32_t type = 5;
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    uint16_t mixerWidth = 0;
    uint16_t mixerHeight = 0;
    // With 0 the processor group stays hidden; 1 reads "Primary", and 2 shows the group as well.
    uint8_t cpuRole = 0;
};

// Builds the expected picture with the same image and tint function for each colour, so a label
// can be compared with it pixel by pixel.
QImage Dot(const QColor& colour)
{
    const QPixmap dot(ResourcePath(QStringLiteral("dot.png"), QStringLiteral(":/Resources")));
    return tint_pixmap(dot, colour).toImage();
}

} // namespace

// QTest::addColumn and QFETCH carry the shape in a QVariant, which needs this declaration. It must
// stand outside the anonymous namespace and before the first use.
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
    void cardTypes_data();
    void cardTypes();
    void unitTextShowsAsItIs();
    void editsEnableApplyAndCancel();
    void applyChecksTheAddresses_data();
    void applyChecksTheAddresses();
    void applyAnsweredNoRestoresEveryField();
    void nameAloneIsSentWithoutAsking();
    void redundancySwitchesSendAtOnce_data();
    void redundancySwitchesSendAtOnce();

private:
    tcSquare& AddUnit(const tcUnitShape& shape = {});
    QString Text(const char* field) const { return Child<QLineEdit>(*m_page, field)->text(); }
    // Asks for the widget's own hidden flag, because isVisible() is false for the children of a
    // page that is never shown. A label inside a hidden group box does not count as hidden by this
    // test, so rows must name the widget that is itself hidden.
    bool Shown(const char* name) const { return !Child<QWidget>(*m_page, name)->isHidden(); }
    // Converted to an image because QPixmap has no comparison by content.
    QImage DotOf(const char* label) const
    {
        return Child<QLabel>(*m_page, label)->pixmap(Qt::ReturnByValue).toImage();
    }

    QLineEdit& Field(const char* name) const { return *Child<QLineEdit>(*m_page, name); }
    // A unit that reported Reported(), shown on the page.
    tcSquare& AddReportingUnit(uint32_t type = 5);
    // The records the page sent, one per emission.
    QList<tcIddK7Gui::tcNetInfo> Sent() const;

    // Members are destroyed in reverse order, so the page goes first, while the hub reader and the
    // app its context was made from still exist. Keep m_page last.
    tcTestApp m_app;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<QSignalSpy> m_sent;
    std::unique_ptr<QSignalSpy> m_renamed;
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcSqNetInfoDlg> m_page;
};

// The registration of the record type lets the spies store it as a signal argument. The picture is
// checked once here because two null images compare equal, and a missing resource could let the
// dot comparisons pass without testing anything.
void tst_tcSqNetInfoDlg::initTestCase()
{
    qRegisterMetaType<tcUnitShape>();
    qRegisterMetaType<tcIddK7Gui::tcNetInfo>();
    QVERIFY(!Dot(Qt::green).isNull());
}

// Qt Test calls this before each test function and again before each data row. The old page is
// dropped before the hub reader is replaced, since it was built on the old one.
void tst_tcSqNetInfoDlg::init()
{
    m_page.reset();
    m_units = std::make_unique<tcFakeHubReader>();
    m_page = std::make_unique<tcSqNetInfoDlg>(TestPageContext(*m_units, m_app));
    // Assigning alone would construct the new asker while the old one still lived and destroy the
    // old one afterwards; the reset makes sure that the two never overlap.
    m_asker.reset();
    m_asker = std::make_unique<tcScriptedAsker>();
    // The spies are bound to this page object, so they have to be made after it and replaced along
    // with it.
    m_sent = std::make_unique<QSignalSpy>(m_page.get(), &tcSqNetInfoDlg::sig_send_tcp_net_info);
    m_renamed = std::make_unique<QSignalSpy>(m_page.get(), &tcSqNetInfoDlg::sig_square_name_change);
}

// The record is stored before the reload, since the reload is what brings it into the fields and
// check boxes.
tcSquare& tst_tcSqNetInfoDlg::AddReportingUnit(uint32_t type)
{
    // Links and supplies are both set so that the groups with the two redundancy switches show,
    // while the fixed address bit is left out so that a type 5 unit keeps its address fields
    // enabled.
    tcSquare& square = AddUnit({type, 0, kLinks | kSupplies});
    square.StoreNetInfo(Reported());
    m_page->Reload();
    return square;
}

// An emission for any unit other than kUnit empties the whole result, so a record sent to the
// wrong unit fails the callers' size checks instead of being compared as if it were right.
QList<tcIddK7Gui::tcNetInfo> tst_tcSqNetInfoDlg::Sent() const
{
    QList<tcIddK7Gui::tcNetInfo> records;
    for (const QList<QVariant>& emission : *m_sent) {
        if (emission.at(0).toInt() != kUnit)
            return {};
        records << emission.at(1).value<tcIddK7Gui::tcNetInfo>();
    }
    return records;
}

// Writes each value of the shape, zeros included, because groupsFollowTheUnit() calls it twice for
// the same id and nothing of the first shape may remain. It makes the unit current but does not
// reload the page; callers do that once they have finished with the unit's state.
tcSquare& tst_tcSqNetInfoDlg::AddUnit(const tcUnitShape& shape)
{
    tcSquare& square = m_units->AddUnit(kUnit, shape.type);
    // A changed copy is written back, so the fields of the info that the shape does not cover keep
    // what the fake unit came with.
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

// Only unit 12 exists in this test: -1 stands for no choice, and 13 for a choice the hub can no
// longer resolve.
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
    // A unit is present though it is not the chosen one, so a page that fell back to the first
    // unit it found would be caught by the name and the box id.
    m_units->AddUnit(kUnit);
    m_units->SetCurrentSquareId(current);
    m_page->Reload();
    // The alarm slot can arrive without a current unit too, and must then leave the labels alone.
    m_page->slot_square_update_alarm_status();
    QCOMPARE(Text("lineEditName"), QString());
    QCOMPARE(Text("lineEditBoxID"), QString());
    // The "?" and the three colours belong to the form itself. Once a unit's alarms are read, the
    // text becomes "1" or "2", as the rows of alarmStates() show.
    QCOMPARE(Child<QLabel>(*m_page, "label_linkCurr")->text(), QString("?"));
    QCOMPARE(DotOf("label_linkStatusA"), Dot(Qt::red));
    QCOMPARE(DotOf("label_linkStatusB"), Dot(Qt::green));
    QCOMPARE(DotOf("label_psuStatus"), Dot(Qt::yellow));
}

void tst_tcSqNetInfoDlg::showsTheCurrentUnit()
{
    // Sets what each optional group needs, so that one reload fills them all: IO board, links,
    // supplies, a 64 by 32 mixer and processor role 1.
    tcSquare& square = AddUnit({5, kIoBoard, kLinks | kSupplies, 64, 32, 1});
    m_units->AddUnit(kUnit + 1);
    tcSquareState& state = square.State();
    state.swVersionText = "3.7.812 release candidate for the long tool tip";
    state.hwVersionText = "0x2A";
    // Shown in lower-case hexadecimal without a prefix: 0x1B becomes "1b". The board id on the
    // next line does get a prefix: 12 becomes "0xc".
    state.ioBoardRev = 0x1B;
    state.ioPcbId = 12;
    state.dspCount = 4;
    state.subnetText = "255.255.255.0";
    state.gatewayText = "127.0.0.254";
    // An address held as a number, unlike the two texts above: 0x7F is 127, so it reads 127.0.0.2.
    state.backupCpuAddress = 0x7F000002;
    m_page->Reload();

    QCOMPARE(Text("lineEditName"), QString("Unit 12"));
    QCOMPARE(Text("lineEditBoxID"), QString("12"));
    QCOMPARE(Text("lineEditType"), trell_model_name(5));
    QCOMPARE(Text("lineEditIPAddr"), QString("127.0.0.1"));
    QCOMPARE(Text("lineEditSubnet"), QString("255.255.255.0"));
    QCOMPARE(Text("lineEditGateway"), QString("127.0.0.254"));
    // What the operator reads: each part in its own three places of the mask.
    QCOMPARE(Field("lineEditIPAddr").displayText(), QString("127.  0.  0.  1"));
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
    // The name pattern keeps out line edits that other widgets create inside themselves. A field
    // must be read-only exactly when it is not in the list, so a new field on the form fails here
    // until it is made read-only or listed.
    for (QLineEdit* field : m_page->findChildren<QLineEdit*>(QRegularExpression("^lineEdit")))
        QVERIFY2(field->isReadOnly() != editable.contains(field->objectName()),
                 qPrintable(field->objectName()));

    // Every field is read anew: a later unit's values replace the earlier one's.
    square.SetName(QStringLiteral("Booth"));
    // The new name is not on the page yet. Going to unit 13 and back shows that the texts are
    // replaced both ways, and the way back uses slot_update_gui() to cover that entry point as
    // well as Reload().
    m_units->SetCurrentSquareId(kUnit + 1);
    m_page->Reload();
    QCOMPARE(Text("lineEditName"), QString("Unit 13"));
    QCOMPARE(Text("lineEditBoxID"), QString("13"));
    m_units->SetCurrentSquareId(kUnit);
    m_page->slot_update_gui();
    QCOMPARE(Text("lineEditName"), QString("Booth"));

    m_page->resize(900, 900);
    // grab() renders the page without showing it; the picture lands beside the test program for a
    // look by eye.
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/trell-info-page.png"));
}

// Each row names only the widgets its shape decides; ownAddress tells whether the three address
// fields are enabled. Names are matched at run time, so a renamed widget shows up as a failing row
// and not as a compile error.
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
    // Support and factory reset wait for the editors that operate them.
    QTest::newRow("bare unit") << tcUnitShape{} << QStringList()
                               << (groups +
                                   QStringList{"groupBox_aes67Translator", "groupBox_factoryReset"})
                               << true;
    QTest::newRow("IO board only")
        << tcUnitShape{5, kIoBoard} << (io + QStringList{"groupBox_general"}) << mixer << true;
    // Either dimension alone is enough to show the mixer size; the next row holds the other one to
    // the same rule.
    QTest::newRow("mixer width only")
        << tcUnitShape{5, 0, 0, 1, 0} << (mixer + QStringList{"groupBox_general"}) << io << true;
    QTest::newRow("mixer height only")
        << tcUnitShape{5, 0, 0, 0, 1} << (mixer + QStringList{"groupBox_general"}) << io << true;
    // The general group needs an IO board or a mixer size, so a processor role alone leaves it
    // hidden.
    QTest::newRow("secondary processor")
        << tcUnitShape{5, 0, 0, 0, 0, 2} << QStringList{"groupBox_cpuStatus"}
        << QStringList{"groupBox_general"} << true;
    QTest::newRow("links and supplies")
        << tcUnitShape{5, 0, kLinks | kSupplies}
        << (linkStates +
            QStringList{"groupBox_ethLinkDualPhy", "groupBox_psu", "checkBox_linkShowAlarms"})
        << QStringList{"groupBox_cpuStatus"} << true;
    // This type shows the link group for its redundancy switch only: the state labels are hidden
    // one by one inside a group that itself stays visible.
    QTest::newRow("type 19 links: redundancy alone")
        << tcUnitShape{19, 0, kLinks}
        << QStringList{"groupBox_ethLinkDualPhy", "checkBox_linkShowAlarms"}
        << (linkStates + QStringList{"groupBox_psu"}) << true;
    // Only the three address fields are disabled by the bit; groupsFollowTheUnit() checks that the
    // name can still be edited.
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
    // Replaces the full unit under the same id, so the second reload has to hide what the first
    // one showed.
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

// The link text has two outcomes: 1 reads "1", and the other values tried, 2 and 0, both read "2".
// The states of the two links and the supply are independent of it.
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
    // Set before the reload, which is what fills the check boxes. Only element385 is set, so the
    // supply box staying clear shows that the two switches read different fields.
    square.State().netInfo.element385 = true;
    m_page->Reload();
    QVERIFY(Child<QCheckBox>(*m_page, "checkBox_linkShowAlarms")->isChecked());
    QVERIFY(!Child<QCheckBox>(*m_page, "checkBox_psuShowAlarms")->isChecked());

    // Changed after the reload, so the new texts and dots can only come from the alarm slot called
    // below.
    tcIddK7Gui::tcAlarmStatus& alarms = square.State().alarmFlags;
    alarms.element382 = uint8_t(currentLink);
    alarms.element383 = link1Good;
    alarms.element384 = link2Good;
    alarms.element387 = supplyAlarm;
    m_page->slot_square_update_alarm_status();
    QCOMPARE(Child<QLabel>(*m_page, "label_linkCurr")->text(), linkText);
    QCOMPARE(DotOf("label_linkStatusA"), Dot(link1Good ? Qt::green : Qt::red));
    QCOMPARE(DotOf("label_linkStatusB"), Dot(link2Good ? Qt::green : Qt::red));
    // A supply alarm is yellow, not red as for a link that is down, and true means trouble here,
    // whereas for the links true means good.
    QCOMPARE(DotOf("label_psuStatus"), Dot(supplyAlarm ? Qt::yellow : Qt::green));
}

void tst_tcSqNetInfoDlg::onlyTheCurrentUnitsLinkRefills()
{
    tcSquare& square = AddUnit();
    m_units->AddUnit(kUnit + 1);
    m_page->Reload();
    // Changes the proxy behind the page's back; whether the name field picks it up tells if a
    // refill took place.
    square.SetName(QStringLiteral("Booth"));
    // News of unit 13 must leave the page of unit 12 as it is. The second call, for unit 12 with
    // status 0, must refill it, so a refill does not depend on the link being up.
    m_page->slot_connection_status(kUnit + 1, 1);
    QCOMPARE(Text("lineEditName"), QString("Unit 12"));
    m_page->slot_connection_status(kUnit, 0);
    QCOMPARE(Text("lineEditName"), QString("Booth"));
}

// Codes below 10 are written as a plain digit and codes from 10 on as hexadecimal with a prefix,
// so 9 and 10 are the two sides of that change. 16 lies between known codes and still reads
// "Unknown".
void tst_tcSqNetInfoDlg::cardTypes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("9: one digit") << 9 << "9 - X09";
    QTest::newRow("10: hexadecimal") << 10 << "0xa - X0A";
    QTest::newRow("12") << 12 << "0xc - X0C";
    QTest::newRow("254") << 254 << "0xfe - AES67";
    QTest::newRow("16") << 16 << "0x10 - Unknown";
}

void tst_tcSqNetInfoDlg::cardTypes()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    tcSquare& square = AddUnit({5, kIoBoard});
    square.State().ioPcbId = uint16_t(code);
    m_page->Reload();
    QCOMPARE(Text("lineEditIOPCBId"), text);
}

// Text from the unit is shown as it is: neither the fields nor their tool tips take it as markup.
void tst_tcSqNetInfoDlg::unitTextShowsAsItIs()
{
    tcSquare& square = AddUnit({5, 0, 0, 0, 0, 1});
    square.SetName(QStringLiteral("<b>Desk"));
    square.State().swVersionText = "<b>3.7</b>";
    m_page->Reload();
    QCOMPARE(Text("lineEditName"), QString("<b>Desk"));
    QCOMPARE(Text("lineEditSWVersion"), QString("<b>3.7</b>"));
    // Reads the tool tip as rich text, as Qt does when it finds tags in one. The literal
    // "<b>3.7</b>" comes out only if the page escaped it; unescaped, the result would be a bold
    // "3.7". The field itself must hold the unescaped text.
    QTextDocument tip;
    tip.setHtml(Field("lineEditSWVersion").toolTip());
    QCOMPARE(tip.toPlainText(), QString("<b>3.7</b>"));
    // A plain text stays plain.
    QCOMPARE(Field("lineEditHWVersion").toolTip(),
             QString::fromStdString(square.State().hwVersionText));
}

// A name takes at most 8 characters; typing in any of the four fields enables Apply and Cancel,
// and Cancel reloads them all.
void tst_tcSqNetInfoDlg::editsEnableApplyAndCancel()
{
    AddReportingUnit();
    auto& apply = *Child<QPushButton>(*m_page, "pushButtonApply");
    auto& cancel = *Child<QPushButton>(*m_page, "pushButtonCancel");
    QVERIFY(!apply.isEnabled());
    QVERIFY(!cancel.isEnabled());
    Field("lineEditName").clear();
    // Typed as keys because setText() does not emit textEdited. Tests that do use setText() call
    // objectEditted() or onButtonApply() themselves.
    QTest::keyClicks(&Field("lineEditName"), "ABCDEFGH");
    QCOMPARE(Text("lineEditName"), QString("ABCDEFGH"));
    // The ninth character has to be refused without disturbing the eight already there.
    QTest::keyClicks(&Field("lineEditName"), "I");
    QCOMPARE(Text("lineEditName"), QString("ABCDEFGH"));
    QVERIFY(apply.isEnabled());
    QVERIFY(cancel.isEnabled());
    QTest::mouseClick(&cancel, Qt::LeftButton);
    QCOMPARE(Text("lineEditName"), QString("Unit 12"));
    QVERIFY(!apply.isEnabled());

    for (const char* address : {"lineEditIPAddr", "lineEditSubnet", "lineEditGateway"}) {
        // From the first place of the mask the digit has somewhere to go; at the end of a full
        // mask a key would be ignored and nothing would be edited.
        Field(address).setCursorPosition(0);
        QTest::keyClicks(&Field(address), "2");
        QVERIFY2(apply.isEnabled() && cancel.isEnabled(), address);
        // Cancelling after each address turns both buttons off again, so the next field has to
        // enable them by itself.
        m_page->onButtonCancel();
        QVERIFY2(!apply.isEnabled() && !cancel.isEnabled(), address);
    }
    QCOMPARE(m_sent->count(), 0);
}

// Rows give the typed texts and either the expected fault or the addresses sent, never both. A
// field that cannot be read as an address is reported first and selected; the faults found by
// comparing the addresses select nothing.
void tst_tcSqNetInfoDlg::applyChecksTheAddresses_data()
{
    QTest::addColumn<uint>("type");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("gateway");
    QTest::addColumn<QString>("fault");
    // The field whose text is selected, or none.
    QTest::addColumn<QString>("selected");
    // What goes out, as dotted addresses, when nothing is wrong.
    QTest::addColumn<QString>("sent");

    const QString invalid = "Invalid Address";
    const QString subnet = "IP address and Gateway address are not on the same Subnet.";
    const QString badGateway = "Gateway address is invalid.";
    const QString badMask = "Subnet address is invalid.";
    const QString badAddress = "IP address is invalid.";
    const uint plain = 5;
    QTest::newRow("typed in part") << plain << "10.0.0."
                                   << "255.255.255.0"
                                   << "10.0.0.1" << invalid << "lineEditIPAddr"
                                   << "";
    // Three dots are what text() returns for a masked field with nothing typed in it.
    QTest::newRow("mask empty") << plain << "10.0.0.5"
                                << "..."
                                << "10.0.0.1" << invalid << "lineEditSubnet"
                                << "";
    QTest::newRow("gateway part past 255") << plain << "10.0.1.5"
                                           << "255.255.0.0"
                                           << "10.0.0.256" << invalid << "lineEditGateway"
                                           << "";
    QTest::newRow("gateway part at 255") << plain << "10.0.1.5"
                                         << "255.255.0.0"
                                         << "10.0.0.255"
                                         << ""
                                         << ""
                                         << "10.0.1.5 255.255.0.0 10.0.0.255";
    QTest::newRow("all ones is no address") << plain << "255.255.255.255"
                                            << "255.255.255.0"
                                            << "10.0.0.1" << invalid << "lineEditIPAddr"
                                            << "";
    // Parts are decimal whatever zeros lead them.
    QTest::newRow("zero-padded parts") << plain << "010.000.000.009"
                                       << "255.255.255.000"
                                       << "010.000.000.001"
                                       << ""
                                       << ""
                                       << "10.0.0.9 255.255.255.0 10.0.0.1";
    QTest::newRow("other subnet, before the mask") << plain << "10.0.0.5"
                                                   << "255.255.255.254"
                                                   << "10.0.1.1" << subnet << ""
                                                   << "";
    QTest::newRow("mask too narrow") << plain << "10.0.0.5"
                                     << "255.255.255.254"
                                     << "10.0.0.4" << badMask << ""
                                     << "";
    QTest::newRow("mask too wide") << plain << "10.0.0.5"
                                   << "254.0.0.0"
                                   << "10.0.0.1" << badMask << ""
                                   << "";
    QTest::newRow("mask with a gap") << plain << "10.1.2.3"
                                     << "255.0.255.0"
                                     << "10.5.2.9"
                                     << ""
                                     << ""
                                     << "10.1.2.3 255.0.255.0 10.5.2.9";
    // The host part is zero here and all ones in the next row; both ends of the range are refused
    // for the unit's own address.
    QTest::newRow("network address") << plain << "10.0.0.0"
                                     << "255.255.255.0"
                                     << "10.0.0.1" << badAddress << ""
                                     << "";
    QTest::newRow("broadcast address") << plain << "10.0.0.255"
                                       << "255.255.255.0"
                                       << "10.0.0.1" << badAddress << ""
                                       << "";
    // The unit's address is good, so the fault has to be laid on the gateway, whose host part is
    // all ones.
    QTest::newRow("gateway outside the hosts") << plain << "10.0.0.5"
                                               << "255.255.255.0"
                                               << "10.0.0.255" << badGateway << ""
                                               << "";
    // The same three addresses as in the "network address" row, which a type 5 unit refuses. The
    // cast is needed because the column was declared as uint and QTest checks the type of each
    // value.
    QTest::newRow("streams unit: not checked") << uint(kTrellTypeStreams) << "10.0.0.0"
                                               << "255.255.255.0"
                                               << "10.0.0.1"
                                               << ""
                                               << ""
                                               << "10.0.0.0 255.255.255.0 10.0.0.1";
}

// The first fault is told, with the field it lies in selected, and nothing changes; addresses
// that pass are asked about and then sent with every other field of the record as reported.
void tst_tcSqNetInfoDlg::applyChecksTheAddresses()
{
    QFETCH(uint, type);
    QFETCH(QString, address);
    QFETCH(QString, mask);
    QFETCH(QString, gateway);
    QFETCH(QString, fault);
    QFETCH(QString, selected);
    QFETCH(QString, sent);
    AddReportingUnit(type);
    const QStringList typed = {address, mask, gateway};
    const char* fields[] = {"lineEditIPAddr", "lineEditSubnet", "lineEditGateway"};
    for (int i = 0; i < 3; ++i) {
        Field(fields[i]).setText(typed[i]);
        // Makes sure the input mask let the text through unchanged; otherwise a row would test a
        // different address from the one it names.
        QCOMPARE(Field(fields[i]).text(), typed[i]);
    }
    m_asker->m_boxAnswers << QMessageBox::Yes;
    // Enables Apply in place of the typing that did not happen. Without it the click below would
    // land on a disabled button and do nothing.
    m_page->objectEditted(QString());
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButtonApply"), Qt::LeftButton);

    if (!fault.isEmpty()) {
        QCOMPARE(m_asker->m_boxes.size(), 1);
        QCOMPARE(m_asker->m_boxes.at(0).title, QString("Error"));
        QCOMPARE(m_asker->m_boxes.at(0).text, fault);
        QCOMPARE(m_sent->count(), 0);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(Field(fields[i]).text(), typed[i]);
            // Checked for all three fields, so a second selected field fails too; for the faults
            // that select nothing, each comparison expects false.
            QCOMPARE(Field(fields[i]).hasSelectedText(), selected == fields[i]);
        }
        // The faulty field is selected from its start over all 15 characters of its mask.
        if (!selected.isEmpty()) {
            const QLineEdit& faulty = Field(qPrintable(selected));
            QCOMPARE(faulty.selectionStart(), 0);
            // Four parts of three places and three dots make 15.
            QCOMPARE(faulty.selectionLength(), 15);
        }
        // Apply stays available so that the operator can correct the field and try again.
        QVERIFY(Child<QPushButton>(*m_page, "pushButtonApply")->isEnabled());
        return;
    }
    QCOMPARE(m_asker->BoxTexts(),
             QStringList{"Please reboot the box for the changes to take effect.\nAre you sure?"});
    QCOMPARE(m_asker->m_boxes.at(0).title, QString("Net Info"));
    const QList<tcIddK7Gui::tcNetInfo> records = Sent();
    QCOMPARE(records.size(), 1);
    // Starts from the reported record and replaces only the three addresses, so the comparison
    // below also catches any other field the page lost or reset on the way.
    tcIddK7Gui::tcNetInfo expected = Reported();
    const QStringList dotted = sent.split(' ');
    QVERIFY(TryParseDottedIpv4(dotted[0].toStdString(), expected.ipAddress));
    QVERIFY(TryParseDottedIpv4(dotted[1].toStdString(), expected.subnetMask));
    QVERIFY(TryParseDottedIpv4(dotted[2].toStdString(), expected.gateway));
    QCOMPARE(NetInfoFields(records.at(0), NetInfoHostAddress), NetInfoFields(expected));
    // The name was not edited, so applying addresses must not send a rename.
    QCOMPARE(m_renamed->count(), 0);
}

void tst_tcSqNetInfoDlg::applyAnsweredNoRestoresEveryField()
{
    AddReportingUnit();
    Field("lineEditName").setText("Booth");
    Field("lineEditIPAddr").setText("10.0.0.9");
    Field("lineEditGateway").setText("10.0.0.2");
    m_asker->m_boxAnswers << QMessageBox::No;
    m_page->objectEditted(QString());
    QTest::mouseClick(Child<QPushButton>(*m_page, "pushButtonApply"), Qt::LeftButton);
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_sent->count(), 0);
    // The name was edited too, so this shows that the rename waits for the answer and is not sent
    // ahead of the question.
    QCOMPARE(m_renamed->count(), 0);
    QCOMPARE(Text("lineEditName"), QString("Unit 12"));
    QCOMPARE(Text("lineEditIPAddr"), QString("10.0.0.5"));
    QCOMPARE(Text("lineEditGateway"), QString("10.0.0.1"));
    QVERIFY(!Child<QPushButton>(*m_page, "pushButtonApply")->isEnabled());
}

// The rename goes first, as the message takes the proxy's name.
void tst_tcSqNetInfoDlg::nameAloneIsSentWithoutAsking()
{
    AddReportingUnit();
    // One list takes both signals, because two separate spies could not tell which came first. The
    // lambdas refer to this local, and the connections last until the next init() replaces the
    // page, so nothing may make the page emit in between.
    QStringList order;
    connect(m_page.get(), &tcSqNetInfoDlg::sig_square_name_change, this,
            [&](int, const QString& name) { order << "rename " + name; });
    connect(m_page.get(), &tcSqNetInfoDlg::sig_send_tcp_net_info, this,
            [&](int, const tcIddK7Gui::tcNetInfo&) { order << "send"; });
    Field("lineEditName").setText("");
    // Called directly, as setText() has not enabled the button.
    m_page->onButtonApply();
    QCOMPARE(m_asker->m_boxes.size(), 0);
    // An empty name is a name too.
    QCOMPARE(order, (QStringList{"rename ", "send"}));
    // No address was edited, so the record must match the reported one although the name goes out.
    QCOMPARE(NetInfoFields(Sent().at(0), NetInfoHostAddress), NetInfoFields(Reported()));
}

void tst_tcSqNetInfoDlg::redundancySwitchesSendAtOnce_data()
{
    QTest::addColumn<QString>("box");
    QTest::newRow("redundant Ethernet") << "checkBox_linkShowAlarms";
    QTest::newRow("redundant supply") << "checkBox_psuShowAlarms";
}

void tst_tcSqNetInfoDlg::redundancySwitchesSendAtOnce()
{
    QFETCH(QString, box);
    // Both switches send the whole record without a question and without Apply, so the record has
    // to be built from what the unit reported and not from the fields.
    AddReportingUnit();
    // Edits not applied stay out of the record.
    Field("lineEditIPAddr").setText("10.0.0.9");
    auto& check = *Child<QCheckBox>(*m_page, qPrintable(box));
    const bool was = check.isChecked();
    // click() toggles the box and emits its signals as a press by the operator would, so exactly
    // one record is expected.
    check.click();
    QCOMPARE(m_asker->m_boxes.size(), 0);
    const QList<tcIddK7Gui::tcNetInfo> records = Sent();
    QCOMPARE(records.size(), 1);
    tcIddK7Gui::tcNetInfo expected = Reported();
    (box.contains("link") ? expected.element385 : expected.element386) = !was;
    QCOMPARE(NetInfoFields(records.at(0), NetInfoHostAddress), NetInfoFields(expected));
}

// Provides a main() with the QApplication that widgets need. The moc file is included below it
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(tst_tcSqNetInfoDlg)
#include "tst_tcSqNetInfoDlg.moc"
