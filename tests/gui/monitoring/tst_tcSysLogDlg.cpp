// The Log page over units that only the hub's face knows, ticked by hand: the line limit at each
// tick, a table the operator scrolled up, the rate and count texts, numbering, the filters and
// unit actions, copies and saved files as a CSV reader sees them, the mark line, floating and the
// filter settings across a restart.
#include "gui/monitoring/tcSysLogDlg.h"

#include "common/platform/PlainFile.h"
#include "gui/comm/tcSquare.h"
#include "gui/monitoring/tcLogModel.h"
#include "gui/monitoring/tcSysLogZipDlg.h"
#include "gui/monitoring/tcTridSortFilterProxyModel.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/PythonCsv.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The tests tick by hand.
constexpr int kNoTimerMs = 3600 * 1000;
// The units given to the hub. Tests use other numbers, such as 9, 12 and 99, for lines of units it
// does not know.
constexpr int kKnownUnits[] = {3, 4, 5};

} // namespace

// Each test, and each data row, gets fresh preferences, a fresh asker and a fresh page from
// init(), so line numbers start at 1 and the limit at its default. The app, the hub and the
// temporary folder are shared by all of them, so a test that changes a unit must put it back.
// Dialogs and file choices are answered through m_asker: a handler per dialog name, and a list of
// paths to hand out.
class tst_tcSysLogDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lineLimitAtTick_data();
    void lineLimitAtTick();
    void setMaxLinesDialog_data();
    void setMaxLinesDialog();
    void scrolledUpTableKeepsItsRows();
    void tableAtItsEndFollowsNewLines();
    void rateTextEverySecond();
    void entriesAndNumberingAfterClear();
    void filtersAndUnitActions();
    void filtersOffShowEverything();
    void filterDialogThroughThePage();
    void zipWindowOnceAndClosedWithThePage();
    void saveAllReadsBackAsSixFields();
    void selectedCopiesSkipHiddenColumns();
    void savedCellsAreInert();
    void cancelledSaveWritesNothing();
    void saveRefusesAFifoAtOnce_data();
    void saveRefusesAFifoAtOnce();
    void markLineFitsTheDatagram_data();
    void markLineFitsTheDatagram();
    void markAsksAndSends();
    void floatingAndClosing();
    void filterSettingsSurviveRestart();
    void grabForALook();

private:
    // On assignment the new page is built before the old one is destroyed. A test that needs the
    // old page gone first, as a restart does, must reset m_page itself.
    void MakePage()
    {
        m_page =
            std::make_unique<tcSysLogDlg>(TestPageContext(m_units, m_app), nullptr, kNoTimerMs);
    }
    void Add(int count, int who = 1, int unit = 0)
    {
        for (int line = 0; line < count; ++line)
            m_page->AddLogEntry(who, uint16_t(unit), QStringLiteral("line %1").arg(line));
    }
    // Reads the page's model and its proxy alike, in the row order of the one given.
    QList<int> Numbers(const QAbstractItemModel& model) const
    {
        QList<int> numbers;
        for (int row = 0; row < model.rowCount(); ++row)
            numbers << model.index(row, tcLogModel::kColNum).data().toInt();
        return numbers;
    }
    QTableView& Table() const { return *Child<QTableView>(*m_page, "tableView"); }
    QString Text(const char* label) const { return Child<QLabel>(*m_page, label)->text(); }
    // Rows are counted in the proxy, as the operator sees them, not in the model. Each row is
    // added to the selection already there, in the order given, so a test that wants a new
    // selection clears the old one first.
    void SelectRows(const QList<int>& rows)
    {
        for (int row : rows)
            Table().selectionModel()->select(m_page->Proxy().index(row, 0),
                                             QItemSelectionModel::Select |
                                                 QItemSelectionModel::Rows);
    }
    // Columns run from 0, the number, to 5, the message.
    QList<int> HiddenColumns() const
    {
        QList<int> hidden;
        for (int column = 0; column < 6; ++column) {
            if (Table().isColumnHidden(column))
                hidden << column;
        }
        return hidden;
    }

    tcTestApp m_app;
    tcFakeHubReader m_units;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcSysLogDlg> m_page;
    // One folder serves the whole class, so the tests choose different file names in it.
    QTemporaryDir m_dir;
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_tcSysLogDlg::initTestCase()
{
    // Installed once the test runner's own handler is in place.
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
    // Added once, since the hub lives as long as the test class.
    for (int unit : kKnownUnits)
        m_units.AddUnit(unit);
}

void tst_tcSysLogDlg::init()
{
    m_prefs = std::make_unique<tcTestPrefs>();
    // The page's context is made from m_app, so the preferences have to be in place before
    // MakePage().
    m_app.m_prefs = &m_prefs->Prefs();
    m_asker = std::make_unique<tcScriptedAsker>();
    MakePage();
}

void tst_tcSysLogDlg::cleanup()
{
    // The page goes first, while the asker and the preferences it was made with still exist. The
    // app's pointer is cleared before the preferences it points to are destroyed.
    m_page.reset();
    m_asker.reset();
    m_app.m_prefs = nullptr;
    m_prefs.reset();
}

