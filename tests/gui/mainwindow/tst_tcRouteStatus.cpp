/*
 * Checks how destination and source status announcements, given as raw encoded bodies, show up in
 * the log, the database, the error panel and the Crosspoint page. Before each test row, init()
 * resets the database and builds a new page, error panel and tcRouteStatus, so no row sees what
 * another left. The tests hand bodies straight to the process calls and compare every place a
 * status could have touched, because a body must be taken whole or change nothing. Log lines and
 * update signals are there as soon as a call returns, but the request to refresh details comes
 * only once the event loop runs.
 */
#include "gui/mainwindow/tcRouteStatus.h"

#include "common/core/AnnounceMessages.h"
#include "common/core/SignalId.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "tests/gui/mainwindow/tcOneSignalCrosspoint.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/tcDebugCapture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace DbTest;

namespace {

// The id that stands for no source; a status carrying it as its source leaves the destination
// unconnected.
constexpr uint32_t kNone = 0xFFFF;
// Unit 520: bit 31 of the ids is set.
const uint32_t kDst = MakeSigId(520, 0, 0, 1);
const uint32_t kSrc = MakeSigId(520, 0, 0, 2);

// Keeps the log texts in order of arrival, so a test can compare whole lines and also count how
// many statuses were taken.
class tcRecordingLog : public tcLogEntrySink
{
public:
    void AddLogEntry(int source, uint16_t unitId, const QString& text) override
    {
        // A failing QCOMPARE returns from this method at once, so an entry with the wrong source
        // or unit is not stored and the caller's check of m_texts fails as well.
        QCOMPARE(source, 3);
        QCOMPARE(unitId, uint16_t(0));
        m_texts << text;
    }
    QStringList m_texts;
};

// Works for any status record with an Encode method. The intact bodies come from here, while the
// malformed ones are cut from these or put together element by element with El.
template <class tRecord>
std::vector<uint8_t> Body(const tRecord& record)
{
    std::vector<uint8_t> body;
    record.Encode(body);
    return body;
}

// Copies the first `length` bytes, so a data row stays valid after its vector is gone. `length`
// may be less than the body's size, which is how truncated bodies are made, but must not exceed
// it.
QByteArray Bytes(const std::vector<uint8_t>& body, size_t length)
{
    return QByteArray(reinterpret_cast<const char*>(body.data()), int(length));
}

// A refused request: every element but the last would change something on its own.
std::vector<uint8_t> RefusedBody()
{
    tcIddK7Gui::tcDstStatus status;
    status.dstId = kDst;
    status.srcId = kSrc;
    status.errorText = "Busy";
    status.failedSrcId = kSrc;
    return Body(status);
}

// Both stream addresses have bit 31 set, so a signed conversion anywhere on the way to the log
// would show as a negative number.
std::vector<uint8_t> SourceBody()
{
    tcIddK7Gui::tcSrcStatus status;
    status.srcId = kSrc;
    status.dstId = kDst;
    status.alias = true;
    status.stream0 = {0xEF000001, 3};
    status.stream1 = {0x80000000, 4};
    return Body(status);
}

} // namespace

// The window's handling of the status announcements over the system database, a Crosspoint page
// and the error panel.
class tst_tcRouteStatus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_db.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_db.Close(); }

    void destinationStatus_data();
    void destinationStatus();
    void sourceStatusLogsUnsignedStreams();
    void badBodyIsDroppedWhole_data();
    void badBodyIsDroppedWhole();
    void cutsAreTakenWholeOrDropped();
    void burstAsksForDetailsOnce();

private:
    tcDbFixture m_db;
    tcRecordingLog m_log;
    tcOneSignalCrosspoint m_xp;
    // Declared after the log and the page it works with, so it is also destroyed before them.
    std::unique_ptr<tcRouteStatus> m_status;
};

void tst_tcRouteStatus::init()
{
    // The same test object serves all rows, so the database and the log have to be emptied here,
    // before anything is built on them.
    m_db.Reset();
    m_log.m_texts.clear();
    QVERIFY(m_xp.Start(m_db, kSrc, kDst));
    // Built after m_xp.Start() because it takes a reference to the error panel that Start()
    // provides. The dialog and the log are passed as functions, so they are looked up when needed.
    m_status = std::make_unique<tcRouteStatus>(
        Db(), m_db.m_app, *m_xp.errors, [this] { return std::vector<tcXPDlg*>{m_xp.dialog.get()}; },
        [this] { return &m_log; });
    connect(m_status.get(), &tcRouteStatus::sig_update_signal, m_xp.dialog.get(),
            &tcXPDlg::slot_update_signal);
}

void tst_tcRouteStatus::cleanup()
{
    // Goes before Stop(), since this object was given the error panel by reference and must not
    // outlive it.
    m_status.reset();
    m_xp.Stop(m_db);
}

