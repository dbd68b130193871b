#include "gui/settings/tcSysLIOPropDlg.h"

#include "common/core/tcLioFuncCatalog.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

// The page over the hub's face with no link: the hub lists the units `listed` and names
// `routeMaster` (0 none) its route master, by default unit 3, which it lists.
struct tcLioPropFixture
{
    explicit tcLioPropFixture(int routeMaster = 3, const QList<int>& listed = {3})
    {
        for (const int id : listed)
            units.AddUnit(id);
        units.SetRouteMasterId(routeMaster);
    }
    tcTestApp app;
    tcFakeHubReader units;
    tcSysLIOPropDlg page{TestPageContext(units, app)};

    QListWidget& List() const { return *Child<QListWidget>(page, "listWidget_Functions"); }
    QWidget& Editor() const { return *Child<QGroupBox>(page, "groupBox_LIO_Property"); }
    QLineEdit& Name() const { return *Child<QLineEdit>(page, "lineEdit_Name"); }
    QCheckBox& Shared() const { return *Child<QCheckBox>(page, "checkBox_Shared"); }
    int RowOf(int code) const
    {
        for (int row = 0; row < List().count(); ++row) {
            if (List().item(row)->data(Qt::UserRole).toInt() == code)
                return row;
        }
        return -1;
    }
    void Select(int code) const { List().setCurrentRow(RowOf(code)); }
};

} // namespace

// The LIO Properties page over the application's catalogue: what it lists, what the editor shows
// and allows, what Apply stores and announces, and the notices while the route master is missing.
class tst_tcSysLIOPropDlg : public QObject
{
    Q_OBJECT

private slots:
    void notices_data();
    void notices();
    void listsFixedThenUserFunctions();
    void fixedFunctionShownNotEdited();
    void editorFromTheFirstUserCode_data();
    void editorFromTheFirstUserCode();
    void apply_data();
    void apply();
    void cancelRestoresStored();
    void refreshKeepsTheRow();
};

void tst_tcSysLIOPropDlg::notices_data()
{
    QTest::addColumn<int>("master");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no unit seen")
        << 0 << QList<int>{}
        << "Unable to show information. No Trells have been seen.  Please check "
           "NIC configuration. ";
    QTest::newRow("id not known") << 0 << QList<int>{9}
                                  << "Unable to show information. Route Master Trell Id is not "
                                     "known.  Please check NIC configuration. ";
    QTest::newRow("master not seen") << 3 << QList<int>{9}
                                     << "Unable to show information. Route Master has not been "
                                        "seen. Please check NIC configuration. (id: 3)";
    QTest::newRow("master listed") << 3 << QList<int>{3} << QString();
}

// Without the route master the red notice says why and nothing can be chosen or edited; with it
// the notice goes and a user function can be edited.
void tst_tcSysLIOPropDlg::notices()
{
    QFETCH(int, master);
    QFETCH(QList<int>, listed);
    QFETCH(QString, notice);
    tcLioPropFixture fixture(master, listed);
    fixture.page.Refresh();
    fixture.Select(1000);

    const bool permitted = notice.isEmpty();
    auto* label = Child<QLabel>(fixture.page, "label_route_master_notice");
    QCOMPARE(label->isHidden(), permitted);
    QCOMPARE(label->text(), notice);
    QCOMPARE(label->styleSheet(), QStringLiteral("QLabel { color : red; }"));
    QCOMPARE(Child<QGroupBox>(fixture.page, "groupBox_functions")->isEnabled(), permitted);
    QCOMPARE(fixture.List().isEnabled(), permitted);
    QCOMPARE(fixture.Editor().isEnabled(), permitted);
}

// The built-in functions in their table order, then exactly the 500 user functions 1000 to 1499,
// each named as the catalogue names it now; the first becomes current on the first refresh.
void tst_tcSysLIOPropDlg::listsFixedThenUserFunctions()
{
    tcLioPropFixture fixture;
    fixture.units.State().lioFunctions.SetUserName(1499, "Last one", 0, false);
    QCOMPARE(fixture.List().count(), 0);
    fixture.page.Refresh();

    const std::vector<uint16_t> builtIns = tcLioFuncCatalog::BuiltInCodes();
    QList<int> codes;
    for (int row = 0; row < fixture.List().count(); ++row)
        codes << fixture.List().item(row)->data(Qt::UserRole).toInt();
    QList<int> expected(builtIns.begin(), builtIns.end());
    for (int code = 1000; code <= 1499; ++code)
        expected << code;
    QCOMPARE(codes, expected);
    QCOMPARE(fixture.RowOf(1500), -1);
    QCOMPARE(fixture.List().item(fixture.RowOf(1499))->text(), QStringLiteral("Last one"));
    QCOMPARE(fixture.List().item(fixture.RowOf(1000))->text(), QStringLiteral("User 1"));
    QCOMPARE(fixture.List().item(0)->text(),
             QString::fromStdString(tcLioFuncCatalog::NameOf(builtIns.front())));
    QCOMPARE(fixture.List().currentRow(), 0);
}

