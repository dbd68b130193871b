/*
 * Operates the editor for crosspoint views through its buttons, trees and fields, and checks what
 * reaches the views database, what the operator is told and what the previews list. Before each
 * test the views and filters are emptied and the same three sources and two destinations are
 * stored. A test then saves the views it needs, builds the editor, which reads them on opening,
 * and acts on its controls. Questions and input dialogs are answered by a scripted asker from
 * lists filled before the click. Results are read back from the database, since the editor writes
 * a change at once.
 */
#include "gui/crosspoint/tcXPViewsDlg.h"

#include "common/core/SignalId.h"
#include "gui/db/tcXpFilter.h"
#include "gui/db/tcXpView.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace DbTest;

namespace {

// The first source and the first destination have the same id. The two directions are kept apart,
// so this is no clash.
const uint32_t kSrc[] = {MakeSigId(1, 0, 0, 1), MakeSigId(1, 0, 0, 2), MakeSigId(2, 0, 0, 3)};
const uint32_t kDst[] = {MakeSigId(1, 0, 0, 1), MakeSigId(2, 0, 0, 2)};

// Builds a source or a destination, as the template argument says, and gives it the location the
// filters look at.
template <class tRecord>
tcSharedPtr<tRecord> Signal(uint32_t id, const char* name, const char* location)
{
    tcSharedPtr<tRecord> record = SignalRecord<tRecord>(id, name);
    record->SetLocation(location);
    return record;
}

QStringList TopTexts(const QTreeWidget& tree)
{
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        texts << tree.topLevelItem(i)->text(0);
    return texts;
}

QStringList ChildTexts(const QTreeWidget& tree, int top)
{
    QStringList texts;
    const QTreeWidgetItem* item = tree.topLevelItem(top);
    // An index without a top-level item gives a null item and so an empty list, the same result as
    // an item without children.
    for (int i = 0; item != nullptr && i < item->childCount(); ++i)
        texts << item->child(i)->text(0);
    return texts;
}

} // namespace

// The views editor over the views file: names of new views and filters, renames and removals
// written at once (and read back by the sqlite3 client), criteria typed into a filter, and the
// previews by crosspoint order and by filter.
class tst_tcXPViewsDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { m_db.Close(); }

    void newNames_data();
    void newNames();
    void createTickAndReadBack();
    void renames();
    void removeFilterSelectsTheOneAbove();
    void typingTurnsTheCriterionOn();
    void failedWriteReachesTheOperator_data();
    void failedWriteReachesTheOperator();
    void previews();
    void grabEditor();

private:
    void MakeEditor();
    // findChild gives null when no child has both this name and this type.
    // failedWriteReachesTheOperator uses that to tell check boxes from buttons.
    template <class T>
    T* Child(const char* name) const
    {
        return m_editor->findChild<T*>(name);
    }
    QTreeWidget& Views() const { return *Child<QTreeWidget>("treeWidget_Views"); }
    QTreeWidget& Filters() const { return *Child<QTreeWidget>("treeWidget_Filters"); }
    void SaveFilter(const QString& name, const std::function<void(tcXpFilter&)>& set);
    void SaveView(const QString& name, const QStringList& filters);
    // The names the operator types into the rename input, in order; an empty one cancels.
    QStringList m_typedNames;

    // The signals and the views database live here. The editor and the asker below are rebuilt for
    // every test.
    tcDbFixture m_db;
    // No unit is started: the previews by Trell list none.
    tcFakeHubReader m_units;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcXPViewsDlg> m_editor;
};

void tst_tcXPViewsDlg::initTestCase()
{
    QVERIFY(m_db.Open());
}

