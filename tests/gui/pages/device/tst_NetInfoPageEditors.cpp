/*
 * Drives the real page over a fake hub and checks what its editors show, enable and send.
 * AddUnit() turns a tcUnitShape into the current unit, Reload() brings it onto the page, and
 * simulated clicks or direct widget changes play the operator. The page's two send signals end in
 * m_sent and m_sentBuffering; a sent record is also written back to the unit, so the checks after
 * Apply see the state the hub would leave. init() builds a new page, asker and set of units before
 * each row, while the preferences last for the whole run.
 */
#include "gui/pages/device/tcSqNetInfoDlg.h"

#include "common/core/tcTrellInfo.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

constexpr int kUnit = 12;
// Feature bits and types that decide which editors the page offers. The clock bit belongs to
// featureFlags, the other three bits to featureFlags2.
constexpr uint32_t kClockMaster = 1u << 12;
constexpr uint32_t kSlaveMode = 1u << 0;
constexpr uint32_t kNoRouteMaster = 1u << 3;
constexpr uint32_t kRxBuffering = 1u << 20;
constexpr uint32_t kSdiType = 13;
constexpr uint8_t kRouteDefault = 50;
constexpr uint8_t kClockDefault = 60;

// What a unit reports that the three editors read.
struct tcUnitShape
{
    // The defaults describe a unit whose route, clock and slave mode controls all show, so a row
    // changes only the field it is about. A route or clock of 255 means that the unit reported
    // none.
    uint32_t type = 5;
    uint32_t flags = kClockMaster;
    uint32_t flags2 = kSlaveMode | kRxBuffering;
    uint16_t major = 3;
    uint16_t minor = 1;
    uint8_t route = 255;
    uint8_t clock = 255;
    uint8_t slave = 0;
};

// What the operator does before pressing the master Apply.
enum teMasterAction {
    // Each value is one operator step, carried out by the switch in masterApplySends().
    kClockLow,
    kUntickRoute,
    kRouteHigh,
    kTickRouteDefault,
    kSlaveOn,
    kSlaveOff
};

// One record the page asked to send, copied at that moment so that later changes to the unit do
// not alter it.
struct tcSent
{
    int unit;
    tcIddK7Gui::tcNetInfo record;
};

} // namespace

// QTest keeps row values in QVariant-like storage, so these types must be known to the meta-type
// system, and the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tcUnitShape)
Q_DECLARE_METATYPE(teMasterAction)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

// The master preference, SDI group and receiver buffering editors of the Trell Info page, over
// the hub's face with no link: what they show of the current unit and the record or value they
// send. What a sent record does to the proxy is played by the test, as the hub's sender stores it.
class tst_NetInfoPageEditors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void masterControlsFollowTheUnit_data();
    void masterControlsFollowTheUnit();
    void storedPreferenceShows_data();
    void storedPreferenceShows();
    void masterApplySends_data();
    void masterApplySends();
    void masterButtonsOnlyWhileChanged();
    void sdiApply_data();
    void sdiApply();
    void sdiCancelReloadsThePage();
    void unlockKey_data();
    void unlockKey();
    void rxBufferingShowsClamped_data();
    void rxBufferingShowsClamped();
    void rxBufferingAsks_data();
    void rxBufferingAsks();
    void grabAllEditors();

private:
    tcSquare& AddUnit(const tcUnitShape& shape, int unit = kUnit);
    template <class tWidget>
    tWidget* Get(const char* name) const
    {
        // The search starts from the current page, which owns the widget; a pointer obtained here
        // must not be kept past the next init().
        return Child<tWidget>(*m_page, name);
    }
    // isHidden() reads the widget's own state and not its parents'. A control inside a hidden
    // group still counts as shown here, which is why rows that hide the whole master box name only
    // that box.
    bool Shown(const char* name) const { return !Get<QWidget>(name)->isHidden(); }
    // isEnabled() does take parents into account: a control inside a disabled or unticked group
    // reads as disabled.
    bool Enabled(const char* name) const { return Get<QWidget>(name)->isEnabled(); }
    void Click(const char* name) const { QTest::mouseClick(Get<QWidget>(name), Qt::LeftButton); }
    // As the operator toggles a checkable group box's own check box.
    void ClickGroup(const char* name) const { QTest::keyClick(Get<QWidget>(name), Qt::Key_Space); }
    // Returns whether the page accepted the key, which is separate from whether the receiver
    // buffering group then shows.
    bool PressUnlock(Qt::KeyboardModifiers modifiers = Qt::ControlModifier | Qt::AltModifier);
    void SetSdiGroups(const std::array<int, 8>& groups) const;

    QTemporaryDir m_dir;
    tcTestApp m_app;
    std::unique_ptr<QSettings> m_store;
    std::unique_ptr<tcPrefManager> m_prefs;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcFakeHubReader> m_units;
    // Declared after the units, preferences and application it is built over, so it is destroyed
    // before them.
    std::unique_ptr<tcSqNetInfoDlg> m_page;
    std::vector<tcSent> m_sent;
    std::vector<std::pair<int, int>> m_sentBuffering;
};