// A status: its current source, error text and failed source; the log line, and whether it
// reached the error panel and the failure marks.
void tst_tcRouteStatus::destinationStatus_data()
{
    QTest::addColumn<uint32_t>("current");
    QTest::addColumn<QString>("error");
    QTest::addColumn<uint32_t>("failed");
    QTest::addColumn<QString>("log");

    // Qt Test calls a data function before init() runs for its first row, so these texts must not
    // depend on anything init() sets up.
    const QString dst = m_db.m_app.sig_id_text(kDst);
    const QString src = m_db.m_app.sig_id_text(kSrc);
    const QString none = m_db.m_app.sig_id_text(kNone);
    QTest::newRow("connected")
        << kSrc << QString() << kNone
        << QString("Received: Destination Status - Id: %1 Src: %2 Lock: No").arg(dst, src);
    QTest::newRow("refused, nothing connected")
        << kNone << "Busy" << kSrc
        << QString("Received: Destination Status indicates failure - Id: %1 CurrentSrc: %2(NoSrc) "
                   "FailedSrc: %3 Error: Busy")
               .arg(dst, none, src);
}

void tst_tcRouteStatus::destinationStatus()
{
    QFETCH(uint32_t, current);
    QFETCH(QString, error);
    QFETCH(uint32_t, failed);
    QFETCH(QString, log);

    tcIddK7Gui::tcDstStatus status;
    status.dstId = kDst;
    status.srcId = current;
    status.errorText = error.toStdString();
    status.failedSrcId = failed;
    QSignalSpy updates(m_status.get(), &tcRouteStatus::sig_update_signal);
    const std::vector<uint8_t> body = Body(status);
    m_status->process_dst_status(body.data(), body.size());

    QCOMPARE(m_log.m_texts, QStringList{log});
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.at(0).at(0).value<quint32>(), kDst);
    QCOMPARE(updates.at(0).at(1).toInt(), 0);
    // GetConnectedSignal answers -1 for no connection. The cast to int64_t keeps an id with bit 31
    // set positive, so it cannot be confused with that answer.
    QCOMPARE(Db().GetConnectedSignal(0, kDst), current == kNone ? -1 : int64_t(current));
    // The error text alone decides here whether a panel row and a failure mark are expected; the
    // connected row has neither.
    const bool failure = !error.isEmpty();
    QCOMPARE(m_xp.errors->errors().model().rowCount(), failure ? 1 : 0);
    QCOMPARE(m_xp.dialog->FailedPairs().size(), size_t(failure ? 1 : 0));
    QCOMPARE(m_xp.dialog->Grid()->CellAt(0)->SrcId(), current);
}

void tst_tcRouteStatus::sourceStatusLogsUnsignedStreams()
{
    const std::vector<uint8_t> body = SourceBody();
    m_status->process_src_status(body.data(), body.size());
    // 0xEF000001 must read 4009754625; printed as a signed 32-bit number it would be -285212671.
    QCOMPARE(m_log.m_texts,
             QStringList{QString("Received: Src Status - Id: %1 Dst: %2 Alias: Yes Stream[0]: "
                                 "4009754625 Offset[0]: 3 Stream[1]: 2147483648 Offset[1]: 4")
                             .arg(m_db.m_app.sig_id_text(kSrc), m_db.m_app.sig_id_text(kDst))});
}

// A body and what becomes of it: taken (no warning; the destination's source and the error panel
// rows it leaves) or dropped before anything changed, with the warning given.
void tst_tcRouteStatus::badBodyIsDroppedWhole_data()
{
    QTest::addColumn<bool>("destination");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("connected");
    QTest::addColumn<int>("errorRows");
    QTest::addColumn<QString>("warning");

    const std::vector<uint8_t> refused = RefusedBody();
    const size_t length = refused.size();
    QTest::newRow("destination status at its length")
        << true << Bytes(refused, length) << qint64(kSrc) << 1 << QString();
    // The missing byte belongs to the last element, the failed source. By then the ids and the
    // error text are complete, so a decoder that applied elements as it read them would leave a
    // connection or an error row behind.
    QTest::newRow("destination status one byte short")
        << true << Bytes(refused, length - 1) << qint64(-1) << 0
        << QString("Destination status announcement of %1 bytes dropped: an element runs past the "
                   "end of the body")
               .arg(length - 1);
    // Nothing but defaults is still a status: of destination 0xFFFF, which no row has.
    QTest::newRow("empty destination status")
        << true << QByteArray() << qint64(-1) << 0 << QString();
    // Each element has a 4-byte head, so this body is 4 + 2 for the short id plus 4 + 4 for the
    // source, the 14 bytes named in the warning.
    const std::vector<uint8_t> shortId = El(17, "0001") + El(16, U32(kSrc));
    QTest::newRow("destination id of 2 bytes")
        << true << Bytes(shortId, shortId.size()) << qint64(-1) << 0
        << "Destination status announcement of 14 bytes dropped: element 17 of 2 bytes is not "
           "what its field holds";
    // Two sound elements come before the bad one, 8 + 8 + 8 = 24 bytes. The expected -1 shows that
    // they are not applied either.
    const std::vector<uint8_t> openText =
        El(17, U32(kDst)) + El(16, U32(kSrc)) + El(258, "42757379");
    QTest::newRow("error text without its end")
        << true << Bytes(openText, openText.size()) << qint64(-1) << 0
        << "Destination status announcement of 24 bytes dropped: element 258 of 4 bytes is not "
           "what its field holds";

    const std::vector<uint8_t> source = SourceBody();
    QTest::newRow("source status at its length")
        << false << Bytes(source, source.size()) << qint64(-1) << 0 << QString();
    QTest::newRow("source status one byte short")
        << false << Bytes(source, source.size() - 1) << qint64(-1) << 0
        << QString("Source status announcement of %1 bytes dropped: an element runs past the end "
                   "of the body")
               .arg(source.size() - 1);
    // The container fits the body; the second stream's address does not fit the container.
    std::vector<uint8_t> cut = El(16, U32(kSrc)) + El(336, El(69, U32(1)) + El(71, "04"));
    // The container's head starts at byte 8 and its length is in bytes 10 and 11, high byte first.
    // The real length is 8 + 5 = 13, so changing the low byte is enough.
    cut[8 + 3] = 6; // the container's length: the address's head and half its value
    // Ends the body exactly where the shortened container ends, 18 bytes, so the check against the
    // body passes and only the one against the container can fail.
    cut.resize(8 + 4 + 6);
    QTest::newRow("second stream cut inside its container")
        << false << Bytes(cut, cut.size()) << qint64(-1) << 0
        << "Source status announcement of 18 bytes dropped: an element runs past the end of its "
           "container";
}

