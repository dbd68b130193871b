// The system log's filter dialog over units that only the hub's face knows: what it shows of the
// lists it is given, the three lists it returns after OK, the refusal of OK without a message
// source, and the ways it ends rejected.
#include "gui/monitoring/tcSysLogFilterDlg.h"

#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using tIds = QList<int>;

// In the hub's order, which is not the order of the ids.
const tIds kUnits{3, 255, 1};
const QColor kUnit255Colour(10, 120, 200);

// Each name stands at the index of its source code: 0 General, 1 Logger, 2 Gui, 3 Announce.
// Ticked() reports in this order, so the given codes {1, 3} must read back as the Logger and
// Announce boxes.
const char* const kWhoBoxes[] = {"checkBox_whoGeneral", "checkBox_whoLogger", "checkBox_whoGui",
                                 "checkBox_whoAnnounce"};
// The index is the column's id, 0 to 4. Column 5, the message column, has no box and so cannot
// appear here.
const char* const kColBoxes[] = {"checkBox_colMsgNum", "checkBox_colDateTime", "checkBox_colFrom",
                                 "checkBox_colTrid", "checkBox_colTrellName"};

// The object names of the ticked boxes among `names`.
template <size_t tCount>
QStringList Ticked(const QWidget& dialog, const char* const (&names)[tCount])
{
    QStringList ticked;
    for (const char* name : names) {
        if (Child<QCheckBox>(dialog, name)->isChecked())
            ticked << name;
    }
    return ticked;
}

} // namespace

// A test sets up units and preferences, calls Make() with the three lists, works the form's own
// widgets, then reads the recorded finish and the returned lists. Whatever the hub should know has
// to be settled before Make(), as the dialog gets its context there.
class tst_tcSysLogFilterDlg : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before every data row too, so no row sees the units or colours another one
    // left.
    void init();
    void cleanup();

    void showsTheGivenLists();
    void results_data();
    void results();
    void okRefusedWithoutSource_data();
    void okRefusedWithoutSource();
    void endsRejected_data();
    void endsRejected();
    void operatorView();

private:
    void Make(const tIds& whos, const tIds& cols, const tIds& excluded);
    QListWidget& Trells() const { return *Child<QListWidget>(*m_dialog, "listWidget_showTrids"); }
    // On the offscreen screen, which cannot pass a window's size limits on.
    void Show() const
    {
        // Qt Test fails a test whose announced message never comes, so this belongs directly
        // before a show() that does produce the warning.
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
        m_dialog->show();
    }
    void Click(const char* button) const
    {
        QTest::mouseClick(Child<QPushButton>(*m_dialog, button), Qt::LeftButton);
    }
    // Each item as "<text> [x]" when ticked, "<text> [ ]" when not.
    QStringList TrellItems() const
    {
        QStringList items;
        for (int row = 0; row < Trells().count(); ++row) {
            const QListWidgetItem& item = *Trells().item(row);
            items << item.text() + (item.checkState() == Qt::Checked ? " [x]" : " [ ]");
        }
        return items;
    }

    // Owns the preferences that m_app only points to, hence the order kept in init() and
    // cleanup().
    std::unique_ptr<tcTestPrefs> m_prefs;
    tcFakeHubReader m_units;
    tcTestApp m_app;
    std::unique_ptr<tcSysLogFilterDlg> m_dialog;
    // Counts how often the dialog ended and with which result code. Zero after a click on OK means
    // that OK was refused.
    std::unique_ptr<QSignalSpy> m_finished;
};

void tst_tcSysLogFilterDlg::init()
{
    m_prefs = std::make_unique<tcTestPrefs>();
    // One unit surely has a colour and one surely has none, whatever the test preferences start
    // with. showsTheGivenLists() relies on both.
    m_prefs->Prefs().m_trellColors[255] = kUnit255Colour;
    m_prefs->Prefs().m_trellColors.remove(1);
    m_app.m_prefs = &m_prefs->Prefs();
    // The order of adding is what the dialog's list is expected to show: 3, 255, 1.
    for (const int id : kUnits)
        m_units.AddUnit(id);
}

void tst_tcSysLogFilterDlg::cleanup()
{
    // The spy goes before the dialog it watches, and the dialog before the units and preferences
    // it was built on.
    m_finished.reset();
    m_dialog.reset();
    // The ids are held in a list of their own because the loop changes m_units. Asking the hub,
    // not kUnits, also catches units a test added and skips those it removed.
    const tIds ids = m_units.SquareIds();
    for (const int id : ids)
        m_units.RemoveUnit(id);
    // Cleared before the preferences are destroyed, so that the application never holds a dangling
    // pointer.
    m_app.m_prefs = nullptr;
    m_prefs.reset();
}

void tst_tcSysLogFilterDlg::Make(const tIds& whos, const tIds& cols, const tIds& excluded)
{
    m_dialog =
        std::make_unique<tcSysLogFilterDlg>(TestPageContext(m_units, m_app), whos, cols, excluded);
    // Attached before any click, so the count starts at zero for this dialog.
    m_finished = std::make_unique<QSignalSpy>(m_dialog.get(), &QDialog::finished);
}

