// The "Latency Resources" page of the System View over the small studio of the System View
// fixture: the translators' texts with and without a routed source, the numeric order of both id
// columns, loading when first shown, and the details of a selected translator.
#include "gui/monitoring/tcSysViewSigTrans.h"

#include "gui/monitoring/tcSigTransModel.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/monitoring/tcSystemViewDlg.h"
#include "tests/support/ModelColumn.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcSysViewFixture.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QDir>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The tab of the page in the frame's table.
constexpr int kLatencyTab = 6;

// A translator of unit 10 fed by a source of unit 0: by number it sorts after the studio's
// translators of units 4 and 5 and its source first, by text neither.
const uint32_t kTranslator10 = MakeSigId(10, kSigDevTranslator, 0, 1);
const uint32_t kSource0 = MakeSigId(0, kSigDevTrell, 0, 4);

} // namespace

// One fixture serves the whole run. Its database is opened once, reset before a test or data row
// and stopped after it, so a test may insert translators without cleaning up. Two tests drive the
// model and its sorting proxy directly; the others go through the page in a complete dialog.
class tst_tcSysViewSigTrans : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void translatorTexts();
    void numericIdOrder_data();
    void numericIdOrder();
    void fillsWhenFirstShown();
    void selectionShowsTheTranslatorDestination();
    void grabForALook();

private:
    std::unique_ptr<tcSystemViewDlg> MakeView() { return m_fixture.MakeView(); }
    // Precondition: the tab at kLatencyTab holds this page. qobject_cast gives null for any other
    // class, and the result is dereferenced at once, so the constant must follow the tab order of
    // the frame.
    static tcSysViewSigTrans& Page(const tcSystemViewDlg& view)
    {
        return *qobject_cast<tcSysViewSigTrans*>(view.Page(kLatencyTab));
    }

    tcSysViewFixture m_fixture;
    // Held by pointer because it is made in initTestCase, after the fixture has opened, and not
    // together with the test object.
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_tcSysViewSigTrans::initTestCase()
{
    QVERIFY(m_fixture.Open());
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
}

void tst_tcSysViewSigTrans::init()
{
    // Three tests insert kTranslator10, while the counts of two rows in this file assume the
    // fixture's own translators alone. This also runs between the data rows of numericIdOrder,
    // which insert the same id again.
    QVERIFY(m_fixture.Reset());
    m_fixture.App().set_sig_dotted(true);
}

void tst_tcSysViewSigTrans::cleanup()
{
    m_fixture.Stop();
}

