// The opener of the files the operator chooses: a plain file, also behind a link, is read or
// written through the descriptor that was checked, blocking as usual; a folder, a FIFO without a
// writer or a reader, a device, a socket or a link to one is refused at once, unread and unwritten;
// a missing file cannot be read, and is made to be written.
#include "common/platform/PlainFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/WriterlessFifo.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {

// A socket's name in the file system, as a program that listens on one leaves it.
bool MakeSocketFile(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound =
        fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return bound;
}

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

} // namespace

class tst_PlainFile : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyPlainFiles_data();
    void opensOnlyPlainFiles();
    void writesOnlyPlainFiles_data();
    void writesOnlyPlainFiles();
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
    QTest::newRow("socket") << "socket" << notPlain;
    QTest::newRow("missing") << "missing.txt" << cannot;
    QTest::newRow("link to nothing") << "link-to-missing" << cannot;
}

void tst_PlainFile::opensOnlyPlainFiles()
{
    QFETCH(QString, name);
    QFETCH(int, opened);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath("plain.txt"), "line one\r\nline two\n"));
    QVERIFY(WriteBytes(dir.filePath("empty.txt"), QByteArray()));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const tcWriterlessFifo fifo(dir.filePath("fifo"));
    QVERIFY(fifo.IsMade());
    QVERIFY(QFile::link(dir.filePath("plain.txt"), dir.filePath("link-to-plain")));
    QVERIFY(QFile::link(fifo.Path(), dir.filePath("link-to-fifo")));
    QVERIFY(QFile::link(dir.filePath("missing.txt"), dir.filePath("link-to-missing")));
    QVERIFY(MakeSocketFile(dir.filePath("socket")));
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

void tst_PlainFile::writesOnlyPlainFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("opened");
    // The plain file's bytes once "new" is written, for the rows that open one.
    QTest::addColumn<QByteArray>("after");
    const int plain = int(tcPlainFile::teOpen::kOpened);
    const int notPlain = int(tcPlainFile::teOpen::kNotPlain);
    const int cannot = int(tcPlainFile::teOpen::kCannotOpen);
    const int replace = int(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    const int append = int(QIODevice::WriteOnly | QIODevice::Append);
    const int existing = int(QIODevice::WriteOnly | QIODevice::ExistingOnly);
    QTest::newRow("plain file emptied") << "plain.txt" << replace << plain << QByteArray("new");
    QTest::newRow("plain file added to")
        << "plain.txt" << append << plain << QByteArray("old\nnew");
    QTest::newRow("link to a plain file")
        << "link-to-plain" << replace << plain << QByteArray("new");
    QTest::newRow("missing file made") << "missing.txt" << replace << plain << QByteArray("new");
    QTest::newRow("missing file not made") << "missing.txt" << existing << cannot << QByteArray();
    QTest::newRow("FIFO without a reader") << "fifo" << replace << notPlain << QByteArray();
    QTest::newRow("FIFO with a reader") << "read-fifo" << replace << notPlain << QByteArray();
    QTest::newRow("link to the FIFO") << "link-to-fifo" << append << notPlain << QByteArray();
    QTest::newRow("folder") << "folder" << replace << notPlain << QByteArray();
    QTest::newRow("device") << "/dev/null" << replace << notPlain << QByteArray();
    QTest::newRow("socket") << "socket" << replace << notPlain << QByteArray();
    QTest::newRow("in a missing folder") << "missing/x.txt" << replace << cannot << QByteArray();
}

// Also what IsNotPlainTarget says of each, before, which neither makes nor changes a file.
void tst_PlainFile::writesOnlyPlainFiles()
{
    QFETCH(QString, name);
    QFETCH(int, mode);
    QFETCH(int, opened);
    QFETCH(QByteArray, after);
    QTemporaryDir dir;
    QVERIFY(WriteBytes(dir.filePath("plain.txt"), "old\n"));
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const tcWriterlessFifo fifo(dir.filePath("fifo"));
    QVERIFY(fifo.IsMade());
    QVERIFY(QFile::link(dir.filePath("plain.txt"), dir.filePath("link-to-plain")));
    QVERIFY(QFile::link(fifo.Path(), dir.filePath("link-to-fifo")));
    QVERIFY(MakeSocketFile(dir.filePath("socket")));
    // A reader that is there already lets a write open go on at once: fstat refuses it then.
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("read-fifo")).constData(), 0600) == 0);
    const int reader = ::open(QFile::encodeName(dir.filePath("read-fifo")).constData(),
                              O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    QVERIFY(reader >= 0);
    const QString path = name.startsWith('/') ? name : dir.filePath(name);
    const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System);

    QCOMPARE(IsNotPlainTarget(path), opened == int(tcPlainFile::teOpen::kNotPlain));
    QCOMPARE(Bytes(dir.filePath("plain.txt")), QByteArray("old\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System), entries);

    QFile file;
    QCOMPARE(int(OpenPlainFile(file, path, QIODevice::OpenMode(mode))), opened);
    QVERIFY(!fifo.Released());
    QVERIFY(fifo.IsInPlace());
    char byte = 0;
    QCOMPARE(::read(reader, &byte, 1), ssize_t(0));
    ::close(reader);
    QCOMPARE(file.isOpen(), opened == int(tcPlainFile::teOpen::kOpened));
    if (!file.isOpen()) {
        QCOMPARE(Bytes(dir.filePath("plain.txt")), QByteArray("old\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System), entries);
        return;
    }
    QVERIFY((::fcntl(file.handle(), F_GETFL) & O_NONBLOCK) == 0);
    QCOMPARE(file.write("new"), qint64(3));
    file.close();
    QCOMPARE(Bytes(path), after);
}

// The name is swapped for a FIFO once the file is open: what was checked is what is read.
void tst_PlainFile::readsTheFileCheckedWhateverTakesItsName()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("chosen.csv");
    QVERIFY(WriteBytes(path, "checked"));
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
    QCOMPARE(NotPlainSaveText(path),
             QStringLiteral("File %1 was not written: it is not a plain file.").arg(path));
}

// The descriptor goes to the first file only, and moves with the object.
void tst_PlainFile::movedIntoAQFileOnce()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("once.txt");
    QVERIFY(WriteBytes(path, "once"));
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