void tst_tcXPViewsDlg::init()
{
    // Views and filters are kept in a database of their own, so their two tables are emptied by
    // the statements below.
    m_db.Reset();
    m_db.m_app.set_sig_label_style(0);
    for (const QString& table : {QStringLiteral("XPView"), QStringLiteral("XPFilter")}) {
        QSqlQuery query(Db().ViewsDb());
        QVERIFY(query.exec(QStringLiteral("DELETE FROM %1").arg(table)));
    }
    // Two of the three sources and one of the two destinations are in Studio A. The yields
    // expected in the tests are counted from these lists.
    QVERIFY(Db().UpdateSignalList(SrcChunk({Signal<tcSrcSignal>(kSrc[0], "Mic", "Studio A"),
                                            Signal<tcSrcSignal>(kSrc[1], "Talk", "Studio B"),
                                            Signal<tcSrcSignal>(kSrc[2], "Music", "Studio A")},
                                           true, true)));
    QVERIFY(Db().UpdateDstSignalList(DstChunk({Signal<tcDstSignal>(kDst[0], "PGM", "Studio A"),
                                               Signal<tcDstSignal>(kDst[1], "Phone", "Hall")},
                                              true, true)));
    // The asker has to be there before the editor is built or a button is clicked, since it stands
    // in for the person answering.
    m_asker = std::make_unique<tcScriptedAsker>();
    // The handler is found by the dialog's object name. It uses up one name per dialog; an empty
    // name, or none left, cancels the input.
    m_asker->m_dialogs["tcXPViewsDlgName"] = [this](QDialog& dialog) {
        const QString name = m_typedNames.isEmpty() ? QString() : m_typedNames.takeFirst();
        if (name.isEmpty())
            return int(QDialog::Rejected);
        static_cast<QInputDialog&>(dialog).setTextValue(name);
        return int(QDialog::Accepted);
    };
    // Names left over from an earlier test would answer the wrong dialog.
    m_typedNames.clear();
}

void tst_tcXPViewsDlg::cleanup()
{
    // The editor goes first, so that the asker outlives it.
    m_editor.reset();
    m_asker.reset();
}

void tst_tcXPViewsDlg::MakeEditor()
{
    // The editor fills its lists while it is built, so tests store their views and filters before
    // calling this.
    m_editor = std::make_unique<tcXPViewsDlg>(TestPageContext(m_units, m_db.m_app));
}

void tst_tcXPViewsDlg::SaveFilter(const QString& name, const std::function<void(tcXpFilter&)>& set)
{
    tcXpFilter filter;
    filter.name = name;
    set(filter);
    // UpdateConditions also writes the filter to the database, so no separate save is needed.
    QVERIFY(filter.UpdateConditions(Db()));
}

void tst_tcXPViewsDlg::SaveView(const QString& name, const QStringList& filters)
{
    tcXpView view;
    view.name = name;
    view.filters = filters;
    QVERIFY(view.Save(Db()));
}

// Stored names; the name New gives next.
void tst_tcXPViewsDlg::newNames_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("filter");

    QTest::newRow("none") << QStringList{} << "View 01"
                          << "Filter 01";
    // The lowest free number is taken, so the gap at 02 is filled before 04 is used.
    QTest::newRow("a gap") << QStringList{"01", "03"} << "View 02"
                           << "Filter 02";
    QStringList all;
    // Numbers are padded to two digits, 7 becoming "07". With 01 to 99 taken the next one simply
    // grows to three digits.
    for (int i = 1; i <= 99; ++i)
        all << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    QTest::newRow("01 to 99") << all << "View 100"
                              << "Filter 100";
}

void tst_tcXPViewsDlg::newNames()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, view);
    QFETCH(QString, filter);

    for (const QString& number : stored) {
        // The filter is stored first, as the view lists it by name.
        SaveFilter("Filter " + number, [](tcXpFilter&) {});
        SaveView("View " + number, {"Filter " + number});
    }
    MakeEditor();
    Child<QPushButton>("pushButton_NewView")->click();
    QCOMPARE(m_editor->CurrentView()->name, view);
    Child<QPushButton>("pushButton_NewFilter")->click();
    QCOMPARE(m_editor->CurrentFilter()->name, filter);
    // A new filter is stored at once and its criteria are open for editing.
    tcXpFilter storedFilter;
    QVERIFY(Db().GetXPFilter(filter, storedFilter));
    QVERIFY(Child<QLineEdit>("lineEdit_Loc")->isEnabled());
    // The criteria are open already, so the button that opens them has nothing left to do.
    QVERIFY(!Child<QPushButton>("pushButton_EditFilter")->isEnabled());
}

