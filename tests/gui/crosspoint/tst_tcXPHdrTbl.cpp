/*
 * Drives the header table of a crosspoint, as the source axis and as the destination axis, and
 * checks its records, AES error list, labels and drags. The signal rows are inserted once for the
 * run, while each test builds its own table, calls Init, sizes the sections and hands over a chunk
 * of signals. A chunk shows on the axis after a turn of the event loop, so the tests wait before
 * they look. The meter manager is shared by the tests, and the errors set in it are cleared again
 * before a test ends.
 */
#include "gui/crosspoint/tcXPHdrTbl.h"

#include "common/core/SignalId.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/meters/tcMeterMgr.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"

#include <QHeaderView>
#include <QMimeData>
#include <QtTest>

using namespace DbTest;

namespace {

// The axis reads the merged chunks again at the next turn of the event loop.
void AxisFollows()
{
    // Waiting runs the event loop, so work queued by the chunk is done on return. A test that
    // looks at the axis without this wait may still see the old one.
    QTest::qWait(1);
}

// The first argument is the unit number: the three sources belong to unit 1, both destinations to
// unit 2.
const uint32_t kDetectedInError = MakeSigId(1, 0, 0, 1);
const uint32_t kUndetectedInError = MakeSigId(1, 0, 0, 2);
const uint32_t kDetectedFine = MakeSigId(1, 0, 0, 3);
const uint32_t kOut = MakeSigId(2, 0, 0, 1);
const uint32_t kAliasOut = MakeSigId(2, 0, 0, 2);

tcSharedPtr<tcSrcSignal> AesSource(uint32_t id, const char* name, bool detect)
{
    tcSharedPtr<tcSrcSignal> source = Source(id, name);
    // This flag decides whether an error in the meters counts for the source at all.
    source->aesDetect = detect;
    source->SetLocation("Rack 1");
    return source;
}

// Sections as the dialog sets them: 20 pixels along the axis, the label width across.
void SizeSections(tcXPHdrTbl& table)
{
    // Fixed mode keeps the headers from resizing the sections themselves, and a minimum of 1 lets
    // the 20 pixels stand whatever minimum the style asks for.
    for (QHeaderView* header : {table.horizontalHeader(), table.verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
    }
    // Sources run along the columns, destinations down the rows. At 20 pixels a signal, a position
    // is the coordinate divided by 20, and the points used in the tests depend on that.
    if (table.Axis() == tcXPHdrTbl::kSources) {
        table.verticalHeader()->setDefaultSectionSize(120);
        table.horizontalHeader()->setDefaultSectionSize(20);
        table.resize(3 * 20 + 2, 122);
    } else {
        table.horizontalHeader()->setDefaultSectionSize(120);
        table.verticalHeader()->setDefaultSectionSize(20);
        table.resize(122, 2 * 20 + 2);
    }
}

// A table whose drags are recorded instead of run: the label of each drag's payload.
class DragTable : public tcXPHdrTbl
{
public:
    QStringList m_drags;

protected:
    // Ownership of the payload arrives with the call, so it is deleted here once its text is
    // noted. Returning at once also keeps a drag loop from blocking the test.
    void RunDrag(QMimeData* mime) override
    {
        m_drags << mime->text();
        delete mime;
    }
};

void MouseEvent(QWidget* viewport, QEvent::Type type, Qt::MouseButtons buttons, const QPoint& point)
{
    // No button causes a move, so a held button is told through the buttons argument alone.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, viewport->mapToGlobal(point), button, buttons, Qt::NoModifier);
    // sendEvent delivers before it returns, so a test can check the result on its next line. The
    // viewport is the target because a scroll area takes its mouse events there.
    QApplication::sendEvent(viewport, &event);
}

} // namespace

class tst_tcXPHdrTbl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.Open());
        for (const uint32_t id : {kDetectedInError, kUndetectedInError, kDetectedFine})
            QVERIFY(InsertRow(kSources, SignalRow(id)));
        for (const uint32_t id : {kOut, kAliasOut})
            QVERIFY(InsertRow(kDestinations, SignalRow(id)));
        m_fixture.m_app.set_sig_label_style(0);
    }
    void cleanupTestCase() { m_fixture.Close(); }

    void sourceListsKeepTheAesErrors();
    void destinationRecordsAndLabels();
    void dragsCarryTheSignalUnderThePress();

