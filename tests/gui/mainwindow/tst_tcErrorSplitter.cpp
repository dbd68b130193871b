/*
 * Checks how the error panel builds its list from AddError calls and how its buttons and splitter
 * act on it. Each case makes its own panel over the shared database fixture, feeds it failures and
 * reads the result back from the model, the status label or the signal that sets crosspoint marks.
 * The list cases need no visible window; the button and splitter cases show the panel first, since
 * they depend on row geometry or on isVisible().
 */
#include "gui/mainwindow/tcErrorSplitter.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

const QString kNoErrors = QStringLiteral("No Errors: System in good health");
const uint32_t kDst = MakeSigId(1, 0, 0, 1);
const uint32_t kSrc = MakeSigId(1, 0, 0, 2);
// A destination of unit 700: bit 31 set.
const uint32_t kHighDst = MakeSigId(700, 0, 0, 1);

// Clicks the middle of the row's first column. visualRect() gives viewport coordinates, so the
// click goes to the viewport and not the view; the row must be laid out on screen for the point to
// hit it.
void ReleaseOn(QTableView* view, int row)
{
    const QPoint point = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, point);
}

} // namespace

// The error panel (which takes the upper widget as its child): one row per distinct failure, newest
// last, at most kMaxRows; Clear and Clear All take the crosspoint marks away and the rows on the
// next turn of the event loop.
class tst_tcErrorSplitter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_db.Open()); }
    // Runs before each case and each data row, whereas Open and Close run once for the class.
    void init() { m_db.Reset(); }
    void cleanupTestCase() { m_db.Close(); }

    void sameFailureListedOnce();
    void listIsCapped();
    void capHoldsAThousand_data();
    void capHoldsAThousand();
    void clearButtonsAndLabel();
    void collapseAndOpen();

private:
    tcDbFixture m_db;
};