// A new view reaches the file with its first ticked filter; the sqlite3 client reads both back.
void tst_tcXPViewsDlg::createTickAndReadBack()
{
    MakeEditor();
    Child<QPushButton>("pushButton_NewFilter")->click();
    Child<QPushButton>("pushButton_NewView")->click();
    // The table of views holds a row for each pair of view and filter. A view without a filter has
    // no row and is known to the editor alone.
    QCOMPARE(Db().GetXPViewNames(), QStringList{});
    QTreeWidgetItem* filter = Filters().topLevelItem(0);
    // Setting the check state from code reaches the editor as a click on the box would, and that
    // writes the view.
    filter->setCheckState(0, Qt::Checked);
    QCOMPARE(Db().GetXPViewNames(), QStringList{"View 01"});

    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    QVERIFY2(!sqlite.isEmpty(), "the sqlite3 client is installed by scripts/install-deps");
    QProcess client;
    // A separate program opens the same file, so it sees just what was really committed. The two
    // statements print one after the other.
    client.start(sqlite,
                 {Db().ViewsDb().databaseName(),
                  "SELECT Viewname, Filtername FROM XPView; SELECT Filtername FROM XPFilter;"});
    QVERIFY(client.waitForFinished(10000));
    QCOMPARE(client.exitCode(), 0);
    // The client separates columns with "|" and ends each row with a line break: one row from the
    // views, then one from the filters.
    QCOMPARE(QString::fromUtf8(client.readAllStandardOutput()),
             QStringLiteral("View 01|Filter 01\nFilter 01\n"));

    // Unticking removes the filter from the view, which then has no row.
    filter->setCheckState(0, Qt::Unchecked);
    QCOMPARE(Db().GetXPViewNames(), QStringList{});
}

// Renames are written at once; names are bound values, so quotes are kept; a view's rename is
// announced, a filter's keeps its place in every view that lists it.
void tst_tcXPViewsDlg::renames()
{
    SaveFilter("A", [](tcXpFilter&) {});
    SaveFilter("B", [](tcXpFilter&) {});
    // The filters are stored out of alphabetical order on purpose, so that a rename which re-sorts
    // the list or appends the new name would be noticed.
    SaveView("One", {"B", "A"});
    SaveView("Two", {"A"});
    MakeEditor();
    QSignalSpy renamed(m_editor.get(), &tcXPViewsDlg::sig_rename_view);
    // On opening, the first view is the current one.
    QCOMPARE(m_editor->CurrentView()->name, QStringLiteral("One"));

    // Its own name is taken; a cancelled input changes nothing.
    m_typedNames << "One"
                 << "";
    // The first click uses up "One" and gets the message; the second takes the empty name and
    // cancels. Neither may send the signal.
    Child<QPushButton>("pushButton_RenameView")->click();
    QCOMPARE(m_asker->LastBox().text, QStringLiteral("A view with this name already exists."));
    Child<QPushButton>("pushButton_RenameView")->click();
    QCOMPARE(renamed.count(), 0);

    m_typedNames << "Studio's \"late\" view";
    Child<QPushButton>("pushButton_RenameView")->click();
    QCOMPARE(renamed.count(), 1);
    // The signal carries the old name first, then the new one.
    QCOMPARE(renamed.at(0).at(0).toString(), QStringLiteral("One"));
    QCOMPARE(renamed.at(0).at(1).toString(), QStringLiteral("Studio's \"late\" view"));
    tcXpView stored;
    QVERIFY(Db().GetXPView("Studio's \"late\" view", stored));
    QCOMPARE(stored.filters, (QStringList{"B", "A"}));
    // The old name must be gone, or the rename would have made a copy.
    QVERIFY(!Db().GetXPView("One", stored));

    // The tree lists the filters by name, so the first item is A.
    Filters().setCurrentItem(Filters().topLevelItem(0));
    QCOMPARE(m_editor->CurrentFilter()->name, QStringLiteral("A"));
    m_typedNames << "B";
    Child<QPushButton>("pushButton_RenameFilter")->click();
    QCOMPARE(m_asker->LastBox().text, QStringLiteral("A filter with this name already exists."));
    m_typedNames << "It's A";
    Child<QPushButton>("pushButton_RenameFilter")->click();
    // The record is emptied before each read, so that values from the previous one cannot satisfy
    // the comparison.
    stored = {};
    QVERIFY(Db().GetXPView("Studio's \"late\" view", stored));
    // The new name stands second, where A was.
    QCOMPARE(stored.filters, (QStringList{"B", "It's A"}));
    stored = {};
    // This view is not the one selected in the editor, and its list has to follow the rename too.
    QVERIFY(Db().GetXPView("Two", stored));
    QCOMPARE(stored.filters, QStringList{"It's A"});
    tcXpFilter filter;
    QVERIFY(Db().GetXPFilter("It's A", filter));
    QVERIFY(!Db().GetXPFilter("A", filter));
    // Renaming a filter does not send the view's signal, so the count stays at 1.
    QCOMPARE(renamed.count(), 1);
}

