// The clip player's playlist file: reading the unit's bytes, writing them back, its limits, and
// which entries are plain names the page may delete or play.
#include "gui/transfer/ClipPlaylist.h"
#include "tests/support/PlaylistLines.h"

#include <QTemporaryDir>
#include <QtTest>

// Lets the enum travel through QVariant, as the test tables need. It must stand at global scope,
// before the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(teClipPlaylistLimit)

namespace {

// Reads in one expression. A refused read gives the marker "(over)" rather than an empty list, so
// it cannot pass for an empty playlist.
QStringList Entries(const QByteArray& bytes)
{
    QStringList entries;
    return ReadClipPlaylist(bytes, entries) == teClipPlaylistLimit::kNone ? entries
                                                                          : QStringList{"(over)"};
}

} // namespace

// Reading and writing are checked against each other: what a read accepts is written and read
// again, and what adding() allows must survive the same trip. The reader takes off line ends and
// enforces limits, while judging names is left to IsPlainClipName.
class tst_ClipPlaylist : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write_data();
    void write();
    void limits_data();
    void limits();
    void fileReadIsBounded_data();
    void fileReadIsBounded();
    void adding_data();
    void adding();
    void plainName_data();
    void plainName();
};

void tst_ClipPlaylist::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("entries");

    const QStringList abc{"a.wav", "b.wav", "c.wav"};
    QTest::newRow("empty line dropped") << QByteArray("a.wav\nb.wav\n\nc.wav") << abc;
    QTest::newRow("final LF") << QByteArray("a.wav\nb.wav\nc.wav\n") << abc;
    QTest::newRow("CR LF") << QByteArray("a.wav\r\nb.wav\r\n\r\nc.wav\r\n") << abc;
    // Any CRs right before the LF belong to the line end, so "a.wav\r\r\n" gives "a.wav".
    QTest::newRow("CR CR LF") << QByteArray("a.wav\r\r\nb.wav\r\r\nc.wav") << abc;
    // The last line needs no LF for its CR to be dropped.
    QTest::newRow("CR at the end") << QByteArray("a.wav\nb.wav\nc.wav\r") << abc;
    // Entries are neither sorted nor merged.
    QTest::newRow("duplicates kept")
        << QByteArray("b.wav\na.wav\nb.wav") << QStringList{"b.wav", "a.wav", "b.wav"};
    QTest::newRow("no bytes") << QByteArray() << QStringList();
    QTest::newRow("only line ends") << QByteArray("\n\r\n\r\r\n\n") << QStringList();
    // Only a line end is taken off: other characters stay, for IsPlainClipName to judge.
    QTest::newRow("lone CR inside") << QByteArray("a\rb.wav\n") << QStringList{"a\rb.wav"};
    // Only a line of length zero is dropped: the second line, a single space, is an entry.
    QTest::newRow("spaces kept") << QByteArray(" a.wav \n \n") << QStringList{" a.wav ", " "};
    // The length 3 is given because a plain literal would end at the NUL.
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3)
                              << QStringList{QString("a") + QChar(0) + "b"};
    // Each byte becomes the character of the same number, E9 to U+00E9 and FF to U+00FF. Read as
    // UTF-8, these bytes would be invalid.
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.wav\n\xff")
                             << QStringList{QString::fromUtf8("café.wav"), QString(QChar(0xFF))};
    QTest::newRow("path lines kept")
        << QByteArray("../x.wav\n/etc/passwd") << QStringList{"../x.wav", "/etc/passwd"};
}

void tst_ClipPlaylist::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    QStringList read;
    QCOMPARE(ReadClipPlaylist(bytes, read), teClipPlaylistLimit::kNone);
    QCOMPARE(read, entries);
    // What was read is written so that it reads back the same.
    QCOMPARE(Entries(WriteClipPlaylist(read)), read);
}

void tst_ClipPlaylist::write_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");

    // The LF stands between entries: four names of 5 bytes and three LFs make 23 bytes.
    QTest::newRow("no final LF") << QStringList{"a.wav", "b.wav", "b.wav", "c.wav"}
                                 << QByteArray("a.wav\nb.wav\nb.wav\nc.wav");
    QTest::newRow("one") << QStringList{"a.wav"} << QByteArray("a.wav");
    QTest::newRow("none is an empty file") << QStringList() << QByteArray();
    // Eight characters give eight bytes; UTF-8 would need nine.
    QTest::newRow("Latin-1, one byte each")
        << QStringList{QString::fromUtf8("café.wav")} << QByteArray("caf\xe9.wav");
}

void tst_ClipPlaylist::write()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    QCOMPARE(WriteClipPlaylist(entries), bytes);
}

