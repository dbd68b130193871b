/*
 * Builds the page straight over a fake hub reader, a test app and test preferences, so the widgets
 * can be checked without a window or an emulated unit. Each test makes its own set of these, joins
 * reader and app in a page context and constructs the page from it. The tests about state then
 * call Refresh() and read the child widgets by object name, while the layout test needs no
 * refresh. The notice test is table-driven, and the expected notices also decide which sections
 * must be enabled.
 */
#include "gui/settings/tcSysNetInfoDlg.h"

#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// The sections that edit only while the route master is known, in the page's order.
const char* const kRouteMasterSections[] = {
    "groupBox_routeMstrInfo",   "groupBox_DateTimeSet",          "groupBox_FPPasscode",
    "groupBox_version_check",   "groupBox_pc_drv_version_check", "groupBox_SNMPinfo",
    "groupBox_display_settings"};

} // namespace

// The Info page of the System set over the hub's face with no link: the edit permission and what
// it tells the operator when the route or the clock master is missing.
class tst_tcSysNetInfoDlg : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this slot with masterNotices() by the _data suffix, so the two must be renamed
    // together.
    void masterNotices_data();
    void masterNotices();
    void aes67DefaultsNeedNoRouteMaster();
    void sectionsInTheirColumns();
};

void tst_tcSysNetInfoDlg::masterNotices_data()
{
    // The masters' ids (0 none) and the units the hub lists.
    QTest::addColumn<int>("routeMaster");
    QTest::addColumn<int>("clockMaster");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QString>("routeNotice");
    QTest::addColumn<QString>("clockNotice");
    // The spaces at both ends count, because the label text is compared exactly. Rows that name an
    // id spell out their own ending instead.
    const QString check = QStringLiteral("  Please check NIC configuration. ");
    // Both ids are 0 here as in the next row; only the empty list differs, so this pins that "no
    // Trells" takes precedence over "Id is not known".
    QTest::newRow("no unit seen") << 0 << 0 << QList<int>{}
                                  << "Unable to show information. No Trells have been seen." + check
                                  << "Information not available. No Trells have been seen." + check;
    // Unit 9 is neither master; it is there only to make the list non-empty.
    QTest::newRow("ids not known")
        << 0 << 0 << QList<int>{9}
        << "Unable to show information. Route Master Trell Id is not known." + check
        << "Information not available. Clock Master Trell Id is not known." + check;
    QTest::newRow("masters not listed")
        << 3 << 4 << QList<int>{9}
        << "Unable to show information. Route Master has not been seen. Please check NIC "
           "configuration. (id: 3)"
        << "Information not available. Clock Master has not been seen. Please check NIC "
           "configuration. (id: 4)";
    QTest::newRow("clock master not listed")
        << 3 << 4 << QList<int>{3} << QString()
        << "Information not available. Clock Master has not been seen. Please check NIC "
           "configuration. (id: 4)";
    // The clock section answers to its own master alone.
    QTest::newRow("route master not listed")
        << 3 << 4 << QList<int>{4}
        << "Unable to show information. Route Master has not been seen. Please check NIC "
           "configuration. (id: 3)"
        << QString();
    QTest::newRow("both listed") << 3 << 4 << QList<int>{3, 4} << QString() << QString();
}

