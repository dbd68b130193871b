/*
 * Drives the emulated clip player with encoded control frames and checks the statuses it sends
 * back. A temporary folder stands for the card, and init() fills it anew before each test and data
 * row, so a test can change its files freely. Each test links the player before it sends a
 * control. Control() encodes a command, hands it to OnFrame() and decodes the replies; the tests
 * set these beside the player's own Status(), since a command that changes nothing gets no reply.
 */
#include "emulator/tcEmulatedClipPlayer.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/tcTrellInfo.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using tcCtl = tcIddK7Gui::tcSDPlayCtl;
// Holds the fixture's 619 bytes and the later 1000-byte clip with room to spare, while a single
// file of this size fills the card in refreshFollowsTheCard().
constexpr uint32_t kCapacity = 4096;
constexpr int kStopped = tcEmulatedClipPlayer::kStateStopped;
constexpr int kPlaying = tcEmulatedClipPlayer::kStatePlaying;

std::vector<uint8_t> Command(tcCtl::teSDPlayBackControl code, uint16_t track, bool preserve = false)
{
    tcCtl command;
    command.command = code;
    command.track = track;
    command.preserveState = preserve;
    std::vector<uint8_t> body;
    command.Encode(body);
    return body;
}

// The statuses among `frames`, which must hold nothing else.
std::vector<tcIddK7Gui::tcClipPlayerStatus> Statuses(const std::vector<tcEmulatedFrame>& frames)
{
    // One foreign or undecodable frame throws the entire result away, so a count of 1 proves the
    // kind of the frame as well as the number.
    std::vector<tcIddK7Gui::tcClipPlayerStatus> statuses;
    for (const tcEmulatedFrame& frame : frames) {
        tcIddK7Gui::tcClipPlayerStatus status;
        if (frame.msgId != kMsgClipPlayerStatus ||
            status.Decode(frame.body.data(), frame.body.size()) < 0)
            return {};
        statuses.push_back(status);
    }
    return statuses;
}

} // namespace

// The emulated unit's clip player: what it reports of its card, and how it obeys the program's
// controls, at the ends of its playlist above all.
class tst_tcEmulatedClipPlayer : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void linkReportsTheCard();
    void controlAtTheTrackLimits_data();
    void controlAtTheTrackLimits();
    void clipMissingFromTheCardIsAnError();
    void lineNamesTheFileOfItsBytes_data();
    void lineNamesTheFileOfItsBytes();
    void refreshFollowsTheCard();
    void preserveFlagKeptAndBadFrameTaken();
    void unitWithoutPlayerOrCard();

private:
    void Write(const QString& name, const QByteArray& bytes) const;
    tcEmulatedTrellConfig Config() const;
    // Sends one command; the statuses it answered with.
    std::vector<tcIddK7Gui::tcClipPlayerStatus> Control(tcEmulatedClipPlayer& player,
                                                        tcCtl::teSDPlayBackControl code,
                                                        uint16_t track, bool preserve = false);

    std::unique_ptr<QTemporaryDir> m_card;
};

void tst_tcEmulatedClipPlayer::init()
{
    m_card = std::make_unique<QTemporaryDir>();
    QVERIFY(m_card->isValid());
    // The clips add up to 600 bytes; the playlist below takes 6 + 7 + 1 + 5 = 19, the CR and the
    // empty line included. The free-space checks rest on both sums.
    Write("a.wav", QByteArray(100, 'a'));
    Write("b.wav", QByteArray(200, 'b'));
    Write("c.wav", QByteArray(300, 'c'));
    // Lines end at LF or CR LF; empty lines are no tracks.
    Write("playlist.lst", "a.wav\nb.wav\r\n\nc.wav");
}

