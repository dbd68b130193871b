/*
 * Writes signal records as CSV and reads them back, comparing the records in a one-line text form
 * made by Text() and Texts(). The write tests check the exact bytes and let Python's csv module
 * read the same file, so quoting is not judged by the class's own reader alone. The read tests
 * feed hand-written files through FromBytes, including short lines, open quotes and fields around
 * the size limit. Several tests first add a record named "old", because a read must replace what
 * was held before, even when it fails.
 */
#include "gui/signals/tcSigInfoCsv.h"

#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"

#include <QtTest>

namespace {

// The user information is a QString because it may hold any Unicode text, while names and
// locations are passed as plain bytes.
tcSigInfoCsvRec Rec(uint8_t type, uint32_t id, const char* name, const char* location,
                    const QString& userInfo)
{
    tcSigInfoCsvRec record;
    record.type = type;
    record.id = id;
    record.name = name;
    record.location = location;
    record.userInfo = userInfo;
    return record;
}

QString Text(const tcSigInfoCsvRec& record)
{
    // The five values go into one arg call, which fills the places in a single pass, so a percent
    // sign in a name is not taken for another place.
    return QStringLiteral("%1 %2 %3|%4|%5")
        .arg(record.type == tcSigInfoCsvRec::kSrc ? "SRC" : "DST", SigIdToDotted(record.id).c_str(),
             record.name.c_str(), record.location.c_str(),
             QString::fromUtf8(record.userInfo.c_str()));
}

QStringList Texts(const tcSigInfoCsv& csv)
{
    QStringList texts;
    for (const tcSigInfoCsvRec& record : csv.Records())
        texts << Text(record);
    return texts;
}

} // namespace

class tst_tcSigInfoCsv : public QObject
{
    Q_OBJECT

private slots:
    void exportReadsBackAndPythonReadsIt();
    void inertCellsReadBack();
    void reading_data();
    void reading();
    void fieldLimits_data();
    void fieldLimits();
    void failuresAreReported();
};

void tst_tcSigInfoCsv::exportReadsBackAndPythonReadsIt()
{
    tcSigInfoCsv csv;
    // Covers each reason for quoting: a comma, quotes that must be doubled, and a line break
    // inside a cell.
    csv.Add(Rec(tcSigInfoCsvRec::kSrc, MakeSigId(3, 0, 0, 17), "Mic, 1", "\"Stu\"", "two\nlines"));
    csv.Add(Rec(tcSigInfoCsvRec::kDst, MakeSigId(3, 0, 0, 17), " spaced", "loc ",
                QStringLiteral("with \"quotes\", and, commas")));
    csv.Add(Rec(tcSigInfoCsvRec::kDst, MakeSigId(9, kSigDevBridge, 1, 3), "", "",
                QStringLiteral("Студия ☃ 東京")));
    csv.Add(Rec(tcSigInfoCsvRec::kSrc, MakeSigId(4, 0, 0, 1), "plain", "x", QString()));
    // The first record of a direction and id stays.
    csv.Add(Rec(tcSigInfoCsvRec::kSrc, MakeSigId(3, 0, 0, 17), "other", "", QString()));
    QCOMPARE(csv.Records().size(), size_t(4));

    QTemporaryDir dir;
    const QString path = dir.filePath("signals.csv");
    QCOMPARE(csv.Save(qPrintable(path)), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The line break inside the quoted user information is written as it is, so one record can
    // span several lines of the file.
    QVERIFY(file.readAll().startsWith("Type,SignalID,Name,Location,User Info\nSRC,3.0.0.17,\"Mic, "
                                      "1\",\"\"\"Stu\"\"\",\"two\nlines\"\n"));

    tcSigInfoCsv reread;
    QCOMPARE(reread.Load(qPrintable(path)), 0);
    QCOMPARE(Texts(reread), Texts(csv));

    QProcess python;
    // newline='' leaves the line breaks inside cells to the csv module. json.dumps escapes
    // non-ASCII characters, so the output does not depend on the console's encoding.
    python.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    print(json.dumps(list(csv.reader(f))))\n",
                             path});
    // This fails too when python3 cannot be started, so the test needs it on the path.
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // The header and four records: the line break inside the first record must not make a sixth
    // row.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].toArray().size(), 5);
    QStringList fromPython;
    for (int i = 1; i < rows.size(); ++i) {
        QStringList fields;
        for (const QJsonValue& field : rows[i].toArray())
            fields << field.toString();
        QCOMPARE(fields.size(), 5);
        fromPython << QStringLiteral("%1 %2 %3|%4|%5")
                          .arg(fields[0], fields[1], fields[2], fields[3], fields[4]);
    }
    // Python does not take off the "'" mark, so this comparison holds only while no text in this
    // test starts with a formula sign or an apostrophe.
    QCOMPARE(fromPython, Texts(csv));
}