// "before" lines are in the table when "pending" lines arrive, and "rows" is the count after the
// tick that takes them in. "more" lines and another tick then lead to "rowsAfter".
void tst_tcSysLogDlg::lineLimitAtTick_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("more");
    QTest::addColumn<int>("rowsAfter");
    QTest::addColumn<QString>("label");
    // 999 + 5 is 1004, so the four oldest leave. The following tick has nothing pending and must
    // not trim further.
    QTest::newRow("one past the limit") << 1000 << 999 << 5 << 1000 << 0 << 1000 << "1000";
    // 995 + 5 just reaches 1000 and nothing leaves; one more line then pushes out one row.
    QTest::newRow("exactly the limit") << 1000 << 995 << 5 << 1000 << 1 << 1000 << "1000";
    // The table is empty when the 25 lines arrive, so there is no old row to remove and all 25
    // stay. With 3 more there would be 28, so 18 leave and the limit of 10 holds again.
    QTest::newRow("a batch above the limit stays whole") << 10 << 0 << 25 << 25 << 3 << 10 << "10";
    QTest::newRow("no limit") << 0 << 30 << 5 << 35 << 2000 << 2035 << "Disabled";
}

// The oldest rows leave at the tick, at most as many as there are; the newest stay.
void tst_tcSysLogDlg::lineLimitAtTick()
{
    QFETCH(int, limit);
    QFETCH(int, before);
    QFETCH(int, pending);
    QFETCH(int, rows);
    QFETCH(int, more);
    QFETCH(int, rowsAfter);
    QFETCH(QString, label);
    m_page->onSetMaxLines(limit);
    // The label follows the new limit at once, without waiting for a tick.
    QCOMPARE(Text("label_maxLines"), label);
    Add(before);
    m_page->slot_update_timer();
    Add(pending);
    // Lines that have arrived but not yet been taken in by a tick do not show in the table.
    QCOMPARE(m_page->Model().rowCount(), before);
    m_page->slot_update_timer();
    QCOMPARE(m_page->PendingCount(), 0);
    QCOMPARE(m_page->Model().rowCount(), rows);
    // Numbering starts at 1 on a fresh page, so the last number equals the count of lines added.
    // In the first case that is 1004, and the first number left is 1004 - 1000 + 1 = 5.
    const int last = before + pending;
    QCOMPARE(Numbers(m_page->Model()).constLast(), last);
    QCOMPARE(Numbers(m_page->Model()).constFirst(), last - rows + 1);
    Add(more);
    m_page->slot_update_timer();
    QCOMPARE(m_page->Model().rowCount(), rowsAfter);
    QCOMPARE(Text("label_showStatus"), QStringLiteral("Showing %1 of %1 messages").arg(rowsAfter));
}

// The table holds 20 lines when the dialog is answered. "limit" is what the page and the
// preferences must hold afterwards, and "rows" what is left at once, without a tick.
void tst_tcSysLogDlg::setMaxLinesDialog_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("label");
    QTest::newRow("5 trims at once") << 5 << true << 5 << 5 << "5";
    QTest::newRow("the rows there: none trimmed") << 20 << true << 20 << 20 << "20";
    QTest::newRow("one below the rows there") << 19 << true << 19 << 19 << "19";
    QTest::newRow("1 keeps the newest") << 1 << true << 1 << 1 << "1";
    QTest::newRow("0 disables") << 0 << true << 0 << 20 << "Disabled";
    // The input dialog's own range turns -1 into 0, which means no limit, and 1000001 below into
    // 1000000.
    QTest::newRow("below the range") << -1 << true << 0 << 20 << "Disabled";
    QTest::newRow("the top of the range") << 1000000 << true << 1000000 << 20 << "1000000";
    QTest::newRow("past the range") << 1000001 << true << 1000000 << 20 << "1000000";
    // The typed 5 is dropped on cancel, and the default limit of 1000 stays.
    QTest::newRow("cancel") << 5 << false << 1000 << 20 << "1000";
}