void tst_tcSysViewSigTrans::translatorTexts()
{
    const tcPageContext context = m_fixture.Context();
    tcSigTransModel model(context, nullptr);
    // Attached before the first rows arrive, so that it watches the insertions and removals below
    // and reports a broken model rule as a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.AppendRows(DbTest::Db().GetTransDstRows());
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 7);

    const tcTestApp& app = m_fixture.App();
    QCOMPARE(Column(model, tcSigTransModel::kColName), QStringList({"Trans 1", "Trans 2"}));
    QCOMPARE(Column(model, tcSigTransModel::kColId),
             QStringList({app.sig_id_text(tcSysViewFixture::Translator1()),
                          app.sig_id_text(tcSysViewFixture::Translator2())}));
    QCOMPARE(Column(model, tcSigTransModel::kColTrell), QStringList({"Bravo", "Charlie"}));
    QCOMPARE(Column(model, tcSigTransModel::kColType),
             QStringList({QString::fromStdString(
                              SigSetName(kSetFilterEither, tcSysViewFixture::Translator1())),
                          QString::fromStdString(
                              SigSetName(kSetFilterEither, tcSysViewFixture::Translator2()))}));
    // Trans 2 has no source: empty cells, and 0xFFFF as its key.
    QCOMPARE(Column(model, tcSigTransModel::kColSrcId),
             QStringList({app.sig_id_text(tcSysViewFixture::AlphaSrc1()), ""}));
    QCOMPARE(Column(model, tcSigTransModel::kColSrcName), QStringList({"Mic, Left", ""}));
    QCOMPARE(Column(model, tcSigTransModel::kColSrcLocation), QStringList({"Studio", ""}));
    QCOMPARE(model.index(1, 0).data(tcSigTransModel::kRoleSrcId).toUInt(), kNoSignal);
    QCOMPARE(model.index(0, 0).data(tcSigTransModel::kRoleSigId).toUInt(),
             tcSysViewFixture::Translator1());
    QCOMPARE(model.index(0, 2).data(Qt::ForegroundRole).value<QBrush>().color(),
             QColor(Qt::darkRed));
    QCOMPARE(model.headerData(tcSigTransModel::kColSrcLocation, Qt::Horizontal).toString(),
             QStringLiteral("Src Location"));

    // A unit that left: its translators keep their row, with no unit name.
    DbTest::InsertRow(DbTest::kTranslators, DbTest::TranslatorRow(kTranslator10, kSource0));
    // Emptied first so that the second load starts at row 0: the two fixture translators take rows
    // 0 and 1, and the inserted one is row 2.
    model.RemoveAllRows();
    QCOMPARE(model.rowCount(), 0);
    model.AppendRows(DbTest::Db().GetTransDstRows());
    QCOMPARE(model.index(2, tcSigTransModel::kColTrell).data().toString(), QString());
    model.RemoveAllRows();
    // An empty list is its own case: a row range worked out from its size would end at -1, before
    // its start at 0.
    model.AppendRows({});
    QCOMPARE(model.rowCount(), 0);
}

void tst_tcSysViewSigTrans::numericIdOrder_data()
{
    QTest::addColumn<int>("column");
    // The expected order is given as names, which identify the rows whichever column is sorted. By
    // source id, the source of unit 0 lies below 0xFFFF and the source of Trans 1 above it, so
    // Trans 2, which has no source, lands in the middle and not at an end.
    QTest::addColumn<QStringList>("ascending");
    // As text, "10.6.0.1" would come first.
    QTest::newRow("id") << int(tcSigTransModel::kColId)
                        << QStringList({"Trans 1", "Trans 2", "Trans 10"});
    // As text, the empty cell of Trans 2 would come first.
    QTest::newRow("source id") << int(tcSigTransModel::kColSrcId)
                               << QStringList({"Trans 10", "Trans 2", "Trans 1"});
}

void tst_tcSysViewSigTrans::numericIdOrder()
{
    QFETCH(int, column);
    QFETCH(QStringList, ascending);
    QVariantMap row = DbTest::TranslatorRow(kTranslator10, kSource0);
    // Replaces the name that TranslatorRow supplies, because the expected lists look for "Trans
    // 10".
    row.insert(QStringLiteral("Name"), QStringLiteral("Trans 10"));
    QVERIFY(DbTest::InsertRow(DbTest::kTranslators, row));
    const tcPageContext context = m_fixture.Context();
    tcSigTransModel model(context, nullptr);
    tcSigTransSortFilterProxyModel proxy(nullptr);
    proxy.setSourceModel(&model);
    // Here the tester watches the proxy, so the row mapping is checked while rows come in through
    // the source model and while they are re-sorted.
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.AppendRows(DbTest::Db().GetTransDstRows());
    proxy.sort(column, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, tcSigTransModel::kColName), ascending);
    proxy.sort(column, Qt::DescendingOrder);
    // An exact reversal is right because the three keys differ in both columns; rows with equal
    // keys would keep their source order. QFETCH made a local copy, so the data row itself is
    // unchanged.
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(Column(proxy, tcSigTransModel::kColName), ascending);
}