void tst_NetInfoPageEditors::initTestCase()
{
    qRegisterMetaType<tcUnitShape>();
    qRegisterMetaType<teMasterAction>();
    // The settings file lies in a temporary directory, so the preferences of whoever runs the test
    // play no part.
    m_store = std::make_unique<QSettings>(m_dir.filePath("prefs.ini"), QSettings::IniFormat);
    m_prefs = std::make_unique<tcPrefManager>(*m_store, tcPrefPlaces{m_dir.path(), {}, {}});
    // Only the address is handed over; m_prefs keeps ownership and must outlive the pages that use
    // m_app.
    m_app.m_prefs = m_prefs.get();
}

void tst_NetInfoPageEditors::init()
{
    // The page goes before the units it was built over, which are replaced further down.
    m_page.reset();
    // The old asker goes first: it uninstalls whichever asker is installed.
    m_asker.reset();
    m_asker = std::make_unique<tcScriptedAsker>();
    // The preferences are shared by all rows, and some rows leave this switched off, as
    // unlockKey() does at its end.
    m_prefs->m_advancedControls = true;
    m_units = std::make_unique<tcFakeHubReader>();
    m_page = std::make_unique<tcSqNetInfoDlg>(TestPageContext(*m_units, m_app));
    // Laid out, so that clicks land on the controls.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    m_page->show();
    m_sent.clear();
    m_sentBuffering.clear();
    // As the hub's sender does: the record goes into the proxy before it is sent.
    connect(m_page.get(), &tcSqNetInfoDlg::sig_send_tcp_net_info, m_page.get(),
            [this](int unit, const tcIddK7Gui::tcNetInfo& record) {
                m_sent.push_back({unit, record});
                // Without this write the unit would still hold the old record when
                // masterApplySends() and sdiApply() check that nothing is left to apply.
                m_units->Square(unit)->State().netInfo = record;
            });
    // Unlike the record above, the value is only noted; the unit's rxBuffering stays as it was.
    connect(m_page.get(), &tcSqNetInfoDlg::sig_send_receiver_buffering, m_page.get(),
            [this](int unit, int value) { m_sentBuffering.emplace_back(unit, value); });
}

// Announces the unit, overlays the flags and record fields of the shape and makes it the current
// one. The page is not told, so tests call Reload() afterwards. The reference lets a test set
// state that the shape does not cover, such as rxBuffering.
tcSquare& tst_NetInfoPageEditors::AddUnit(const tcUnitShape& shape, int unit)
{
    tcSquare& square =
        m_units->AddUnit(TestAnnouncement(unit, shape.type, shape.major, shape.minor));
    // The info is a copy, so the changed flags take effect only through SetTrellInfo(); the record
    // below is a reference and is changed in place.
    tcTrellInfo info = square.TrellInfo();
    info.featureFlags = shape.flags;
    info.featureFlags2 = shape.flags2;
    square.SetTrellInfo(info);
    tcIddK7Gui::tcNetInfo& record = square.State().netInfo;
    record.name = "Booth";
    record.element198 = shape.route;
    record.element199 = kRouteDefault;
    record.element242 = shape.clock;
    record.element243 = kClockDefault;
    record.element245 = shape.slave;
    // Each byte 0x1B is 3, 2, 1, 0 from the lowest two bits up, so each half of the word reads
    // Group 4, 3, 2, 1.
    record.element254 = 0x1B1B;
    record.element386 = true;
    m_units->SetCurrentSquareId(unit);
    return square;
}

bool tst_NetInfoPageEditors::PressUnlock(Qt::KeyboardModifiers modifiers)
{
    // The event is sent straight to the page and handled before sendEvent() returns, so neither
    // keyboard focus nor an event loop is needed and the accepted flag can be read at once.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_B, modifiers);
    QCoreApplication::sendEvent(m_page.get(), &press);
    return press.isAccepted();
}