void tst_tcXPViewsDlg::removeFilterSelectsTheOneAbove()
{
    SaveFilter("A", [](tcXpFilter&) {});
    SaveFilter("B", [](tcXpFilter&) {});
    SaveView("V", {"A", "B"});
    MakeEditor();
    // B is the last filter, so after its removal the selection has to move to A above it.
    Filters().setCurrentItem(Filters().topLevelItem(1));

    // No keeps it; Yes removes it from the file and from the view.
    m_asker->m_boxAnswers << QMessageBox::No;
    Child<QPushButton>("pushButton_RemoveFilter")->click();
    // The question names the views that use the filter, so the operator sees what else will
    // change.
    QCOMPARE(m_asker->LastBox().text,
             QStringLiteral("This filter is used in the following views:\n   V\n\nAre you sure "
                            "you wish to remove filter: B"));
    QCOMPARE(TopTexts(Filters()), (QStringList{"A", "B"}));
    m_asker->m_boxAnswers << QMessageBox::Yes;
    Child<QPushButton>("pushButton_RemoveFilter")->click();
    QCOMPARE(TopTexts(Filters()), QStringList{"A"});
    QCOMPARE(m_editor->CurrentFilter()->name, QStringLiteral("A"));
    // The view loses B along with the filter and keeps A, which stays ticked.
    QCOMPARE(m_editor->CurrentView()->filters, QStringList{"A"});
    QCOMPARE(Filters().topLevelItem(0)->checkState(0), Qt::Checked);

    m_asker->m_boxAnswers << QMessageBox::Yes;
    // No view is left to select afterwards, so the current view is null and not a stale pointer.
    Child<QPushButton>("pushButton_RemoveView")->click();
    QCOMPARE(m_asker->LastBox().text, QStringLiteral("Are you sure you wish to remove view: V"));
    QCOMPARE(Views().topLevelItemCount(), 0);
    QVERIFY(m_editor->CurrentView() == nullptr);
    QCOMPARE(Db().GetXPViewNames(), QStringList{});

    // Removing the only filter selects none.
    m_asker->m_boxAnswers << QMessageBox::Yes;
    // No view uses A any more, so the question comes without the list of views.
    Child<QPushButton>("pushButton_RemoveFilter")->click();
    QCOMPARE(m_asker->LastBox().text, QStringLiteral("Are you sure you wish to remove filter: A"));
    QCOMPARE(Filters().topLevelItemCount(), 0);
    QVERIFY(m_editor->CurrentFilter() == nullptr);
}

