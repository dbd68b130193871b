/*
 * Checks the text format of saved crosspoints in both directions. Most cases pass bytes through
 * Read() to ReadRestoreLines() in memory, while ReadRestoreFile() gets real files where the path
 * or the size on disk matters. Records are compared as the short strings Describe() makes of them.
 * The write test starts from database rows, goes through CurrentCrosspoints() and
 * WriteRestoreLines(), and ends in Read() again. It is the one test that fills the database, and
 * it resets it itself because the class has no init().
 */
#include "gui/signals/XpSaveFile.h"

#include "tests/support/DbTestFixture.h"

#include <QBuffer>
#include <QtTest>

using namespace DbTest;

namespace {

// The unit number starts at bit 22, so unit 3, number 1 is 0x00C00001 and unit 4, number 1 is
// 0x01000001. The literal ids in the data tables rely on this.
const uint32_t kD1 = MakeSigId(3, 0, 0, 1);
const uint32_t kD2 = MakeSigId(3, 0, 0, 2);
const uint32_t kD3 = MakeSigId(3, 0, 0, 3);
const uint32_t kS1 = MakeSigId(4, 0, 0, 1);
const uint32_t kS2 = MakeSigId(4, 0, 0, 2);
constexpr uint32_t kNone = 0xFFFF;

// "dst src lock" in hexadecimal, one per record.
QStringList Describe(const std::vector<tcRestoreRecord>& records)
{
    QStringList lines;
    for (const tcRestoreRecord& record : records)
        lines << QStringLiteral("%1 %2 %3")
                     .arg(Hex(record.dstId), Hex(record.srcId))
                     .arg(record.lock);
    return lines;
}

// Text mode turns "\r\n" into "\n" while reading, so rows with either line ending reach the line
// reader alike.
teRestoreFileRead Read(const QByteArray& content, tcRestoreFile& file)
{
    QBuffer buffer;
    buffer.setData(content);
    if (!buffer.open(QIODevice::ReadOnly | QIODevice::Text))
        return teRestoreFileRead::CannotOpen;
    return ReadRestoreLines(buffer, file);
}

} // namespace

// Data columns are stored by meta-type, so the enum has to be declared as one before addColumn()
// and QFETCH can use it. The macro must stand at global scope.
Q_DECLARE_METATYPE(teRestoreFileRead)

// The crosspoint save file: what the reader takes, leaves out and refuses, and that what the
// writer makes of the database reads back the same in either id form.
class tst_XpSaveFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }

    void readFile_data();
    void readFile();
    void readFileFromDisk();
    void sizeLimit_data();
    void sizeLimit();
    void writeAndReadBack_data();
    void writeAndReadBack();

private:
    tcDbFixture m_fixture;
};