void tst_tcEmulatedClipPlayer::Write(const QString& name, const QByteArray& bytes) const
{
    // Truncation matters when a test rewrites the playlist: no bytes of a longer earlier one may
    // remain.
    QFile file(m_card->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

tcEmulatedTrellConfig tst_tcEmulatedClipPlayer::Config() const
{
    tcEmulatedTrellConfig config;
    config.featureFlags = tcTrellInfo::kFeatureClipPlayer;
    config.clipFolder = m_card->path().toStdString();
    config.clipCardCapacity = kCapacity;
    return config;
}

std::vector<tcIddK7Gui::tcClipPlayerStatus>
tst_tcEmulatedClipPlayer::Control(tcEmulatedClipPlayer& player, tcCtl::teSDPlayBackControl code,
                                  uint16_t track, bool preserve)
{
    // A fresh list for each command, so the result holds the answers to this one alone. It is
    // empty both when the frame is not taken and when the player takes it without replying.
    std::vector<tcEmulatedFrame> replies;
    if (!player.OnFrame(kMsgSdPlayCtl, Command(code, track, preserve), replies))
        return {};
    return Statuses(replies);
}

void tst_tcEmulatedClipPlayer::linkReportsTheCard()
{
    tcEmulatedClipPlayer player(Config());
    const std::vector<tcIddK7Gui::tcClipPlayerStatus> statuses = Statuses(player.LinkFrames());
    QCOMPARE(statuses.size(), size_t(1));
    const tcIddK7Gui::tcClipPlayerStatus& status = statuses.front();
    QVERIFY(status.initialised);
    QCOMPARE(status.capacity, kCapacity);
    // Every file on the card takes space, the playlist too (19 bytes).
    QCOMPARE(status.freeSpace, kCapacity - 600 - 19);
    QCOMPARE(int(status.track), 0);
    QCOMPARE(int(status.state), kStopped);
    // The CR of the second line is gone and the empty line has no entry, which makes c.wav track
    // 3, not 4.
    QCOMPARE(player.Playlist(), (std::vector<std::string>{"a.wav", "b.wav", "c.wav"}));
}

void tst_tcEmulatedClipPlayer::controlAtTheTrackLimits_data()
{
    // "playing" is the track started beforehand, 0 for none; "code" and "track" form the command
    // under test; "state" and "now" are what must hold afterwards, and "reported" says whether one
    // status is due. With three tracks, 3 is the last valid number and 4 the first beyond.
    QTest::addColumn<int>("playing");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("track");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("now");
    QTest::addColumn<bool>("reported");

    const int play = tcCtl::kPlayTrack;
    const int stop = tcCtl::kStop;
    const int next = tcCtl::kPlayNext;
    QTest::newRow("play the first") << 0 << play << 1 << kPlaying << 1 << true;
    QTest::newRow("play the last") << 0 << play << 3 << kPlaying << 3 << true;
    QTest::newRow("play one past the last") << 0 << play << 4 << kStopped << 0 << false;
    // A track out of range voids the command as a whole: what was playing plays on.
    QTest::newRow("play one past while playing") << 2 << play << 4 << kPlaying << 2 << false;
    QTest::newRow("play none selected: the first") << 0 << play << 0 << kPlaying << 1 << true;
    QTest::newRow("play none selected: the current") << 2 << play << 0 << kPlaying << 2 << false;
    QTest::newRow("play another") << 2 << play << 3 << kPlaying << 3 << true;
    QTest::newRow("stop keeps the track") << 2 << stop << 0 << kStopped << 2 << true;
    // A stop that names a track also selects it: 2 was playing, yet the player ends stopped on 3.
    QTest::newRow("stop at the last") << 2 << stop << 3 << kStopped << 3 << true;
    // Even a stop is ignored when its track is out of range.
    QTest::newRow("stop one past the last") << 2 << stop << 4 << kPlaying << 2 << false;
    QTest::newRow("next from none") << 0 << next << 0 << kPlaying << 1 << true;
    QTest::newRow("next from the first") << 1 << next << 0 << kPlaying << 2 << true;
    QTest::newRow("next from the last: the first") << 3 << next << 0 << kPlaying << 1 << true;
}

void tst_tcEmulatedClipPlayer::controlAtTheTrackLimits()
{
    QFETCH(int, playing);
    QFETCH(int, code);
    QFETCH(int, track);
    QFETCH(int, state);
    QFETCH(int, now);
    QFETCH(bool, reported);

    tcEmulatedClipPlayer player(Config());
    static_cast<void>(player.LinkFrames());
    if (playing != 0)
        QCOMPARE(Control(player, tcCtl::kPlayTrack, uint16_t(playing)).size(), size_t(1));
    const std::vector<tcIddK7Gui::tcClipPlayerStatus> statuses =
        Control(player, tcCtl::teSDPlayBackControl(code), uint16_t(track));
    QCOMPARE(int(player.Status().state), state);
    QCOMPARE(int(player.Status().track), now);
    // The unit reports what changed, and only that.
    QCOMPARE(statuses.size(), size_t(reported ? 1 : 0));
    if (reported) {
        QCOMPARE(int(statuses.front().state), state);
        QCOMPARE(int(statuses.front().track), now);
    }
}

void tst_tcEmulatedClipPlayer::clipMissingFromTheCardIsAnError()
{
    // gone.wav has a line but no file. It still counts as track 2, so playing it is in range and
    // ends in the error state with that track selected.
    Write("playlist.lst", "a.wav\ngone.wav\n");
    tcEmulatedClipPlayer player(Config());
    static_cast<void>(player.LinkFrames());
    QCOMPARE(Control(player, tcCtl::kPlayTrack, 2).size(), size_t(1));
    QCOMPARE(int(player.Status().state), int(tcEmulatedClipPlayer::kStateError));
    QCOMPARE(int(player.Status().track), 2);
    // The error does not hold the player: next from the last track wraps to the first, which is on
    // the card, and plays.
    QCOMPARE(Control(player, tcCtl::kPlayNext, 0).size(), size_t(1));
    QCOMPARE(int(player.Status().state), kPlaying);
    QCOMPARE(int(player.Status().track), 1);
}

// "été.wav" in the playlist's one byte a character and in UTF-8: a line plays the file whose
// name has the line's bytes, never one that another encoding spells the same.
void tst_tcEmulatedClipPlayer::lineNamesTheFileOfItsBytes_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("state");

    // A hex escape takes in every hex digit that follows. Here the t and the dot end each one, so
    // the names are 7 and 9 bytes long; a letter from a to f in that place would need the literal
    // split.
    const QByteArray latin1("\xe9t\xe9.wav");
    const QByteArray utf8("\xc3\xa9t\xc3\xa9.wav");
    const int error = tcEmulatedClipPlayer::kStateError;
    QTest::newRow("Latin-1 line, Latin-1 file") << latin1 << latin1 << kPlaying;
    QTest::newRow("Latin-1 line, UTF-8 file") << latin1 << utf8 << error;
    QTest::newRow("UTF-8 line, UTF-8 file") << utf8 << utf8 << kPlaying;
    QTest::newRow("UTF-8 line, Latin-1 file") << utf8 << latin1 << error;
}

void tst_tcEmulatedClipPlayer::lineNamesTheFileOfItsBytes()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, file);
    QFETCH(int, state);
    // The name is joined as raw bytes and opened with fopen, because QFile would encode a QString
    // name itself and the Latin-1 bytes could be lost.
    const QByteArray path = QFile::encodeName(m_card->path()) + '/' + file;
    std::FILE* clip = std::fopen(path.constData(), "wb");
    QVERIFY(clip != nullptr);
    QCOMPARE(std::fclose(clip), 0);
    // Out of QDir's reach when the temporary folder goes.
    const auto removeClip = qScopeGuard([&path] { std::remove(path.constData()); });
    Write("playlist.lst", "a.wav\n" + line);

    tcEmulatedClipPlayer player(Config());
    static_cast<void>(player.LinkFrames());
    QCOMPARE(player.Playlist(), (std::vector<std::string>{"a.wav", line.toStdString()}));
    QCOMPARE(Control(player, tcCtl::kPlayTrack, 2).size(), size_t(1));
    QCOMPARE(int(player.Status().state), state);
    QCOMPARE(int(player.Status().track), 2);
}