void tst_tcSysLogDlg::setMaxLinesDialog()
{
    QFETCH(int, answer);
    QFETCH(bool, accept);
    QFETCH(int, limit);
    QFETCH(int, rows);
    QFETCH(QString, label);
    Add(20);
    m_page->slot_update_timer();
    QString shown;
    // The handler stands in for the operator. It notes how the dialog was set up before it types
    // the answer, because setIntValue() would change the value being noted.
    m_asker->m_dialogs["sysLogMaxLinesDialog"] = [&](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        // The two-string arg() fills %1 and %2 together; the calls after it fill the numbers from
        // %3 on.
        shown = QStringLiteral("%1|%2|%3|%4-%5/%6")
                    .arg(input.windowTitle(), input.labelText())
                    .arg(input.intValue())
                    .arg(input.intMinimum())
                    .arg(input.intMaximum())
                    .arg(input.intStep());
        input.setIntValue(answer);
        return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
    Child<QPushButton>(*m_page, "pushButton_setMaxLines")->click();
    QCOMPARE(shown, QStringLiteral("System Log|Max lines to view:|1000|0-1000000/1000"));
    QCOMPARE(m_page->LineLimit(), limit);
    QCOMPARE(m_prefs->Prefs().m_sysLogNumLines, limit);
    QCOMPARE(m_page->Model().rowCount(), rows);
    QCOMPARE(Numbers(m_page->Model()).constLast(), 20);
    QCOMPARE(Text("label_maxLines"), label);
}

// The operator scrolled up: the rows in view stay in view while the oldest leave and new ones
// arrive below.
void tst_tcSysLogDlg::scrolledUpTableKeepsItsRows()
{
    // A fixed, low window makes sure that 300 rows do not fit, so there is something to scroll.
    m_page->resize(900, 400);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_page->onSetMaxLines(300);
    Add(300);
    m_page->slot_update_timer();
    // The scroll bar's range follows the new rows through the event loop, so it is read after the
    // events have run.
    QCoreApplication::processEvents();
    QScrollBar& bar = *Table().verticalScrollBar();
    QVERIFY(bar.maximum() > 100);
    bar.setValue(100);
    const auto topNumber = [this] {
        // The point lies just inside the top left corner of the view and so hits the first visible
        // row, whose number is then read from column 0.
        return Table().indexAt(QPoint(1, 1)).siblingAtColumn(0).data().toInt();
    };
    QCOMPARE(topNumber(), 101);
    Add(40);
    m_page->slot_update_timer();
    QCoreApplication::processEvents();
    QCOMPARE(Numbers(m_page->Model()).constFirst(), 41);
    QCOMPARE(topNumber(), 101);
    // The new lines must not pull a scrolled-up table down to its end.
    QVERIFY(bar.value() < bar.maximum());
}

void tst_tcSysLogDlg::tableAtItsEndFollowsNewLines()
{
    m_page->resize(900, 400);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QScrollBar& bar = *Table().verticalScrollBar();
    // Each round must find the table at its end again, so following has to work repeatedly and not
    // just for the first lines.
    for (int round = 0; round < 3; ++round) {
        Add(100);
        m_page->slot_update_timer();
        // A maximum above 0 is asked for as well, because a bar without any range is at its end
        // trivially. The wait gives the view time to lay out the rows and scroll.
        QVERIFY(QTest::qWaitFor(
            [&bar] { return bar.maximum() > 0 && bar.value() == bar.maximum(); }, 2000));
    }
}

// Four ticks make a second; the text tells the lines of that second, also when there were none.
void tst_tcSysLogDlg::rateTextEverySecond()
{
    QString texts;
    for (int tick = 1; tick <= 12; ++tick) {
        // Lines are added before ticks 2 and 4, and both fall within the first second: 3 + 4 gives
        // the 7 shown from tick 4 on.
        if (tick == 2)
            Add(3);
        if (tick == 4)
            Add(4);
        m_page->slot_update_timer();
        texts += QStringLiteral("%1:%2;").arg(tick).arg(Text("label_status"));
    }
    // The label stays empty until the first full second, keeps its text through ticks 5 to 7 and
    // changes at tick 8, when four ticks have passed without a line.
    QCOMPARE(texts,
             QStringLiteral("1:;2:;3:;4:Logging 7 messages per second;5:Logging 7 messages "
                            "per second;6:Logging 7 messages per second;7:Logging 7 messages "
                            "per second;8:Logging 0 messages per second;9:Logging 0 "
                            "messages per second;10:Logging 0 messages per second;11:Logging 0 "
                            "messages per second;12:Logging 0 messages per second;"));
}

// Lines are cleaned and named at arrival; Clear empties the table but numbering goes on, and
// lines waiting for the tick are kept.
void tst_tcSysLogDlg::entriesAndNumberingAfterClear()
{
    // Leading and trailing blanks go, and each inner run of blanks, tabs and line breaks becomes
    // one space, so a message stays on one line of the table and of a saved file.
    m_page->AddLogEntry(1, 3, QStringLiteral("  a \t b\n\n c  "));
    m_page->AddLogEntry(3, 99, QStringLiteral("x"));
    m_page->slot_update_timer();
    const tcLogModel& model = m_page->Model();
    QCOMPARE(model.Entry(0).number, 1);
    QCOMPARE(model.Entry(0).text, QStringLiteral("a b c"));
    QCOMPARE(model.Entry(0).name, QStringLiteral("Unit 3"));
    // The time depends on the clock, so the format alone is checked.
    QVERIFY(QDateTime::fromString(model.Entry(0).time, QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz"))
                .isValid());
    // The hub does not know unit 99: the name stays empty but the Id cell still shows the number.
    QCOMPARE(model.Entry(1).name, QString());
    QCOMPARE(model.index(1, tcLogModel::kColId).data().toString(), QStringLiteral("99"));

    // This line is number 3 and still pending when Clear is clicked. It appears at the next tick,
    // and the line after it gets number 4 rather than starting again at 1.
    Add(1);
    Child<QPushButton>(*m_page, "pushButtonClear")->click();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(m_page->PendingCount(), 1);
    m_page->slot_update_timer();
    Add(1);
    m_page->slot_update_timer();
    QCOMPARE(Numbers(model), (QList<int>{3, 4}));
}

// Unit 3, 4 and 9 (which the hub does not know) and lines of no unit.
void tst_tcSysLogDlg::filtersAndUnitActions()
{
    Add(1, 1, 3);
    Add(1, 2, 4);
    Add(1, 0, 0);
    Add(1, 1, 9);
    m_page->slot_update_timer();
    const auto shown = [this] { return Numbers(m_page->Proxy()); };
    QCOMPARE(shown(), (QList<int>{1, 2, 3, 4}));

    // Lines of no unit are never hidden by unit.
    SelectRows({2});
    m_page->slot_show_only_selected_trids();
    m_page->slot_hide_selected_trids();
    QCOMPARE(shown(), (QList<int>{1, 2, 3, 4}));

    Table().clearSelection();
    SelectRows({0, 2});
    m_page->slot_show_only_selected_trids();
    // Only units the hub knows are excluded: unit 9 stays.
    QCOMPARE(shown(), (QList<int>{1, 3, 4}));
    QCOMPARE(Text("label_showStatus"), QStringLiteral("Showing 3 of 4 messages"));

    m_page->slot_show_all_trids();
    Table().clearSelection();
    // Rows 1 and 3 are lines of units 4 and 9. Hiding works on the selected units themselves, so
    // unit 9 goes too although the hub does not know it.
    SelectRows({1, 3});
    m_page->slot_hide_selected_trids();
    // Hiding once more must neither bring lines back nor hide further ones.
    m_page->slot_hide_selected_trids();
    QCOMPARE(shown(), (QList<int>{1, 3}));

    // The filter dialog's results: only GUI lines, only the message column.
    m_page->slot_show_all_trids();
    // The three lists are the sources to show, the columns to show and the units to exclude.
    m_page->SetFilterLists({2}, {5}, {});
    QCOMPARE(shown(), (QList<int>{2}));
    QCOMPARE(HiddenColumns(), (QList<int>{0, 1, 2, 3, 4}));
}

void tst_tcSysLogDlg::filtersOffShowEverything()
{
    Add(2, 1, 3);
    // Source 7 is not a named one; its line must still show once the filters are off.
    Add(1, 7, 0);
    m_page->slot_update_timer();
    // An empty source list next to an excluded unit shows no line at all. The columns are given as
    // 5, 1 and need not be in order.
    m_page->SetFilterLists({}, {5, 1}, {3});
    QCOMPARE(Numbers(m_page->Proxy()), QList<int>{});
    auto& useFilters = *Child<QCheckBox>(*m_page, "checkBox_useFilters");
    auto& filtersButton = *Child<QPushButton>(*m_page, "pushButton_filters");
    QVERIFY(useFilters.isChecked());
    QVERIFY(filtersButton.isEnabled());

    // Switching the filters off suspends the lists without forgetting them: all lines and columns
    // show, and ticking the box again restores both the hidden columns and the empty table.
    useFilters.setChecked(false);
    QVERIFY(!filtersButton.isEnabled());
    QCOMPARE(Numbers(m_page->Proxy()), (QList<int>{1, 2, 3}));
    QCOMPARE(HiddenColumns(), QList<int>{});
    QCOMPARE(Text("label_showStatus"), QStringLiteral("Showing 3 of 3 messages"));

    useFilters.setChecked(true);
    QCOMPARE(HiddenColumns(), (QList<int>{0, 2, 3, 4}));
    QCOMPARE(Text("label_showStatus"), QStringLiteral("Showing 0 of 3 messages"));
}

// Messages with commas and quotes come back whole from a CSV reader, filtered lines included.
void tst_tcSysLogDlg::filterDialogThroughThePage()
{
    Add(1, 1, 3);
    Add(1, 2, 4);
    Add(1, 1, 5);
    m_page->slot_update_timer();
    auto* filters = Child<QPushButton>(*m_page, "pushButton_filters");

    // Cancelled: the dialog shows the page's lists, and nothing changes however it was left.
    int whoGuiTicked = -1;
    // whoGuiTicked starts at -1, so a dialog that never ran cannot be mistaken for one with the
    // box unticked, which gives 0.
    m_asker->m_dialogs["tcSysLogFilterDlgClass"] = [&](QDialog& dialog) {
        whoGuiTicked = Child<QCheckBox>(dialog, "checkBox_whoGui")->isChecked();
        Child<QCheckBox>(dialog, "checkBox_whoGui")->setChecked(false);
        return int(QDialog::Rejected);
    };
    m_page->SetFilterLists({1}, {5, 0}, {});
    QCOMPARE(Numbers(m_page->Proxy()), (QList<int>{1, 3}));
    filters->click();
    QCOMPARE(whoGuiTicked, 0);
    QCOMPARE(Numbers(m_page->Proxy()), (QList<int>{1, 3}));
    QCOMPARE(HiddenColumns(), (QList<int>{1, 2, 3, 4}));

    // Accepted: the page takes all three results.
    m_asker->m_dialogs["tcSysLogFilterDlgClass"] = [](QDialog& dialog) {
        Child<QCheckBox>(dialog, "checkBox_whoGui")->setChecked(true);
        Child<QCheckBox>(dialog, "checkBox_colMsgNum")->setChecked(false);
        Child<QCheckBox>(dialog, "checkBox_colTrid")->setChecked(true);
        // This button leaves all the known units 3, 4 and 5 excluded, which is why the table is
        // empty after the dialog is accepted.
        QTest::mouseClick(Child<QPushButton>(dialog, "pushButton_showClrAllTrids"), Qt::LeftButton);
        return int(QDialog::Accepted);
    };
    filters->click();
    QCOMPARE(Numbers(m_page->Proxy()), QList<int>{});
    // Columns 5 and 0 were shown before. Unticking the number and ticking the unit leaves 5 and 3,
    // so the other four are hidden.
    QCOMPARE(HiddenColumns(), (QList<int>{0, 1, 2, 4}));
    // With the units shown again, all three lines return, as the accepted sources now hold Logger
    // and GUI.
    m_page->slot_show_all_trids();
    QCOMPARE(Numbers(m_page->Proxy()), (QList<int>{1, 2, 3}));
    QCOMPARE(m_asker->m_dialogsRun.count(), 2);
}

void tst_tcSysLogDlg::zipWindowOnceAndClosedWithThePage()
{
    auto* zip = Child<QPushButton>(*m_page, "pushButtonZip");
    zip->click();
    const QList<tcSysLogZipDlg*> made = m_page->findChildren<tcSysLogZipDlg*>();
    QCOMPARE(made.count(), 1);
    // A QPointer turns null when the window is destroyed, so hiding can be told from destroying
    // without touching a deleted object.
    QPointer<tcSysLogZipDlg> window = made.first();
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());

    // "Close" only hides it; the next click shows the same window.
    window->hide();
    zip->click();
    // A single zip window after the second click proves that the hidden one was reused.
    QCOMPARE(m_page->findChildren<tcSysLogZipDlg*>().count(), 1);
    QVERIFY(window->isVisible());

    // Its own close button destroys it; the next click makes a new one.
    window->close();
    // The destruction may come through the event loop, so the test keeps processing events until
    // the pointer is null.
    QTRY_VERIFY(window.isNull());
    zip->click();
    window = m_page->findChild<tcSysLogZipDlg*>();
    QVERIFY(window != nullptr && window->isVisible());

    // Closing the page's window closes the zip window with it, though a page in its tab set
    // stays.
    m_page->show();
    // close() returns false because the page does not accept its own closing. The zip window must
    // be hidden at once all the same and destroyed soon after.
    QVERIFY(!m_page->close());
    QVERIFY(!window.isNull() && !window->isVisible());
    QTRY_VERIFY(window.isNull());
}

void tst_tcSysLogDlg::saveAllReadsBackAsSixFields()
{
    m_page->AddLogEntry(1, 3, QStringLiteral("a, b, c"));
    m_page->AddLogEntry(2, 0, QStringLiteral("he said \"stop\", twice"));
    m_page->AddLogEntry(0, 4, QStringLiteral("plain"));
    m_page->slot_update_timer();
    // The filter shows one line and one column. "Save all" must ignore that and write the three
    // lines with their six fields.
    m_page->SetFilterLists({0}, {5}, {});
    const QString path = m_dir.filePath(QStringLiteral("all.log"));
    // The asker hands out this path when the page asks for a file; with the list empty, the save
    // counts as cancelled.
    m_asker->m_files << path;
    m_page->slot_save_to_file();

    QCOMPARE(m_asker->m_fileCaptions, QStringList{"Save log as text file"});
    QCOMPARE(m_asker->m_fileFilters, QStringList{"Log Files (*.log)"});
    // The name proposed to the operator holds the save folder and the current time, so it is
    // matched as a pattern with the folder's own characters escaped.
    const QString proposed = m_asker->m_fileFolders.value(0);
    QVERIFY2(QRegularExpression(QRegularExpression::escape(m_page->SaveFolder()) +
                                "/\\d{4}_\\d\\d_\\d\\dT\\d\\d_\\d\\d_\\d\\d_helmsview\\.log$")
                 .match(proposed)
                 .hasMatch(),
             qPrintable(proposed));
    // The folder has to exist by the time it is proposed.
    QVERIFY(QFileInfo(m_page->SaveFolder()).isDir());

    QList<QStringList> rows;
    QCOMPARE(ReadCsvByPython(path, rows), QString());
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0), (QStringList{"Num", "Date/Time", "From", "Id", "Name", "Message"}));
    for (const QStringList& row : rows)
        QCOMPARE(row.size(), 6);
    // The first two fields, number and time, are skipped because the time changes from run to run.
    QCOMPARE(rows.at(1).mid(2), (QStringList{"Logger", "3", "Unit 3", "a, b, c"}));
    QCOMPARE(rows.at(2).mid(2), (QStringList{"GUI", "", "", "he said \"stop\", twice"}));
    QCOMPARE(rows.at(3).mid(0, 1), QStringList{"3"});
    // The message is quoted whether or not it must be; a reader cannot tell, so read the raw line.
    QFile raw(path);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = raw.readAll().split('\n');
    QVERIFY2(lines.value(3).endsWith(",Unit 4,\"plain\""), lines.value(3).constData());

    // Copy All: the same lines with the values as they are.
    m_page->onCopyToClipboard();
    const QStringList copied =
        QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(copied.size(), 4);
    // A copy leaves quotes and commas alone, so a copied message with commas cannot be split back
    // into fields the way the saved file can.
    QVERIFY(copied.at(2).endsWith(QStringLiteral(",GUI,,,he said \"stop\", twice")));
}

