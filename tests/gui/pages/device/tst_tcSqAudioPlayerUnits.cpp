// The Audio Player page in the main window with emulated unit 12, whose clip player plays from a
// card folder that a real FTP server on loopback serves as the unit's media folder: the page
// follows the player status the unit reports (message 59), and what the operator does reaches
// the unit (message 51) and its card (FTP), and comes back from the unit.
#include "gui/pages/device/tcSqAudioPlayerDlg.h"

#include "common/core/DeviceMessages.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/tcEmulatedClipPlayer.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcTrellFtp.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "tests/support/WavBytes.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcFtpTestServer.h"
#include "tests/support/tcWindowTestCase.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

namespace {

using Sets = tcK7TabSets;
constexpr int kUnit = 12;
constexpr uint32_t kMiB = 1048576;
constexpr uint32_t kCapacity = 8 * kMiB;
const QByteArray kPlaylist = "a.wav\nb.wav\nc.wav";

QByteArray Clip(int sampleBytes)
{
    return CanonicalWav(tcWavFormat{}, sampleBytes);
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

    void pageFollowsTheUnitsPlayer();
    void uploadAndRemoveReachTheCard();

private:
    // The unit with its card, linked to the window, and its Audio Player page shown.
    [[nodiscard]] bool StartPlayerUnit();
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
    QString Text(const char* label) const { return Child<QLabel>(Page(), label)->text(); }
    // After an edit that writes the playlist: the unit was told to refresh after the write and
    // again when the page fetched the playlist back, and that fetch is done.
    [[nodiscard]] bool Settled() const;
    void Write(const QString& path, const QByteArray& bytes) const;
    void Grab(const QString& name) const;

    QTemporaryDir m_served;
    QTemporaryDir m_local;
    tcFtpTestServer m_server;
};

void tst_tcSqAudioPlayerUnits::initTestCase()
{
    QVERIFY(m_fixture.Open());
    QVERIFY2(m_server.Start(m_served.path()), qPrintable(m_server.Error()));
}

// A card of three clips of 1000 sample bytes each and their playlist.
void tst_tcSqAudioPlayerUnits::init()
{
    QVERIFY(QDir(Media()).removeRecursively());
    QVERIFY(QDir().mkpath(Media()));
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        Write(Media() + "/" + name, Clip(1000));
    Write(Media() + "/playlist.lst", kPlaylist);
    QVERIFY(StartWindow());
}

void tst_tcSqAudioPlayerUnits::Write(const QString& path, const QByteArray& bytes) const
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

bool tst_tcSqAudioPlayerUnits::Settled() const
{
    constexpr int kRefreshes = 2;
    if (!m_emulator->WaitForMessage(kUnit, kMsgSdPlayCtl, tcWindowTestFixture::kWaitMs, kRefreshes))
        return false;
    const tcTrellFtp& ftp = m_app->hub()->GetSquare(kUnit)->Ftp();
    return tcWindowTestFixture::WaitFor([&ftp] { return ftp.PendingCount() == 0; });
}

void tst_tcSqAudioPlayerUnits::Grab(const QString& name) const
{
    m_window->resize(1100, 800);
    QApplication::processEvents();
    QVERIFY(Page().grab().save(QCoreApplication::applicationDirPath() + "/" + name));
}

bool tst_tcSqAudioPlayerUnits::StartPlayerUnit()
{
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Studio");
    config.featureFlags |= tcTrellInfo::kFeatureClipPlayer;
    config.clipFolder = Media().toStdString();
    config.clipCardCapacity = kCapacity;
    if (!tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config))
        return false;
    // Units serve FTP on port 21; the test's server listens on a port of its own.
    tcFtpAccount account;
    account.port = m_server.Port();
    m_app->hub()->GetSquare(kUnit)->Ftp().setAccount(account);
    if (!SelectUnit(kUnit))
        return false;
    m_window->tab_sets().set_widget(Sets::kTrellSet)->setCurrentWidget(&Page());
    return true;
}