// The card changes over FTP behind the player's back: it notices at a refresh, not before.
void tst_tcEmulatedClipPlayer::refreshFollowsTheCard()
{
    tcEmulatedClipPlayer player(Config());
    static_cast<void>(player.LinkFrames());
    QCOMPARE(Control(player, tcCtl::kPlayTrack, 3).size(), size_t(1));
    // This is 4096 - 619 = 3477; the refresh below must bring it to 2473.
    const uint32_t freeBefore = player.Status().freeSpace;

    Write("d.wav", QByteArray(1000, 'd'));
    Write("playlist.lst", "a.wav\nb.wav\nc.wav\nd.wav");
    // d.wav is on the card and in the playlist file, but the player still holds three tracks, so 4
    // is out of range until the refresh.
    QCOMPARE(Control(player, tcCtl::kPlayTrack, 4).size(), size_t(0));
    QCOMPARE(player.Playlist().size(), size_t(3));

    std::vector<tcIddK7Gui::tcClipPlayerStatus> statuses = Control(player, tcCtl::kRefresh, 0);
    QCOMPARE(statuses.size(), size_t(1));
    // The new clip, and the playlist of 23 bytes in place of 19.
    QCOMPARE(statuses.front().freeSpace, freeBefore - 1000 - 4);
    QCOMPARE(player.Playlist().size(), size_t(4));
    QCOMPARE(Control(player, tcCtl::kPlayTrack, 4).size(), size_t(1));

    // Nothing new on the card: a refresh reports nothing.
    QCOMPARE(Control(player, tcCtl::kRefresh, 0).size(), size_t(0));

    // The playing clip removed: the player stops, with no track. A full card has no space left.
    QVERIFY(QFile::remove(m_card->filePath("d.wav")));
    Write("playlist.lst", "a.wav\nb.wav\nc.wav");
    // With 600 bytes of clips and 17 of playlist, the files exceed the capacity by 617 bytes. Free
    // space is unsigned, so it has to stop at 0 instead of wrapping round.
    Write("big.bin", QByteArray(int(kCapacity), 'x'));
    statuses = Control(player, tcCtl::kRefresh, 0);
    QCOMPARE(statuses.size(), size_t(1));
    QCOMPARE(int(statuses.front().state), kStopped);
    QCOMPARE(int(statuses.front().track), 0);
    QCOMPARE(statuses.front().freeSpace, 0u);
    QCOMPARE(statuses.front().capacity, kCapacity);
}

