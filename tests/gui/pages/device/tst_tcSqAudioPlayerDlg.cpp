#include "gui/pages/device/tcSqAudioPlayerDlg.h"

#include "common/core/SharedHelpers.h"
#include "common/core/SignalId.h"
#include "common/platform/PlainFile.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcTrellFtp.h"
#include "gui/transfer/ClipPlaylist.h"
#include "gui/widgets/tcVMixBtn.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/PlaylistLines.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/WavBytes.h"
#include "tests/support/WriterlessFifo.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcFtpTestServer.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QCryptographicHash>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMovie>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <memory>

namespace {

constexpr int kUnit = 12;
constexpr int kOtherUnit = 7;
constexpr int kWaitMs = 20000;
constexpr uint32_t kMiB = 1048576;
// A clip of 3 MiB of 16-bit stereo frames and the 44-byte header the wave module writes.
constexpr int kClipFrames = 786432;
constexpr uint32_t kClipBytes = 44 + 3 * kMiB;
using Control = tcIddK7Gui::tcSDPlayCtl;

// Runs Python's wave module (or a script of its own) to write a clip; empty when it worked.
QString RunPython(const QString& script, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"), script} + arguments);
    if (!python.waitForFinished(20000) || python.exitCode() != 0)
        return QStringLiteral("python3 failed: ") + python.readAllStandardError();
    return QString();
}

// A clip of `frames` frames, written by the wave module.
QString WriteWave(const QString& path, int rate, int bytesPerSample, int channels, int frames)
{
    static const char* const kScript =
        "import sys, wave\n"
        "w = wave.open(sys.argv[1], 'wb')\n"
        "w.setframerate(int(sys.argv[2])); w.setsampwidth(int(sys.argv[3]))\n"
        "w.setnchannels(int(sys.argv[4]))\n"
        "w.writeframes(bytes((i * 7) % 251 for i in range(int(sys.argv[5]) * int(sys.argv[3]) *"
        " int(sys.argv[4]))))\n"
        "w.close()\n";
    return RunPython(kScript, {path, QString::number(rate), QString::number(bytesPerSample),
                               QString::number(channels), QString::number(frames)});
}

QByteArray Sha256(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(missing)";
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

} // namespace

// The Audio Player page over a hub's face whose unit has a real FTP client talking to a real FTP
// server on loopback: what the player status shows, the playlist fetched, edited and written back,
// deletes that touch only plain names, the playback commands, the gain and the uploads with their
// checks and the free-space rule.
class tst_tcSqAudioPlayerDlg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void statusShows_data();
    void statusShows();
    void statusOfAnotherUnitChangesNothing();
    void countAndTrackTexts_data();
    void countAndTrackTexts();
    void capacityTexts_data();
    void capacityTexts();
    void fetchDuplicateAndApply();
    void refreshTwiceFetchesOnce();
    void overLongPlaylistIsRefused_data();
    void overLongPlaylistIsRefused();
    void mostEntriesPlayToTheLastAndTakeNoMore();
    void duplicateUpToTheMostBytes_data();
    void duplicateUpToTheMostBytes();
    void removeDeletesOnceAndRewrites();
    void editsWaitForTheFetch();
    void unsafeLineIsNeitherDeletedNorPlayed_data();
    void unsafeLineIsNeitherDeletedNorPlayed();
    void playingNameCannotBeRemoved();
    void playCommands();
    void movesStopAtTheEnds_data();
    void movesStopAtTheEnds();
    void gainNeedsThePlayerSignal();
    void gainLimits_data();
    void gainLimits();
    void uploadsArriveWhole();
    void progressOfAFileOf2GiB_data();
    void progressOfAFileOf2GiB();
    void refusedUploads_data();
    void refusedUploads();
    void refusedFileMidQueueIsSkipped_data();
    void refusedFileMidQueueIsSkipped();
    void spaceRunsOutMidQueue_data();
    void spaceRunsOutMidQueue();
    void playlistLimitEndsTheQueue_data();
    void playlistLimitEndsTheQueue();
    void pageImage();

private:
    QString Media() const { return m_served.path() + "/home/square/media/player"; }
    QString Served(const QString& name) const { return Media() + "/" + name; }
    void Serve(const QString& name, const QByteArray& bytes);
    QByteArray ServedBytes(const QString& name) const;
    // A file below the media folder named by bytes, as a unit's file system keeps names, whatever
    // the local encoding makes of them.
    QByteArray RawPath(const QByteArray& name) const
    {
        return QFile::encodeName(Media()) + '/' + name;
    }
    [[nodiscard]] bool WriteRaw(const QByteArray& name) const;
    // Unit 12 reports its player; the page hears it as from the hub.
    void Report(uint8_t state, uint16_t track = 0, uint32_t capacity = 64 * kMiB,
                uint32_t freeSpace = 32 * kMiB, bool initialised = true);
    // Reports the player ready and stopped and waits for the playlist it then fetches.
    void ReadyWithPlaylist(const QByteArray& playlist);
    QStringList Rows() const;
    // The player's source signal in the database (card 0, circuit 3342 of the unit); its id.
    uint32_t AddPlayerSignal();
    template <class T>
    T& W(const char* name) const
    {
        return *Child<T>(*m_page, name);
    }
    bool WaitIdle() const
    {
        return WaitUntil([this] { return m_units.Square(kUnit)->Ftp().PendingCount() == 0; },
                         kWaitMs);
    }

    tcDbFixture m_fixture;
    tcTestPrefs m_prefs;
    tcFakeHubReader m_units;
    QTemporaryDir m_served;
    QTemporaryDir m_local;
    std::unique_ptr<tcFtpTestServer> m_server;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<QTabWidget> m_tabs;
    tcSqAudioPlayerDlg* m_page = nullptr;
    // What the page asked of the unit: "code:track" per command, and each command's preserve flag.
    QStringList m_commands;
    QList<bool> m_preserve;
    std::unique_ptr<QSignalSpy> m_gains;
};

void tst_tcSqAudioPlayerDlg::initTestCase()
{
    QVERIFY(m_fixture.Open());
    QVERIFY(QDir().mkpath(Media()));
    m_server = std::make_unique<tcFtpTestServer>();
    QVERIFY2(m_server->Start(m_served.path()), qPrintable(m_server->Error()));
}