private:
    tcDbFixture m_fixture;
    tcMeterMgr m_meters{1};
    tcFakeHubReader m_units;
    // Members are initialised in the order of their declaration, so this one has to stay below the
    // fixture, the meters and the units that the lambda uses.
    const tcPageContext m_context = [this] {
        tcPageContext context = TestPageContext(m_units, m_fixture.m_app);
        context.meters = &m_meters;
        return context;
    }();
};

void tst_tcXPHdrTbl::sourceListsKeepTheAesErrors()
{
    // Both sources are in error on the meters, but one of them has detection off, so just the
    // other may enter the list.
    m_meters.SetSrcAesError(true, kDetectedInError);
    m_meters.SetSrcAesError(true, kUndetectedInError);
    tcXPHdrTbl table;
    // The second argument hands over ids already known to be in error, here one for which the
    // meters hold no error.
    table.Init(tcXPHdrTbl::kSources, {kDetectedFine}, m_context);
    SizeSections(table);

    table.SetSrcSignals(SrcChunk({AesSource(kDetectedInError, "Mic 1", true),
                                  AesSource(kUndetectedInError, "Mic 2", false),
                                  AesSource(kDetectedFine, "Mic 3", true)}));

    AxisFollows();
    // An inherited id that the new list shows without error leaves.
    QCOMPARE(table.AesErrorIds(), QList<uint32_t>{kDetectedInError});
    QCOMPARE(table.Count(), 3);
    // A source axis is one row with a column for each signal.
    QCOMPARE(table.Model()->rowCount(), 1);
    QCOMPARE(table.RecordAt(1).name, QStringLiteral("Mic 2"));
    QCOMPARE(table.RecordAt(1).direction, 1u);
    // One past the last position gives a record without a row, not an error.
    QCOMPARE(table.RecordAt(3).id, tcSigDbRec::kNoRow);
    // 45 / 20 = 2, the third source.
    QCOMPARE(table.RecordAtPoint(QPoint(45, 10)).id, kDetectedFine);

    m_meters.SetSrcAesError(true, kDetectedFine);
    // The table is told which id changed and looks up the state itself, so the meters have to be
    // set first.
    table.UpdateAesError(kDetectedFine);
    QCOMPARE(table.AesErrorIds(), QList<uint32_t>({kDetectedInError, kDetectedFine}));
    // Detection switched off by a new list takes the source out, whatever the meters say.
    table.SetSrcSignals(SrcChunk({AesSource(kDetectedInError, "Mic 1", false)}));
    AxisFollows();
    // The chunk names one source. The other id in error is not mentioned and stays in the list.
    QCOMPARE(table.AesErrorIds(), QList<uint32_t>{kDetectedFine});
    // An id that no chunk brought and that has no error leaves the list as it was.
    table.UpdateAesError(MakeSigId(9, 0, 0, 9));
    QCOMPARE(table.AesErrorIds(), QList<uint32_t>{kDetectedFine});

    // The labels run upwards; the focused cell carries the dotted frame, the hovered one the
    // grid's colour.
    table.Hilite(2, QColor(0, 0, 255, 40));
    table.setCurrentIndex(table.Model()->index(0, 1));
    table.setFocus();
    QVERIFY(table.grab().save(QCoreApplication::applicationDirPath() + "/xp_header_sources.png"));
    m_meters.ClearSrcAesError(kDetectedInError);
    m_meters.ClearSrcAesError(kUndetectedInError);
    m_meters.ClearSrcAesError(kDetectedFine);
}

void tst_tcXPHdrTbl::destinationRecordsAndLabels()
{
    tcXPHdrTbl table;
    table.Init(tcXPHdrTbl::kDestinations, {}, m_context);
    SizeSections(table);
    tcSharedPtr<tcDstSignal> out = Destination(kOut, "Out 1");
    out->connectedSource = kDetectedFine;
    out->locked = true;
    tcSharedPtr<tcDstSignal> alias = Destination(kAliasOut, "Alias 1");
    alias->alias = true;
    alias->aliasBase = kOut;
    // The source feeding the first destination is in error, yet a destination table must keep its
    // error list empty.
    m_meters.SetSrcAesError(true, kDetectedFine);
    table.SetDstSignals(DstChunk({out, alias}));
    AxisFollows();
    QVERIFY(table.AesErrorIds().isEmpty());
    m_meters.ClearSrcAesError(kDetectedFine);

    QCOMPARE(table.Count(), 2);
    QCOMPARE(table.Model()->columnCount(), 1);
    // y = 5 falls in the first 20 pixel row; on this axis x plays no part.
    const tcSigDbRec first = table.RecordAtPoint(QPoint(10, 5));
    QCOMPARE(first.id, kOut);
    QCOMPARE(first.connectedSource, kDetectedFine);
    QVERIFY(first.locked);
    QCOMPARE(table.RecordAt(1).aliasBase, kOut);
    QVERIFY(table.Model()->data(table.Model()->index(1, 0), Qt::FontRole).value<QFont>().italic());

    table.SetLioMark(kOut, true);
    table.Hilite(1, QColor(255, 255, 0, 40));
    QVERIFY(
        table.grab().save(QCoreApplication::applicationDirPath() + "/xp_header_destinations.png"));
    // Unlike a chunk, a removal shows at once, and the alias moves up to position 0.
    table.RemoveSignal(kOut);
    QCOMPARE(table.Count(), 1);
    QCOMPARE(table.RecordAt(0).id, kAliasOut);
}

