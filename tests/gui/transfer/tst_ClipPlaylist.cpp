// The clip player's playlist file: reading the unit's bytes, writing them back, and which
// entries are plain names the page may delete or play.
#include "gui/transfer/ClipPlaylist.h"

#include <QtTest>

class tst_ClipPlaylist : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write_data();
    void write();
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
    QTest::newRow("CR CR LF") << QByteArray("a.wav\r\r\nb.wav\r\r\nc.wav") << abc;
    QTest::newRow("CR at the end") << QByteArray("a.wav\nb.wav\nc.wav\r") << abc;
    QTest::newRow("duplicates kept")
        << QByteArray("b.wav\na.wav\nb.wav") << QStringList{"b.wav", "a.wav", "b.wav"};
    QTest::newRow("no bytes") << QByteArray() << QStringList();
    QTest::newRow("only line ends") << QByteArray("\n\r\n\r\r\n\n") << QStringList();
    // Only a line end is taken off: other characters stay, for IsPlainClipName to judge.
    QTest::newRow("lone CR inside") << QByteArray("a\rb.wav\n") << QStringList{"a\rb.wav"};
    QTest::newRow("spaces kept") << QByteArray(" a.wav \n \n") << QStringList{" a.wav ", " "};
    QTest::newRow("NUL kept") << QByteArray("a\0b", 3)
                              << QStringList{QString("a") + QChar(0) + "b"};
    QTest::newRow("Latin-1") << QByteArray("caf\xe9.wav\n\xff")
                             << QStringList{QString::fromUtf8("café.wav"), QString(QChar(0xFF))};
    QTest::newRow("path lines kept")
        << QByteArray("../x.wav\n/etc/passwd") << QStringList{"../x.wav", "/etc/passwd"};
}

void tst_ClipPlaylist::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, entries);
    const QStringList read = ReadClipPlaylist(bytes);
    QCOMPARE(read, entries);
    // What was read is written so that it reads back the same.
    QCOMPARE(ReadClipPlaylist(WriteClipPlaylist(read)), read);
}

void tst_ClipPlaylist::write_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("no final LF") << QStringList{"a.wav", "b.wav", "b.wav", "c.wav"}
                                 << QByteArray("a.wav\nb.wav\nb.wav\nc.wav");
    QTest::newRow("one") << QStringList{"a.wav"} << QByteArray("a.wav");
    QTest::newRow("none is an empty file") << QStringList() << QByteArray();
    QTest::newRow("Latin-1, one byte each")
        << QStringList{QString::fromUtf8("café.wav")} << QByteArray("caf\xe9.wav");
}

void tst_ClipPlaylist::write()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, bytes);
    QCOMPARE(WriteClipPlaylist(entries), bytes);
}

void tst_ClipPlaylist::plainName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain");

    QTest::newRow("a.wav") << QStringLiteral("a.wav") << true;
    QTest::newRow("spaces") << QStringLiteral("my clip 1.wav") << true;
    QTest::newRow("leading dots") << QStringLiteral("..x.wav") << true;
    QTest::newRow("one space") << QStringLiteral(" ") << true;
    QTest::newRow("U+00A0") << QString(QChar(0xA0)) << true;
    QTest::newRow("U+00FF") << QString(QChar(0xFF)) << true;
    QTest::newRow("~") << QStringLiteral("~") << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow(".") << QStringLiteral(".") << false;
    QTest::newRow("..") << QStringLiteral("..") << false;
    QTest::newRow("../x.wav") << QStringLiteral("../x.wav") << false;
    QTest::newRow("folder") << QStringLiteral("d/x.wav") << false;
    QTest::newRow("absolute") << QStringLiteral("/x.wav") << false;
    QTest::newRow("backslash") << QStringLiteral("d\\x.wav") << false;
    QTest::newRow("LF") << QStringLiteral("a\nb.wav") << false;
    QTest::newRow("CR") << QStringLiteral("a.wav\r") << false;
    QTest::newRow("tab") << QStringLiteral("a\tb.wav") << false;
    QTest::newRow("NUL") << (QString("a") + QChar(0)) << false;
    QTest::newRow("U+001F") << QString(QChar(0x1F)) << false;
    QTest::newRow("DEL") << QString(QChar(0x7F)) << false;
    QTest::newRow("U+0080") << QString(QChar(0x80)) << false;
    QTest::newRow("U+009F") << QString(QChar(0x9F)) << false;
    // Not writable in the playlist's one-byte characters.
    QTest::newRow("U+0100") << QString(QChar(0x100)) << false;
    QTest::newRow("CJK") << QString::fromUtf8("歌.wav") << false;
}

void tst_ClipPlaylist::plainName()
{
    QFETCH(QString, name);
    QFETCH(bool, plain);
    QCOMPARE(IsPlainClipName(name), plain);
}

QTEST_GUILESS_MAIN(tst_ClipPlaylist)
#include "tst_ClipPlaylist.moc"