void tst_tcSqAudioPlayerDlg::init()
{
    m_fixture.Reset();
    m_fixture.m_app.m_prefs = &m_prefs.Prefs();
    QDir(Media()).removeRecursively();
    QVERIFY(QDir().mkpath(Media()));
    tcSquare& unit = m_units.AddUnit(kUnit);
    unit.Ftp().setIpAddr(QStringLiteral("127.0.0.1"));
    tcFtpAccount account;
    account.port = m_server->Port();
    unit.Ftp().setAccount(account);
    m_units.AddUnit(kOtherUnit);
    m_units.SetCurrentSquareId(kUnit);

    m_asker = std::make_unique<tcScriptedAsker>();
    m_tabs = std::make_unique<QTabWidget>();
    m_page = new tcSqAudioPlayerDlg(TestPageContext(m_units, m_fixture.m_app));
    m_tabs->addTab(m_page, QStringLiteral("Audio Player"));
    m_tabs->resize(700, 760);
    m_tabs->show();
    m_commands.clear();
    m_preserve.clear();
    connect(m_page, &tcSqAudioPlayerDlg::sig_send_sd_player_cmd, this,
            [this](Control::teSDPlayBackControl control, uint16_t track, bool preserve) {
                m_commands << QStringLiteral("%1:%2").arg(int(control)).arg(track);
                m_preserve << preserve;
            });
    m_gains = std::make_unique<QSignalSpy>(m_page, &tcSqAudioPlayerDlg::sig_send_audio_player_gain);
    m_page->Refresh();
}

void tst_tcSqAudioPlayerDlg::cleanup()
{
    QVERIFY(WaitIdle());
    m_gains.reset();
    m_tabs.reset();
    m_asker.reset();
    m_units.RemoveUnit(kUnit);
    m_units.RemoveUnit(kOtherUnit);
}