// A built-in function shows its name, state and sharing with the editor disabled; a user
// function's editor is enabled again.
void tst_tcSysLIOPropDlg::fixedFunctionShownNotEdited()
{
    tcLioPropFixture fixture;
    fixture.page.Refresh();
    // A shared built-in function, so that the box shows the stored flag rather than a leftover.
    int sharedCode = -1;
    for (uint16_t code : tcLioFuncCatalog::BuiltInCodes()) {
        if (fixture.units.State().lioFunctions.Lookup(code)->shared) {
            sharedCode = code;
            break;
        }
    }
    QVERIFY(sharedCode >= 0);
    fixture.units.State().lioFunctions.SetUserName(1001, "Talk", 1, false);
    fixture.Select(1001);
    QVERIFY(fixture.Editor().isEnabled());
    QVERIFY(Child<QRadioButton>(fixture.page, "radioButton_High")->isChecked());

    fixture.Select(sharedCode);
    QVERIFY(!fixture.Editor().isEnabled());
    QCOMPARE(fixture.Name().text(), fixture.List().currentItem()->text());
    QVERIFY(fixture.Shared().isChecked());
    QVERIFY(Child<QRadioButton>(fixture.page, "radioButton_Low")->isChecked());

    fixture.Select(1001);
    QVERIFY(fixture.Editor().isEnabled());
    QCOMPARE(fixture.Name().text(), QStringLiteral("Talk"));
    QVERIFY(!fixture.Shared().isChecked());
}

// The editor opens for the user codes 1000 to 1499 and for no built-in code, the highest
// included.
void tst_tcSysLIOPropDlg::editorFromTheFirstUserCode_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("editable");
    const std::vector<uint16_t> builtIns = tcLioFuncCatalog::BuiltInCodes();
    QTest::newRow("highest built-in")
        << int(*std::max_element(builtIns.begin(), builtIns.end())) << false;
    QTest::newRow("1000") << 1000 << true;
    QTest::newRow("1499") << 1499 << true;
}

void tst_tcSysLIOPropDlg::editorFromTheFirstUserCode()
{
    QFETCH(int, code);
    tcLioPropFixture fixture;
    fixture.page.Refresh();
    QVERIFY(fixture.RowOf(code) >= 0);
    fixture.Select(code);
    QTEST(fixture.Editor().isEnabled(), "editable");
}

void tst_tcSysLIOPropDlg::apply_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("radio");
    QTest::addColumn<bool>("shared");
    QTest::addColumn<int>("state");
    QTest::newRow("last state, shared") << "Door"
                                        << "radioButton_LastState" << true << 2;
    QTest::newRow("high") << "Lamp"
                          << "radioButton_High" << false << 1;
    QTest::newRow("low") << "Mic"
                         << "radioButton_Low" << true << 0;
    // Taken as typed: not trimmed, not refused when empty.
    QTest::newRow("empty name") << ""
                                << "radioButton_High" << false << 1;
    QTest::newRow("spaces kept") << " On Air "
                                 << "radioButton_LastState" << false << 2;
}

// Apply stores the editor's values in the catalogue, names the entry at once and announces the
// code, once.
void tst_tcSysLIOPropDlg::apply()
{
    QFETCH(QString, name);
    QFETCH(QString, radio);
    QFETCH(bool, shared);
    QFETCH(int, state);
    tcLioPropFixture fixture;
    fixture.page.Refresh();
    fixture.Select(1007);
    QSignalSpy changes(&fixture.page, &tcSysLIOPropDlg::sig_lio_function_change);

    fixture.Name().setText(name);
    Child<QRadioButton>(fixture.page, radio.toLatin1().constData())->setChecked(true);
    fixture.Shared().setChecked(shared);
    QTest::mouseClick(Child<QPushButton>(fixture.page, "pushButton_Apply"), Qt::LeftButton);

    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.front().front().toInt(), 1007);
    const tcLioFuncEntry* stored = fixture.units.State().lioFunctions.Lookup(1007);
    QCOMPARE(QString::fromStdString(stored->name), name);
    QCOMPARE(int(stored->unconnectedState), state);
    QCOMPARE(stored->shared, shared);
    QCOMPARE(fixture.List().currentItem()->text(), name);
}

// Cancel puts the stored values back in the editor and sends nothing.
void tst_tcSysLIOPropDlg::cancelRestoresStored()
{
    tcLioPropFixture fixture;
    fixture.units.State().lioFunctions.SetUserName(1002, "Cough", 2, true);
    fixture.page.Refresh();
    fixture.Select(1002);
    QSignalSpy changes(&fixture.page, &tcSysLIOPropDlg::sig_lio_function_change);
    fixture.Name().setText(QStringLiteral("Typed"));
    Child<QRadioButton>(fixture.page, "radioButton_Low")->setChecked(true);
    fixture.Shared().setChecked(false);

    QTest::mouseClick(Child<QPushButton>(fixture.page, "pushButton_Cancel"), Qt::LeftButton);
    QCOMPARE(fixture.Name().text(), QStringLiteral("Cough"));
    QVERIFY(Child<QRadioButton>(fixture.page, "radioButton_LastState")->isChecked());
    QVERIFY(fixture.Shared().isChecked());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(fixture.units.State().lioFunctions.Lookup(1002)->name, std::string("Cough"));
}

// New LIO data rebuilds the list but keeps the current row, so the editor keeps the same function
// and shows its new values.
void tst_tcSysLIOPropDlg::refreshKeepsTheRow()
{
    tcLioPropFixture fixture;
    fixture.page.Refresh();
    fixture.Select(1005);
    const int row = fixture.List().currentRow();
    fixture.units.State().lioFunctions.SetUserName(1005, "Studio Red", 1, true);

    fixture.page.slot_recv_lio_data();
    QCOMPARE(fixture.List().currentRow(), row);
    QCOMPARE(fixture.List().currentItem()->text(), QStringLiteral("Studio Red"));
    QCOMPARE(fixture.Name().text(), QStringLiteral("Studio Red"));
    QVERIFY(fixture.Shared().isChecked());
    QVERIFY(fixture.Editor().isEnabled());
}

QTEST_MAIN(tst_tcSysLIOPropDlg)
#include "tst_tcSysLIOPropDlg.moc"
