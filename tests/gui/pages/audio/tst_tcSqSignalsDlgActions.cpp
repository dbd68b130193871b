/*
 * Runs the Sources page's edit, delete, rename and menu actions and compares two records of what
 * happened: the message boxes caught by the scripted asker and the messages the page sent, logged
 * as text. init() restores the sources, units, salvos and asker, a test adds what it needs, and
 * MakePage() then opens the page with the log attached. Rows are addressed by signal id through
 * Cell() and Select(), so the tests don't depend on sort order. In the log a leading number is
 * followed by ids in hex, so "5 1400002" concerns the desk.
 */
#include "gui/pages/audio/tcSqSignalsDlg.h"

#include "common/core/SignalId.h"
#include "gui/signals/tcMimeSignal.h"
#include "gui/signals/tcMimeTrell.h"
#include "gui/widgets/tcSigModel.h"
#include "tests/support/AssocConnections.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcSentSignalLog.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

constexpr int kUnit = 5;
constexpr int kSrc = tcSqSignalsDlg::kSources;
const uint32_t kMic = MakeSigId(kUnit, kSigDevTrell, 0, 1);
const uint32_t kDesk = MakeSigId(kUnit, kSigDevTrell, 0, 2);
// Differs from kMic only in the third argument, 125, which turns 1400001 into 140fa01 in the
// expected log lines.
const uint32_t kMicAlias = MakeSigId(kUnit, kSigDevTrell, 125, 1);
const uint32_t kSurface = MakeSigId(kUnit, kSigDevSurface, 0, 1);
const uint32_t kSpeaker = MakeSigId(6, kSigDevTrell, 0, 1);
const uint32_t kPhones = MakeSigId(6, kSigDevTrell, 0, 2);

using tAnswers = QList<QMessageBox::StandardButton>;

// An aliasBase of 0 stores a signal without a base. The result must be checked, as a refused
// insert would otherwise surface only later as a missing row.
bool AddSource(uint32_t id, const char* name, uint32_t aliasBase = 0)
{
    tcSrcSignal record;
    record.id = id;
    record.width = 1;
    record.aliasBase = aliasBase;
    record.SetName(name);
    record.SetLocation("Studio");
    return DbTest::Db().AddSignal(kSrc, record);
}