// Cells a spreadsheet would run as a formula, and cells that start with the mark, are written with
// one more "'" in front, inside the quotes a cell gets anyway; numbers stay as they are. Reading
// takes the mark off again, so every text comes back as it was.
void tst_tcSigInfoCsv::inertCellsReadBack()
{
    tcSigInfoCsv csv;
    // "-foo" looks like a formula and is marked, while "-6.0" is a number and stays as it is.
    csv.Add(Rec(tcSigInfoCsvRec::kSrc, MakeSigId(3, 0, 0, 1), "-foo", "-6.0", "=1+1"));
    csv.Add(Rec(tcSigInfoCsvRec::kSrc, MakeSigId(3, 0, 0, 2), "'q", "=a,b", "'note"));
    // The name already has the full 8 characters and the mark makes 9 in the file, so the reader
    // must take the mark off before it cuts the name. A leading space keeps " =x" from being
    // marked.
    csv.Add(Rec(tcSigInfoCsvRec::kDst, MakeSigId(3, 0, 0, 1), "@-7chars", " =x", "-1e3"));
    // Bytes that are not printable are dropped from a name, so the first one kept decides.
    csv.Add(Rec(tcSigInfoCsvRec::kDst, MakeSigId(3, 0, 0, 2), "\x01=x", "\t+x", "\t=x\n-y"));
    const QByteArray bytes = csv.ToBytes();
    // mid(1) drops the header. Splitting at line breaks cuts the last record in two at the break
    // inside its user information, and the final line break leaves an empty piece.
    QCOMPARE(bytes.split('\n').mid(1),
             (QList<QByteArray>{"SRC,3.0.0.1,'-foo,-6.0,\"'=1+1\"",
                                "SRC,3.0.0.2,''q,\"'=a,b\",\"''note\"",
                                "DST,3.0.0.1,'@-7chars,\" =x\",\"-1e3\"",
                                "DST,3.0.0.2,'=x,\"'+x\",\"'\t=x", "-y\"", ""}));

    tcSigInfoCsv reread;
    QVERIFY(reread.FromBytes(bytes));
    QStringList expected = Texts(csv);
    // The fourth record comes back without the dropped bytes in its name and location, while the
    // user information keeps its tab. Its second line starts with "-" but needs no mark, as only
    // the start of a cell counts.
    expected[3] = "DST 3.0.0.2 =x|+x|\t=x\n-y";
    QCOMPARE(Texts(reread), expected);
}