void tst_tcXPViewsDlg::typingTurnsTheCriterionOn()
{
    SaveFilter("F", [](tcXpFilter&) {});
    SaveView("V", {"F"});
    MakeEditor();
    auto* location = Child<QLineEdit>("lineEdit_Loc");
    QVERIFY(!location->isEnabled());
    // Modify asks first; No keeps the criteria closed.
    m_asker->m_boxAnswers << QMessageBox::No << QMessageBox::Yes;
    // The answers are used in order: this click gets No, the next one Yes.
    Child<QPushButton>("pushButton_EditFilter")->click();
    QVERIFY(!location->isEnabled());
    Child<QPushButton>("pushButton_EditFilter")->click();
    QVERIFY(location->isEnabled());
    // The text goes in key by key, as an operator types it. The check box and the stored filter
    // have to follow without a further click.
    QTest::keyClicks(location, "Studio A");
    QVERIFY(Child<QCheckBox>("checkBox_Loc")->isChecked());
    tcXpFilter stored;
    QVERIFY(Db().GetXPFilter("F", stored));
    QVERIFY(stored.useLocation);
    QCOMPARE(stored.location, QStringLiteral("Studio A"));
    // Mic and Music are in Studio A, and so is PGM among the destinations.
    QCOMPARE(Child<QLabel>("label_SrcYield")->text(), QStringLiteral("Yields: 2 of 3"));
    QCOMPARE(Child<QLabel>("label_DstYield")->text(), QStringLiteral("Yields: 1 of 2"));

    // Turning the criterion off lets every signal through again.
    Child<QCheckBox>("checkBox_Loc")->setChecked(false);
    QVERIFY(Db().GetXPFilter("F", stored));
    QVERIFY(!stored.useLocation);
    // With no criterion left the filter lets everything pass, although the location text was typed
    // in before.
    QCOMPARE(Child<QLabel>("label_SrcYield")->text(), QStringLiteral("Yields: 3 of 3"));

    // A direction picked in the combo turns that criterion on: the other axis shows nothing.
    auto* direction = Child<QComboBox>("comboBox_Dir");
    direction->setCurrentIndex(direction->findData(tcXpFilter::kDirectionSources));
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // slot is called directly.
    m_editor->slot_comboBox_Dir_activated(direction->currentIndex());
    QVERIFY(Db().GetXPFilter("F", stored));
    QVERIFY(stored.useDirection);
    // The filter admits sources only, so neither destination passes.
    QCOMPARE(Child<QLabel>("label_DstYield")->text(), QStringLiteral("Yields: 0 of 2"));
}

// An action, the table and statement of the views database that refuse its write (none: it is
// written) and the name the operator types when asked for one.
void tst_tcXPViewsDlg::failedWriteReachesTheOperator_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("typed");

    // The same tick without a refusal. It shows that the warnings in the other rows come from the
    // refused write and not from the action itself.
    QTest::newRow("tick a filter, written")
        << "treeWidget_Filters" << QString() << QString() << QString();
    QTest::newRow("tick a filter") << "treeWidget_Filters"
                                   << "XPView"
                                   << "INSERT" << QString();
    QTest::newRow("new filter") << "pushButton_NewFilter"
                                << "XPFilter"
                                << "INSERT" << QString();
    // Changing a stored filter also goes through an INSERT on its table, so that is the statement
    // to refuse.
    QTest::newRow("criterion turned on") << "checkBox_Loc"
                                         << "XPFilter"
                                         << "INSERT" << QString();
    // The typed name has to be free. A name in use would be turned down before the write is tried.
    QTest::newRow("rename view") << "pushButton_RenameView"
                                 << "XPView"
                                 << "INSERT"
                                 << "W";
    QTest::newRow("rename filter") << "pushButton_RenameFilter"
                                   << "XPFilter"
                                   << "INSERT"
                                   << "C";
    // Removals are refused at the DELETE, after the question has been answered with Yes.
    QTest::newRow("remove view") << "pushButton_RemoveView"
                                 << "XPView"
                                 << "DELETE" << QString();
    QTest::newRow("remove filter") << "pushButton_RemoveFilter"
                                   << "XPFilter"
                                   << "DELETE" << QString();
}