// Matches the full text exactly and returns null when no entry has it, so the wording in the tests
// must equal the menu's.
QAction* Entry(const QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the list of answers. It has to stand at global scope
// because it specializes a Qt template.
Q_DECLARE_METATYPE(tAnswers)

// The Sources page's actions on its table over the system database and a hub's face without
// links: the page's own delete rules, a name edited in place and ended by a click on another
// row, and the context menu with the clipboard.
class tst_tcSqSignalsDlgActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void withoutRowExplains();
    void deleteRules_data();
    void deleteRules();
    void renameEndedByClickingAnotherRow();
    void contextMenu();

private:
    void MakePage()
    {
        m_page = std::make_unique<tcSqSignalsDlg>(kSrc, TestPageContext(m_units, m_fixture.m_app));
        // Attached before show() and Reload(), so anything sent while the page opens would be
        // logged too. The tests' expected lists therefore also state that opening sends nothing.
        m_sent = std::make_unique<tcSentSignalLog<tcSqSignalsDlg>>(*m_page);
        m_page->resize(800, 600);
        // The offscreen platform has no window manager to tell.
        QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
        // The page must be visible with a fixed size before the rename test can open an editor and
        // click at a row's position.
        m_page->show();
        m_page->Reload();
    }
    // Searches the view's own model, whose rows are in displayed order, and returns an invalid
    // index when the id isn't there. The index is good only until the model changes, so look it up
    // again after a reload.
    QModelIndex Cell(uint32_t id, int column) const
    {
        const QAbstractItemModel& proxy = *m_page->table().model();
        for (int row = 0; row < proxy.rowCount(); ++row) {
            const QModelIndex cell = proxy.index(row, column);
            if (cell.data(tcSigModel::kRoleSigId).toUInt() == id)
                return cell;
        }
        return {};
    }
    // Adds each row to the selection, then makes the first id current with NoUpdate, which keeps
    // the selection as built. The list must not be empty, because its first element is read.
    void Select(std::initializer_list<uint32_t> ids)
    {
        QTableView& view = m_page->table();
        view.clearSelection();
        for (const uint32_t id : ids)
            view.selectionModel()->select(Cell(id, tcSigModel::kColName),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view.selectionModel()->setCurrentIndex(Cell(*ids.begin(), tcSigModel::kColName),
                                               QItemSelectionModel::NoUpdate);
    }

    tcDbFixture m_fixture;
    tcTestPrefs m_prefs;
    tcFakeHubReader m_units;
    tcScriptedAsker m_asker;
    std::unique_ptr<tcSqSignalsDlg> m_page;
    // Declared after m_page so that it is destroyed first, as it was built on a reference to the
    // page.
    std::unique_ptr<tcSentSignalLog<tcSqSignalsDlg>> m_sent;
};

// The units, preferences and asker outlive a single test, so salvos, boxes and unused answers from
// the last one are cleared here.
void tst_tcSqSignalsDlgActions::init()
{
    m_fixture.Reset();
    m_fixture.m_app.m_prefs = &m_prefs.Prefs();
    m_units.State().salvos.Reset();
    m_prefs.Prefs().m_showIdOnSignalsPage = false;
    m_asker.m_boxes.clear();
    m_asker.m_boxAnswers.clear();
    m_units.AddUnit(kUnit, 11);
    m_units.SetCurrentSquareId(kUnit);
    QVERIFY(AddSource(kMic, "Mic"));
    QVERIFY(AddSource(kDesk, "Desk"));
}

// The log goes before the page it refers to. The clipboard belongs to the whole application and
// would otherwise carry a copied location into the next test.
void tst_tcSqSignalsDlgActions::cleanup()
{
    m_sent.reset();
    m_page.reset();
    QApplication::clipboard()->clear();
}

void tst_tcSqSignalsDlgActions::withoutRowExplains()
{
    MakePage();
    // An invalid index leaves the table without a current row, which is the case both handlers
    // must explain instead of acting.
    m_page->table().setCurrentIndex({});
    m_page->onButtonEdit();
    m_page->onButtonDelete();
    QCOMPARE(m_asker.BoxTexts(), (QStringList{"You must first select a signal to edit.",
                                              "You must first select a signal to delete."}));
    QCOMPARE(*m_sent, QStringList{});
}

void tst_tcSqSignalsDlgActions::deleteRules_data()
{
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<tAnswers>("answers");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("sent");

    const QString sure = "Are you sure?";
    const QString assoc = "Associated connections are configured for this signal. Would you like "
                          "these associated connections removed as well?";
    const QString bases = "Unable to delete this signal, please delete the aliases that use this "
                          "signal as a base first.";
    using B = QMessageBox;
    // Deleting the only alias sends its deletion first and then the mic again with a trailing 0,
    // so the mic no longer counts as a base.
    QTest::newRow("the last alias releases its base")
        << kMicAlias << tAnswers{B::Yes} << QStringList{sure}
        << QStringList{"5 140fa01", "2 1400001 Mic/Studio/0"};
    QTest::newRow("a base that an alias uses stays")
        << kMic << tAnswers{} << QStringList{bases} << QStringList{};
    // The desk occurs in both triggers. Its route to the phones is dropped from the first, leaving
    // phones<mic (1800002<1400001), and its route to the speaker from the second, leaving
    // speaker<mic. Then the trigger that the desk itself fires, 1800001<1400002, is removed, and
    // the signal goes last. With No, only that last message is sent.
    QTest::newRow("associated connections, Yes")
        << kDesk << tAnswers{B::Yes, B::Yes} << QStringList{sure, assoc}
        << QStringList{"63 1800001<1400002 [1800002<1400001]",
                       "63 1800002<1400001 [1800001<1400001]", "62 1800001<1400002", "5 1400002"};
    QTest::newRow("associated connections, No")
        << kDesk << tAnswers{B::Yes, B::No} << QStringList{sure, assoc} << QStringList{"5 1400002"};
    // The two refused cases need no scripted answer: their single box only informs, and nothing is
    // sent.
    QTest::newRow("a surface signal is no operator's")
        << kSurface << tAnswers{} << QStringList{"Unable to delete this signal."} << QStringList{};
}

// Mic is the base of one alias; the desk fires a trigger that also routes it, and another
// trigger routes it.
void tst_tcSqSignalsDlgActions::deleteRules()
{
    QFETCH(uint32_t, id);
    QFETCH(tAnswers, answers);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, sent);

    // init() stored the mic without a base. It is replaced by a record that names itself as base,
    // the state a signal has while an alias uses it.
    DbTest::Db().DeleteSignal(kSrc, kMic);
    QVERIFY(AddSource(kMic, "Mic", kMic));
    QVERIFY(AddSource(kMicAlias, "Mic A", kMic));
    QVERIFY(AddSource(kSurface, "Surface"));
    m_units.State().salvos.AddAssocConnections(
        Assoc(kSpeaker, kDesk, {{kPhones, kMic}, {kPhones, kDesk}}));
    m_units.State().salvos.AddAssocConnections(
        Assoc(kPhones, kMic, {{kSpeaker, kDesk}, {kSpeaker, kMic}}));
    MakePage();
    Select({id});
    // Answers are used in the order of the questions, so the first replies to "Are you sure?" and
    // the second to the one about associated connections.
    m_asker.m_boxAnswers = answers;

    m_page->onButtonDelete();
    QCOMPARE(m_asker.BoxTexts(), boxes);
    QCOMPARE(*m_sent, sent);
    // Mic, desk, alias and surface make four rows. Where messages are expected exactly one row
    // must be gone, and a refused delete must leave all four.
    QCOMPARE(DbTest::RowCount(DbTest::kSources), sent.isEmpty() ? 4 : 3);
}