void tst_tcSqAudioPlayerDlg::Serve(const QString& name, const QByteArray& bytes)
{
    QFile file(Served(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray tst_tcSqAudioPlayerDlg::ServedBytes(const QString& name) const
{
    QFile file(Served(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

bool tst_tcSqAudioPlayerDlg::WriteRaw(const QByteArray& name) const
{
    std::FILE* file = std::fopen(RawPath(name).constData(), "wb");
    return file != nullptr && std::fputs("clip", file) >= 0 && std::fclose(file) == 0;
}

void tst_tcSqAudioPlayerDlg::Report(uint8_t state, uint16_t track, uint32_t capacity,
                                    uint32_t freeSpace, bool initialised)
{
    tcIddK7Gui::tcClipPlayerStatus& status = m_units.Square(kUnit)->State().clipPlayerStatus;
    status.initialised = initialised;
    status.capacity = capacity;
    status.freeSpace = freeSpace;
    status.track = track;
    status.state = state;
    m_page->onPlayerStatusUpdated(kUnit);
}

void tst_tcSqAudioPlayerDlg::ReadyWithPlaylist(const QByteArray& playlist)
{
    Serve(QStringLiteral("playlist.lst"), playlist);
    Report(2);
    QVERIFY(WaitUntil(
        [this] {
            return W<QPushButton>("pushButton_refresh").isEnabled() &&
                   !Rows().contains("Please wait, playlist updating...");
        },
        kWaitMs));
    QVERIFY(WaitIdle());
}

QStringList tst_tcSqAudioPlayerDlg::Rows() const
{
    QStringList rows;
    const QListWidget& list = W<QListWidget>("listWidget_playlist");
    for (int row = 0; row < list.count(); ++row)
        rows << list.item(row)->text();
    return rows;
}

void tst_tcSqAudioPlayerDlg::statusShows_data()
{
    QTest::addColumn<int>("connection");
    QTest::addColumn<bool>("initialised");
    QTest::addColumn<uint>("capacity");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<bool>("groups");
    QTest::addColumn<bool>("playChecked");
    QTest::addColumn<bool>("stopChecked");

    QTest::newRow("stopped") << 1 << true << 64 * kMiB << 2 << "Stopped"
                             << "black" << true << true << false;
    QTest::newRow("playing") << 1 << true << 64 * kMiB << 3 << "Playing"
                             << "green" << true << false << true;
    QTest::newRow("error") << 1 << true << 64 * kMiB << 4 << "Error Encountered"
                           << "darkred" << true << false << false;
    QTest::newRow("capacity 0 is not ready")
        << 1 << true << 0u << 2 << "Please wait, Player is initializing..."
        << "black" << false << false << false;
    QTest::newRow("not initialised")
        << 1 << false << 64 * kMiB << 2 << "Please wait, Player is initializing..."
        << "black" << false << false << false;
    QTest::newRow("not connected") << 0 << true << 64 * kMiB << 2 << "Trell is not connected."
                                   << "darkred" << false << false << false;
}

void tst_tcSqAudioPlayerDlg::statusShows()
{
    QFETCH(int, connection);
    QFETCH(bool, initialised);
    QFETCH(uint, capacity);
    QFETCH(int, state);
    Serve(QStringLiteral("playlist.lst"), "a.wav");
    m_units.Square(kUnit)->SetConnectionState(connection);
    Report(uint8_t(state), 0, capacity, 8 * kMiB, initialised);

    QTEST(W<QLabel>("label_status").text(), "text");
    QFETCH(QString, colour);
    QCOMPARE(W<QLabel>("label_status").styleSheet(),
             QStringLiteral("QLabel { color : %1; }").arg(colour));
    QFETCH(bool, groups);
    for (const char* group : {"groupBox_control", "groupBox_playlist", "groupBox_modify"})
        QCOMPARE(W<QGroupBox>(group).isEnabled(), groups);
    QCOMPARE(W<QLabel>("label_loading").isVisibleTo(m_page), !(initialised && capacity != 0));
    if (groups) {
        QTEST(W<tcVMixBtn>("pushButton_play").isChecked(), "playChecked");
        QTEST(W<tcVMixBtn>("pushButton_stop").isChecked(), "stopChecked");
        QCOMPARE(W<QLabel>("label_Capacity").text(), QStringLiteral("Available Space: 8 MiB Free"));
        // The first ready status fetches the playlist, with a refresh command.
        QVERIFY(WaitUntil([this] { return Rows() == QStringList{"a.wav"}; }, kWaitMs));
        QCOMPARE(m_commands, QStringList{"4:0"});
    } else {
        QCOMPARE(W<QLabel>("label_Capacity").text(),
                 QStringLiteral("Please wait, capacity not yet available..."));
        QCOMPARE(m_commands.count(), 0);
    }
    if (capacity == 0)
        QCOMPARE(W<QLabel>("label_initializeWarn").text(),
                 QStringLiteral("Please wait for Add/Remove"));
}

void tst_tcSqAudioPlayerDlg::statusOfAnotherUnitChangesNothing()
{
    const QString before = W<QLabel>("label_status").text();
    m_units.Square(kOtherUnit)->State().clipPlayerStatus = {{}, true, 64 * kMiB, kMiB, 1, 3, false};
    m_page->onPlayerStatusUpdated(kOtherUnit);
    QCOMPARE(W<QLabel>("label_status").text(), before);
    QCOMPARE(m_commands.count(), 0);
}

void tst_tcSqAudioPlayerDlg::countAndTrackTexts_data()
{
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<int>("track");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("trackText");

    QTest::newRow("one") << QByteArray("a.wav\n") << 1 << "1 Track Loaded"
                         << "[1] a.wav";
    QTest::newRow("none") << QByteArray() << 0 << "0 Tracks Loaded"
                          << "";
    QTest::newRow("track past the end") << QByteArray("a.wav\r\nb.wav") << 3 << "2 Tracks Loaded"
                                        << "";
    QTest::newRow("empty lines dropped")
        << QByteArray("a.wav\nb.wav\n\nc.wav") << 3 << "3 Tracks Loaded"
        << "[3] c.wav";
}

void tst_tcSqAudioPlayerDlg::countAndTrackTexts()
{
    QFETCH(QByteArray, playlist);
    QFETCH(int, track);
    Serve(QStringLiteral("playlist.lst"), playlist);
    Report(3, uint16_t(track));
    QVERIFY(WaitUntil([this] { return !W<QLabel>("label_numSongs").text().isEmpty(); }, kWaitMs));
    QTEST(W<QLabel>("label_numSongs").text(), "count");
    QTEST(W<QLabel>("label_track").text(), "trackText");
    // The playing row carries the play mark, no other.
    const QListWidget& list = W<QListWidget>("listWidget_playlist");
    for (int row = 0; row < list.count(); ++row)
        QCOMPARE(!list.item(row)->icon().isNull(), row == track - 1);
}

void tst_tcSqAudioPlayerDlg::capacityTexts_data()
{
    QTest::addColumn<uint>("capacity");
    QTest::addColumn<uint>("freeSpace");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("used");

    QTest::newRow("one and a half MiB free")
        << 64 * kMiB << kMiB + kMiB / 2 << "Available Space: 1 MiB Free" << 64 << 62;
    QTest::newRow("just below 1 MiB free")
        << 64 * kMiB << kMiB - 1 << "Available Space: 0 MiB Free" << 64 << 63;
    QTest::newRow("exactly 1 MiB free")
        << 64 * kMiB << kMiB << "Available Space: 1 MiB Free" << 64 << 63;
    // Past what an int counts in bytes.
    QTest::newRow("4 GiB card") << 0xFFFFFFFFu << 1024 * kMiB << "Available Space: 1024 MiB Free"
                                << 4095 << 3071;
}

void tst_tcSqAudioPlayerDlg::capacityTexts()
{
    QFETCH(uint, capacity);
    QFETCH(uint, freeSpace);
    Report(2, 0, capacity, freeSpace);
    QTEST(W<QLabel>("label_Capacity").text(), "text");
    QTEST(W<QProgressBar>("capacityBar").maximum(), "maximum");
    QTEST(W<QProgressBar>("capacityBar").value(), "used");
    QVERIFY(W<QProgressBar>("capacityBar").isEnabled());
}

void tst_tcSqAudioPlayerDlg::fetchDuplicateAndApply()
{
    ReadyWithPlaylist("a.wav\nb.wav\n\nc.wav");
    QCOMPARE(Rows(), (QStringList{"a.wav", "b.wav", "c.wav"}));
    QCOMPARE(W<QLabel>("label_numSongs").text(), QStringLiteral("3 Tracks Loaded"));
    QCOMPARE(m_commands, QStringList{"4:0"});

    W<QListWidget>("listWidget_playlist").setCurrentRow(1);
    W<QPushButton>("pushButton_duplicate").click();
    QCOMPARE(Rows(), (QStringList{"a.wav", "b.wav", "b.wav", "c.wav"}));
    QCOMPARE(W<QListWidget>("listWidget_playlist").currentRow(), 2);
    QVERIFY(W<QPushButton>("pushButton_apply").isEnabled());
    QCOMPARE(m_units.Square(kUnit)->Ftp().PendingCount(), 0);

    m_commands.clear();
    W<QPushButton>("pushButton_apply").click();
    // Written twice, then read back 100 ms later with a refresh command each time.
    QVERIFY(WaitUntil([this] { return m_commands.count() == 2; }, kWaitMs));
    QVERIFY(WaitIdle());
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")), QByteArray("a.wav\nb.wav\nb.wav\nc.wav"));
    QVERIFY(WaitUntil([this] { return Rows().size() == 4; }, kWaitMs));
    QCOMPARE(m_commands, (QStringList{"4:0", "4:0"}));
}

void tst_tcSqAudioPlayerDlg::refreshTwiceFetchesOnce()
{
    ReadyWithPlaylist("a.wav");
    const int fetchedBefore = m_server->Fetched().size();
    m_commands.clear();
    W<QPushButton>("pushButton_refresh").click();
    W<QPushButton>("pushButton_refresh").click();
    QVERIFY(WaitUntil([this] { return Rows() == QStringList{"a.wav"}; }, kWaitMs));
    QVERIFY(WaitIdle());
    // What the unit saw, not what the page meant: the page asks for the refresh whether or not
    // its fetch could be queued.
    QCOMPARE(m_server->Fetched().mid(fetchedBefore),
             QStringList{"/home/square/media/player/playlist.lst"});
    QCOMPARE(m_commands, QStringList{"4:0"});
}

void tst_tcSqAudioPlayerDlg::overLongPlaylistIsRefused_data()
{
    QTest::addColumn<QByteArray>("playlist");
    QTest::addColumn<int>("rows");
    // The limit the operator is told of; empty when none is.
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("failedTries");

    // 16384 lines of 255 bytes and their line feeds: 4 MiB exactly.
    const QByteArray mostBytes = PlaylistLines(16384, 255);
    QTest::newRow("file of 4 MiB") << mostBytes << 16384 << QString() << 0;
    QTest::newRow("file of 4 MiB + 1")
        << mostBytes + "x" << 2 << "a playlist file holds at most 4 MiB (4194304 bytes)" << 0;
    QTest::newRow("line of 256 bytes")
        << "a.wav\n" + QByteArray(256, 'y') << 2 << "a playlist line holds at most 255 bytes" << 0;
    QTest::newRow("65,536 entries")
        << PlaylistLines(65536, 9) << 2 << "a playlist holds at most 65535 entries" << 0;
    // A fetch that fails on the way is no over-long playlist, and is tried again.
    QTest::newRow("no playlist on the unit") << QByteArray() << 2 << QString() << 6;
}

// A playlist past a limit is refused whole: the operator is told which limit, the list shown
// before stays, and the client gives the fetch up without retrying it. A fetch that fails on the
// way puts the list back too, after its retries, with no word of a limit.
void tst_tcSqAudioPlayerDlg::overLongPlaylistIsRefused()
{
    QFETCH(QByteArray, playlist);
    QFETCH(int, rows);
    QFETCH(QString, limit);
    QFETCH(int, failedTries);
    ReadyWithPlaylist("a.wav\nb.wav");
    if (playlist.isNull())
        QVERIFY(QFile::remove(Served(QStringLiteral("playlist.lst"))));
    else
        Serve(QStringLiteral("playlist.lst"), playlist);

    tcDebugCapture capture;
    W<QPushButton>("pushButton_refresh").click();
    QVERIFY(WaitIdle());
    QVERIFY(WaitUntil([this] { return !Rows().contains("Please wait, playlist updating..."); },
                      kWaitMs));
    QCOMPARE(capture.Take().filter(QStringLiteral("FAILED (retry")).size(), failedTries);
    QCOMPARE(Rows().size(), rows);
    if (rows == 2)
        QCOMPARE(Rows(), (QStringList{"a.wav", "b.wav"}));
    if (limit.isEmpty()) {
        QVERIFY(m_asker->m_boxes.isEmpty());
        return;
    }
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Audio Player"));
    QCOMPARE(m_asker->LastBox().text,
             QStringLiteral("The playlist on the Trell is over-long and was not loaded: %1.\n\n"
                            "The list shown before is kept.")
                 .arg(limit));
    QCOMPARE(W<QLabel>("label_numSongs").text(), QStringLiteral("2 Tracks Loaded"));
}

// The most entries a track number carries: the last plays as track 65535, and neither a
// duplicate nor an upload may add the entry after it.
void tst_tcSqAudioPlayerDlg::mostEntriesPlayToTheLastAndTakeNoMore()
{
    ReadyWithPlaylist(PlaylistLines(65535, 9));
    QCOMPARE(Rows().size(), 65535);
    QCOMPARE(Rows().last(), QStringLiteral("65535.wav"));
    m_commands.clear();
    QListWidget& list = W<QListWidget>("listWidget_playlist");
    list.setCurrentRow(65534);
    W<tcVMixBtn>("pushButton_play").click();
    QCOMPARE(m_commands, QStringList{"1:65535"});

    W<QPushButton>("pushButton_duplicate").click();
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Unable to Duplicate"));
    QCOMPARE(m_asker->LastBox().text,
             QStringLiteral("The playlist cannot take another entry: a playlist holds at most "
                            "65535 entries."));
    QCOMPARE(Rows().size(), 65535);
    QVERIFY(!W<QPushButton>("pushButton_apply").isEnabled());

    const QString clip = m_local.filePath("extra.wav");
    QCOMPARE(WriteWave(clip, 48000, 2, 1, 100), QString());
    m_asker->m_fileLists.append({clip});
    W<QPushButton>("pushButton_add").click();
    QCOMPARE(m_asker->m_boxes.size(), 2);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Audio file load error"));
    QCOMPARE(m_asker->LastBox().text,
             QStringLiteral("The playlist cannot take another entry: a playlist holds at most "
                            "65535 entries.\n\nFile: %1")
                 .arg(clip));
    QVERIFY(WaitIdle());
    QVERIFY(!QFile::exists(Served(QStringLiteral("extra.wav"))));
    QCOMPARE(Rows().size(), 65535);
}

// A first line of 200 bytes, a second of `second` bytes, then 16382 lines of 255 bytes, each line
// with its line feed; the page writes the last without one. Duplicating the first adds its 200
// bytes and a line feed.
void tst_tcSqAudioPlayerDlg::duplicateUpToTheMostBytes_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<bool>("taken");

    // 201 + 111 + 4193792 - 1 + 201: 4 MiB exactly.
    QTest::newRow("lands at 4 MiB") << 110 << true;
    QTest::newRow("one byte past 4 MiB") << 111 << false;
}

void tst_tcSqAudioPlayerDlg::duplicateUpToTheMostBytes()
{
    QFETCH(int, second);
    QFETCH(bool, taken);
    const QByteArray first(200, 'f');
    const QByteArray playlist =
        first + '\n' + QByteArray(second, 's') + '\n' + PlaylistLines(16382, 255);
    ReadyWithPlaylist(playlist);
    QCOMPARE(Rows().size(), 16384);
    W<QListWidget>("listWidget_playlist").setCurrentRow(0);
    W<QPushButton>("pushButton_duplicate").click();
    QCOMPARE(W<QPushButton>("pushButton_apply").isEnabled(), taken);
    if (!taken) {
        QCOMPARE(m_asker->m_boxes.size(), 1);
        QCOMPARE(m_asker->LastBox().title, QStringLiteral("Unable to Duplicate"));
        QCOMPARE(m_asker->LastBox().text,
                 QStringLiteral("The playlist cannot take another entry: a playlist file holds at "
                                "most 4 MiB (4194304 bytes)."));
        QCOMPARE(Rows().size(), 16384);
        return;
    }
    QCOMPARE(Rows().size(), 16385);
    // Written, the list is the most a playlist file holds, and reads back whole.
    m_commands.clear();
    W<QPushButton>("pushButton_apply").click();
    QVERIFY(WaitUntil([this] { return m_commands.count() == 2; }, kWaitMs));
    QVERIFY(WaitIdle());
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")), first + '\n' + playlist.chopped(1));
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")).size(), kClipPlaylistMaxBytes);
    QVERIFY(WaitUntil([this] { return Rows().size() == 16385; }, kWaitMs));
    QVERIFY(m_asker->m_boxes.isEmpty());
}

void tst_tcSqAudioPlayerDlg::removeDeletesOnceAndRewrites()
{
    Serve(QStringLiteral("b.wav"), "clip");
    ReadyWithPlaylist("a.wav\nb.wav\nc.wav\nb.wav\nb.wav");
    QSignalSpy completed(m_units.Square(kUnit), &tcSquare::ftpCommandComplete);
    W<QListWidget>("listWidget_playlist").setCurrentRow(3);
    W<QPushButton>("pushButton_remove").click();
    QVERIFY(WaitUntil([this] { return Rows() == QStringList({"a.wav", "c.wav"}); }, kWaitMs));
    QVERIFY(WaitIdle());
    QVERIFY(!QFile::exists(Served(QStringLiteral("b.wav"))));
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")), QByteArray("a.wav\nc.wav"));
    int removes = 0;
    for (const QList<QVariant>& call : completed)
        removes += call.at(0).toInt() == tcTrellFtp::kCodeRemove ? 1 : 0;
    QCOMPARE(removes, 1);
}

// While a fetch is awaited the list shows only its placeholder and holds no entry: neither a
// remove nor an upload may then decide what the unit's playlist becomes.
void tst_tcSqAudioPlayerDlg::editsWaitForTheFetch()
{
    ReadyWithPlaylist("a.wav\nb.wav");
    const QString clip = m_local.filePath("c.wav");
    QCOMPARE(WriteWave(clip, 48000, 2, 2, 100), QString());
    W<QPushButton>("pushButton_refresh").click();
    QCOMPARE(Rows(), QStringList{"Please wait, playlist updating..."});
    QVERIFY(!W<QPushButton>("pushButton_remove").isEnabled());
    QVERIFY(!W<QPushButton>("pushButton_add").isEnabled());

    W<QListWidget>("listWidget_playlist").setCurrentRow(0);
    m_page->onRemoveSong();
    m_asker->m_fileLists.append({clip});
    m_page->onAddSong();
    QVERIFY(m_asker->m_fileCaptions.isEmpty());
    QCOMPARE(m_units.Square(kUnit)->Ftp().PendingCount(), 1);

    QVERIFY(WaitUntil([this] { return Rows() == QStringList({"a.wav", "b.wav"}); }, kWaitMs));
    QVERIFY(WaitIdle());
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")), QByteArray("a.wav\nb.wav"));
    QVERIFY(!QFile::exists(Served(QStringLiteral("c.wav"))));
    QVERIFY(W<QPushButton>("pushButton_remove").isEnabled());
    QVERIFY(W<QPushButton>("pushButton_add").isEnabled());
}

// Lines the page cannot use as file names: one that leads out of the media folder, and names
// beyond ASCII, whose bytes differ with the encoding the unit's FTP server assumes. The bait is
// what a delete of the line in one encoding or another would take away.
void tst_tcSqAudioPlayerDlg::unsafeLineIsNeitherDeletedNorPlayed_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");
    // Below the media folder, as the unit's file system holds the names: bytes.
    QTest::addColumn<QByteArrayList>("bait");

    QTest::newRow("out of the folder")
        << QByteArray("../x.wav") << "../x.wav" << QByteArrayList{"../x.wav"};
    // The playlist's byte for é and the same name in UTF-8.
    QTest::newRow("Latin-1 name") << QByteArray("\xe9t\xe9.wav") << QString::fromUtf8("été.wav")
                                  << QByteArrayList{"\xe9t\xe9.wav", "\xc3\xa9t\xc3\xa9.wav"};
}

void tst_tcSqAudioPlayerDlg::unsafeLineIsNeitherDeletedNorPlayed()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    QFETCH(QByteArrayList, bait);
    // Names the local encoding cannot spell are out of QDir's reach at the next clean-up.
    const auto removeBait = qScopeGuard([&] {
        for (const QByteArray& name : bait)
            std::remove(RawPath(name).constData());
    });
    for (const QByteArray& name : bait)
        QVERIFY(WriteRaw(name));
    ReadyWithPlaylist("a.wav\n" + line);
    QCOMPARE(Rows(), (QStringList{"a.wav", shown}));
    const QString rule = QStringLiteral(
        "the unit's clip names are 1 to 255 ASCII characters (letters, digits, spaces and "
        "punctuation), without \"/\" or \"\\\"");

    m_commands.clear();
    QListWidget& list = W<QListWidget>("listWidget_playlist");
    list.setCurrentRow(1);
    W<tcVMixBtn>("pushButton_play").click();
    QCOMPARE(m_commands.count(), 0);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Unable to Play"));
    QCOMPARE(m_asker->LastBox().text, QStringLiteral("\"%1\" is not played: %2.").arg(shown, rule));

    W<QPushButton>("pushButton_duplicate").click();
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Unable to Duplicate"));
    QCOMPARE(m_asker->LastBox().text,
             QStringLiteral("\"%1\" cannot be duplicated: %2.").arg(shown, rule));
    QCOMPARE(Rows(), (QStringList{"a.wav", shown}));

    // Kept as the unit wrote it: moved and applied, the line goes back byte for byte.
    W<QPushButton>("pushButton_up").click();
    W<QPushButton>("pushButton_apply").click();
    QVERIFY(WaitUntil([this] { return m_commands.count() == 2; }, kWaitMs));
    QVERIFY(WaitIdle());
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")), line + "\na.wav");
    QVERIFY(WaitUntil([&] { return Rows() == QStringList({shown, "a.wav"}); }, kWaitMs));

    // Removed, it leaves the playlist; no file of the card goes with it.
    QSignalSpy completed(m_units.Square(kUnit), &tcSquare::ftpCommandComplete);
    list.setCurrentRow(0);
    W<QPushButton>("pushButton_remove").click();
    QVERIFY(WaitUntil([this] { return Rows() == QStringList{"a.wav"}; }, kWaitMs));
    QVERIFY(WaitIdle());
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Audio Player"));
    QCOMPARE(m_asker->LastBox().text,
             QStringLiteral("\"%1\" was taken out of the playlist; its file was left on the "
                            "card: %2.")
                 .arg(shown, rule));
    QCOMPARE(m_asker->m_boxes.size(), 3);
    for (const QList<QVariant>& call : completed)
        QVERIFY(call.at(0).toInt() != tcTrellFtp::kCodeRemove);
    struct stat status;
    for (const QByteArray& name : bait)
        QVERIFY2(::stat(RawPath(name).constData(), &status) == 0, name.toHex().constData());
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")), QByteArray("a.wav"));
}

void tst_tcSqAudioPlayerDlg::playingNameCannotBeRemoved()
{
    Serve(QStringLiteral("b.wav"), "clip");
    ReadyWithPlaylist("a.wav\nb.wav\nb.wav\nc.wav");
    Report(3, 2);
    // The other copy of the playing file.
    W<QListWidget>("listWidget_playlist").setCurrentRow(2);
    W<QPushButton>("pushButton_remove").click();
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Unable to Remove"));
    QCOMPARE(m_asker->LastBox().text,
             QStringLiteral("You cannot remove the currently playing file."));
    QCOMPARE(Rows().size(), 4);
    QCOMPARE(m_units.Square(kUnit)->Ftp().PendingCount(), 0);
    QVERIFY(QFile::exists(Served(QStringLiteral("b.wav"))));

    // Stopped, it goes.
    Report(2, 2);
    W<QPushButton>("pushButton_remove").click();
    QVERIFY(WaitUntil([this] { return Rows() == QStringList({"a.wav", "c.wav"}); }, kWaitMs));
}

void tst_tcSqAudioPlayerDlg::playCommands()
{
    ReadyWithPlaylist("a.wav\nb.wav");
    m_commands.clear();
    m_preserve.clear();
    QListWidget& list = W<QListWidget>("listWidget_playlist");
    list.setCurrentRow(-1);
    W<tcVMixBtn>("pushButton_play").click();
    list.setCurrentRow(1);
    W<tcVMixBtn>("pushButton_play").click();
    W<tcVMixBtn>("pushButton_stop").click();
    W<QCheckBox>("checkBox_preserveState").click();
    Report(3, 2);
    W<tcVMixBtn>("pushButton_play").click();
    QCOMPARE(m_commands, (QStringList{"1:0", "1:2", "2:0", "2:0", "3:0"}));
    // The preserve box travels with every command after it was set.
    QCOMPARE(m_preserve, (QList<bool>{false, false, false, true, true}));
}

// Up on the first row and Down on the last leave the list and Apply as they were.
void tst_tcSqAudioPlayerDlg::movesStopAtTheEnds_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("changed");
    const QStringList unmoved{"a.wav", "b.wav", "c.wav"};
    QTest::newRow("up from the second")
        << "pushButton_up" << 1 << QStringList{"b.wav", "a.wav", "c.wav"} << 0 << true;
    QTest::newRow("up from the first") << "pushButton_up" << 0 << unmoved << 0 << false;
    QTest::newRow("down to the last")
        << "pushButton_down" << 1 << QStringList{"a.wav", "c.wav", "b.wav"} << 2 << true;
    QTest::newRow("down from the last") << "pushButton_down" << 2 << unmoved << 2 << false;
}

void tst_tcSqAudioPlayerDlg::movesStopAtTheEnds()
{
    QFETCH(QString, button);
    QFETCH(int, row);
    ReadyWithPlaylist("a.wav\nb.wav\nc.wav");
    QListWidget& list = W<QListWidget>("listWidget_playlist");
    list.setCurrentRow(row);
    W<QPushButton>(qPrintable(button)).click();
    QTEST(Rows(), "rows");
    QTEST(list.currentRow(), "current");
    QTEST(W<QPushButton>("pushButton_apply").isEnabled(), "changed");
}

uint32_t tst_tcSqAudioPlayerDlg::AddPlayerSignal()
{
    tcSrcSignal signal;
    signal.id = MakeSigId(kUnit, kSigDevTrell, 0, 40);
    signal.width = 1;
    signal.SetName("Player");
    signal.channels[0] = {0, 3342};
    [&] { QVERIFY(DbTest::Db().AddSignal(1, signal)); }();
    return signal.id;
}

void tst_tcSqAudioPlayerDlg::gainNeedsThePlayerSignal()
{
    Report(2);
    QDoubleSpinBox& spin = W<QDoubleSpinBox>("doubleSpinBox_gainLvl");
    spin.setValue(-6.5);
    emit spin.editingFinished();
    QCOMPARE(m_gains->count(), 0);

    const uint32_t player = AddPlayerSignal();
    m_page->Refresh();
    spin.setValue(-6.5);
    emit spin.editingFinished();
    QCOMPARE(m_gains->count(), 1);
    QCOMPARE(m_gains->first().at(0).toUInt(), player);
    QCOMPARE(m_gains->first().at(1).toInt(), -650);
    QCOMPARE(W<QSlider>("verticalSlider_gainLvl").value(), -13);
}

// The gain runs from -18 to +18 dB: a step past either end stays at the end, in the box, on the
// slider and in what is sent.
void tst_tcSqAudioPlayerDlg::gainLimits_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("slider");
    QTest::newRow("+18 dB") << 18.0 << 1800 << 36;
    QTest::newRow("+18.5 dB") << 18.5 << 1800 << 36;
    QTest::newRow("-18 dB") << -18.0 << -1800 << -36;
    QTest::newRow("-18.5 dB") << -18.5 << -1800 << -36;
}

void tst_tcSqAudioPlayerDlg::gainLimits()
{
    QFETCH(double, typed);
    QFETCH(int, level);
    QFETCH(int, slider);
    AddPlayerSignal();
    m_page->Refresh();
    Serve(QStringLiteral("playlist.lst"), QByteArray());
    Report(2);
    QDoubleSpinBox& spin = W<QDoubleSpinBox>("doubleSpinBox_gainLvl");
    spin.setValue(typed);
    emit spin.editingFinished();
    QCOMPARE(spin.value(), level / 100.0);
    QCOMPARE(W<QSlider>("verticalSlider_gainLvl").value(), slider);
    QCOMPARE(m_gains->count(), 1);
    QCOMPARE(m_gains->first().at(1).toInt(), level);

    // The slider one step past its end leaves the box at the end too.
    W<QSlider>("verticalSlider_gainLvl").setValue(slider + (slider > 0 ? 1 : -1));
    QCOMPARE(W<QSlider>("verticalSlider_gainLvl").value(), slider);
    QCOMPARE(spin.value(), level / 100.0);
}

void tst_tcSqAudioPlayerDlg::uploadsArriveWhole()
{
    ReadyWithPlaylist("a.wav");
    const QString python = m_local.filePath("python.wav");
    QCOMPARE(WriteWave(python, 48000, 2, 2, 4000), QString());
    // ffmpeg puts a LIST chunk before "data".
    const QString ffmpeg = m_local.filePath("ffmpeg.wav");
    QProcess encoder;
    encoder.start(QStringLiteral("ffmpeg"),
                  {"-v", "error", "-y", "-f", "lavfi", "-i", "sine=frequency=440:duration=0.2",
                   "-ar", "44100", "-ac", "2", "-c:a", "pcm_s16le", ffmpeg});
    QVERIFY(encoder.waitForFinished(20000));
    QCOMPARE(encoder.exitCode(), 0);
    QFile made(ffmpeg);
    QVERIFY(made.open(QIODevice::ReadOnly));
    QVERIFY(made.readAll().contains("LIST"));

    m_asker->m_fileLists.append({python, ffmpeg});
    W<QPushButton>("pushButton_add").click();
    QCOMPARE(m_asker->m_fileCaptions.last(), QStringLiteral("Upload WAV file(s)"));
    QCOMPARE(m_asker->m_fileFilters.last(), QStringLiteral("WAV Files (*.wav)"));
    QVERIFY(!W<QPushButton>("pushButton_add").isEnabled());
    QVERIFY(WaitUntil([this] { return Rows().size() == 3; }, kWaitMs));
    QVERIFY(WaitIdle());
    QCOMPARE(Sha256(Served(QStringLiteral("python.wav"))), Sha256(python));
    QCOMPARE(Sha256(Served(QStringLiteral("ffmpeg.wav"))), Sha256(ffmpeg));
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")),
             QByteArray("a.wav\npython.wav\nffmpeg.wav"));
    QVERIFY(W<QPushButton>("pushButton_add").isEnabled());
    QVERIFY(m_asker->m_boxes.isEmpty());
}