void tst_ClipPlaylist::limits_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<teClipPlaylistLimit>("over");
    QTest::addColumn<int>("count");

    using L = teClipPlaylistLimit;
    // 16384 lines of 255 bytes and their line feeds: 4 MiB exactly.
    const QByteArray mostBytes = PlaylistLines(16384, 255);
    QTest::newRow("file of 4 MiB") << mostBytes << L::kNone << 16384;
    // The extra "x" follows a line feed and would be a valid entry by itself, so only the file's
    // size refuses it.
    QTest::newRow("file of 4 MiB + 1") << mostBytes + "x" << L::kBytes << 0;
    // The byte limit counts the raw file, not what is kept: these line ends hold no entry and are
    // still refused.
    QTest::newRow("4 MiB + 1 of line ends")
        << QByteArray(kClipPlaylistMaxBytes + 1, '\n') << L::kBytes << 0;
    QTest::newRow("4 MiB of line ends") << QByteArray(kClipPlaylistMaxBytes, '\n') << L::kNone << 0;
    QTest::newRow("line of 255 bytes") << "a.wav\n" + QByteArray(255, 'y') << L::kNone << 2;
    // The valid "a.wav" before the long line is discarded too, hence the count 0.
    QTest::newRow("line of 256 bytes") << "a.wav\n" + QByteArray(256, 'y') << L::kLine << 0;
    QTest::newRow("line of 256 bytes first") << QByteArray(256, 'y') + "\na.wav" << L::kLine << 0;
    // The line end is not part of the name.
    QTest::newRow("255 bytes and CR CR LF")
        << QByteArray(255, 'y') + "\r\r\na.wav" << L::kNone << 2;
    QTest::newRow("65,535 entries") << PlaylistLines(65535, 0) << L::kNone << 65535;
    // Empty lines do not count towards the number of entries.
    QTest::newRow("65,535 entries and empty lines") << PlaylistLines(65535, 0) + "\n\r\n\n"
                                                    << L::kNone << 65535;
    QTest::newRow("65,536 entries") << PlaylistLines(65536, 0) << L::kEntries << 0;
}

// Refused whole past each limit, taken whole at it.
void tst_ClipPlaylist::limits()
{
    QFETCH(QByteArray, bytes);
    QFETCH(teClipPlaylistLimit, over);
    QFETCH(int, count);
    // The list starts filled, to show that a read replaces its content and that a refusal empties
    // it.
    QStringList entries{"left over"};
    QCOMPARE(ReadClipPlaylist(bytes, entries), over);
    QCOMPARE(entries.size(), count);
    if (count > 0) {
        QCOMPARE(Entries(WriteClipPlaylist(entries)), entries);
        // Writing cannot push an accepted list over the limit, since it adds one LF between
        // entries and none at the end. The 4 MiB row shrinks to 4,194,303 bytes.
        QVERIFY(WriteClipPlaylist(entries).size() <= kClipPlaylistMaxBytes);
    }
}

void tst_ClipPlaylist::fileReadIsBounded_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<teClipPlaylistLimit>("over");

    QTest::newRow("4 MiB") << qint64(kClipPlaylistMaxBytes) << teClipPlaylistLimit::kNone;
    // The cast comes before the addition so that the value has the column's type, qint64.
    QTest::newRow("4 MiB + 1") << qint64(kClipPlaylistMaxBytes) + 1 << teClipPlaylistLimit::kBytes;
    // Sparse: a whole read would take more than a byte array holds.
    QTest::newRow("8 GiB") << (qint64(8) << 30) << teClipPlaylistLimit::kBytes;
}

// The local copy is read no further than the limit tells.
void tst_ClipPlaylist::fileReadIsBounded()
{
    QFETCH(qint64, size);
    QFETCH(teClipPlaylistLimit, over);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("playlist.lst")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 16384 lines of 255 bytes and their line feeds: 4 MiB exactly; the rest zero bytes.
    const QByteArray mostBytes = PlaylistLines(16384, 255);
    QCOMPARE(file.write(mostBytes), qint64(kClipPlaylistMaxBytes));
    // Grows the file with zero bytes; in the 4 MiB row the size is already right and nothing
    // changes.
    QVERIFY(file.resize(size));
    // Closing flushes the data before the function under test opens the file by name.
    file.close();
    QStringList entries;
    // Starts at a value no row expects, so a read that never sets it fails the comparison.
    teClipPlaylistLimit read = teClipPlaylistLimit::kEntries;
    // The return value tells whether the file could be read. Being over a limit is no failure
    // here: it is reported through the last argument.
    QVERIFY(ReadClipPlaylistFile(file.fileName(), entries, read));
    QCOMPARE(read, over);
    QCOMPARE(entries.size(), over == teClipPlaylistLimit::kNone ? 16384 : 0);

    QVERIFY(!ReadClipPlaylistFile(folder.filePath(QStringLiteral("missing.lst")), entries, read));
    // In the 4 MiB row the list still held 16384 entries, so a failed open must clear it.
    QVERIFY(entries.isEmpty());
}

