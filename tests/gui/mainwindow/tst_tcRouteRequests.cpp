#include "gui/mainwindow/tcRouteRequests.h"

#include "common/core/SignalId.h"
#include "gui/comm/tcCommAnnounce.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/mainwindow/tcErrorSplitter.h"
#include "tests/gui/mainwindow/tcOneSignalCrosspoint.h"
#include "tests/support/DbTestFixture.h"

#include <QRegularExpression>
#include <QtTest>

using namespace DbTest;

namespace {

constexpr uint32_t kNone = 0xFFFF;
const uint32_t kDst = MakeSigId(3, 0, 0, 1);
const uint32_t kSrc = MakeSigId(3, 0, 0, 2);
const QString kClosed = QStringLiteral("the announcement channel is not open");

enum teRequest : int {
    kLock,
    kUnlock,
    kSalvo
};

// The warning developers get, whatever the ids after it.
void ExpectWarning(const QString& text)
{
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^" + QRegularExpression::escape(text) + " \\("));
}

} // namespace

// Requests that cannot go out, over a Crosspoint page, the error panel and an announcement channel
// that is closed (never opened) or not there at all (before the window made it, after it closed).
class tst_tcRouteRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_db.Open()); }
    void init();
    void cleanup();
    void cleanupTestCase() { m_db.Close(); }

    void clickNotSent_data();
    void clickNotSent();
    void lockAndSalvoNotSent_data();
    void lockAndSalvoNotSent();

private:
    // Row "closed": the channel was never opened; "missing": there is none.
    static void AddChannelRows();
    tcCommAnnounce* Channel();
    const tcErrorRecord* OnlyError() const;

    tcDbFixture m_db;
    tcOneSignalCrosspoint m_xp;
    std::unique_ptr<tcRouteRequests> m_requests;
    tcCommAnnounce m_closed{1};
};

void tst_tcRouteRequests::init()
{
    m_db.Reset();
    QVERIFY(m_xp.Start(m_db, kSrc, kDst));
    m_requests = std::make_unique<tcRouteRequests>(
        [this] { return Channel(); }, *m_xp.errors,
        [this] { return std::vector<tcXPDlg*>{m_xp.dialog.get()}; });
    connect(m_xp.dialog.get(), &tcXPDlg::sig_make_dst_connection_req, m_requests.get(),
            &tcRouteRequests::SendConnectRequest);
    connect(m_requests.get(), &tcRouteRequests::sig_update_signal, m_xp.dialog.get(),
            &tcXPDlg::slot_update_signal);
    QCOMPARE(m_xp.dialog->Grid()->rowCount(), 1);
}

void tst_tcRouteRequests::cleanup()
{
    m_requests.reset();
    m_xp.Stop(m_db);
}

void tst_tcRouteRequests::AddChannelRows()
{
    QTest::addColumn<bool>("missing");
}

tcCommAnnounce* tst_tcRouteRequests::Channel()
{
    QFETCH(bool, missing);
    return missing ? nullptr : &m_closed;
}

const tcErrorRecord* tst_tcRouteRequests::OnlyError() const
{
    const tcErrorModel& model = m_xp.errors->errors().model();
    return model.rowCount() == 1 ? &model.Record(0) : nullptr;
}

void tst_tcRouteRequests::clickNotSent_data()
{
    AddChannelRows();
    QTest::newRow("closed") << false;
    QTest::newRow("missing") << true;
}

// The operator sees the failure in the error panel and on the cell, which stops looking pending;
// developers see a warning. A second click lists the failure once, with its new time.
void tst_tcRouteRequests::clickNotSent()
{
    const QString text = "Connect request not sent: " + kClosed;
    for (int click = 0; click < 2; ++click) {
        ExpectWarning(text);
        m_xp.dialog->slot_xp_clicked(0, 0);
        const tcErrorRecord* error = OnlyError();
        QVERIFY(error != nullptr);
        QCOMPARE(error->dst, kDst);
        QCOMPARE(error->src, kSrc);
        QCOMPARE(error->text, text);
        QCOMPARE(m_xp.errors->status_label()->text(), text);
        QCOMPARE(m_xp.dialog->FailedCells(), (std::vector<std::pair<int, int>>{{0, 0}}));
        QCOMPARE(m_xp.dialog->CellErrorText(0, 0), text);
        QCOMPARE(m_xp.dialog->Grid()->CellAt(0)->Kind(), 0);
    }
    const QString folder = QCoreApplication::applicationDirPath();
    m_xp.errors->resize(900, 300);
    m_xp.errors->slot_splitter_up();
    QVERIFY(m_xp.errors->grab().save(folder + "/route_request_not_sent_panel.png"));
}

void tst_tcRouteRequests::lockAndSalvoNotSent_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("salvo");
    QTest::addColumn<uint32_t>("dst");
    QTest::addColumn<QString>("text");
    AddChannelRows();
    // Salvo numbers run from 0 and are shown from 1; the last one is 255.
    const std::tuple<const char*, int, int, uint32_t, QString> requests[] = {
        {"lock", kLock, 0, kDst, "Lock request not sent: "},
        {"unlock", kUnlock, 0, kDst, "Unlock request not sent: "},
        {"first salvo", kSalvo, 0, kNone, "Salvo 1 fire request not sent: "},
        {"last salvo", kSalvo, 255, kNone, "Salvo 256 fire request not sent: "},
    };
    for (const auto& [name, request, salvo, dst, text] : requests) {
        for (const bool missing : {false, true})
            QTest::addRow("%s, %s", name, missing ? "missing" : "closed")
                << request << salvo << dst << text + kClosed << missing;
    }
}

// The error panel lists the failure with no source, and no cell is marked.
void tst_tcRouteRequests::lockAndSalvoNotSent()
{
    QFETCH(int, request);
    QFETCH(int, salvo);
    QFETCH(uint32_t, dst);
    QFETCH(QString, text);

    ExpectWarning(text);
    const bool sent = request == kSalvo ? m_requests->SendSalvoFire(salvo)
                                        : m_requests->SendLockRequest(kDst, request == kLock);
    QVERIFY(!sent);
    const tcErrorRecord* error = OnlyError();
    QVERIFY(error != nullptr);
    QCOMPARE(error->dst, dst);
    QCOMPARE(error->src, kNone);
    QCOMPARE(error->text, text);
    QVERIFY(m_xp.dialog->FailedCells().empty());
}

QTEST_MAIN(tst_tcRouteRequests)
#include "tst_tcRouteRequests.moc"