// Only the columns not hidden, in the order selected; a row of no unit keeps its empty field.
void tst_tcSysLogDlg::selectedCopiesSkipHiddenColumns()
{
    m_page->AddLogEntry(1, 3, QStringLiteral("first, one"));
    m_page->AddLogEntry(1, 0, QStringLiteral("second"));
    m_page->AddLogEntry(1, 4, QStringLiteral("third"));
    m_page->slot_update_timer();
    // The columns are given as 5, 3, 0, yet the file has them in table order: Num, Id, Message.
    m_page->SetFilterLists({1}, {5, 3, 0}, {});
    SelectRows({2, 1});
    const QString path = m_dir.filePath(QStringLiteral("selected.log"));
    m_asker->m_files << path;
    m_page->slot_save_selected_to_file();
    QCOMPARE(m_asker->m_fileCaptions, QStringList{"Save selection as text file"});
    QVERIFY(m_asker->m_fileFolders.value(0).endsWith(QStringLiteral("_helmsview_selected.log")));

    QList<QStringList> rows;
    QCOMPARE(ReadCsvByPython(path, rows), QString());
    QCOMPARE(rows, (QList<QStringList>{
                       {"Num", "Id", "Message"}, {"3", "4", "third"}, {"2", "", "second"}}));

    m_page->slot_copy_selected_to_clipboard();
    // The copy of a selection has no header line, unlike the saved selection, and an empty unit
    // still keeps its place between the commas.
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("3,4,third\n2,,second\n"));
    m_page->slot_select_all();
    m_page->slot_copy_selected_to_clipboard();
    // One line end per selected row: all three lines are taken now, each once.
    QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 3);
}