void tst_NetInfoPageEditors::SetSdiGroups(const std::array<int, 8>& groups) const
{
    // This order is the order of the packed word: entry k lands in bits 2k and 2k + 1. A combo
    // index is the group number less one, so index 3 is Group 4.
    const char* const blocks[] = {"comboBox_a1", "comboBox_a2", "comboBox_b1", "comboBox_b2",
                                  "comboBox_c1", "comboBox_c2", "comboBox_d1", "comboBox_d2"};
    for (size_t k = 0; k < groups.size(); ++k)
        Get<QComboBox>(blocks[k])->setCurrentIndex(groups[k]);
}

void tst_NetInfoPageEditors::masterControlsFollowTheUnit_data()
{
    QTest::addColumn<tcUnitShape>("unit");
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("hidden");

    // The slave mode box comes last so that all.mid(0, 3) gives the groups that remain when only
    // that box is hidden.
    const QStringList all = {"groupBox_masterPref", "groupBox_routeMasterPref",
                             "groupBox_clockMasterPref", "checkBox_slaveMode"};
    tcUnitShape at31;
    QTest::newRow("3.1 with clock and slave mode") << at31 << true << all << QStringList();
    tcUnitShape below31 = at31;
    below31.minor = 0;
    QTest::newRow("3.0: no clock, no slave mode")
        << below31 << true << QStringList{"groupBox_masterPref", "groupBox_routeMasterPref"}
        << QStringList{"groupBox_clockMasterPref", "checkBox_slaveMode"};
    // The version counts as a whole: a later major with a lower minor is later, an earlier
    // major with a higher minor earlier.
    tcUnitShape at40 = at31;
    at40.major = 4;
    at40.minor = 0;
    QTest::newRow("4.0 with clock and slave mode") << at40 << true << all << QStringList();
    tcUnitShape at29 = at31;
    at29.major = 2;
    at29.minor = 9;
    QTest::newRow("2.9: no clock, no slave mode")
        << at29 << true << QStringList{"groupBox_masterPref", "groupBox_routeMasterPref"}
        << QStringList{"groupBox_clockMasterPref", "checkBox_slaveMode"};
    // Flags and version stay those of the first row, so the type alone must hide the slave mode
    // box.
    tcUnitShape type21 = at31;
    type21.type = 21;
    QTest::newRow("type 21: no slave mode")
        << type21 << true << QStringList(all.mid(0, 3)) << QStringList{"checkBox_slaveMode"};
    tcUnitShape noSlave = at31;
    noSlave.flags2 = 0;
    QTest::newRow("no slave mode flag")
        << noSlave << true << QStringList(all.mid(0, 3)) << QStringList{"checkBox_slaveMode"};
    tcUnitShape streams = at31;
    streams.type = kTrellTypeStreams;
    QTest::newRow("streams unit: clock only")
        << streams << true << QStringList{"groupBox_masterPref", "groupBox_clockMasterPref"}
        << QStringList{"groupBox_routeMasterPref"};
    tcUnitShape noRoute = at31;
    // The bit is added to the defaults, so slave mode stays supported and only the route group
    // should go.
    noRoute.flags2 |= kNoRouteMaster;
    QTest::newRow("never route master: clock only")
        << noRoute << true << QStringList{"groupBox_masterPref", "groupBox_clockMasterPref"}
        << QStringList{"groupBox_routeMasterPref"};
    // Built on noRoute, so clearing the clock flag leaves neither group to show and the
    // surrounding box must hide as well.
    tcUnitShape neither = noRoute;
    neither.flags = 0;
    QTest::newRow("neither master")
        << neither << true << QStringList() << QStringList{"groupBox_masterPref"};
    QTest::newRow("advanced controls off")
        << at31 << false << QStringList() << QStringList{"groupBox_masterPref"};
    tcUnitShape sdi = at31;
    sdi.type = kSdiType;
    QTest::newRow("SDI unit") << sdi << true << QStringList{"groupBox_SDI"} << QStringList();
    QTest::newRow("other units have no SDI")
        << at31 << true << QStringList() << QStringList{"groupBox_SDI"};
}