// Empty until shown; a refresh while hidden empties it, and it loads again when shown next.
void tst_tcSysViewSigTrans::fillsWhenFirstShown()
{
    const auto view = MakeView();
    tcSysViewSigTrans& page = Page(*view);
    QCOMPARE(view->Tabs().tabText(view->Tabs().indexOf(&page)),
             QStringLiteral("Latency Resources"));
    QCOMPARE(page.Table().Key(), QStringLiteral("latency_resources"));
    QVERIFY(page.LoadsOnDemand());
    const QAbstractItemModel& shown = *page.Table().model();
    QCOMPARE(shown.rowCount(), 0);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Showing the dialog is not enough to load the page, since another tab is in front.
    QCOMPARE(shown.rowCount(), 0);

    // Must be registered before the tab change, which logs the message while it fills the page. A
    // message that never comes fails the test, so this also proves that the load took place.
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("^Refresh Latency Resource View: \\d+ ms$"));
    view->Tabs().setCurrentWidget(&page);
    QCOMPARE(shown.rowCount(), 2);
    // Sorted by id.
    QCOMPARE(shown.index(0, tcSigTransModel::kColName).data().toString(),
             QStringLiteral("Trans 1"));

    QVERIFY(
        DbTest::InsertRow(DbTest::kTranslators, DbTest::TranslatorRow(kTranslator10, kSource0)));
    // The page has to be hidden before the refresh; in front, it would be refilled at once. The
    // count then goes from 2 to 0, and the new translator appears as the third row when the page
    // is next shown.
    view->Tabs().setCurrentIndex(0);
    view->slot_refresh();
    QCOMPARE(shown.rowCount(), 0);
    QTest::ignoreMessage(QtDebugMsg,
                         QRegularExpression("^Refresh Latency Resource View: \\d+ ms$"));
    view->Tabs().setCurrentWidget(&page);
    QCOMPARE(shown.rowCount(), 3);
}

// The page describes its current row as the translator's destination signal.
void tst_tcSysViewSigTrans::selectionShowsTheTranslatorDestination()
{
    const auto view = MakeView();
    tcSysViewSigTrans& page = Page(*view);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Created before the page comes to the front, because showing it already announces details.
    QSignalSpy details(&page, &tcSysViewPage::sig_setDetails);
    view->Tabs().setCurrentWidget(&page);
    // Shown with no current row.
    QCOMPARE(details.size(), 1);
    // takeFirst empties the spy, so the next count of 1 covers the selection alone.
    QCOMPARE(details.takeFirst(), QVariantList({int(tcDetailsHtml::kDestination), -1}));

    page.Table().selectRow(1);
    QCOMPARE(details.size(), 1);
    QCOMPARE(details.takeFirst(), QVariantList({int(tcDetailsHtml::kDestination),
                                                int(tcSysViewFixture::Translator2())}));
    // Trans 1 is selected last because the pane text is checked next and Trans 2 has no source to
    // describe.
    page.Table().selectRow(0);
    QCOMPARE(details.takeFirst(), QVariantList({int(tcDetailsHtml::kDestination),
                                                int(tcSysViewFixture::Translator1())}));
    const QString pane = view->DetailsPane().toPlainText();
    QVERIFY2(pane.contains(QStringLiteral("Name: Trans 1")), qPrintable(pane));
    QVERIFY2(pane.contains(QStringLiteral("Connected to Source:\nID: ") +
                           m_fixture.App().sig_id_text(tcSysViewFixture::AlphaSrc1())),
             qPrintable(pane));
}

// Checks that the picture can be written, not what it looks like; that is left to a person.
void tst_tcSysViewSigTrans::grabForALook()
{
    const auto view = MakeView();
    view->resize(1200, 400);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->DetailsButton().click();
    // The page must be in front before a row is selected: until it is shown it has no rows, and
    // selectRow would do nothing.
    view->Tabs().setCurrentWidget(&Page(*view));
    Page(*view).Table().selectRow(0);
    // Lets pending layout and paint events run, so the picture shows the selected state.
    QApplication::processEvents();
    const QString dir = QDir::currentPath() + "/grabs";
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(view->grab().save(dir + "/system-view-latency-resources.png"));
}

QTEST_MAIN(tst_tcSysViewSigTrans)
#include "tst_tcSysViewSigTrans.moc"