void tst_XpSaveFile::readFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<teRestoreFileRead>("result");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("skipped");
    const auto invalid = teRestoreFileRead::Invalid;
    const auto read = teRestoreFileRead::Read;
    // Ids may be padded or not and in either case, a lock of 7 counts as locked, and the last line
    // needs no line end.
    QTest::newRow("records") << QByteArray(
                                    "Dst,Src,Lock\r\n00C00001,0000FFFF,0\r\nc00003,1000002,7")
                             << read << QStringList{"c00001 ffff 0", "c00003 1000002 1"} << 0;
    QTest::newRow("dotted") << QByteArray(
                                   "Dst,Src,Lock\n3.0.0.1,0.0.127.511,1\n 3.5.2.07 ,4.0.0.1, 0\n")
                            << read << QStringList{"c00001 ffff 1", "c50407 1000001 0"} << 0;
    QTest::newRow("header only") << QByteArray("Dst,Src,Lock\n") << read << QStringList{} << 0;
    // An empty source is read as 0xFFFF and fields after the third are ignored. An empty
    // destination, further down, costs the whole line.
    QTest::newRow("empty source: none") << QByteArray("Dst,Src,Lock\nC00001,,0,more\n") << read
                                        << QStringList{"c00001 ffff 0"} << 0;
    // A line that is no record is left out and counted; the others are still read.
    QTest::newRow("two fields") << QByteArray("Dst,Src,Lock\nC00001,FFFF,0\nC00002,FFFF\n") << read
                                << QStringList{"c00001 ffff 0"} << 1;
    // Three lines count as skipped: the empty one after the header, the one with two blanks and
    // the last empty one. The line end that closes the file does not open another line.
    QTest::newRow("blank lines") << QByteArray("Dst,Src,Lock\n\nC00001,FFFF,0\n  \n\n") << read
                                 << QStringList{"c00001 ffff 0"} << 3;
    QTest::newRow("empty destination")
        << QByteArray("Dst,Src,Lock\n,C00001,0\n") << read << QStringList{} << 1;
    // One bad field per line: source, destination, lock, and a 0x prefix, which is not accepted
    // either.
    QTest::newRow("not a number")
        << QByteArray("Dst,Src,Lock\nC00001,x,0\nC0000G,FFFF,0\nC00001,FFFF,no\n0x1,FFFF,0\n")
        << read << QStringList{} << 4;
    QTest::newRow("negative id") << QByteArray("Dst,Src,Lock\n-1,FFFF,0\nC00001,-2,0\n") << read
                                 << QStringList{} << 2;
    // Ids: eight hexadecimal digits, and each dotted part within its field.
    QTest::newRow("largest ids") << QByteArray("Dst,Src,Lock\nFFFFFFFF,1023.63.127.511,0\n") << read
                                 << QStringList{"ffffffff ffffffff 0"} << 0;
    // In turn: nine hexadecimal digits, each of the four parts one above its maximum of 1023, 63,
    // 127 and 511, three parts instead of four, and a wildcard.
    QTest::newRow("ids one past")
        << QByteArray("Dst,Src,Lock\n100000000,FFFF,0\n1024.0.0.1,FFFF,0\n1.64.0.1,FFFF,0\n"
                      "1.0.128.1,FFFF,0\n1.0.0.512,FFFF,0\n1.0.0,FFFF,0\n1.0.0.*,FFFF,0\n")
        << read << QStringList{} << 7;
    // A line of 256 characters is read, one of 257 is left out without losing the next line.
    const QByteArray record("C00001,FFFF,1");
    // The 13 characters of the record are filled up with 243 blanks, which the lock field
    // tolerates. The same line with one blank more fails on its length alone.
    const QByteArray atLimit = record + QByteArray(256 - record.size(), ' ');
    QTest::newRow("line at the limit and one past")
        << QByteArray("Dst,Src,Lock\n" + atLimit + "\n" + atLimit + " \nC00002,FFFF,0\n" + atLimit +
                      "x")
        << read << QStringList{"c00001 ffff 1", "c00002 ffff 0"} << 2;
    // The first line must be the header exactly.
    QTest::newRow("other header") << QByteArray("Src,Dst,Lock\nC00001,FFFF,0\n") << invalid
                                  << QStringList{"1 2 1"} << 0;
    QTest::newRow("trailing blank")
        << QByteArray("Dst,Src,Lock \nC00001,FFFF,0\n") << invalid << QStringList{"1 2 1"} << 0;
    QTest::newRow("lower case") << QByteArray("dst,src,lock\nC00001,FFFF,0\n") << invalid
                                << QStringList{"1 2 1"} << 0;
    QTest::newRow("leading blank")
        << QByteArray(" Dst,Src,Lock\n") << invalid << QStringList{"1 2 1"} << 0;
    // A file without any line has no header and is invalid, whereas a header alone is a good file
    // with no records.
    QTest::newRow("empty file") << QByteArray() << invalid << QStringList{"1 2 1"} << 0;
}

void tst_XpSaveFile::readFile()
{
    QFETCH(QByteArray, content);
    // A refused file leaves what the caller had.
    tcRestoreFile file{{{1, 2, true}}, 0};
    // The preset record 1 2 1 also proves that a successful read replaces the list: it appears in
    // none of the expected results of rows that are read.
    QTEST(Read(content, file), "result");
    QTEST(Describe(file.records), "records");
    QTEST(file.skipped, "skipped");
}

void tst_XpSaveFile::readFileFromDisk()
{
    QTemporaryDir dir;
    QFile saved(dir.filePath(QStringLiteral("saved.txt")));
    // Opened without Text, so the "\r\n" is stored as written on every platform.
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write("Dst,Src,Lock\r\nC00001,FFFF,1\r\n");
    saved.close();
    tcRestoreFile file;
    QCOMPARE(ReadRestoreFile(saved.fileName(), file), teRestoreFileRead::Read);
    QCOMPARE(Describe(file.records), QStringList{"c00001 ffff 1"});
    QCOMPARE(ReadRestoreFile(dir.filePath(QStringLiteral("missing.txt")), file),
             teRestoreFileRead::CannotOpen);
}

void tst_XpSaveFile::sizeLimit_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<teRestoreFileRead>("result");
    QTest::newRow("at the limit") << kMaxRestoreFileBytes << teRestoreFileRead::Read;
    QTest::newRow("one past the limit") << kMaxRestoreFileBytes + 1 << teRestoreFileRead::TooLarge;
    // Made sparse: refused on its size before a byte of it is read.
    QTest::newRow("past 2 GiB") << (qint64(3) << 30) << teRestoreFileRead::TooLarge;
}