void tst_tcEmulatedClipPlayer::preserveFlagKeptAndBadFrameTaken()
{
    tcEmulatedClipPlayer player(Config());
    static_cast<void>(player.LinkFrames());
    // Nothing is playing, so the flag is all that this stop changes, and that is enough for a
    // status.
    std::vector<tcIddK7Gui::tcClipPlayerStatus> statuses =
        Control(player, tcCtl::kStop, 0, /*preserve=*/true);
    QCOMPARE(statuses.size(), size_t(1));
    QVERIFY(statuses.front().preserveState);
    QVERIFY(player.Status().preserveState);

    std::vector<tcEmulatedFrame> replies;
    const std::vector<uint8_t> cut = {0x00, 0xD7, 0x00};
    // The true result says that the message is the player's to handle, not that the body was good:
    // the cut one gets no reply.
    QVERIFY(player.OnFrame(kMsgSdPlayCtl, cut, replies));
    QVERIFY(replies.empty());
    QVERIFY(!player.OnFrame(kMsgClipPlayerStatus, {}, replies));
}

void tst_tcEmulatedClipPlayer::unitWithoutPlayerOrCard()
{
    tcEmulatedTrellConfig config = Config();
    config.featureFlags = 0;
    tcEmulatedClipPlayer none(config);
    QVERIFY(none.LinkFrames().empty());
    std::vector<tcEmulatedFrame> replies;
    QVERIFY(!none.OnFrame(kMsgSdPlayCtl, Command(tcCtl::kPlayTrack, 1), replies));

    // No card: the player never becomes ready, and has nothing to play.
    config = Config();
    // A folder that was never created stands for the missing card. The capacity is still
    // configured, yet it is reported as 0.
    config.clipFolder = m_card->filePath("missing").toStdString();
    tcEmulatedClipPlayer cardless(config);
    const std::vector<tcIddK7Gui::tcClipPlayerStatus> statuses = Statuses(cardless.LinkFrames());
    QCOMPARE(statuses.size(), size_t(1));
    QVERIFY(!statuses.front().initialised);
    QCOMPARE(statuses.front().capacity, 0u);
    QCOMPARE(Control(cardless, tcCtl::kPlayTrack, 1).size(), size_t(0));
}

QTEST_GUILESS_MAIN(tst_tcEmulatedClipPlayer)
#include "tst_tcEmulatedClipPlayer.moc"