// A saved cell that a spreadsheet would run as a formula opens as text: the mark goes inside the
// Message quotes; numbers stay numbers, and copies keep every value as it is.
void tst_tcSysLogDlg::savedCellsAreInert()
{
    tcSquare& unit = *m_units.Square(5);
    const QString name = unit.GetName();
    // The hub is shared by all tests, and a failing check returns from the test early, so a guard
    // restores the name on every way out.
    const auto restoreName = qScopeGuard([&] { unit.SetName(name); });
    unit.SetName(QStringLiteral("@Desk"));
    m_page->AddLogEntry(1, 5, QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"));
    // The text starts with "-", as a formula may, but is a plain number and must be saved without
    // a mark.
    m_page->AddLogEntry(2, 0, QStringLiteral("-6.0"));
    // A text that already begins with an apostrophe gets a second one, which keeps it apart from a
    // mark added by the save.
    m_page->AddLogEntry(2, 0, QStringLiteral("'quoted"));
    m_page->slot_update_timer();
    const QString path = m_dir.filePath(QStringLiteral("inert.log"));
    m_asker->m_files << path;
    m_page->slot_save_to_file();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The header, three log lines and the empty piece after the last line end make five.
    QCOMPARE(lines.size(), 5);
    // The unit's name is marked as well as the message. Inside the quoted message the mark comes
    // first and each inner quote is doubled.
    QVERIFY2(lines.at(1).endsWith(",Logger,5,'@Desk,\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""),
             lines.at(1).constData());
    QVERIFY2(lines.at(2).endsWith(",GUI,,,\"-6.0\""), lines.at(2).constData());
    QVERIFY2(lines.at(3).endsWith(",GUI,,,\"''quoted\""), lines.at(3).constData());

    m_page->onCopyToClipboard();
    const QStringList copied = QApplication::clipboard()->text().split(QLatin1Char('\n'));
    QVERIFY(
        copied.at(1).endsWith(QStringLiteral(",Logger,5,@Desk,=HYPERLINK(\"http://x\",\"y\")")));
    QVERIFY(copied.at(3).endsWith(QStringLiteral(",GUI,,,'quoted")));
}

void tst_tcSysLogDlg::cancelledSaveWritesNothing()
{
    Add(2);
    m_page->slot_update_timer();
    // No path was queued, so the file dialog is answered as cancelled.
    m_page->slot_save_to_file();
    QCOMPARE(m_asker->m_fileCaptions.size(), 1);
    // The save folder may exist by now, but no file may be in it.
    QCOMPARE(QDir(m_page->SaveFolder()).entryList(QDir::Files), QStringList{});
    // A file that cannot be opened is skipped without a box.
    m_asker->m_files << m_dir.filePath(QStringLiteral("no/such/folder/x.log"));
    m_page->slot_save_to_file();
    QCOMPARE(m_asker->m_boxes.size(), 0);
}

void tst_tcSysLogDlg::saveRefusesAFifoAtOnce_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("caption");
    QTest::newRow("all") << false << "Save log as text file";
    QTest::newRow("selected") << true << "Save selection as text file";
}

// A FIFO without a reader chosen to save to: refused at once with a box naming it, left in place.
void tst_tcSysLogDlg::saveRefusesAFifoAtOnce()
{
    QFETCH(bool, selected);
    QFETCH(QString, caption);
    Add(2);
    m_page->slot_update_timer();
    // Both cases select everything; the selected save needs it, and the other takes no notice of
    // it.
    m_page->slot_select_all();
    // The data row's tag goes into the name, because both rows share the temporary folder and need
    // a FIFO of their own.
    const tcWriterlessFifo fifo(
        m_dir.filePath(QStringLiteral("fifo-%1.log").arg(QTest::currentDataTag())));
    QVERIFY(fifo.IsMade());
    m_asker->m_files << fifo.Path();
    if (selected)
        m_page->slot_save_selected_to_file();
    else
        m_page->slot_save_to_file();
    // An ordinary open for writing waits until a FIFO gets a reader, which would freeze the page.
    // The page must therefore have returned without the helper having to release it.
    QVERIFY(!fifo.Released());
    QVERIFY(fifo.IsInPlace());
    // Exactly one box is expected, whose title repeats the caption of the file dialog, so the
    // operator can tell which save was refused.
    QCOMPARE(m_asker->BoxTexts(), QStringList{NotPlainSaveText(fifo.Path())});
    QCOMPARE(m_asker->LastBox().kind, tcAsker::teBox::Warning);
    QCOMPARE(m_asker->LastBox().title, caption);
}

void tst_tcSysLogDlg::markLineFitsTheDatagram_data()
{
    // The length of a mark without text. The test texts are sized against it, so each row reaches
    // its byte count whatever the heading measures.
    const int prefix = tcSysLogDlg::MarkLine(QString()).size();
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    const QString e = QStringLiteral("\u00e9");
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    QTest::newRow("exactly 1400") << QString(1400 - prefix, 'a') << 1400;
    // A line of up to 1400 bytes goes out whole. A longer one is cut to at most 1399, so one byte
    // too many costs two.
    QTest::newRow("1401 is cut to 1399") << QString(1401 - prefix, 'a') << 1399;
    // The two-byte character fills bytes 1399 and 1400 of 1402. The cut after 1399 would split it,
    // so the whole character goes and 1398 bytes stay.
    QTest::newRow("two-byte character across the cut")
        << QString(1398 - prefix, 'a') + e + QStringLiteral("bc") << 1398;
    // Here the character takes bytes 1398 to 1401 of 1403, so the cut has to step back over two of
    // its bytes, to 1397.
    QTest::newRow("four-byte character across the cut")
        << QString(1397 - prefix, 'a') + clef + QStringLiteral("bc") << 1397;
    // The character ends exactly at byte 1399 and must be kept; cutting one character too many
    // would give 1397.
    QTest::newRow("character ending at the cut")
        << QString(1397 - prefix, 'a') + e + QStringLiteral("bc") << 1399;
}

void tst_tcSysLogDlg::markLineFitsTheDatagram()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    const QByteArray line = tcSysLogDlg::MarkLine(text);
    QCOMPARE(line.size(), bytes);
    // Whole characters only: decoding and encoding again gives the same bytes.
    QCOMPARE(QString::fromUtf8(line).toUtf8(), line);
    // What follows the heading must be an unbroken piece of the text given. The 7 is the length of
    // "[MARK] ".
    QVERIFY((QStringLiteral("X") + text).toUtf8().contains(line.mid(line.indexOf("[MARK] ") + 7)));
}