void tst_tcRouteStatus::badBodyIsDroppedWhole()
{
    QFETCH(bool, destination);
    QFETCH(QByteArray, body);
    QFETCH(qint64, connected);
    QFETCH(int, errorRows);
    QFETCH(QString, warning);

    QSignalSpy updates(m_status.get(), &tcRouteStatus::sig_update_signal);
    QSignalSpy details(m_status.get(), &tcRouteStatus::sig_details_stale);
    tcDebugCapture capture;
    const auto* data = reinterpret_cast<const uint8_t*>(body.constData());
    if (destination)
        m_status->process_dst_status(data, size_t(body.size()));
    else
        m_status->process_src_status(data, size_t(body.size()));
    // The details request is delivered from the event loop; without this turn its count below
    // would still be 0 for a status that was taken.
    QCoreApplication::processEvents();

    QCOMPARE(capture.TakeWarnings("k7.comm"),
             warning.isEmpty() ? QStringList() : QStringList{warning});
    // Log line, update signal and details request stand or fall together: one of each for a body
    // that was taken, none for a dropped one.
    const int taken = warning.isEmpty() ? 1 : 0;
    QCOMPARE(m_log.m_texts.size(), taken);
    QCOMPARE(updates.count(), taken);
    QCOMPARE(details.count(), taken);
    QCOMPARE(qint64(Db().GetConnectedSignal(0, kDst)), connected);
    QCOMPARE(m_xp.errors->errors().model().rowCount(), errorRows);
    QCOMPARE(m_xp.dialog->FailedPairs().size(), size_t(errorRows));
}

// Cut anywhere, a status is taken when the cut falls between its elements and dropped otherwise; a
// stream of bad ones gives one warning.
void tst_tcRouteStatus::cutsAreTakenWholeOrDropped()
{
    const std::vector<uint8_t> body = SourceBody();
    // Elements 16, 17 and 29, 69 and 71 of stream 0, then the container of stream 1.
    const size_t ends[] = {0, 8, 16, 21, 29, 34};
    tcDebugCapture capture;
    for (size_t length = 0; length < body.size(); ++length) {
        const int logged = m_log.m_texts.size();
        m_status->process_src_status(body.data(), length);
        const bool whole = std::find(std::begin(ends), std::end(ends), length) != std::end(ends);
        QVERIFY2(m_log.m_texts.size() == logged + (whole ? 1 : 0),
                 qPrintable(QString("cut at %1").arg(length)));
    }
    // Length 0 is a whole, empty status, so the first cut to be dropped is the one at 1 byte. The
    // single warning names that length, and the later drops stay silent.
    const QStringList warnings = capture.TakeWarnings("k7.comm");
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.front().startsWith("Source status announcement of 1 bytes dropped"));
}

// Many statuses in one turn of the event loop ask for one Details refresh.
void tst_tcRouteStatus::burstAsksForDetailsOnce()
{
    QSignalSpy details(m_status.get(), &tcRouteStatus::sig_details_stale);
    tcIddK7Gui::tcDstStatus status;
    status.dstId = kDst;
    status.srcId = kSrc;
    const std::vector<uint8_t> body = Body(status);
    for (int i = 0; i < 50; ++i)
        m_status->process_dst_status(body.data(), body.size());
    // Still 0 after 50 direct calls, which shows that the request is put off and not sent from
    // within the call.
    QCOMPARE(details.count(), 0);
    QTRY_COMPARE(details.count(), 1);
    // QTRY_COMPARE stops waiting at the first signal, so one more turn of the loop gives a surplus
    // second one the chance to show up.
    QCoreApplication::processEvents();
    QCOMPARE(details.count(), 1);
}

QTEST_MAIN(tst_tcRouteStatus)
#include "tst_tcRouteStatus.moc"