// The progress dialog counts in int: a transfer of 2 GiB or more is shown in coarser steps, and
// its end still reads as the end.
void tst_tcSqAudioPlayerDlg::progressOfAFileOf2GiB_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("maximum");
    QTest::newRow("2 GiB - 1") << qint64(INT_MAX) << INT_MAX;
    QTest::newRow("2 GiB") << qint64(INT_MAX) + 1 << (INT_MAX / 2 + 1);
}

void tst_tcSqAudioPlayerDlg::progressOfAFileOf2GiB()
{
    QFETCH(qint64, total);
    QFETCH(int, maximum);
    ReadyWithPlaylist("a.wav");
    const QString clip = m_local.filePath("clip.wav");
    QCOMPARE(WriteWave(clip, 48000, 2, 2, 100), QString());
    m_asker->m_fileLists.append({clip});
    W<QPushButton>("pushButton_add").click();
    QVERIFY(WaitUntil([this] { return Rows().size() == 2; }, kWaitMs));
    QVERIFY(WaitIdle());
    auto* progress = m_page->findChild<QProgressDialog*>();
    QVERIFY(progress != nullptr);

    m_page->onFtpDataTransferProgress(total / 2, total);
    QCOMPARE(progress->maximum(), maximum);
    QVERIFY(progress->value() > 0 && progress->value() < maximum);
    m_page->onFtpDataTransferProgress(total, total);
    QCOMPARE(progress->value(), maximum);
}