void tst_tcSysLogDlg::markAsksAndSends()
{
    auto& mark = *Child<QPushButton>(*m_page, "pushButton_sendMark");
    QVERIFY(mark.isHidden());
    m_prefs->Prefs().m_advancedControls = true;
    // The button's visibility is settled when the page is built, so the changed preference needs a
    // new page.
    MakePage();
    QList<QByteArray> sent;
    // Collects the lines here instead of sending them, and reports success to the page.
    m_page->SetMarkSender([&sent](const QByteArray& line) {
        sent << line;
        return true;
    });
    // The first answer is empty and must send nothing even though the dialog is accepted; the
    // second is sent.
    QStringList answers{QString(), QStringLiteral("test")};
    QStringList shown;
    m_asker->m_dialogs["sysLogSendMarkDialog"] = [&](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        shown << input.windowTitle() + "|" + input.labelText() + "|" + input.textValue();
        input.setTextValue(answers.takeFirst());
        return int(QDialog::Accepted);
    };
    // Looked up again because the earlier button belonged to the page that was replaced.
    auto& shownMark = *Child<QPushButton>(*m_page, "pushButton_sendMark");
    QVERIFY(!shownMark.isHidden());
    shownMark.click();
    QCOMPARE(sent.size(), 0);
    shownMark.click();
    QCOMPARE(sent.size(), 1);
    // The second dialog opens with an empty text again.
    QCOMPARE(shown, (QStringList{"Send Mark|Send Mark to System Logger:|",
                                 "Send Mark|Send Mark to System Logger:|"}));
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^000 \"GUI     \":\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\\.\\d{3}: "
                           "Logger  : \\[MARK\\] test$"))
            .match(QString::fromUtf8(sent.at(0)))
            .hasMatch(),
        sent.at(0).constData());
    // Nothing reaches the table but through the logger.
    m_page->slot_update_timer();
    QCOMPARE(m_page->Model().rowCount(), 0);
}