void tst_tcSysLogFilterDlg::showsTheGivenLists()
{
    // 4 and 6 have no box; 42 is no unit the hub knows.
    Make({1, 3, 4}, {0, 2, 5, 6}, {255, 42});
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("System Log Filter"));
    QCOMPARE(Ticked(*m_dialog, kWhoBoxes),
             (QStringList{"checkBox_whoLogger", "checkBox_whoAnnounce"}));
    QCOMPARE(Ticked(*m_dialog, kColBoxes), (QStringList{"checkBox_colMsgNum", "checkBox_colFrom"}));
    // A tick means shown, so the excluded 255 is the one without it. The unknown 42 adds no row.
    QCOMPARE(TrellItems(), (QStringList{"3 - Unit 3 [x]", "255 - Unit 255 [ ]", "1 - Unit 1 [x]"}));
    for (int row = 0; row < kUnits.size(); ++row)
        QCOMPARE(Trells().item(row)->data(Qt::UserRole).toInt(), kUnits[row]);
    QCOMPARE(Trells().item(1)->foreground().color(), kUnit255Colour);
    // Without a colour the list's own text colour stays.
    QCOMPARE(Trells().item(2)->data(Qt::ForegroundRole), QVariant());
}

void tst_tcSysLogFilterDlg::results_data()
{
    // The units the hub knows in this row. It must be a subset of kUnits, since results() only
    // removes from what init() added.
    QTest::addColumn<tIds>("units");
    QTest::addColumn<tIds>("whos");
    QTest::addColumn<tIds>("cols");
    QTest::addColumn<tIds>("excluded");
    // Buttons clicked, or "unit <row>" to toggle that item of the unit list.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<tIds>("wantWhos");
    QTest::addColumn<tIds>("wantCols");
    QTest::addColumn<tIds>("wantExcluded");

    const tIds all{0, 1, 2, 3, 4};
    const tIds allCols{0, 1, 2, 3, 4, 5};
    // The sources come back in the order of the form's boxes, the message column first.
    const tIds formWhos{2, 0, 3, 1};
    // Column 5 leads although no box stands for it, and it comes back even when the caller did not
    // give it.
    const tIds formCols{5, 0, 1, 2, 3, 4};

    QTest::newRow("the log window's defaults")
        << kUnits << all << allCols << tIds{} << QStringList{} << formWhos << formCols << tIds{};
    QTest::newRow("source codes at the last box and past it")
        << kUnits << tIds{-1, 3, 4} << allCols << tIds{} << QStringList{} << tIds{3} << formCols
        << tIds{};
    // Of {4, 5, 6}, 4 has a box, 5 is the message column and 6 is dropped, which leaves {5, 4}.
    QTest::newRow("columns at the last box, the message column and past it")
        << kUnits << all << tIds{4, 5, 6} << tIds{} << QStringList{} << formWhos << tIds{5, 4}
        << tIds{};
    QTest::newRow("every column box unticked")
        << kUnits << all << tIds{} << tIds{} << QStringList{} << formWhos << tIds{5} << tIds{};
    QTest::newRow("Clear All excludes every known unit")
        << kUnits << all << allCols << tIds{1} << QStringList{"pushButton_showClrAllTrids"}
        << formWhos << formCols << kUnits;
    QTest::newRow("Select All after Clear All")
        << kUnits << all << allCols << tIds{1}
        << QStringList{"pushButton_showClrAllTrids", "pushButton_showSelAllTrids"} << formWhos
        << formCols << tIds{};
    // Row 2 is unit 1 and row 0 is unit 3. Unticked in that order they still come back as {3, 1},
    // so the list decides the order and not the clicks.
    QTest::newRow("units unticked by hand, in list order")
        << kUnits << all << allCols << tIds{} << QStringList{"unit 2", "unit 0"} << formWhos
        << formCols << tIds{3, 1};
    QTest::newRow("an excluded unit the hub does not know is dropped")
        << kUnits << all << allCols << tIds{42, 255} << QStringList{} << formWhos << formCols
        << tIds{255};
    QTest::newRow("no unit known")
        << tIds{} << all << allCols << tIds{3, 255} << QStringList{"pushButton_showClrAllTrids"}
        << formWhos << formCols << tIds{};
    // Starts with two sources ticked: a button that merely toggled would return {2, 0} instead of
    // all four.
    QTest::newRow("All ticks every source and unticks none")
        << kUnits << tIds{1, 3} << allCols << tIds{} << QStringList{"pushButton_showAllWhos"}
        << formWhos << formCols << tIds{};
    QTest::newRow("All ticks every column and unticks none")
        << kUnits << all << tIds{3} << tIds{} << QStringList{"pushButton_showAllCols"} << formWhos
        << formCols << tIds{};
}