// Each row follows a unit that shows every group, so a group a row hides was hidden by it.
void tst_NetInfoPageEditors::masterControlsFollowTheUnit()
{
    QFETCH(tcUnitShape, unit);
    QFETCH(bool, advanced);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, hidden);

    tcUnitShape everything;
    everything.type = kSdiType;
    AddUnit(everything);
    m_page->Reload();
    // Changed between the two reloads: the first shows everything, and the second has to apply
    // both the preference and the new shape.
    m_prefs->m_advancedControls = advanced;
    AddUnit(unit);
    m_page->Reload();
    for (const QString& name : shown)
        QVERIFY2(Shown(qPrintable(name)), qPrintable(name));
    for (const QString& name : hidden)
        QVERIFY2(!Shown(qPrintable(name)), qPrintable(name));
    // Loading a unit fills many widgets, but that must not count as an edit.
    QVERIFY(!Enabled("pushButton_masterApply"));
    QVERIFY(!Enabled("pushButton_masterCancel"));
}

void tst_NetInfoPageEditors::storedPreferenceShows_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("useDefault");
    QTest::addColumn<bool>("on");

    // The columns after the stored value are the spin box's number and text, the Default tick and
    // the group's tick.
    QTest::newRow("none reported: Default") << 255 << int(kRouteDefault) << "50" << true << true;
    // A stored 50 looks the same as none reported, because it equals the unit's default.
    QTest::newRow("the default itself")
        << int(kRouteDefault) << int(kRouteDefault) << "50" << true << true;
    QTest::newRow("a value") << 77 << 77 << "77" << false << true;
    // Zero is the off state: the group is unticked and the spin box shows a word instead of a
    // number.
    QTest::newRow("off") << 0 << 0 << "off" << false << false;
    QTest::newRow("lowest") << 1 << 1 << "1" << false << true;
    QTest::newRow("highest") << 99 << 99 << "99" << false << true;
    QTest::newRow("past the highest: clamped") << 100 << 99 << "99" << false << true;
    // Only 255 stands for none reported; its neighbour 254 is an ordinary value past the limit and
    // is shown as 99.
    QTest::newRow("254: clamped, no Default") << 254 << 99 << "99" << false << true;
}

// Shown after a unit in slave mode, whose locked, zeroed groups must not stay.
void tst_NetInfoPageEditors::storedPreferenceShows()
{
    QFETCH(int, stored);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(bool, useDefault);
    QFETCH(bool, on);

    tcUnitShape slave;
    slave.route = 0;
    slave.clock = 0;
    slave.slave = 1;
    // The slave unit gets its own id, 13, and becomes current; adding the row's unit as 12 then
    // moves the page on to that one.
    AddUnit(slave, kUnit + 1);
    m_page->Reload();
    QVERIFY(Get<QCheckBox>("checkBox_slaveMode")->isChecked());
    QVERIFY(!Enabled("groupBox_routeMasterPref"));

    tcUnitShape unit;
    unit.route = uint8_t(stored);
    AddUnit(unit);
    m_page->Reload();
    QVERIFY(!Get<QCheckBox>("checkBox_slaveMode")->isChecked());
    QVERIFY(Enabled("groupBox_routeMasterPref"));
    QCOMPARE(Get<QSpinBox>("spinBox_rmValue")->value(), value);
    QCOMPARE(Get<QSpinBox>("spinBox_rmValue")->text(), text);
    QCOMPARE(Get<QCheckBox>("checkBox_rmDefault")->isChecked(), useDefault);
    QCOMPARE(Get<QGroupBox>("groupBox_routeMasterPref")->isChecked(), on);
    // Editing the level needs the group on and Default off: a stored 77 opens the four controls,
    // while 255 and 0 both lock them.
    const bool editable = on && !useDefault;
    for (const char* name :
         {"spinBox_rmValue", "pushButton_rmHigh", "pushButton_rmMed", "pushButton_rmLow"})
        QVERIFY2(Enabled(name) == editable, name);
    QVERIFY(!Enabled("pushButton_masterApply"));

    // The operator's Default: the levels lock on the unit's default, and unlock again.
    if (!on)
        return;
    Click("checkBox_rmDefault");
    // The click flips the starting state. From 77 it ticks Default, locks High and shows 50; from
    // 255 it unticks Default and opens High.
    QCOMPARE(Get<QCheckBox>("checkBox_rmDefault")->isChecked(), !useDefault);
    QCOMPARE(Enabled("pushButton_rmHigh"), useDefault);
    if (!useDefault)
        QCOMPARE(Get<QSpinBox>("spinBox_rmValue")->value(), int(kRouteDefault));
}