void tst_tcSysLogDlg::floatingAndClosing()
{
    QSignalSpy floating(m_page.get(), &tcSysLogDlg::sig_set_floating);
    auto& button = *Child<QPushButton>(*m_page, "pushButton_float");
    button.click();
    QCOMPARE(button.text(), QStringLiteral("Unfloat"));
    QVERIFY(m_page->IsFloating());
    // Closing the floating window puts the page back.
    m_page->show();
    // The close is refused, so the page object lives on; closing stands for "Unfloat" here.
    QVERIFY(!m_page->close());
    QCOMPARE(button.text(), QStringLiteral("Float"));
    // One signal for floating and one for going back, in that order; showing the page in between
    // must send none.
    QCOMPARE(floating.count(), 2);
    QCOMPARE(floating.at(0).at(0).toBool(), true);
    QCOMPARE(floating.at(1).at(0).toBool(), false);
}

void tst_tcSysLogDlg::filterSettingsSurviveRestart()
{
    // Lists of one item, as the filter dialog gives when only the message column is ticked.
    m_page->SetFilterLists({1, 2}, {5}, {4});
    Child<QCheckBox>(*m_page, "checkBox_useFilters")->setChecked(false);
    // The old page is destroyed before the new one is built, as in a real restart, so the new page
    // can know the settings from the preferences alone.
    m_page.reset();
    MakePage();
    auto& useFilters = *Child<QCheckBox>(*m_page, "checkBox_useFilters");
    QVERIFY(!useFilters.isChecked());
    QVERIFY(!Child<QPushButton>(*m_page, "pushButton_filters")->isEnabled());
    // The stored column list exists but is not in force while the filters are off; ticking the box
    // below applies it.
    QCOMPARE(HiddenColumns(), QList<int>{});
    useFilters.setChecked(true);
    QCOMPARE(HiddenColumns(), (QList<int>{0, 1, 2, 3, 4}));
    Add(1, 1, 4);
    Add(1, 1, 3);
    Add(1, 0, 3);
    m_page->slot_update_timer();
    QCOMPARE(Numbers(m_page->Proxy()), QList<int>{2});

    // A fresh store starts with filters on and every column and source shown.
    m_page.reset();
    m_prefs = std::make_unique<tcTestPrefs>();
    // The app must point to the new store before the next page is made from it.
    m_app.m_prefs = &m_prefs->Prefs();
    MakePage();
    QVERIFY(Child<QCheckBox>(*m_page, "checkBox_useFilters")->isChecked());
    QCOMPARE(HiddenColumns(), QList<int>{});
}

