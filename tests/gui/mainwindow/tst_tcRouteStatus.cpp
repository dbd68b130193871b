#include "gui/mainwindow/tcRouteStatus.h"

#include "common/core/AnnounceMessages.h"
#include "common/core/SignalId.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "gui/widgets/tcLogEntrySink.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcXpDialogListener.h"

#include <QSignalSpy>
#include <QtTest>

using namespace DbTest;

namespace {

constexpr uint32_t kNone = 0xFFFF;
// Unit 520: bit 31 of the ids is set.
const uint32_t kDst = MakeSigId(520, 0, 0, 1);
const uint32_t kSrc = MakeSigId(520, 0, 0, 2);

class tcRecordingLog : public tcLogEntrySink
{
public:
    void AddLogEntry(int source, uint16_t unitId, const QString& text) override
    {
        QCOMPARE(source, 3);
        QCOMPARE(unitId, uint16_t(0));
        m_texts << text;
    }
    QStringList m_texts;
};

template <class tRecord>
std::vector<uint8_t> Body(const tRecord& record)
{
    std::vector<uint8_t> body;
    record.Encode(body);
    return body;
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
    void burstAsksForDetailsOnce();

private:
    tcDbFixture m_db;
    tcRecordingLog m_log;
    tcFakeHubReader m_units;
    std::unique_ptr<tcPageContext> m_context;
    std::unique_ptr<tcXPDlg> m_dialog;
    std::unique_ptr<tcErrorSplitter> m_errors;
    std::unique_ptr<tcRouteStatus> m_status;
    tcXpDialogListener m_listener{[this](tcDbListener::teXpDialog which) -> tcDbXpDialog* {
        return which == tcDbListener::teXpDialog::kCrossPoint ? m_dialog.get() : nullptr;
    }};
};

void tst_tcRouteStatus::init()
{
    m_db.Reset();
    m_log.m_texts.clear();
    m_context = std::make_unique<tcPageContext>(TestPageContext(m_units, m_db.m_app));
    m_context->meters = nullptr;
    m_dialog = std::make_unique<tcXPDlg>(tcXpTable::kModeMain, *m_context);
    m_errors = std::make_unique<tcErrorSplitter>(new QWidget, m_db.m_app);
    m_status = std::make_unique<tcRouteStatus>(
        Db(), m_db.m_app, *m_errors, [this] { return std::vector<tcXPDlg*>{m_dialog.get()}; },
        [this] { return &m_log; });
    connect(m_status.get(), &tcRouteStatus::sig_update_signal, m_dialog.get(),
            &tcXPDlg::slot_update_signal);
    Db().SetListener(&m_listener);
    QVERIFY(Db().UpdateSignalList(SrcChunk({Source(kSrc)}, true, true)));
    QVERIFY(Db().UpdateDstSignalList(DstChunk({Destination(kDst)}, true, true)));
    QTRY_VERIFY(!m_dialog->RefreshPending());
}

void tst_tcRouteStatus::cleanup()
{
    Db().SetListener(&m_db.m_listener);
    m_status.reset();
    m_errors.reset();
    m_dialog.reset();
}

// A status: its current source, error text and failed source; the log line, and whether it
// reached the error panel and the failure marks.
void tst_tcRouteStatus::destinationStatus_data()
{
    QTest::addColumn<uint32_t>("current");
    QTest::addColumn<QString>("error");
    QTest::addColumn<uint32_t>("failed");
    QTest::addColumn<QString>("log");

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
    QCOMPARE(Db().GetConnectedSignal(0, kDst), current == kNone ? -1 : int64_t(current));
    const bool failure = !error.isEmpty();
    QCOMPARE(m_errors->errors().model().rowCount(), failure ? 1 : 0);
    QCOMPARE(m_dialog->FailedPairs().size(), size_t(failure ? 1 : 0));
    QCOMPARE(m_dialog->Grid()->CellAt(0)->SrcId(), current);
}

void tst_tcRouteStatus::sourceStatusLogsUnsignedStreams()
{
    tcIddK7Gui::tcSrcStatus status;
    status.srcId = kSrc;
    status.dstId = kNone;
    status.alias = true;
    status.stream0 = {0xEF000001, 3};
    status.stream1 = {0x80000000, 4};
    const std::vector<uint8_t> body = Body(status);
    m_status->process_src_status(body.data(), body.size());
    QCOMPARE(m_log.m_texts,
             QStringList{QString("Received: Src Status - Id: %1 Dst: %2 Alias: Yes Stream[0]: "
                                 "4009754625 Offset[0]: 3 Stream[1]: 2147483648 Offset[1]: 4")
                             .arg(m_db.m_app.sig_id_text(kSrc), m_db.m_app.sig_id_text(kNone))});
    // A body cut anywhere is read as far as it goes.
    for (size_t length = 0; length < body.size(); ++length)
        m_status->process_src_status(body.data(), length);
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
    QCOMPARE(details.count(), 0);
    QTRY_COMPARE(details.count(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(details.count(), 1);
}

QTEST_MAIN(tst_tcRouteStatus)
#include "tst_tcRouteStatus.moc"