void tst_tcSqAudioPlayerDlg::refusedUploads_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("bytesPerSample");
    QTest::addColumn<int>("channels");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    const QString name = QStringLiteral("refused.wav");
    QTest::newRow("22050 Hz") << 22050 << 2 << 2 << QByteArray() << name
                              << "Error: Sample Rate 22050 is not supported!\n\nFile: %1";
    QTest::newRow("24 bit")
        << 48000 << 3 << 2 << QByteArray() << name
        << "Error: Unsupported bits per sample 24, only 16 bit is supported!\n\nFile: %1";
    QTest::newRow("3 channels") << 48000 << 2 << 3 << QByteArray() << name
                                << "Error: Unsupported number of channels in file: 3 Max "
                                   "Supported: 2\n\nFile: %1";
    QTest::newRow("riff in lower case") << 48000 << 2 << 2 << QByteArray("riff") << name
                                        << "RIFF tag not found! Invalid wav file!\n\nFile: %1";
    // A good clip whose name would be a playlist line of other bytes than its path on the unit.
    QTest::newRow("name beyond ASCII")
        << 48000 << 2 << 2 << QByteArray() << QString::fromUtf8("été.wav")
        << "The file name cannot be used on the unit: the unit's clip names are 1 to 255 ASCII "
           "characters (letters, digits, spaces and punctuation), without \"/\" or "
           "\"\\\".\n\nFile: %1";
}