void tst_NetInfoPageEditors::masterApplySends_data()
{
    QTest::addColumn<tcUnitShape>("unit");
    QTest::addColumn<teMasterAction>("action");
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("clock");
    QTest::addColumn<int>("slave");

    tcUnitShape unset;
    // The route stays at 255, so changing only the clock must still send 50 for the route and not
    // the 255 that was stored.
    unset.clock = 70;
    QTest::newRow("none reported sends the unit's default")
        << unset << kClockLow << int(kRouteDefault) << 40 << 0;
    tcUnitShape set = unset;
    // From here both preferences are stored values, 30 and 70, that differ from the defaults and
    // from the Low and High levels, so each sent number shows its source.
    set.route = 30;
    QTest::newRow("unticked group sends 0") << set << kUntickRoute << 0 << 70 << 0;
    QTest::newRow("High") << set << kRouteHigh << 90 << 70 << 0;
    QTest::newRow("Default") << set << kTickRouteDefault << int(kRouteDefault) << 70 << 0;
    QTest::newRow("slave mode") << set << kSlaveOn << 0 << 0 << 1;
    tcUnitShape slave = set;
    // The unit holds zeros for both preferences, so nothing earlier can be restored; leaving slave
    // mode sends the defaults 50 and 60.
    slave.route = 0;
    slave.clock = 0;
    slave.slave = 1;
    QTest::newRow("leaving slave mode: the defaults")
        << slave << kSlaveOff << int(kRouteDefault) << int(kClockDefault) << 0;
    tcUnitShape noRoute = set;
    noRoute.flags2 |= kNoRouteMaster;
    // The hidden widget still holds the previous unit's 0; sending 77 proves that the value came
    // from the record.
    noRoute.route = 77;
    QTest::newRow("hidden route group keeps the unit's value")
        << noRoute << kClockLow << 77 << 40 << 0;
    tcUnitShape below31 = set;
    // Version 3.0 hides the clock group, yet its stored 70 must be sent along with the new route
    // of 90.
    below31.minor = 0;
    QTest::newRow("hidden clock group and slave mode keep the unit's")
        << below31 << kRouteHigh << 90 << 70 << 0;
}

// Each row follows a unit in slave mode with both groups off, whose widgets a hidden group or
// slave box of the row's unit still holds.
void tst_NetInfoPageEditors::masterApplySends()
{
    QFETCH(tcUnitShape, unit);
    QFETCH(teMasterAction, action);
    QFETCH(int, route);
    QFETCH(int, clock);
    QFETCH(int, slave);

    tcUnitShape previous;
    previous.route = 0;
    previous.clock = 0;
    previous.slave = 1;
    AddUnit(previous, kUnit + 1);
    m_page->Reload();
    const tcSquare& square = AddUnit(unit);
    // A copy taken before Apply, because the handler connected in init() overwrites the unit's
    // record with the sent one.
    const tcIddK7Gui::tcNetInfo stored = square.State().netInfo;
    m_page->Reload();

    switch (action) {
    case kClockLow:
        Click("pushButton_clkMstLow");
        break;
    case kUntickRoute:
        // Space toggles the group's own tick; a mouse click at the centre of the box would miss
        // it.
        ClickGroup("groupBox_routeMasterPref");
        QCOMPARE(Get<QSpinBox>("spinBox_rmValue")->text(), QString("off"));
        QVERIFY(!Get<QCheckBox>("checkBox_rmDefault")->isChecked());
        break;
    case kRouteHigh:
        // The level is part of the button's text, so the label and the value it sets are checked
        // together.
        QCOMPARE(Get<QPushButton>("pushButton_rmHigh")->text(), QString("High (90)"));
        Click("pushButton_rmHigh");
        QCOMPARE(Get<QSpinBox>("spinBox_rmValue")->value(), 90);
        break;
    case kTickRouteDefault:
        Click("checkBox_rmDefault");
        break;
    case kSlaveOn:
    case kSlaveOff:
        // One click serves both actions, since the box starts from the unit's stored slave mode
        // and toggles.
        Click("checkBox_slaveMode");
        break;
    }
    // The action must have registered as a change before Apply is pressed.
    QVERIFY(Enabled("pushButton_masterCancel"));
    Click("pushButton_masterApply");

    QCOMPARE(m_sent.size(), size_t(1));
    QCOMPARE(m_sent[0].unit, kUnit);
    const tcIddK7Gui::tcNetInfo& sent = m_sent[0].record;
    // QCOMPARE needs the same type on both sides, and as int a mismatch prints as a number.
    QCOMPARE(int(sent.element198), route);
    QCOMPARE(int(sent.element242), clock);
    QCOMPARE(int(sent.element245), slave);
    // The rest of the record as the unit reported it.
    QCOMPARE(sent.name, stored.name);
    QCOMPARE(sent.element254, stored.element254);
    QCOMPARE(sent.element386, stored.element386);

    // The page shows what was sent, with nothing left to apply.
    QVERIFY(!Enabled("pushButton_masterApply"));
    QVERIFY(!Enabled("pushButton_masterCancel"));
    // In slave mode both groups are locked and show the zeros that were sent, not the values from
    // before the edit.
    if (slave == 1) {
        for (const char* group : {"groupBox_routeMasterPref", "groupBox_clockMasterPref"})
            QVERIFY2(!Enabled(group), group);
        QCOMPARE(Get<QSpinBox>("spinBox_rmValue")->value(), 0);
        QCOMPARE(Get<QSpinBox>("spinBox_clkMstValue")->value(), 0);
    }
}