void tst_tcSqAudioPlayerUnits::pageFollowsTheUnitsPlayer()
{
    // The card is not in the unit yet: its player is not ready.
    QVERIFY(QDir().rename(Media(), Media() + ".out"));
    QVERIFY(StartPlayerUnit());
    QTRY_COMPARE_WITH_TIMEOUT(Text("label_status"),
                              QStringLiteral("Please wait, Player is initializing..."),
                              tcWindowTestFixture::kWaitMs);
    QVERIFY(Rows().isEmpty());

    // In with the card, and the unit starts again: it reads the card, and the page lists its clips.
    QVERIFY(QDir().rename(Media() + ".out", Media()));
    m_emulator->DropLink(kUnit);
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        return Rows() == QStringList({"a.wav", "b.wav", "c.wav"});
    }));
    QCOMPARE(Text("label_status"), QStringLiteral("Stopped"));
    QCOMPARE(Text("label_numSongs"), QStringLiteral("3 Tracks Loaded"));
    QCOMPARE(Text("label_Capacity"), QStringLiteral("Available Space: 7 MiB Free"));

    // Track 2 selected and played: the unit plays it and says so, and the page shows it.
    m_emulator->ClearReceived(kUnit);
    Child<QListWidget>(Page(), "listWidget_playlist")->setCurrentRow(1);
    Child<QPushButton>(Page(), "pushButton_play")->click();
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Text("label_status") == "Playing"; }));
    tcIddK7Gui::tcClipPlayerStatus status = m_emulator->PlayerStatus(kUnit);
    QCOMPARE(int(status.state), int(tcEmulatedClipPlayer::kStatePlaying));
    QCOMPARE(int(status.track), 2);
    QCOMPARE(Text("label_track"), QStringLiteral("[2] b.wav"));
    Grab("audio-player-units-playing.png");

    // Stop, then play with no row selected: the unit takes track 0 as its current track.
    Child<QPushButton>(Page(), "pushButton_stop")->click();
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Text("label_status") == "Stopped"; }));
    Child<QListWidget>(Page(), "listWidget_playlist")->setCurrentRow(-1);
    Child<QPushButton>(Page(), "pushButton_play")->click();
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Text("label_status") == "Playing"; }));
    QCOMPARE(int(m_emulator->PlayerStatus(kUnit).track), 2);

    // Next from the last track wraps to the first.
    Child<QListWidget>(Page(), "listWidget_playlist")->setCurrentRow(2);
    Child<QPushButton>(Page(), "pushButton_play")->click(); // playing: plays the next
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Text("label_track") == "[3] c.wav"; }));
    Child<QPushButton>(Page(), "pushButton_play")->click();
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Text("label_track") == "[1] a.wav"; }));

    // A clip gone from the card behind the unit's back cannot be played: the unit reports an
    // error.
    QVERIFY(QFile::remove(Media() + "/b.wav"));
    Child<QPushButton>(Page(), "pushButton_stop")->click();
    QVERIFY(tcWindowTestFixture::WaitFor([this] { return Text("label_status") == "Stopped"; }));
    Child<QListWidget>(Page(), "listWidget_playlist")->setCurrentRow(1);
    Child<QPushButton>(Page(), "pushButton_play")->click();
    QVERIFY(tcWindowTestFixture::WaitFor(
        [this] { return Text("label_status") == "Error Encountered"; }));
    QCOMPARE(int(m_emulator->PlayerStatus(kUnit).state), int(tcEmulatedClipPlayer::kStateError));
    Grab("audio-player-units-error.png");
}

void tst_tcSqAudioPlayerUnits::uploadAndRemoveReachTheCard()
{
    QVERIFY(StartPlayerUnit());
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        return Rows() == QStringList({"a.wav", "b.wav", "c.wav"});
    }));
    const uint32_t freeBefore = m_emulator->PlayerStatus(kUnit).freeSpace;

    // A clip of 2 MiB of samples goes to the card; the unit counts it once told to refresh.
    const QByteArray clip = Clip(int(2 * kMiB));
    const QString local = m_local.filePath("d.wav");
    Write(local, clip);
    m_emulator->ClearReceived(kUnit);
    m_fixture.m_asker->m_fileLists.append({local});
    Child<QPushButton>(Page(), "pushButton_add")->click();
    QVERIFY(Settled());
    QCOMPARE(Rows(), QStringList({"a.wav", "b.wav", "c.wav", "d.wav"}));
    QCOMPARE(m_emulator->PlayerPlaylist(kUnit).size(), size_t(4));
    QFile arrived(Media() + "/d.wav");
    QVERIFY(arrived.open(QIODevice::ReadOnly));
    QVERIFY(arrived.readAll() == clip);
    QCOMPARE(Text("label_numSongs"), QStringLiteral("4 Tracks Loaded"));
    // The playlist grew by its line: "\nd.wav".
    QTRY_COMPARE_WITH_TIMEOUT(m_emulator->PlayerStatus(kUnit).freeSpace,
                              freeBefore - uint32_t(clip.size()) - 6, tcWindowTestFixture::kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Text("label_Capacity"), QStringLiteral("Available Space: 5 MiB Free"),
                              tcWindowTestFixture::kWaitMs);
    QVERIFY(m_fixture.m_asker->m_boxes.isEmpty());
    Grab("audio-player-units-uploaded.png");

    // c.wav removed: gone from the card, the playlist, the unit's list and the page.
    m_emulator->ClearReceived(kUnit);
    Child<QListWidget>(Page(), "listWidget_playlist")->setCurrentRow(2);
    Child<QPushButton>(Page(), "pushButton_remove")->click();
    QVERIFY(Settled());
    QCOMPARE(Rows(), QStringList({"a.wav", "b.wav", "d.wav"}));
    QCOMPARE(m_emulator->PlayerPlaylist(kUnit),
             std::vector<std::string>({"a.wav", "b.wav", "d.wav"}));
    QVERIFY(!QFile::exists(Media() + "/c.wav"));
    QCOMPARE(Text("label_numSongs"), QStringLiteral("3 Tracks Loaded"));
    QVERIFY(m_fixture.m_asker->m_boxes.isEmpty());
    Grab("audio-player-units-removed.png");
}

QTEST_MAIN(tst_tcSqAudioPlayerUnits)
#include "tst_tcSqAudioPlayerUnits.moc"