// The views database refuses the write for real: the operator hears of it once per action, and the
// database's warning says why.
void tst_tcXPViewsDlg::failedWriteReachesTheOperator()
{
    QFETCH(QString, control);
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(QString, typed);

    // A is ticked in the view and B is not, so ticking the second filter is a real change.
    SaveFilter("A", [](tcXpFilter&) {});
    SaveFilter("B", [](tcXpFilter&) {});
    SaveView("V", {"A"});
    // Refusal is switched on after the data is stored and the editor is open; earlier it could
    // stop the setup itself.
    MakeEditor();
    if (!table.isEmpty())
        QVERIFY(RefuseViewsWrites(table, event));
    // Rows that ask for no name add an empty entry, which is simply not used. The Yes below
    // likewise serves just the removals.
    m_typedNames << typed;
    m_asker->m_boxAnswers << QMessageBox::Yes;
    // Capturing starts right before the action, so that the messages taken below belong to it.
    tcDebugCapture capture;
    // The control's name picks the action: the tree ticks its second filter, a check box is
    // flipped and a button clicked. setChecked works on a disabled box too, so the criteria need
    // not be opened first.
    if (control == "treeWidget_Filters")
        Filters().topLevelItem(1)->setCheckState(0, Qt::Checked);
    else if (auto* box = Child<QCheckBox>(qPrintable(control)))
        box->setChecked(!box->isChecked());
    else
        Child<QPushButton>(qPrintable(control))->click();

    // The removals also show a question, so just the boxes of the warning kind are counted.
    QList<tcScriptedAsker::tcBoxCall> warnings;
    for (const tcScriptedAsker::tcBoxCall& box : m_asker->m_boxes) {
        if (box.kind == tcAsker::teBox::Warning)
            warnings << box;
    }
    const QStringList dbWarnings = capture.TakeWarnings("k7.db");
    // In the row without a refusal neither the operator nor the log may get a warning.
    if (table.isEmpty()) {
        QCOMPARE(warnings.size(), 0);
        QCOMPARE(dbWarnings, QStringList());
        return;
    }
    // Exactly one box: a write that fails in several steps must still be reported once.
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].title, QStringLiteral("Set Up Crosspoint Views"));
    QCOMPARE(warnings[0].text,
             QStringLiteral("The change could not be saved in the views database."));
    // The operator's text is general; the reason given by the database has to be found in the log.
    QVERIFY2(dbWarnings.join('\n').contains("refused"), qPrintable(dbWarnings.join('\n')));
    // The box as the screen's asker shows it, for a person to look at.
    if (QTest::currentDataTag() == QLatin1String("tick a filter")) {
        // A box built here from the same title and text, for one data row. show() does not wait
        // for an answer, so the test goes on and can take the picture.
        QMessageBox shown(QMessageBox::Warning, warnings[0].title, warnings[0].text,
                          QMessageBox::Ok, m_editor.get());
        shown.show();
        QVERIFY(shown.grab().save(QDir::currentPath() + "/xp_views_write_failed.png"));
    }
}

// The view joins "Loc A" (location "Studio A") and "Sources" (sources only, name "Talk").
void tst_tcXPViewsDlg::previews()
{
    // Matches Mic and Music among the sources and PGM among the destinations.
    SaveFilter("Loc A", [](tcXpFilter& f) {
        f.useLocation = true;
        f.location = "Studio A";
    });
    // A signal has to meet both criteria: Mic is a source as well but has another name, so Talk
    // alone passes.
    SaveFilter("Sources", [](tcXpFilter& f) {
        f.useDirection = true;
        f.direction = tcXpFilter::kDirectionSources;
        f.useSigName = true;
        f.sigName = "Talk";
    });
    // The filters are stored unsorted, so that the sorted order checked below must come from the
    // editor.
    SaveView("V", {"Sources", "Loc A"});
    MakeEditor();
    auto& src = *Child<QTreeWidget>("treeWidget_Src");
    auto& dst = *Child<QTreeWidget>("treeWidget_Dst");
    QVERIFY(Child<QRadioButton>("radioButton_ViewByXPOrder")->isChecked());
    // The two filters are joined into one list in crosspoint order, so Talk from one stands
    // between Mic and Music from the other.
    QCOMPARE(TopTexts(src), (QStringList{"Mic", "Talk", "Music"}));
    QCOMPARE(TopTexts(dst), QStringList{"PGM"});
    QCOMPARE(Child<QLabel>("label_SrcYield")->text(), QStringLiteral("Yields: 3 of 3"));
    // Phone is in the Hall and no source, so neither filter lets it in.
    QCOMPARE(Child<QLabel>("label_DstYield")->text(), QStringLiteral("Yields: 1 of 2"));

    Child<QRadioButton>("radioButton_ViewByFilter")->click();
    QCOMPARE(TopTexts(src), (QStringList{"Loc A", "Sources"}));
    QCOMPARE(ChildTexts(src, 0), (QStringList{"Mic", "Music"}));
    QCOMPARE(ChildTexts(src, 1), QStringList{"Talk"});
    QCOMPARE(TopTexts(dst), (QStringList{"Loc A", "Sources"}));
    QCOMPARE(ChildTexts(dst, 0), QStringList{"PGM"});
    // A filter without matches keeps its heading and has no children.
    QCOMPARE(ChildTexts(dst, 1), QStringList{});
    // The view keeps its filters sorted from now on.
    QCOMPARE(m_editor->CurrentView()->filters, (QStringList{"Loc A", "Sources"}));

    // No started Trell: nothing to list by Trell (the main window's test lists one).
    Child<QRadioButton>("radioButton_ViewBySquare")->click();
    // The mode lists signals under started units, so both trees are empty although signals are
    // stored.
    QCOMPARE(src.topLevelItemCount(), 0);
    QCOMPARE(dst.topLevelItemCount(), 0);
}