void tst_ClipPlaylist::adding_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("name");
    QTest::addColumn<teClipPlaylistLimit>("over");

    using L = teClipPlaylistLimit;
    QTest::newRow("first entry") << QStringList() << "a.wav" << L::kNone;
    QTest::newRow("name of 255 bytes") << QStringList{"a.wav"} << QString(255, 'y') << L::kNone;
    QTest::newRow("name of 256 bytes") << QStringList{"a.wav"} << QString(256, 'y') << L::kLine;
    const QStringList most = Entries(PlaylistLines(65535, 0));
    // mid(1) leaves 65,534 entries, so the new one just reaches the limit. The QStringList around
    // it keeps the column's type, as mid may return a plain QList.
    QTest::newRow("65,535th entry") << QStringList(most.mid(1)) << "a.wav" << L::kNone;
    QTest::newRow("65,536th entry") << most << "a.wav" << L::kEntries;
    // 16383 entries of 255 bytes and one of 254, each with its line feed: 4 MiB less 1 byte.
    QStringList full = Entries(PlaylistLines(16383, 255));
    full << QString(254, 'z');
    // No LF follows the new last name: 16383 * 256 + 254 + 1 = 4,194,303 bytes, and "a" makes
    // 4,194,304. Counting a final LF would wrongly refuse it.
    QTest::newRow("to 4 MiB") << full << "a" << L::kNone;
    QTest::newRow("to 4 MiB + 1") << full << "ab" << L::kBytes;
}

// What the page may add is what a read takes back.
void tst_ClipPlaylist::adding()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, name);
    QFETCH(teClipPlaylistLimit, over);
    QCOMPARE(ClipPlaylistLimitAdding(entries, name), over);
    QStringList read;
    // The prediction must name the same limit that a real write and read run into, not merely
    // agree that there is one.
    QCOMPARE(ReadClipPlaylist(WriteClipPlaylist(entries + QStringList{name}), read), over);
}

void tst_ClipPlaylist::plainName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");

    QTest::newRow("a.wav") << QStringLiteral("a.wav") << true;
    QTest::newRow("spaces") << QStringLiteral("my clip 1.wav") << true;
    // Only the exact names "." and ".." are refused, not names that begin with dots.
    QTest::newRow("leading dots") << QStringLiteral("..x.wav") << true;
    // Space (0x20) and "~" (0x7E) are the ends of the accepted range; the rows for U+001F and DEL
    // test their outer neighbours.
    QTest::newRow("one space") << QStringLiteral(" ") << true;
    QTest::newRow("~") << QStringLiteral("~") << true;
    // The same length as the longest line the playlist reader takes.
    QTest::newRow("255 characters") << QString(255, 'a') << true;
    QTest::newRow("256 characters") << QString(256, 'a') << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow(".") << QStringLiteral(".") << false;
    QTest::newRow("..") << QStringLiteral("..") << false;
    QTest::newRow("../x.wav") << QStringLiteral("../x.wav") << false;
    QTest::newRow("folder") << QStringLiteral("d/x.wav") << false;
    QTest::newRow("absolute") << QStringLiteral("/x.wav") << false;
    QTest::newRow("backslash") << QStringLiteral("d\\x.wav") << false;
    // Such a name would not survive the playlist: the LF splits it into two entries, and a CR at
    // the end is taken for part of the line end.
    QTest::newRow("LF") << QStringLiteral("a\nb.wav") << false;
    QTest::newRow("CR") << QStringLiteral("a.wav\r") << false;
    QTest::newRow("tab") << QStringLiteral("a\tb.wav") << false;
    QTest::newRow("NUL") << (QString("a") + QChar(0)) << false;
    QTest::newRow("U+001F") << QString(QChar(0x1F)) << false;
    QTest::newRow("DEL") << QString(QChar(0x7F)) << false;
    QTest::newRow("U+0080") << QString(QChar(0x80)) << false;
    QTest::newRow("U+009F") << QString(QChar(0x9F)) << false;
    // Beyond ASCII: other bytes in the unit's FTP paths than in its playlist, or none at all.
    QTest::newRow("U+00A0") << QString(QChar(0xA0)) << false;
    // The reader accepts an entry with this letter, as the Latin-1 rows show, yet it is not a
    // plain name.
    QTest::newRow("é") << QString::fromUtf8("été.wav") << false;
    QTest::newRow("U+00FF") << QString(QChar(0xFF)) << false;
    // With the next row, catches a check that looks at the low byte only: U+6B4C ends in 4C, which
    // is a printable "L".
    QTest::newRow("U+0100") << QString(QChar(0x100)) << false;
    QTest::newRow("CJK") << QString::fromUtf8("歌.wav") << false;
}

void tst_ClipPlaylist::plainName()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainClipName(name), plain);
}

// Strings, bytes and files need no widgets, so the test runs on a QCoreApplication and without a
// display.
QTEST_GUILESS_MAIN(tst_ClipPlaylist)
#include "tst_ClipPlaylist.moc"