void tst_tcXPHdrTbl::dragsCarryTheSignalUnderThePress()
{
    DragTable table;
    table.Init(tcXPHdrTbl::kSources, {}, m_context);
    SizeSections(table);
    table.SetSrcSignals(SrcChunk({AesSource(kDetectedInError, "Mic 1", false),
                                  AesSource(kUndetectedInError, "Mic 2", false),
                                  AesSource(kDetectedFine, "Gone", false)}));
    AxisFollows();
    table.SetMimeFactory([](const tcSigDbRec& record) -> QMimeData* {
        // The third signal is no longer in the database.
        if (record.id == kDetectedFine)
            return nullptr;
        auto* mime = new QMimeData;
        // The direction goes into the text too, so the checks see that the record came from the
        // source axis, written as 1.
        mime->setText(record.name + QLatin1Char(' ') + QString::number(record.direction));
        return mime;
    });
    QWidget* viewport = table.viewport();
    const int distance = QApplication::startDragDistance();

    // Less than the distance, then a release: nothing.
    MouseEvent(viewport, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 50));
    // One pixel short: with a drag distance of 10 the pointer goes from 5 to 14.
    MouseEvent(viewport, QEvent::MouseMove, Qt::LeftButton, QPoint(5 + distance - 1, 50));
    MouseEvent(viewport, QEvent::MouseButtonRelease, Qt::NoButton, QPoint(5 + distance - 1, 50));
    QVERIFY(table.m_drags.isEmpty());
    // The distance reached over the next column: the pressed signal goes, once.
    MouseEvent(viewport, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 50));
    // With a distance of 10 this is x = 35, over the second column, but the payload comes from the
    // press at x = 5. The next move, with the button still down, must not start another drag.
    MouseEvent(viewport, QEvent::MouseMove, Qt::LeftButton, QPoint(25 + distance, 50));
    MouseEvent(viewport, QEvent::MouseMove, Qt::LeftButton, QPoint(30 + distance, 50));
    QCOMPARE(table.m_drags, QStringList{"Mic 1 1"});
    // A second press after a drag starts a new one.
    MouseEvent(viewport, QEvent::MouseButtonRelease, Qt::NoButton, QPoint(5, 50));
    MouseEvent(viewport, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(25, 50));
    // A move straight up counts towards the distance as well.
    MouseEvent(viewport, QEvent::MouseMove, Qt::LeftButton, QPoint(25, 50 - distance));
    QCOMPARE(table.m_drags, QStringList({"Mic 1 1", "Mic 2 1"}));
    // A signal gone from the database, and a press beside the signals, start nothing.
    MouseEvent(viewport, QEvent::MouseButtonRelease, Qt::NoButton, QPoint(5, 50));
    MouseEvent(viewport, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(45, 50));
    // x = 45 is the third signal, for which the factory returns null. RunDrag must not be reached
    // then, as the override reads the payload.
    MouseEvent(viewport, QEvent::MouseMove, Qt::LeftButton, QPoint(45, 50 - distance));
    MouseEvent(viewport, QEvent::MouseButtonRelease, Qt::NoButton, QPoint(5, 50));
    // Three columns end at x = 60. Widening the table makes x = 150 a point inside the widget with
    // no signal under it.
    table.resize(200, 122);
    MouseEvent(viewport, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(150, 50));
    MouseEvent(viewport, QEvent::MouseMove, Qt::LeftButton, QPoint(150, 50 - distance));
    QCOMPARE(table.m_drags.size(), 2);
}

QTEST_MAIN(tst_tcXPHdrTbl)
#include "tst_tcXPHdrTbl.moc"
