// The Log page in the main window, as the window's own log: a relayed line of the log relay port,
// the mark line that goes out to the real logger program and comes back as a Logger line, and a
// unit's log datagram filed and relayed by that logger.
#include "common/core/LogDatagram.h"
#include "gui/monitoring/tcLogModel.h"
#include "gui/monitoring/tcSysLogDlg.h"
#include "tests/support/FileBytes.h"
#include "tests/support/tcWindowTestCase.h"

#include <QDir>
#include <QInputDialog>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

constexpr int kStartMs = 15000;

} // namespace

class tst_tcSysLogUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup();

    void relayedLineShowsWithinATick();
    void floatTakesThePageOutAndBack();
    void markComesBackThroughTheLogger();

private:
    tcSysLogDlg& Page() const { return SystemPage<tcSysLogDlg>(tcK7TabSets::kLogPage); }
    // The row of the page's table whose message is `text`, or -1.
    int RowOf(const QString& text) const
    {
        const tcLogModel& model = Page().Model();
        for (int row = model.rowCount() - 1; row >= 0; --row) {
            if (model.Entry(row).text == text)
                return row;
        }
        return -1;
    }
    QString Logs(const char* folder) const
    {
        return m_fixture.m_env.Path("common") + QStringLiteral("/Quillfaire/K7Logs/") +
               QLatin1String(folder);
    }

    QProcess m_logger;
};

void tst_tcSysLogUnits::cleanup()
{
    if (m_logger.state() != QProcess::NotRunning) {
        m_logger.terminate();
        QVERIFY(m_logger.waitForFinished(kStartMs));
    }
    Stop();
}

void tst_tcSysLogUnits::relayedLineShowsWithinATick()
{
    QUdpSocket sender;
    const std::vector<uint8_t> datagram = LogDatagram::Encode({}, "012 \"x\":a:b:c:d: hello");
    // The receiver opens on its own thread: sent until the page shows it.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        sender.writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                             qint64(datagram.size()), QHostAddress::LocalHost,
                             m_app->logger_udp_port());
        QTest::qWait(3 * tcSysLogDlg::kTickMs);
        return RowOf(QStringLiteral("hello")) >= 0;
    }));
    const tcLogModel& model = Page().Model();
    const int row = RowOf(QStringLiteral("hello"));
    QCOMPARE(model.index(row, tcLogModel::kColId).data().toString(), QStringLiteral("12"));
    QCOMPARE(model.index(row, tcLogModel::kColFrom).data().toString(), QStringLiteral("Logger"));
}

void tst_tcSysLogUnits::floatTakesThePageOutAndBack()
{
    QTabWidget& set = *m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet);
    auto& button = *Page().findChild<QPushButton*>(QStringLiteral("pushButton_float"));
    QCOMPARE(set.indexOf(&Page()), int(tcK7TabSets::kLogPage));
    button.click();
    QCOMPARE(set.indexOf(&Page()), -1);
    QVERIFY(Page().isWindow());
    QVERIFY(Page().isVisible());
    button.click();
    QCOMPARE(set.indexOf(&Page()), int(tcK7TabSets::kLogPage));
    QCOMPARE(set.tabText(tcK7TabSets::kLogPage), QStringLiteral("Log"));
}

void tst_tcSysLogUnits::markComesBackThroughTheLogger()
{
    m_logger.setStandardOutputFile(QProcess::nullDevice());
    m_logger.start(QStringLiteral(K7_LOGGER_PROGRAM), {QStringLiteral("-console")});
    QVERIFY(m_logger.waitForStarted());
    // Both of the logger's receivers listen once it has logged them, on the loopback card the
    // program chose (found by its address: it has no MAC).
    QTRY_COMPARE_WITH_TIMEOUT(
        ReadFolderFiles(Logs("Console")).count("LoggingRx interface IP = 127.0.0.1\n"), 2,
        kStartMs);

    const QString marker = QStringLiteral("test %1").arg(QCoreApplication::applicationPid());
    m_fixture.m_asker->m_dialogs["sysLogSendMarkDialog"] = [&marker](QDialog& dialog) {
        static_cast<QInputDialog&>(dialog).setTextValue(marker);
        return int(QDialog::Accepted);
    };
    Page().slot_send_toSysLogger();
    const QString mark = QStringLiteral("[MARK] ") + marker;
    QTRY_VERIFY_WITH_TIMEOUT(RowOf(mark) >= 0, kStartMs);
    const tcLogModel& model = Page().Model();
    const tcLogEntry& entry = model.Entry(RowOf(mark));
    QCOMPARE(entry.who, int(tcLogEntry::kLogger));
    QCOMPARE(entry.trid, 0);
    QTRY_VERIFY_WITH_TIMEOUT(
        ReadFolderFiles(Logs("System")).contains("Logger  : " + mark.toUtf8() + "\n"), kStartMs);

    // A unit's line takes the same road, under the unit's id and the hub's name for it.
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                           tcWindowTestFixture::UnitConfig(7, "Studio 7")));
    const QString unitText = QStringLiteral("Audio: [2] level ") + marker;
    QVERIFY(m_emulator->SendLogLine(7, unitText.toStdString()));
    const auto unitRow = [&] {
        for (int row = model.rowCount() - 1; row >= 0; --row) {
            if (model.Entry(row).text.endsWith(marker) && model.Entry(row).trid == 7)
                return row;
        }
        return -1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(unitRow() >= 0, kStartMs);
    QCOMPARE(model.Entry(unitRow()).who, int(tcLogEntry::kLogger));
    QCOMPARE(model.Entry(unitRow()).name, QStringLiteral("Studio 7"));
    QVERIFY2(unitText.endsWith(model.Entry(unitRow()).text),
             qPrintable(model.Entry(unitRow()).text));
}

QTEST_MAIN(tst_tcSysLogUnits)
#include "tst_tcSysLogUnits.moc"