void tst_NetInfoPageEditors::masterButtonsOnlyWhileChanged()
{
    tcUnitShape unit;
    unit.route = 30;
    unit.clock = 70;
    AddUnit(unit);
    m_page->Reload();
    auto* value = Get<QSpinBox>("spinBox_rmValue");
    value->setValue(31);
    QVERIFY(Enabled("pushButton_masterApply"));
    // Back at the stored 30 there is nothing to apply: the buttons follow the difference from the
    // unit, not the fact that something was edited.
    value->setValue(30);
    QVERIFY(!Enabled("pushButton_masterApply"));
    Click("pushButton_rmLow");
    QVERIFY(Enabled("pushButton_masterCancel"));
    Click("pushButton_masterCancel");
    // Cancel returns to the unit's stored value and sends nothing.
    QCOMPARE(value->value(), 30);
    QVERIFY(!Enabled("pushButton_masterApply"));
    QVERIFY(m_sent.empty());
}

void tst_NetInfoPageEditors::sdiApply_data()
{
    QTest::addColumn<QList<int>>("groups");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("word");

    QTest::newRow("every input its own groups")
        << QList<int>{0, 1, 2, 3, 0, 1, 2, 3} << QString() << 0xE4E4;
    // Indexes 1 and 1 are input A's pair, which the message names as Group 2. The word of a
    // refused row is not compared, so its 0 is only a filler.
    QTest::newRow("input A twice group 2")
        << QList<int>{1, 1, 2, 3, 0, 1, 2, 3}
        << "BNC Input A can not have duplicate group of Group 2, you must select unique values."
        << 0;
    QTest::newRow("input D twice group 4")
        << QList<int>{0, 1, 2, 3, 0, 1, 3, 3}
        << "BNC Input D can not have duplicate group of Group 4, you must select unique values."
        << 0;
}

void tst_NetInfoPageEditors::sdiApply()
{
    QFETCH(QList<int>, groups);
    QFETCH(QString, refusal);
    QFETCH(int, word);

    tcUnitShape unit;
    unit.type = kSdiType;
    AddUnit(unit);
    m_page->Reload();
    // The unit's 0x1B1B unpacks to indexes 3, 2, 1, 0 for the first four boxes, which appear as
    // Groups 4 to 1.
    QCOMPARE(Get<QComboBox>("comboBox_a1")->currentText(), QString("Group 4"));
    QCOMPARE(Get<QComboBox>("comboBox_a2")->currentText(), QString("Group 3"));
    QCOMPARE(Get<QComboBox>("comboBox_b1")->currentText(), QString("Group 2"));
    QCOMPARE(Get<QComboBox>("comboBox_b2")->currentText(), QString("Group 1"));
    QVERIFY(!Enabled("pushButton_sdiApply"));
    QVERIFY(!Enabled("pushButton_sdiCancel"));

    // Each row must list exactly eight groups: fewer would leave zeros at the end, and more would
    // be copied past the end of the array.
    std::array<int, 8> chosen{};
    std::copy(groups.begin(), groups.end(), chosen.begin());
    SetSdiGroups(chosen);
    // A duplicate does not keep Apply from being enabled; it is found only when Apply is pressed.
    QVERIFY(Enabled("pushButton_sdiApply"));
    Click("pushButton_sdiApply");
    if (refusal.isEmpty()) {
        QVERIFY(m_asker->m_boxes.isEmpty());
        QCOMPARE(m_sent.size(), size_t(1));
        QCOMPARE(int(m_sent[0].record.element254), word);
        // The SDI editor sends the whole record but leaves the master preference alone, so here
        // 255 goes out as stored and is not replaced by the default.
        QCOMPARE(m_sent[0].record.element198, uint8_t(255));
        QVERIFY(!Enabled("pushButton_sdiApply"));
        QVERIFY(!Enabled("pushButton_sdiCancel"));
        return;
    }
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker->LastBox().title, QString("Error"));
    QCOMPARE(m_asker->LastBox().text, refusal);
    QVERIFY(m_sent.empty());
    // After a refusal the choices stay on the page: Apply waits for another change, while Cancel
    // can still discard them.
    QVERIFY(!Enabled("pushButton_sdiApply"));
    QVERIFY(Enabled("pushButton_sdiCancel"));
    // Until the operator changes a group again.
    Get<QComboBox>("comboBox_c1")->setCurrentIndex(1);
    // The change gives input C a duplicate too, as comboBox_c2 is already at 1, but any change is
    // enough to enable Apply again.
    QVERIFY(Enabled("pushButton_sdiApply"));
}