// The edit is committed when the click on the desk's row has already made it current: the mic,
// the row edited, goes out with its name cut to eight characters.
void tst_tcSqSignalsDlgActions::renameEndedByClickingAnotherRow()
{
    MakePage();
    QTableView& view = m_page->table();
    const QModelIndex mic = Cell(kMic, tcSigModel::kColName);
    view.setCurrentIndex(mic);
    view.edit(mic);
    // Item views create their editors as children of the viewport, so the open line edit is found
    // there.
    auto* editor = view.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    editor->setText("Microphone");
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view. Setting the text alone commits nothing; the click ends the edit.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      view.visualRect(Cell(kDesk, tcSigModel::kColName)).center());
    QCOMPARE(view.currentIndex().data(tcSigModel::kRoleSigId).toUInt(), kDesk);
    QCOMPARE(*m_sent, QStringList{"2 1400001 Micropho/Studio/0"});
}

void tst_tcSqSignalsDlgActions::contextMenu()
{
    MakePage();
    {
        QMenu nothingSelected;
        // Clearing the selection doesn't clear the current index, so this checks that the menu
        // follows the selected rows.
        m_page->table().clearSelection();
        m_page->FillSignalsContextMenu(nothingSelected);
        QVERIFY(nothingSelected.isEmpty());
    }

    Select({kDesk});
    QMenu one;
    m_page->FillSignalsContextMenu(one);
    // The clipboard is still empty at this point, so there is nothing to paste. This must be
    // checked before Copy Location fills it.
    QVERIFY(!Entry(one, "Paste Location")->isEnabled());
    Entry(one, "Copy Location")->trigger();
    QCOMPARE(QApplication::clipboard()->mimeData()->data(tcMimeSignalBase::kFormatLocation),
             QByteArray("Studio"));

    auto* unit = new QMimeData;
    unit->setData(tcMimeQuillfaire::kFormatMimeType, "tcMimeTrell");
    unit->setData(tcMimeTrell::kFormatName, "Unit 5");
    // The clipboard takes ownership of the data object, so it must not be deleted here.
    QApplication::clipboard()->setMimeData(unit);
    Select({kMic, kDesk});
    QMenu two;
    m_page->FillSignalsContextMenu(two);
    QVERIFY(!Entry(two, "Copy Location")->isEnabled());
    // Pasting a unit uses its name as the location of each selected row, giving one message per
    // signal with its name unchanged. Copying is off because two rows are selected.
    Entry(two, "Paste Location")->trigger();
    QCOMPARE(*m_sent, (QStringList{"2 1400001 Mic/Unit 5/0", "2 1400002 Desk/Unit 5/0"}));

    Entry(two, "Show Id")->trigger();
    QVERIFY(!m_page->table().isColumnHidden(tcSigModel::kColId));
    QVERIFY(m_prefs.Prefs().m_showIdOnSignalsPage);
    // The entry's text depends on the column's state when the menu is filled, so a new menu is
    // needed to find "Hide Id".
    QMenu shown;
    m_page->FillSignalsContextMenu(shown);
    Entry(shown, "Hide Id")->trigger();
    QVERIFY(m_page->table().isColumnHidden(tcSigModel::kColId));
    QVERIFY(!m_prefs.Prefs().m_showIdOnSignalsPage);

    // The layout follows the column change on the next turn of the event loop, as on screen.
    QApplication::processEvents();
    // The path is relative to the working directory, and saving the picture would fail if the
    // folder didn't exist.
    QDir().mkpath("grabs");
    QVERIFY(m_page->grab().save("grabs/tcSqSignalsDlg-actions.png"));
}

QTEST_MAIN(tst_tcSqSignalsDlgActions)
#include "tst_tcSqSignalsDlgActions.moc"