void tst_tcSysLogFilterDlg::results()
{
    QFETCH(tIds, units);
    QFETCH(tIds, whos);
    QFETCH(tIds, cols);
    QFETCH(tIds, excluded);
    QFETCH(QStringList, actions);
    QFETCH(tIds, wantWhos);
    QFETCH(tIds, wantCols);
    QFETCH(tIds, wantExcluded);
    // Runs over the constant list, so removing units does not disturb the loop.
    for (const int id : kUnits) {
        if (!units.contains(id))
            m_units.RemoveUnit(id);
    }
    tcScriptedAsker asker;
    Make(whos, cols, excluded);
    QCOMPARE(Trells().count(), units.size());
    for (const QString& action : actions) {
        // The five characters of "unit " are cut off, so "unit 2" gives row 2.
        if (action.startsWith("unit ")) {
            QListWidgetItem& item = *Trells().item(action.mid(5).toInt());
            item.setCheckState(item.checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        } else {
            Click(action.toLatin1().constData());
        }
    }
    Click("pushButton_ok");

    QVERIFY(asker.m_boxes.isEmpty());
    // Checked before first() is used, which needs a recorded signal. The inner first() is the
    // signal's only argument, the result code.
    QCOMPARE(m_finished->count(), 1);
    QCOMPARE(m_finished->first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->shown_whos(), wantWhos);
    QCOMPARE(m_dialog->shown_cols(), wantCols);
    QCOMPARE(m_dialog->excluded_trids(), wantExcluded);
}

void tst_tcSysLogFilterDlg::okRefusedWithoutSource_data()
{
    QTest::addColumn<tIds>("whos");
    QTest::addColumn<QStringList>("untick");
    QTest::newRow("none given") << tIds{} << QStringList{};
    // Code 4 is in the list but ticks nothing, so a check of the given list's length instead of
    // the boxes would let OK pass.
    QTest::newRow("only a code without a box") << tIds{4} << QStringList{};
    QTest::newRow("the operator unticked the last") << tIds{2} << QStringList{"checkBox_whoGui"};
}

void tst_tcSysLogFilterDlg::okRefusedWithoutSource()
{
    QFETCH(tIds, whos);
    QFETCH(QStringList, untick);
    tcScriptedAsker asker;
    Make(whos, {0, 1, 2, 3, 4, 5}, {});
    // Needed for the later isVisible() check, which would fail on a dialog never shown.
    Show();
    for (const QString& box : untick)
        Child<QCheckBox>(*m_dialog, box.toLatin1().constData())->setChecked(false);

    Click("pushButton_ok");
    QCOMPARE(asker.m_boxes.size(), 1);
    QCOMPARE(asker.LastBox().kind, tcAsker::teBox::Critical);
    QCOMPARE(asker.LastBox().title, QStringLiteral("System Log Filter"));
    QCOMPARE(asker.LastBox().text, QStringLiteral("There must be at least one message selected."));
    QCOMPARE(m_finished->count(), 0);
    QVERIFY(m_dialog->isVisible());

    // One source is enough.
    Child<QCheckBox>(*m_dialog, "checkBox_whoLogger")->setChecked(true);
    Click("pushButton_ok");
    // Still the one box from the refusal: the accepted OK adds none.
    QCOMPARE(asker.m_boxes.size(), 1);
    QCOMPARE(m_finished->count(), 1);
    QCOMPARE(m_finished->first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->shown_whos(), tIds{1});
}

void tst_tcSysLogFilterDlg::endsRejected_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close button") << "close";
}

void tst_tcSysLogFilterDlg::endsRejected()
{
    QFETCH(QString, how);
    tcScriptedAsker asker;
    // Even without a source ticked, which OK would refuse.
    Make({}, {}, {});
    // QDialog turns a close into a rejection only while it is visible, so the "close" row depends
    // on this.
    Show();
    if (how == "Cancel")
        Click("pushButton_cancel");
    else if (how == "Escape")
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    else
        m_dialog->close();
    QVERIFY(asker.m_boxes.isEmpty());
    // Each way out must report its end exactly once.
    QCOMPARE(m_finished->count(), 1);
    QCOMPARE(m_finished->first().first().toInt(), int(QDialog::Rejected));
}

void tst_tcSysLogFilterDlg::operatorView()
{
    // Adds ten units, 10, 13 and so on up to 37, which makes thirteen rows with those of init().
    // The 13 excluded below is one of them.
    for (int id = 10; id < 40; id += 3)
        m_units.AddUnit(id);
    Make({0, 1, 2, 3}, {0, 1, 2, 5}, {1, 13});
    Show();
    // The size and the picture are taken only once the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    QCOMPARE(m_dialog->size(), QSize(642, 539));
    // For a person to look at: the units with their colours, some unticked, beside the boxes.
    QVERIFY(m_dialog->grab().save(QCoreApplication::applicationDirPath() + "/log-filter.png"));
}

QTEST_MAIN(tst_tcSysLogFilterDlg)
#include "tst_tcSysLogFilterDlg.moc"
