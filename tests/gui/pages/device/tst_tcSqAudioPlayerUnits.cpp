// The Audio Player page in the main window with emulated unit 12, whose storage card a real FTP
// server on loopback stands for: the player status the unit pushes (message 59), the playlist
// the page then fetches and writes back, and the commands (message 51) that reach the unit.
#include "gui/pages/device/tcSqAudioPlayerDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcTrellFtp.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcFtpTestServer.h"
#include "tests/support/tcWindowTestCase.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

namespace {

using Sets = tcK7TabSets;
constexpr int kUnit = 12;
constexpr uint32_t kMiB = 1048576;
constexpr uint32_t kClipPlayerFeature = 1u << 27;

std::vector<uint8_t> PlayerStatus(uint8_t state)
{
    tcIddK7Gui::tcClipPlayerStatus status;
    status.initialised = true;
    status.capacity = 256 * kMiB;
    status.freeSpace = 100 * kMiB;
    status.state = state;
    std::vector<uint8_t> body;
    status.Encode(body);
    return body;
}

} // namespace

class tst_tcSqAudioPlayerUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void statusPlaylistAndCommands();

private:
    tcSqAudioPlayerDlg& Page() const
    {
        return TrellPage<tcSqAudioPlayerDlg>(Sets::kAudioPlayerPage);
    }
    QStringList Rows() const
    {
        QStringList rows;
        const QListWidget& list = *Child<QListWidget>(Page(), "listWidget_playlist");
        for (int row = 0; row < list.count(); ++row)
            rows << list.item(row)->text();
        return rows;
    }
    QString Media() const { return m_served.path() + "/home/square/media/player"; }
    QString StatusText() const { return Child<QLabel>(Page(), "label_status")->text(); }

    QTemporaryDir m_served;
    tcFtpTestServer m_server;
};

void tst_tcSqAudioPlayerUnits::initTestCase()
{
    QVERIFY(m_fixture.Open());
    QVERIFY(QDir().mkpath(Media()));
    QVERIFY2(m_server.Start(m_served.path()), qPrintable(m_server.Error()));
}

void tst_tcSqAudioPlayerUnits::init()
{
    QFile playlist(Media() + "/playlist.lst");
    QVERIFY(playlist.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(playlist.write("a.wav\nb.wav\n\nc.wav") > 0);
    playlist.close();

    QVERIFY(StartWindow());
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Studio");
    // The unit announces its clip player, or the window keeps the page disabled.
    config.featureFlags |= kClipPlayerFeature;
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));
    tcTrellFtp& ftp = m_app->hub()->GetSquare(kUnit)->Ftp();
    ftp.setIpAddr(QStringLiteral("127.0.0.1"));
    tcFtpAccount account;
    account.port = m_server.Port();
    ftp.setAccount(account);
    QVERIFY(SelectUnit(kUnit));
    m_window->tab_sets().set_widget(Sets::kTrellSet)->setCurrentWidget(&Page());
}

void tst_tcSqAudioPlayerUnits::statusPlaylistAndCommands()
{
    QVERIFY(m_emulator->Send(kUnit, kMsgClipPlayerStatus, PlayerStatus(2)));
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        return Rows() == QStringList({"a.wav", "b.wav", "c.wav"});
    }));
    QCOMPARE(StatusText(), QStringLiteral("Stopped"));
    QCOMPARE(Child<QLabel>(Page(), "label_numSongs")->text(), QStringLiteral("3 Tracks Loaded"));
    // The fetch told the unit to read its playlist again.
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSdPlayCtl, tcWindowTestFixture::kWaitMs));

    // Play with no row: track 0.
    m_emulator->ClearReceived(kUnit);
    Child<QListWidget>(Page(), "listWidget_playlist")->setCurrentRow(-1);
    Child<QPushButton>(Page(), "pushButton_play")->click();
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSdPlayCtl, tcWindowTestFixture::kWaitMs));
    const std::vector<tcEmulatedFrame> frames = m_emulator->Received(kUnit);
    const auto play = std::find_if(frames.begin(), frames.end(), [](const tcEmulatedFrame& f) {
        return f.msgId == kMsgSdPlayCtl;
    });
    QVERIFY(play != frames.end());
    tcIddK7Gui::tcSDPlayCtl command;
    QCOMPARE(command.Decode(play->body.data(), play->body.size()), 0);
    QCOMPARE(int(command.command), int(tcIddK7Gui::tcSDPlayCtl::kPlayTrack));
    QCOMPARE(int(command.track), 0);

    // States 3 and 4 show their texts.
    QVERIFY(m_emulator->Send(kUnit, kMsgClipPlayerStatus, PlayerStatus(3)));
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return StatusText() == "Playing"; }));
    QVERIFY(m_emulator->Send(kUnit, kMsgClipPlayerStatus, PlayerStatus(4)));
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return StatusText() == "Error Encountered"; }));

    m_window->resize(1100, 800);
    QApplication::processEvents();
    QVERIFY(Page().grab().save(QCoreApplication::applicationDirPath() + "/audio-player-units.png"));
}

QTEST_MAIN(tst_tcSqAudioPlayerUnits)
#include "tst_tcSqAudioPlayerUnits.moc"