// Cancel discards the page's other edits too.
void tst_NetInfoPageEditors::sdiCancelReloadsThePage()
{
    tcUnitShape unit;
    unit.type = kSdiType;
    unit.route = 30;
    AddUnit(unit);
    m_page->Reload();
    Get<QComboBox>("comboBox_d2")->setCurrentIndex(2);
    Get<QSpinBox>("spinBox_rmValue")->setValue(31);
    Click("pushButton_sdiCancel");
    // The last box takes the top two bits of the word: 0x1B1B >> 14 is 0, so the index 2 chosen
    // above must be gone.
    QCOMPARE(Get<QComboBox>("comboBox_d2")->currentIndex(), 0x1B1B >> 14);
    QCOMPARE(Get<QSpinBox>("spinBox_rmValue")->value(), 30);
    QVERIFY(!Enabled("pushButton_sdiCancel"));
    QVERIFY(m_sent.empty());
}

void tst_NetInfoPageEditors::unlockKey_data()
{
    QTest::addColumn<bool>("advanced");
    QTest::addColumn<uint32_t>("flags2");
    QTest::addColumn<int>("presses");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("taken");

    // The modifiers travel through the table as int and are turned back into flags when the key is
    // sent.
    const int both = int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("unlocked") << true << kRxBuffering << 1 << both << true << true;
    QTest::newRow("with Shift too")
        << true << kRxBuffering << 1 << int(both | Qt::ShiftModifier) << true << true;
    QTest::newRow("pressed again: locked") << true << kRxBuffering << 2 << both << false << true;
    // The page takes the key even where the group may not show, so taken is true while shown is
    // false.
    QTest::newRow("advanced controls off") << false << kRxBuffering << 1 << both << false << true;
    QTest::newRow("unit without it") << true << 0u << 1 << both << false << true;
    // Without Alt the key must be left unaccepted, so that it stays free for other uses.
    QTest::newRow("Ctrl+B is no unlock")
        << true << kRxBuffering << 1 << int(Qt::ControlModifier) << false << false;
}

void tst_NetInfoPageEditors::unlockKey()
{
    QFETCH(bool, advanced);
    QFETCH(uint32_t, flags2);
    QFETCH(int, presses);
    QFETCH(int, modifiers);
    QFETCH(bool, shown);
    QFETCH(bool, taken);

    tcUnitShape unit;
    unit.flags2 = flags2;
    AddUnit(unit);
    m_prefs->m_advancedControls = advanced;
    m_page->Reload();
    // Every row starts locked, since the page is new and a reload alone must not reveal the group.
    QVERIFY(!Shown("groupBox_rxBuffering"));
    for (int press = 0; press < presses; ++press)
        QCOMPARE(PressUnlock(Qt::KeyboardModifiers(modifiers)), taken);
    QCOMPARE(Shown("groupBox_rxBuffering"), shown);
    // The unlock belongs to the page and not to one refresh, so reloading must neither hide the
    // group nor bring it back.
    m_page->Reload();
    QCOMPARE(Shown("groupBox_rxBuffering"), shown);

    // Turned off while unlocked, the next refresh hides it.
    m_prefs->m_advancedControls = false;
    m_page->Reload();
    QVERIFY(!Shown("groupBox_rxBuffering"));
}

