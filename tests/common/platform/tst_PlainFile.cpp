// The opener of the files the operator chooses: a plain file, also behind a link, is read from the
// descriptor that was checked, blocking as usual; a folder, a FIFO without a writer, a device or a
// link to one is refused at once, unread; a missing file cannot be opened.
#include "common/platform/PlainFile.h"
#include "tests/support/WriterlessFifo.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>

class tst_PlainFile : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyPlainFiles_data();
    void opensOnlyPlainFiles();
    void readsTheFileCheckedWhateverTakesItsName();
    void movedIntoAQFileOnce();
};

void tst_PlainFile::opensOnlyPlainFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("opened");
    const int plain = int(tcPlainFile::teOpen::kOpened);
    const int notPlain = int(tcPlainFile::teOpen::kNotPlain);
    const int cannot = int(tcPlainFile::teOpen::kCannotOpen);
    QTest::newRow("plain file") << "plain.txt" << plain;
    QTest::newRow("empty plain file") << "empty.txt" << plain;
    QTest::newRow("link to a plain file") << "link-to-plain" << plain;
    QTest::newRow("FIFO without a writer") << "fifo" << notPlain;
    QTest::newRow("link to the FIFO") << "link-to-fifo" << notPlain;
    QTest::newRow("folder") << "folder" << notPlain;
    QTest::newRow("device") << "/dev/null" << notPlain;
    QTest::newRow("missing") << "missing.txt" << cannot;
    QTest::newRow("link to nothing") << "link-to-missing" << cannot;
}

void tst_PlainFile::opensOnlyPlainFiles()
{
    QFETCH(QString, name);
    QFETCH(int, opened);
    QTemporaryDir dir;
    QFile plainFile(dir.filePath("plain.txt"));
    QVERIFY(plainFile.open(QIODevice::WriteOnly) && plainFile.write("line one\r\nline two\n") > 0);
    plainFile.close();
    QFile empty(dir.filePath("empty.txt"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const tcWriterlessFifo fifo(dir.filePath("fifo"));
    QVERIFY(fifo.IsMade());
    QVERIFY(QFile::link(dir.filePath("plain.txt"), dir.filePath("link-to-plain")));
    QVERIFY(QFile::link(fifo.Path(), dir.filePath("link-to-fifo")));
    QVERIFY(QFile::link(dir.filePath("missing.txt"), dir.filePath("link-to-missing")));
    const QString path = name.startsWith('/') ? name : dir.filePath(name);

    tcPlainFile plain;
    QCOMPARE(int(plain.Open(path)), opened);
    QVERIFY(!fifo.Released());
    const bool isOpen = plain.IsOpen();
    QCOMPARE(isOpen, opened == int(tcPlainFile::teOpen::kOpened));
    QFile file;
    QCOMPARE(plain.MoveInto(file, QIODevice::ReadOnly | QIODevice::Text), isOpen);
    QVERIFY(!plain.IsOpen());
    if (!file.isOpen())
        return;
    // Reads wait as a plain file's do, and the mode asked for holds.
    QVERIFY((::fcntl(file.handle(), F_GETFL) & O_NONBLOCK) == 0);
    QCOMPARE(file.readAll(),
             name == "empty.txt" ? QByteArray() : QByteArray("line one\nline two\n"));
    QCOMPARE(file.size(), QFileInfo(path).size());
}

// The name is swapped for a FIFO once the file is open: what was checked is what is read.
void tst_PlainFile::readsTheFileCheckedWhateverTakesItsName()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chosen.csv");
    QFile write(path);
    QVERIFY(write.open(QIODevice::WriteOnly) && write.write("checked") == 7);
    write.close();
    QFile file;
    QCOMPARE(OpenPlainFile(file, path), tcPlainFile::teOpen::kOpened);
    QVERIFY(QFile::remove(path));
    const tcWriterlessFifo fifo(path);
    QVERIFY(fifo.IsMade());
    QCOMPARE(file.readAll(), QByteArray("checked"));
    QFile again;
    QCOMPARE(OpenPlainFile(again, path), tcPlainFile::teOpen::kNotPlain);
    QVERIFY(!again.isOpen());
    QVERIFY(!fifo.Released());
    QCOMPARE(NotPlainFileText(path),
             QStringLiteral("File %1 was not read: it is not a plain file.").arg(path));
}

// The descriptor goes to the first file only, and moves with the object.
void tst_PlainFile::movedIntoAQFileOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("once.txt");
    QFile write(path);
    QVERIFY(write.open(QIODevice::WriteOnly) && write.write("once") == 4);
    write.close();
    tcPlainFile first;
    QCOMPARE(first.Open(path), tcPlainFile::teOpen::kOpened);
    tcPlainFile moved(std::move(first));
    QVERIFY(!first.IsOpen());
    QVERIFY(moved.IsOpen());
    QFile one;
    QFile two;
    QVERIFY(moved.MoveInto(one));
    QVERIFY(!moved.MoveInto(two));
    QVERIFY(!two.isOpen());
    QCOMPARE(one.readAll(), QByteArray("once"));
}

QTEST_GUILESS_MAIN(tst_PlainFile)
#include "tst_PlainFile.moc"