// The editor as the operator sees it at the form's size: every control of the form on view, the
// stored view and filters with the view's filter ticked, its preview with the yields, and no text
// cut short. The picture is saved for a person to look at.
void tst_tcXPViewsDlg::grabEditor()
{
    SaveFilter("Loc A", [](tcXpFilter& f) {
        f.useLocation = true;
        f.location = "Studio A";
    });
    // This filter has no criteria and would let every signal through. It stays unticked, so the
    // preview must not widen to Talk or Phone.
    SaveFilter("Talkback", [](tcXpFilter&) {});
    SaveView("Studio A", {"Loc A"});
    MakeEditor();
    // The message has to be announced before show() causes it. QtTest fails a test whose announced
    // message does not come.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    m_editor->show();
    // Sizes and positions are reliable only once the window is exposed, so the checks wait for it.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    QCOMPARE(m_editor->size(), QSize(1421, 605));
    // The helper is given the names of the controls, and an empty result means that none was at
    // fault.
    QCOMPARE(ScreenChecks::NotWhollyShown(*m_editor, {"groupBox_Views",
                                                      "treeWidget_Views",
                                                      "pushButton_NewView",
                                                      "pushButton_RemoveView",
                                                      "pushButton_RenameView",
                                                      "groupBox_Filters",
                                                      "treeWidget_Filters",
                                                      "pushButton_NewFilter",
                                                      "pushButton_RemoveFilter",
                                                      "pushButton_RenameFilter",
                                                      "groupBox_Criteria",
                                                      "checkBox_Loc",
                                                      "lineEdit_Loc",
                                                      "checkBox_Type",
                                                      "comboBox_Type",
                                                      "checkBox_Square",
                                                      "comboBox_Square",
                                                      "checkBox_AlphaName",
                                                      "lineEdit_Name",
                                                      "checkBox_Dir",
                                                      "comboBox_Dir",
                                                      "pushButton_EditFilter",
                                                      "groupBox_SelectedView",
                                                      "treeWidget_Dst",
                                                      "label_DstYield",
                                                      "treeWidget_Src",
                                                      "label_SrcYield",
                                                      "radioButton_ViewByXPOrder",
                                                      "radioButton_ViewByFilter",
                                                      "radioButton_ViewBySquare"}),
             QString());
    QCOMPARE(TopTexts(Views()), QStringList{"Studio A"});
    QCOMPARE(TopTexts(Filters()), (QStringList{"Loc A", "Talkback"}));
    QCOMPARE(Filters().topLevelItem(0)->checkState(0), Qt::Checked);
    QCOMPARE(Filters().topLevelItem(1)->checkState(0), Qt::Unchecked);
    QCOMPARE(TopTexts(*Child<QTreeWidget>("treeWidget_Dst")), QStringList{"PGM"});
    QCOMPARE(TopTexts(*Child<QTreeWidget>("treeWidget_Src")), (QStringList{"Mic", "Music"}));
    QCOMPARE(Child<QLabel>("label_DstYield")->text(), QStringLiteral("Yields: 1 of 2"));
    QCOMPARE(Child<QLabel>("label_SrcYield")->text(), QStringLiteral("Yields: 2 of 3"));
    // Here too an empty string is the good result, so a failure prints what the helper found.
    QCOMPARE(ScreenChecks::CutTexts(*m_editor), QString());
    QCOMPARE(ScreenChecks::UnfilledViews(*m_editor), QString());
    // The picture goes to the directory the test is run from.
    QVERIFY(m_editor->grab().save(QDir::currentPath() + "/xp_views_editor.png"));
}

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_tcXPViewsDlg)
#include "tst_tcXPViewsDlg.moc"