void tst_NetInfoPageEditors::rxBufferingShowsClamped_data()
{
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("shown");

    // The shown range is 5 to 100, tested at both ends and one step beyond each.
    QTest::newRow("lowest") << 5 << 5;
    QTest::newRow("below the lowest") << 4 << 5;
    QTest::newRow("highest") << 100 << 100;
    QTest::newRow("past the highest") << 101 << 100;
}

void tst_NetInfoPageEditors::rxBufferingShowsClamped()
{
    QFETCH(int, received);
    QFETCH(int, shown);

    tcSquare& square = AddUnit({});
    // Set on the unit directly, as the shape has no field for it.
    square.State().rxBuffering = uint16_t(received);
    m_page->Reload();
    auto* value = Get<QSpinBox>("spinBox_rxBuffering");
    QCOMPARE(value->value(), shown);
    // A received 4 or 101 is shown as 5 or 100, and that correction must not look like an edit by
    // the operator.
    QVERIFY(!Enabled("pushButton_ApplyRxBuff"));
    QVERIFY(!Enabled("pushButton_CancelRxBuff"));
    value->stepDown();
    // The step is 5, so 100 goes down to 95, while 5 is already the lowest value and stays.
    QCOMPARE(value->value(), shown == 5 ? 5 : shown - 5);
}

void tst_NetInfoPageEditors::rxBufferingAsks_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::newRow("Yes") << QMessageBox::Yes;
    QTest::newRow("No") << QMessageBox::No;
}

void tst_NetInfoPageEditors::rxBufferingAsks()
{
    QFETCH(QMessageBox::StandardButton, answer);

    AddUnit({});
    m_page->Reload();
    QVERIFY(PressUnlock());
    auto* value = Get<QSpinBox>("spinBox_rxBuffering");
    QCOMPARE(value->value(), 100);
    // One step down from 100 gives 95, the value that both answers are checked against below.
    value->stepDown();
    QVERIFY(Enabled("pushButton_ApplyRxBuff"));
    // Scripted before the click, because the question is asked and answered while the click is
    // being handled.
    m_asker->m_boxAnswers = {answer};
    Click("pushButton_ApplyRxBuff");
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Question);
    QCOMPARE(m_asker->LastBox().title, QString("Receiver Buffering"));
    QCOMPARE(m_asker->LastBox().text,
             QString("Are you sure you wish to change the Receiver Buffering value?"));
    // The edited value stays in the box after either answer; No does not undo it.
    QCOMPARE(value->value(), 95);
    const bool sent = answer == QMessageBox::Yes;
    QCOMPARE(m_sentBuffering.size(), size_t(sent ? 1 : 0));
    if (sent)
        QCOMPARE(m_sentBuffering[0], std::make_pair(kUnit, 95));
    // After Yes nothing is left to apply. After No the edit is still pending, so the operator can
    // apply again or cancel.
    QCOMPARE(Enabled("pushButton_ApplyRxBuff"), !sent);
    QCOMPARE(Enabled("pushButton_CancelRxBuff"), !sent);
    if (sent)
        return;
    Click("pushButton_CancelRxBuff");
    QCOMPARE(value->value(), 100);
    QVERIFY(!Enabled("pushButton_ApplyRxBuff"));
}

void tst_NetInfoPageEditors::grabAllEditors()
{
    tcUnitShape unit;
    unit.type = kSdiType;
    // A stored 77 and an unreported clock put both looks of a preference in one picture: an
    // editable value and a locked Default.
    unit.route = 77;
    unit.clock = 255;
    AddUnit(unit);
    m_page->Reload();
    QVERIFY(PressUnlock());
    for (const char* group :
         {"groupBox_masterPref", "groupBox_routeMasterPref", "groupBox_clockMasterPref",
          "checkBox_slaveMode", "groupBox_rxBuffering", "groupBox_SDI"})
        QVERIFY2(Shown(group), group);
    m_page->resize(1200, 700);
    // The picture is written next to the test program, and a failed save fails the test.
    QVERIFY(
        m_page->grab().save(QCoreApplication::applicationDirPath() + "/trell-info-editors.png"));
}

// Widgets need an application object, which this macro creates before the slots run.
QTEST_MAIN(tst_NetInfoPageEditors)
#include "tst_NetInfoPageEditors.moc"