// A file of `size` bytes whose last line is a record, read from disk and, where it was written
// whole, by the line reader alone, which counts what it takes rather than asking the size: whole
// at the limit, refused past it with the caller's records left as they were.
void tst_XpSaveFile::sizeLimit()
{
    QFETCH(qint64, size);
    QFETCH(teRestoreFileRead, result);
    const QByteArray header("Dst,Src,Lock\n");
    const QByteArray line("00C00001,0000FFFF,0\n");
    const QByteArray last("00C00002,FFFF,1");
    QByteArray content;
    size_t lines = 0;
    // For the 3 GiB row the content stays empty, and that is what the later checks of
    // content.isEmpty() test.
    if (size <= 2 * kMaxRestoreFileBytes) {
        // Keeps at least 100 bytes back for the last line. With a size of 1000, (1000 - 13 - 100)
        // / 20 gives 44 lines, leaving 107 bytes: 15 for the record, 91 blanks and the line end.
        // The remainder is at most 119 bytes, so the last line stays below the 256 character limit
        // and is not skipped.
        lines = size_t(size - header.size() - 100) / size_t(line.size());
        content = header + line.repeated(int(lines));
        content += last + QByteArray(int(size - content.size() - last.size() - 1), ' ') + '\n';
        QCOMPARE(content.size(), size);
    }
    QTemporaryDir dir;
    QFile saved(dir.filePath(QStringLiteral("saved.txt")));
    QVERIFY(saved.open(QIODevice::WriteOnly));
    QCOMPARE(saved.write(content.isEmpty() ? header : content),
             content.isEmpty() ? header.size() : size);
    // Extends the 13 header bytes of the 3 GiB row to its full size; the other files already have
    // theirs.
    QVERIFY(saved.resize(size));
    saved.close();

    tcRestoreFile file{{{1, 2, true}}, 0};
    QCOMPARE(ReadRestoreFile(saved.fileName(), file), result);
    if (result != teRestoreFileRead::Read) {
        QCOMPARE(Describe(file.records), QStringList{"1 2 1"});
        // An empty buffer would be refused for its lack of a header, not for its size, so the line
        // reader is left out for the 3 GiB row.
        if (!content.isEmpty()) {
            QCOMPARE(Read(content, file), result);
            QCOMPARE(Describe(file.records), QStringList{"1 2 1"});
        }
        return;
    }
    QCOMPARE(file.records.size(), lines + 1);
    QCOMPARE(file.skipped, 0);
    // The record at the very end arrived, so nothing was cut off at the limit.
    QCOMPARE(Describe({file.records.back()}), QStringList{"c00002 ffff 1"});
    // Reads into the same `file` again; the unchanged count shows that records are replaced and
    // not appended.
    QCOMPARE(Read(content, file), result);
    QCOMPARE(file.records.size(), lines + 1);
}

void tst_XpSaveFile::writeAndReadBack_data()
{
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("hex") << false
                         << QStringList{"Dst,Src,Lock", "00C00001,01000001,0",
                                        "00C00002,0000FFFF,0", "00C00003,01000002,1"};
    QTest::newRow("dotted") << true
                            << QStringList{"Dst,Src,Lock", "3.0.0.1,4.0.0.1,0",
                                           "3.0.0.2,0.0.127.511,0", "3.0.0.3,4.0.0.2,1"};
}

void tst_XpSaveFile::writeAndReadBack()
{
    QFETCH(bool, dotted);
    m_fixture.Reset();
    // Inserted out of order: the file follows the ids.
    QVERIFY(InsertRow(kDestinations, SignalRow(kD3, {{"SrcId", DbU32(kS2)}, {"Locked", 1}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(kD1, {{"SrcId", DbU32(kS1)}})));
    QVERIFY(InsertRow(kDestinations, SignalRow(kD2, {{"SrcId", DbU32(kNone)}})));
    QVERIFY(InsertRow(kSources, SignalRow(kS1)));
    m_fixture.m_app.set_sig_dotted(dotted);
    const std::vector<tcRestoreRecord> current = CurrentCrosspoints(Db());
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly | QIODevice::Text));
    QVERIFY(WriteRestoreLines(buffer, current, m_fixture.m_app));
    buffer.close();
    QTEST(QString::fromLatin1(buffer.data()).split('\n', Qt::SkipEmptyParts), "lines");
    // The split above drops empty parts and would hide a last line without its line end.
    QVERIFY(buffer.data().endsWith('\n'));
    // The reader takes either form whatever the setting says now.
    m_fixture.m_app.set_sig_dotted(!dotted);
    tcRestoreFile file;
    QCOMPARE(Read(buffer.data(), file), teRestoreFileRead::Read);
    QCOMPARE(Describe(file.records), Describe(current));
    // Agreement with `current` alone would also hold if CurrentCrosspoints() had returned wrong
    // records, so the result is compared with the inserted ids as well.
    QCOMPARE(Describe(file.records),
             (QStringList{Hex(kD1) + " " + Hex(kS1) + " 0", Hex(kD2) + " ffff 0",
                          Hex(kD3) + " " + Hex(kS2) + " 1"}));
    QCOMPARE(file.skipped, 0);
}

QTEST_MAIN(tst_XpSaveFile)
#include "tst_XpSaveFile.moc"