void tst_tcSysLogDlg::grabForALook()
{
    // Shows the mark button as well, so the rows of controls are measured at their fullest.
    m_prefs->Prefs().m_advancedControls = true;
    m_prefs->Prefs().m_trellColors[3] = QColor(Qt::darkBlue);
    m_prefs->Prefs().m_trellColors[4] = QColor(Qt::darkRed);
    MakePage();
    m_page->AddLogEntry(0, 0, QStringLiteral("Helmsview started"));
    m_page->AddLogEntry(1, 3, QStringLiteral("Clock locked, offset 12 ns"));
    m_page->AddLogEntry(2, 4, QStringLiteral("Destination 4.0.0.2 routed to source 3.0.0.1"));
    m_page->AddLogEntry(3, 0, QStringLiteral("Unit 5 deleted"));
    m_page->AddLogEntry(1, 12, QStringLiteral("hello"));
    // Four ticks make the full second after which the rate text appears in the picture.
    for (int tick = 0; tick < 4; ++tick)
        m_page->slot_update_timer();
    m_page->resize(1400, 578);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QCoreApplication::processEvents();
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/tcSysLogDlg.png"));
    // Gives a button's height in the page's own coordinates, so buttons inside different
    // containers can be compared; equal values mean that they stand in one row.
    const auto top = [this](const char* button) {
        QWidget* widget = Child<QPushButton>(*m_page, button);
        return widget->mapTo(m_page.get(), QPoint()).y();
    };
    const QScrollBar& across = *Child<QScrollArea>(*m_page, "scrollArea")->horizontalScrollBar();
    QCOMPARE(top("pushButtonClear"), top("pushButtonZip"));
    // A maximum of 0 means that there is nothing to scroll sideways, so no control is cut off.
    QCOMPARE(across.maximum(), 0);

    // As the page sits in the main window on a screen 1400 wide: the filter controls go below the
    // others, and every control stays in view.
    m_page->resize(830, 578);
    QCoreApplication::processEvents();
    QVERIFY(
        m_page->grab().save(QCoreApplication::applicationDirPath() + "/tcSysLogDlg-narrow.png"));
    QVERIFY(top("pushButtonClear") > top("pushButtonZip"));
    QCOMPARE(across.maximum(), 0);
}

QTEST_MAIN(tst_tcSysLogDlg)
#include "tst_tcSysLogDlg.moc"