void tst_tcSqAudioPlayerDlg::refusedUploads()
{
    QFETCH(int, rate);
    QFETCH(int, bytesPerSample);
    QFETCH(int, channels);
    QFETCH(QByteArray, head);
    QFETCH(QString, name);
    ReadyWithPlaylist("a.wav");
    const QString path = m_local.filePath(name);
    QCOMPARE(WriteWave(path, rate, bytesPerSample, channels, 100), QString());
    if (!head.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(head), head.size());
    }
    m_asker->m_fileLists.append({path});
    W<QPushButton>("pushButton_add").click();
    QFETCH(QString, text);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Audio file load error"));
    QCOMPARE(m_asker->LastBox().text, text.arg(path));
    QVERIFY(WaitIdle());
    QVERIFY(!QFile::exists(Served(name)));
    QCOMPARE(Rows(), QStringList{"a.wav"});
    QVERIFY(W<QPushButton>("pushButton_add").isEnabled());
}

// The clip between two good ones is cut below its 44-byte header, or is a FIFO without a writer,
// refused at once: one box names it, and the others are sent.
void tst_tcSqAudioPlayerDlg::refusedFileMidQueueIsSkipped_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("cut short") << false;
    QTest::newRow("FIFO without a writer") << true;
}

void tst_tcSqAudioPlayerDlg::refusedFileMidQueueIsSkipped()
{
    QFETCH(bool, fifo);
    ReadyWithPlaylist("a.wav");
    const QString first = m_local.filePath("first.wav");
    const QString middle = m_local.filePath("middle.wav");
    const QString last = m_local.filePath("last.wav");
    QCOMPARE(WriteWave(first, 44100, 2, 1, 200), QString());
    QCOMPARE(WriteWave(last, 48000, 2, 1, 200), QString());
    std::unique_ptr<tcWriterlessFifo> writerless;
    static_cast<void>(QFile::remove(middle));
    if (fifo) {
        writerless = std::make_unique<tcWriterlessFifo>(middle);
        QVERIFY(writerless->IsMade());
    } else {
        QFile cut(middle);
        QVERIFY(cut.open(QIODevice::WriteOnly));
        QFile whole(first);
        QVERIFY(whole.open(QIODevice::ReadOnly));
        QCOMPARE(cut.write(whole.read(43)), 43);
    }

    m_asker->m_fileLists.append({first, middle, last});
    W<QPushButton>("pushButton_add").click();
    QVERIFY(WaitUntil([this] { return Rows().size() == 3; }, kWaitMs));
    QVERIFY(WaitIdle());
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->LastBox().title, QStringLiteral("Audio file load error"));
    if (fifo) {
        QCOMPARE(m_asker->LastBox().text, NotPlainFileText(middle));
        QVERIFY(!writerless->Released());
    }
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")), QByteArray("a.wav\nfirst.wav\nlast.wav"));
    QCOMPARE(Sha256(Served(QStringLiteral("last.wav"))), Sha256(last));
    QVERIFY(W<QPushButton>("pushButton_add").isEnabled());
}