void tst_tcErrorSplitter::sameFailureListedOnce()
{
    tcErrorSplitter panel(new QWidget, m_db.m_app, DbTest::Db());
    tcErrorModel& model = panel.errors().model();
    panel.AddError(kDst, kSrc, "Busy");
    panel.AddError(kHighDst, kSrc, "Busy");
    panel.AddError(kDst, kSrc, "Busy");
    panel.AddError(kDst, kSrc, "Busy");
    QCOMPARE(model.rowCount(), 2);
    // The repeated failure has moved behind the one for kHighDst: it was added first, yet ends in
    // row 1.
    QCOMPARE(model.Record(1).dst, kDst);
    QCOMPARE(model.data(model.index(0, tcErrorModel::kDstColumn), tcErrorModel::kRoleDst).toUInt(),
             kHighDst);
    // Another text for the same pair is another row.
    panel.AddError(kDst, kSrc, "Locked");
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(panel.status_label()->text(), QString("Locked"));
    QCOMPARE(model.data(model.index(2, tcErrorModel::kErrorColumn)).toString(), QString("Locked"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Date/Time"));
    // With three rows, a range running past the end, a negative start and a count of zero are all
    // refused.
    QVERIFY(!model.removeRows(2, 2));
    QVERIFY(!model.removeRows(-1, 1));
    QVERIFY(!model.removeRows(0, 0));
}

void tst_tcErrorSplitter::listIsCapped()
{
    tcErrorSplitter panel(new QWidget, m_db.m_app, DbTest::Db());
    tcErrorModel& model = panel.errors().model();
    for (int i = 0; i < tcErrorModel::kMaxRows + 5; ++i)
        panel.AddError(kDst, kSrc, QString::number(i));
    QCOMPARE(model.rowCount(), tcErrorModel::kMaxRows);
    // Texts 0 to kMaxRows + 4 went in, so the five oldest, 0 to 4, were pushed out.
    QCOMPARE(model.Record(0).text, QString("5"));
    // A dropped failure reported again is new; a kept one moves to the end.
    panel.AddError(kDst, kSrc, "0");
    panel.AddError(kDst, kSrc, "500");
    // Adding "0" again pushes out "5"; "500" is still listed, so it only changes place and costs
    // no other row.
    QCOMPARE(model.rowCount(), tcErrorModel::kMaxRows);
    QCOMPARE(model.Record(model.rowCount() - 2).text, QString("0"));
    QCOMPARE(model.Record(model.rowCount() - 1).text, QString("500"));
}

void tst_tcErrorSplitter::capHoldsAThousand_data()
{
    QTest::addColumn<int>("added");
    QTest::addColumn<QString>("oldest");
    QTest::newRow("1000 failures") << 1000 << "0";
    // Texts 0 to 1000 are added; "0" drops out and "1000" is last.
    QTest::newRow("1001 failures") << 1001 << "1";
}

// The thousandth failure still joins the list; the next one pushes out the oldest.
void tst_tcErrorSplitter::capHoldsAThousand()
{
    QFETCH(int, added);
    QFETCH(QString, oldest);
    tcErrorSplitter panel(new QWidget, m_db.m_app, DbTest::Db());
    tcErrorModel& model = panel.errors().model();
    for (int i = 0; i < added; ++i)
        panel.AddError(kDst, kSrc, QString::number(i));
    // The limit is written as a number here, so a changed kMaxRows fails this case, while
    // listIsCapped follows the constant.
    QCOMPARE(model.rowCount(), 1000);
    QCOMPARE(model.Record(0).text, oldest);
    QCOMPARE(model.Record(999).text, QString::number(added - 1));
}

void tst_tcErrorSplitter::clearButtonsAndLabel()
{
    tcErrorSplitter panel(new QWidget, m_db.m_app, DbTest::Db());
    panel.resize(800, 400);
    // ignoreMessage also expects the warning: the case fails on a platform plugin that does not
    // print it when the panel is shown.
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    panel.show();
    // The list has to be open, because the click below aims at a row's place on screen.
    panel.slot_splitter_up();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    tcErrorWidget& errors = panel.errors();
    QSignalSpy marks(&errors, &tcErrorWidget::sig_show_dst_status);
    panel.AddError(kDst, kSrc, "Busy");
    panel.AddError(kHighDst, kSrc, "Locked");
    panel.AddError(kDst, MakeSigId(1, 0, 0, 3), "Busy");
    QTableView* view = errors.view();
    // Another row selected: the button's row goes, after the view's own handling.
    view->selectRow(2);
    ReleaseOn(view, 1);
    // Still three rows when the click returns; QTRY_COMPARE then runs the event loop, which lets
    // the removal happen.
    QCOMPARE(errors.model().rowCount(), 3);
    QTRY_COMPARE(errors.model().rowCount(), 2);
    QCOMPARE(marks.count(), 1);
    QCOMPARE(marks.at(0).at(0).value<quint32>(), kHighDst);
    // An empty text with false takes the destination's mark away; the double click below sends the
    // failure's text with true.
    QCOMPARE(marks.at(0).at(2).toString(), QString());
    QCOMPARE(marks.at(0).at(3).toBool(), false);
    QCOMPARE(panel.status_label()->text(), QString("Busy"));

    // A double click shows the failure again.
    errors.slot_doubleClicked(errors.model().index(0, 2));
    QVERIFY(!marks.isEmpty());
    QCOMPARE(marks.last(), (QList<QVariant>{QVariant::fromValue<quint32>(kDst),
                                            QVariant::fromValue<quint32>(kSrc), "Busy", true}));

    QTest::mouseClick(panel.clear_all_button(), Qt::LeftButton);
    QCOMPARE(errors.model().rowCount(), 0);
    // One signal from Clear, one from the double click and two from Clear All, which had two rows
    // left.
    QCOMPARE(marks.count(), 4);
    QCOMPARE(panel.status_label()->text(), kNoErrors);
}

void tst_tcErrorSplitter::collapseAndOpen()
{
    tcErrorSplitter panel(new QWidget, m_db.m_app, DbTest::Db());
    panel.resize(600, 400);
    QTest::ignoreMessage(QtWarningMsg, "This plugin does not support propagateSizeHints()");
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    panel.slot_splitter_down();
    QCOMPARE(panel.sizes().value(1), 0);
    QVERIFY(panel.up_button()->isVisible());
    QVERIFY(!panel.clear_all_button()->isVisible());
    panel.setSizes({300, 80});
    // setSizes() does not emit splitterMoved, so the slot is called by hand as a drag would call
    // it.
    panel.slot_splitterMoved(300, 1);
    // Read back rather than assumed, since QSplitter fits the requested 300 and 80 to the panel's
    // real height. Closing and opening again must restore these sizes.
    const QList<int> saved = panel.sizes();
    QVERIFY(panel.clear_all_button()->isVisible());
    QVERIFY(!panel.up_button()->isVisible());
    panel.slot_splitter_down();
    panel.slot_splitter_up();
    QCOMPARE(panel.sizes(), saved);
    // Dragged to the bottom: collapsed.
    panel.setSizes({400, 0});
    panel.slot_splitterMoved(400, 1);
    QVERIFY(panel.up_button()->isVisible());
}

QTEST_MAIN(tst_tcErrorSplitter)
#include "tst_tcErrorSplitter.moc"
