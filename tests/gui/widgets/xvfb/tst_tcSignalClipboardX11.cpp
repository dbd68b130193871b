/*
 * Tests copying and pasting signal locations across process boundaries on a real X server. Setup
 * stores two signals in a test database, loads them into a model and builds the table actions that
 * both tests share. One test copies a location here and reads it back through an xclip child
 * process; the other lets a child process own the clipboard and triggers the paste entry of the
 * menu. Pasted results are observed through the signal that the actions emit, not through the
 * database.
 */
#include "gui/widgets/tcSignalTableActions.h"

#include "common/core/SignalId.h"
#include "gui/signals/tcMimeSignal.h"
#include "gui/signals/tcMimeTrell.h"
#include "gui/widgets/tcSigModel.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

constexpr int kSrc = 1;
const uint32_t kMic = MakeSigId(5, kSigDevTrell, 0, 1);
const uint32_t kDesk = MakeSigId(5, kSigDevTrell, 0, 2);

} // namespace

// Locations through the X clipboard, with other programs of the desktop: xclip reads what "Copy
// Location" offered, and a unit's payload that another Qt program offers pastes onto two signals.
class tst_tcSignalClipboardX11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }

    void xclipReadsTheCopiedLocation();
    void payloadOfAnotherProgramPastes();

private:
    tcDbFixture m_fixture;
    tcFakeHubReader m_units;
    QWidget m_page;
    std::unique_ptr<tcSigModel> m_model;
    tcSignalTableActions* m_actions = nullptr;
};

void tst_tcSignalClipboardX11::initTestCase()
{
    // Other platform plugins, such as offscreen, keep the clipboard inside this process, so xclip
    // could not see it.
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    QVERIFY(m_fixture.Open());
    m_fixture.Reset();
    for (const auto& [id, name] : {std::pair{kMic, "Mic"}, std::pair{kDesk, "Desk"}}) {
        tcSrcSignal record;
        record.id = id;
        record.width = 1;
        record.SetName(name);
        // Both signals start at "Studio", so a pasted "Unit 9" can't be mistaken for the stored
        // value.
        record.SetLocation("Studio");
        QVERIFY(DbTest::Db().AddSignal(kSrc, record));
    }
    const tcPageContext context = TestPageContext(m_units, m_fixture.m_app);
    m_model = std::make_unique<tcSigModel>(nullptr, kSrc, context);
    // The rows come from the database, so the records have to be added first.
    m_model->AppendSrcSignals(DbTest::Db().GetSrcSignals());
    m_actions = new tcSignalTableActions(m_page, kSrc, context, *m_model,
                                         tcSignalTableActions::tePastedText::WizardText);
}

// The clipboard is served from this program's event loop, so xclip runs beside it.
void tst_tcSignalClipboardX11::xclipReadsTheCopiedLocation()
{
    m_actions->CopyLocation(kDesk);
    QProcess xclip;
    xclip.start("xclip",
                {"-o", "-selection", "clipboard", "-t", tcMimeSignalBase::kFormatLocation});
    // A program that fails to start also ends up as NotRunning; the comparison of its output then
    // fails the test.
    QTRY_COMPARE_WITH_TIMEOUT(xclip.state(), QProcess::NotRunning, 10000);
    QCOMPARE(xclip.exitCode(), 0);
    QCOMPARE(xclip.readAllStandardOutput(), QByteArray("Studio"));
}

void tst_tcSignalClipboardX11::payloadOfAnotherProgramPastes()
{
    QProcess offer;
    offer.start(K7_CLIPBOARD_OFFER,
                {tcMimeQuillfaire::kFormatMimeType, "tcMimeTrell", tcMimeTrell::kFormatId, "9",
                 tcMimeTrell::kFormatName, "Unit 9"});
    QByteArray said;
    // The condition runs repeatedly and each read drains the pipe, so the pieces are gathered in
    // `said`.
    QTRY_VERIFY2_WITH_TIMEOUT((said += offer.readAllStandardOutput()).contains("offered"),
                              offer.readAllStandardError() + said, 10000);
    // "offered" can arrive before this process has handled the X event that takes its ownership
    // away, so the change is polled for.
    QTRY_VERIFY(!QApplication::clipboard()->ownsClipboard() &&
                tcSignalTableActions::CanPasteLocation(QApplication::clipboard()->mimeData()));

    QStringList sent;
    connect(m_actions, &tcSignalTableActions::sig_send_tcp_signal, this,
            [&sent](const tcSignal* record, int) {
                sent << QString::fromStdString(record->GetName() + "/" + record->GetLocation());
            });
    QMenu menu;
    m_actions->AddLocationEntries(menu, {kMic, kDesk});
    const QList<QAction*> entries = menu.actions();
    QCOMPARE(entries.at(1)->text(), QString("Paste Location"));
    QVERIFY(entries.at(1)->isEnabled());
    entries.at(1)->trigger();
    // One trigger sends one record per selected id, in the order given: Mic, then Desk.
    QCOMPARE(sent, (QStringList{"Mic/Unit 9", "Desk/Unit 9"}));

    offer.terminate();
    QVERIFY(offer.waitForFinished(10000));
}

QTEST_MAIN(tst_tcSignalClipboardX11)
#include "tst_tcSignalClipboardX11.moc"