void tst_tcSqAudioPlayerDlg::spaceRunsOutMidQueue_data()
{
    QTest::addColumn<uint>("freeSpace");
    QTest::addColumn<QString>("shown"); // the free space shown once the first clip is handled
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("refused"); // the clip refused for space; empty: none

    const QString one = QStringLiteral("one.wav");
    const QString two = QStringLiteral("two.wav");
    QTest::newRow("two 3 MiB clips in 5 MiB") << 5 * kMiB << "1 MiB" << QStringList{one} << two;
    // A clip is taken while the free space left is at least its size.
    QTest::newRow("second clip to the byte")
        << 2 * kClipBytes << "3 MiB" << QStringList{one, two} << QString();
    QTest::newRow("second clip one byte short")
        << 2 * kClipBytes - 1 << "3 MiB" << QStringList{one} << two;
    QTest::newRow("first clip to the byte") << kClipBytes << "0 MiB" << QStringList{one} << two;
    QTest::newRow("first clip one byte short") << kClipBytes - 1 << "3 MiB" << QStringList{} << one;
}

void tst_tcSqAudioPlayerDlg::spaceRunsOutMidQueue()
{
    QFETCH(uint, freeSpace);
    QFETCH(QString, shown);
    QFETCH(QStringList, sent);
    QFETCH(QString, refused);
    Serve(QStringLiteral("playlist.lst"), "a.wav");
    Report(2, 0, 64 * kMiB, freeSpace);
    QVERIFY(WaitUntil([this] { return Rows() == QStringList{"a.wav"}; }, kWaitMs));
    QVERIFY(WaitIdle());
    const QString first = m_local.filePath("one.wav");
    const QString second = m_local.filePath("two.wav");
    QCOMPARE(WriteWave(first, 48000, 2, 2, kClipFrames), QString());
    QCOMPARE(WriteWave(second, 48000, 2, 2, kClipFrames), QString());
    QCOMPARE(QFileInfo(first).size(), qint64(kClipBytes));

    m_asker->m_fileLists.append({first, second});
    W<QPushButton>("pushButton_add").click();
    const QString capacity = W<QLabel>("label_Capacity").text();
    QVERIFY2(capacity.startsWith("Available Space: " + shown + " Free"), qPrintable(capacity));
    // The playlist goes to the unit, with the clips sent, once the queue ends or is refused.
    const QByteArray playlist = (QStringList{"a.wav"} + sent).join('\n').toUtf8();
    QVERIFY(WaitUntil(
        [&] {
            return m_asker->m_boxes.size() == (refused.isEmpty() ? 0 : 1) &&
                   ServedBytes(QStringLiteral("playlist.lst")) == playlist;
        },
        kWaitMs));
    QVERIFY(WaitIdle());
    if (!refused.isEmpty()) {
        QCOMPARE(m_asker->LastBox().text,
                 QStringLiteral("Insufficient free space available for this file: %1")
                     .arg(m_local.filePath(refused)));
        QVERIFY(!QFile::exists(Served(refused)));
    }
    for (const QString& name : sent)
        QCOMPARE(Sha256(Served(name)), Sha256(m_local.filePath(name)));
    QVERIFY(WaitUntil([&] { return Rows().size() == 1 + sent.size(); }, kWaitMs));
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")), playlist);
    QVERIFY(W<QPushButton>("pushButton_add").isEnabled());
}