void tst_tcSigInfoCsv::reading_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");
    const QByteArray header = tcSigInfoCsv::kHeader;

    QTest::newRow("header alone") << header << QStringList{};
    // The é is two bytes in UTF-8, and each byte is replaced on its own, hence two underscores.
    QTest::newRow("names cut to 8, bytes above 126 shown as _")
        << header + "SRC,3.0.0.17,Microphone,Caf\xc3\xa9,\"\"\n"
        << QStringList{"SRC 3.0.0.17 Micropho|Caf__|"};
    QTest::newRow("first of a direction and id wins")
        << header + "DST,3.0.0.4,a,,\"1\"\nDST,00C00004,b,,\"2\"\nSRC,3.0.0.4,c,,\"3\"\n"
        << QStringList{"DST 3.0.0.4 a||1", "SRC 3.0.0.4 c||3"};
    // 0xffff in dotted form ends in 127.511, because 127 * 512 + 511 = 65535.
    QTest::newRow("empty id is 0xffff, id 0 is skipped")
        << header + "SRC,,a,b,\"\"\nSRC,0.0.0.0,c,d,\"\"\n"
        << QStringList{"SRC 0.0.127.511 a|b|"};
    // Skipped are a line with four fields, one with an unknown type and an empty one; the valid
    // record after them is still read.
    QTest::newRow("short and unknown lines skipped")
        << header + "SRC,3.0.0.17,a,b\nXYZ,3.0.0.17,a,b,c\n\nSRC,3.0.0.1,n,l,\"u\"\n"
        << QStringList{"SRC 3.0.0.1 n|l|u"};
    QTest::newRow("CRLF, also inside a quoted field")
        << QByteArray("Type,SignalID,Name,Location,User Info\r\nSRC,3.0.0.17,\"a,b\",\" l \","
                      "\"one\r\ntwo\"\r\nDST,3.0.0.1,n,l,u\r\n")
        << QStringList{"SRC 3.0.0.17 a,b| l |one\ntwo", "DST 3.0.0.1 n|l|u"};
    // Each unquoted part is trimmed before the commas go back in, so " a, b ,c " becomes "a,b,c".
    // Quoted text keeps its spaces, as " l " does in the row above.
    QTest::newRow("unquoted commas of the user information rejoined")
        << header + "DST,3.0.0.1,n,l, a, b ,c \n"
        << QStringList{"DST 3.0.0.1 n|l|a,b,c"};
    // A file written before the mark, or by hand: a leading "'" is taken off only where the mark
    // would have been written, before a formula sign or another "'".
    QTest::newRow("a leading apostrophe of an older file")
        << header + "SRC,3.0.0.1,'q,'-6.0,\"'note\"\nSRC,3.0.0.2,'=x,''y,\"'=1+1\"\n"
        << QStringList{"SRC 3.0.0.1 'q|'-6.0|'note", "SRC 3.0.0.2 =x|'y|=1+1"};
    const QByteArray longText(5000, 'x');
    QTest::newRow("a line of any length") << header + "SRC,3.0.0.17,n,l,\"" + longText + "\"\n"
                                          << QStringList{"SRC 3.0.0.17 n|l|" + QString(longText)};
    // The next quote closes the field, so the text runs into the next line.
    QTest::newRow("a missing closing quote")
        << header + "SRC,3.0.0.17,n,l,\"open\nDST,3.0.0.1,n,l,\"u\"\n"
        << QStringList{"SRC 3.0.0.17 n|l|open\nDST,3.0.0.1,n,l,u\""};
    // With no further quote, everything up to the end of the file belongs to the field, including
    // the last line break.
    QTest::newRow("a quote left open to the end")
        << header + "SRC,3.0.0.17,n,l,\"open\nDST,3.0.0.1\n"
        << QStringList{"SRC 3.0.0.17 n|l|open\nDST,3.0.0.1\n"};
}

void tst_tcSigInfoCsv::reading()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);
    tcSigInfoCsv csv;
    csv.Add(Rec(tcSigInfoCsvRec::kSrc, 1, "old", "", QString()));
    // Lines that are skipped do not make the read fail; it still returns true.
    QVERIFY(csv.FromBytes(file));
    QCOMPARE(Texts(csv), expected);
}