void tst_tcSysNetInfoDlg::masterNotices()
{
    // The names and types fetched must match the columns added in masterNotices_data().
    QFETCH(int, routeMaster);
    QFETCH(int, clockMaster);
    QFETCH(QList<int>, listed);
    QFETCH(QString, routeNotice);
    QFETCH(QString, clockNotice);
    // Locals go in reverse order, so the page is destroyed before the context, reader, app and
    // preferences it was built on.
    tcTestPrefs prefs;
    tcTestApp app;
    app.m_prefs = &prefs.Prefs();
    tcFakeHubReader units;
    for (const int id : listed)
        units.AddUnit(id);
    // Set apart from the list of units, so a row can name a master that is not listed.
    units.SetRouteMasterId(routeMaster);
    units.SetClockMasterId(clockMaster);
    tcPageContext context = TestPageContext(units, app);
    context.systemId = 4711;
    tcSysNetInfoDlg page(context);
    page.Refresh();

    // An empty notice stands for permission. In "clock master not listed" the route notice is
    // empty and the clock notice is not, so the route sections must be enabled and groupBox_Clock
    // disabled.
    const bool routePermitted = routeNotice.isEmpty();
    const bool clockPermitted = clockNotice.isEmpty();
    for (const auto& [name, notice] : {std::pair{"label_sysInfoStatus", routeNotice},
                                       std::pair{"label_clockStatus", clockNotice}}) {
        auto* label = Child<QLabel>(page, name);
        // isHidden() and not isVisible(): the page itself is never shown, so isVisible() would be
        // false for every child.
        QCOMPARE(label->isHidden(), notice.isEmpty());
        if (!notice.isEmpty())
            QCOMPARE(label->text(), notice);
        QCOMPARE(label->styleSheet(), QStringLiteral("QLabel { color : red; }"));
    }
    QCOMPARE(Child<QLabel>(page, "label_for_sysId")->isEnabled(), routePermitted);
    QCOMPARE(Child<QLabel>(page, "label_sysId")->isEnabled(), routePermitted);
    // Checked in every row: the id stays readable even when its label is disabled.
    QCOMPARE(Child<QLabel>(page, "label_sysId")->text(), QStringLiteral("4711"));
    for (const char* section : kRouteMasterSections)
        QVERIFY2(Child<QGroupBox>(page, section)->isEnabled() == routePermitted, section);
    QCOMPARE(Child<QGroupBox>(page, "groupBox_Clock")->isEnabled(), clockPermitted);
    // Must hold in every row, even with no unit listed.
    QVERIFY(Child<QGroupBox>(page, "groupBox_aes67_visible")->isEnabled());
}

// While the status label says that no unit has been seen, the operator still changes the AES67
// visibility defaults, and the page sends them.
void tst_tcSysNetInfoDlg::aes67DefaultsNeedNoRouteMaster()
{
    tcTestApp app;
    tcTestPrefs prefs;
    app.m_prefs = &prefs.Prefs();
    tcFakeHubReader units;
    tcSysNetInfoDlg page(TestPageContext(units, app));
    page.Refresh();
    QVERIFY(!Child<QLabel>(page, "label_sysInfoStatus")->isHidden());
    QList<QPair<int, int>> sent;
    // The values are copied out during the signal, so the record is not needed afterwards.
    connect(&page, &tcSysNetInfoDlg::sig_send_def_aes67_visible, this,
            [&](const tcIddK7Gui::tcDefAES67Visible* record) {
                sent << qMakePair(int(record->element379), int(record->element380));
            });

    QTest::mouseClick(Child<QCheckBox>(page, "checkBox_aes67_visible_dst"), Qt::LeftButton);
    auto* apply = Child<QPushButton>(page, "pushButton_apply_aes67_visible");
    // A disabled button ignores clicks, so without this check a failure would show only as an
    // empty list below.
    QVERIFY(apply->isEnabled());
    QTest::mouseClick(apply, Qt::LeftButton);
    // Exactly one record: the click turned element380 to 1 and element379 stayed 0. The extra
    // parentheses keep the macro from splitting the list at its commas.
    QCOMPARE(sent, (QList<QPair<int, int>>{{0, 1}}));
}

// The room-taking sections on the left, the short ones beside them, each column in the order the
// operator reads them.
void tst_tcSysNetInfoDlg::sectionsInTheirColumns()
{
    tcTestPrefs prefs;
    tcTestApp app;
    app.m_prefs = &prefs.Prefs();
    tcFakeHubReader units;
    tcSysNetInfoDlg page(TestPageContext(units, app));
    // A layout that is not found gives an empty list, so the comparison fails instead of the test
    // crashing.
    const auto column = [&page](const char* name) {
        QStringList sections;
        const auto* layout = page.findChild<QBoxLayout*>(QLatin1String(name));
        for (int i = 0; layout != nullptr && i < layout->count(); ++i) {
            // Spacers and nested layouts have no widget and are skipped, so only the order of the
            // sections counts.
            if (const QWidget* section = layout->itemAt(i)->widget())
                sections << section->objectName();
        }
        return sections;
    };
    QCOMPARE(column("layout_leftSections"),
             (QStringList{"groupBox_routeMstrInfo", "groupBox_Clock", "groupBox_DateTimeSet"}));
    QCOMPARE(column("layout_rightSections"),
             (QStringList{"groupBox_FPPasscode", "groupBox_SNMPinfo", "groupBox_display_settings",
                          "groupBox_aes67_visible", "groupBox_version_check",
                          "groupBox_pc_drv_version_check"}));
}

// Supplies main() with the application object that widgets need. The .moc include must follow
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_tcSysNetInfoDlg)
#include "tst_tcSysNetInfoDlg.moc"