// A clip refused because the playlist cannot take its name ends the queue, as a clip refused for
// space does: the clips after it are not sent, even one whose shorter name would fit, and the
// playlist goes to the unit with the names sent so far. The playlist is 16383 lines of 255 bytes
// with their line feeds and a last line of 50 bytes, 206 bytes short of 4 MiB; each clip adds its
// name and a line feed.
void tst_tcSqAudioPlayerDlg::playlistLimitEndsTheQueue_data()
{
    QTest::addColumn<QList<int>>("names"); // the length of each queued clip's name, in order
    QTest::addColumn<int>("sent");         // how many of them reach the unit

    QTest::newRow("second lands at 4 MiB") << QList<int>{100, 104, 5} << 2;
    // The third would still fit.
    QTest::newRow("second one byte past 4 MiB") << QList<int>{100, 105, 5} << 1;
    QTest::newRow("first one byte past 4 MiB") << QList<int>{206, 5} << 0;
}

void tst_tcSqAudioPlayerDlg::playlistLimitEndsTheQueue()
{
    QFETCH(QList<int>, names);
    QFETCH(int, sent);
    const QByteArray playlist = PlaylistLines(16383, 255) + QByteArray(50, 'z');
    ReadyWithPlaylist(playlist);
    QStringList paths;
    for (int i = 0; i < names.size(); ++i) {
        const QString name = QString(names[i] - 4, QChar('a' + i)) + ".wav";
        paths << m_local.filePath(name);
        QFile clip(paths.last());
        QVERIFY(clip.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(clip.write(CanonicalWav(tcWavFormat{}, 400)) > 0);
    }

    m_commands.clear();
    m_asker->m_fileLists.append(paths);
    W<QPushButton>("pushButton_add").click();
    QByteArray expected = playlist;
    for (const QString& path : paths.mid(0, sent))
        expected += '\n' + QFileInfo(path).fileName().toLatin1();
    // The playlist is written, and read back, only when a clip was sent.
    QVERIFY(WaitUntil([&] { return m_commands.count() == (sent > 0 ? 2 : 0); }, kWaitMs));
    QVERIFY(WaitIdle());
    QCOMPARE(m_asker->m_boxes.size(), sent < paths.size() ? 1 : 0);
    if (sent < paths.size())
        QCOMPARE(m_asker->LastBox().text,
                 QStringLiteral("The playlist cannot take another entry: a playlist file holds at "
                                "most 4 MiB (4194304 bytes).\n\nFile: %1")
                     .arg(paths.at(sent)));
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(QFile::exists(Served(QFileInfo(paths[i]).fileName())), i < sent);
    QCOMPARE(ServedBytes(QStringLiteral("playlist.lst")), expected);
    QVERIFY(WaitUntil([&] { return Rows().size() == 16384 + sent; }, kWaitMs));
    QVERIFY(W<QPushButton>("pushButton_add").isEnabled());
    auto* progress = m_page->findChild<QProgressDialog*>();
    QVERIFY(progress == nullptr || !progress->isVisible());
}

void tst_tcSqAudioPlayerDlg::pageImage()
{
    ReadyWithPlaylist("intro.wav\njingle.wav\nnews.wav\nweather.wav");
    Report(3, 2, 2048 * kMiB, 1500 * kMiB);
    QMovie loading(ResourcePath(QStringLiteral("loading.gif"), QStringLiteral(":/Resources")));
    QVERIFY(loading.isValid());
    QCOMPARE(loading.frameCount(), 8);
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/audio-player-page.png"));
    Report(2, 0, 0, 0);
    // The labels' new texts lay out as the event loop would before the next paint.
    QCoreApplication::sendPostedEvents();
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() +
                                "/audio-player-page-waiting.png"));
}

QTEST_MAIN(tst_tcSqAudioPlayerDlg)
#include "tst_tcSqAudioPlayerDlg.moc"