void tst_tcSigInfoCsv::fieldLimits_data()
{
    QTest::addColumn<QByteArray>("file");
    // Empty when the file reads.
    QTest::addColumn<QString>("refusal");
    // The size of the last record's user information when the file reads.
    QTest::addColumn<int>("userInfoBytes");
    constexpr int kLimit = tcSigInfoCsv::kMaxFieldBytes;
    const QByteArray head = QByteArray(tcSigInfoCsv::kHeader) + "DST,3.0.0.1,n,l,\"u\"\n";
    const QString tooLong =
        QStringLiteral("line %1 holds a field longer than the limit of 65536 bytes");
    const auto text = [](int size, char c = 'x') { return QByteArray(size, c); };

    QTest::newRow("user information at the limit")
        << head + "SRC,3.0.0.1,n,l,\"" + text(kLimit) + "\"\n"
        << QString() << kLimit;
    QTest::newRow("user information one past the limit")
        << head + "SRC,3.0.0.1,n,l,\"" + text(kLimit + 1) + "\"\n"
        << tooLong.arg(3) << -1;
    // The mark is not counted: the text the file stands for is.
    QTest::newRow("a marked text at the limit")
        << head + "SRC,3.0.0.1,n,l,\"'=" + text(kLimit - 1) + "\"\n"
        << QString() << kLimit;
    QTest::newRow("a marked text one past the limit")
        << head + "SRC,3.0.0.1,n,l,\"'=" + text(kLimit) + "\"\n"
        << tooLong.arg(3) << -1;
    // The file holds 131072 quotes between the outer ones, which stand for 65536.
    QTest::newRow("doubled quotes count once")
        << head + "SRC,3.0.0.1,n,l,\"" + text(kLimit, '"') + text(kLimit, '"') + "\"\n"
        << QString() << kLimit;
    // The comma put back in counts as well: 32768 + 1 + 32767 is exactly 65536. In the next row
    // one more byte is too many.
    QTest::newRow("unquoted commas joined up to the limit")
        << head + "SRC,3.0.0.1,n,l," + text(kLimit / 2) + "," + text(kLimit / 2 - 1) + "\n"
        << QString() << kLimit;
    QTest::newRow("unquoted commas joined past the limit")
        << head + "SRC,3.0.0.1,n,l," + text(kLimit / 2) + "," + text(kLimit / 2) + "\n"
        << tooLong.arg(3) << -1;
    // Lines inside a quoted field count: the long name starts on line 6.
    QTest::newRow("a name one past the limit, after a text of three lines")
        << head + "SRC,3.0.0.2,n,l,\"1\n2\n3\"\nSRC,3.0.0.1," + text(kLimit + 1) + ",l,\"u\"\n"
        << tooLong.arg(6) << -1;
    // A line of this kind is skipped when it is short, yet its length is still checked.
    QTest::newRow("a line that is no record, one past the limit") << head + text(kLimit + 1) + "\n"
                                                                  << tooLong.arg(3) << -1;
}

// A field is bounded as it is read: one past its limit refuses the whole file, and nothing of it,
// nor of an earlier read, is kept.
void tst_tcSigInfoCsv::fieldLimits()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refusal);
    QFETCH(int, userInfoBytes);
    tcSigInfoCsv csv;
    csv.Add(Rec(tcSigInfoCsvRec::kSrc, 1, "old", "", QString()));
    QCOMPARE(csv.FromBytes(file), refusal.isEmpty());
    QCOMPARE(csv.Refusal(), refusal);
    if (!refusal.isEmpty()) {
        QVERIFY(csv.Records().empty());
        return;
    }
    // The good record from the head and the one under test, which comes last.
    QCOMPARE(csv.Records().size(), size_t(2));
    QCOMPARE(int(csv.Records().back().userInfo.Length()), userInfoBytes);
    // What was read within the limits is written so that it reads back.
    tcSigInfoCsv reread;
    // Writing may make the cell longer than the limit through marks and doubled quotes, and the
    // reader must still accept it.
    QVERIFY(reread.FromBytes(csv.ToBytes()));
    QCOMPARE(Texts(reread), Texts(csv));
}

void tst_tcSigInfoCsv::failuresAreReported()
{
    QTemporaryDir dir;
    // A plain file in the place of a directory, so that opening plain/x.csv for writing has to
    // fail.
    QFile plain(dir.filePath("plain"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    tcSigInfoCsv csv;
    csv.Add(Rec(tcSigInfoCsvRec::kSrc, 1, "old", "", QString()));
    // Must come before Save. Besides hiding the expected warning, it fails the test if the warning
    // does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Error: .* writing: .*plain/x.csv$"));
    QCOMPARE(csv.Save(qPrintable(dir.filePath("plain/x.csv"))), -1);
    QCOMPARE(csv.Load(qPrintable(dir.filePath("missing.csv"))), -1);
    // The failed Load has to drop the "old" record as well, so that stale records are not taken
    // for the content of the file.
    QVERIFY(csv.Records().empty());
}

QTEST_GUILESS_MAIN(tst_tcSigInfoCsv)
#include "tst_tcSigInfoCsv.moc"
