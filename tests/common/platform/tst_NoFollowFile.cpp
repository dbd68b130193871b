/*
 * Checks that OpenNoFollow() opens ordinary files for appending and truncating but refuses a path
 * that is itself a symbolic link. The tests write through one small helper and read the bytes back
 * through another.
 */
#include "common/platform/NoFollowFile.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_NoFollowFile : public QObject
{
    Q_OBJECT

private slots:
    void writesAppendsAndTruncates();
    void refusesASymbolicLink();
};

namespace {

QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Write(const QString& path, QIODevice::OpenMode mode, const QByteArray& data)
{
    // The file closes when the helper returns, so buffered data is on its way to the disk before a
    // following Read. A refused open ends the expression before anything is written.
    QFile file;
    return OpenNoFollow(file, path, mode) && file.write(data) == data.size();
}

} // namespace

void tst_NoFollowFile::writesAppendsAndTruncates()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("log.txt");
    QVERIFY(Write(path, QIODevice::WriteOnly | QIODevice::Append, "a\n"));
    QVERIFY(Write(path, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, "b\n"));
    QCOMPARE(Read(path), QByteArray("a\nb\n"));
    QVERIFY(Write(path, QIODevice::WriteOnly | QIODevice::Truncate, "c\n"));
    QCOMPARE(Read(path), QByteArray("c\n"));
}

void tst_NoFollowFile::refusesASymbolicLink()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("elsewhere.txt");
    QVERIFY(Write(target, QIODevice::WriteOnly | QIODevice::Truncate, "keep\n"));
    const QString link = dir.filePath("log.txt");
    QVERIFY(QFile::link(target, link));
    QVERIFY(!Write(link, QIODevice::WriteOnly | QIODevice::Append, "planted\n"));
    // Truncation needs its own check: an open that followed the link would empty the target even
    // without a write.
    QVERIFY(!Write(link, QIODevice::WriteOnly | QIODevice::Truncate, "planted\n"));
    QCOMPARE(Read(target), QByteArray("keep\n"));
}

QTEST_GUILESS_MAIN(tst_NoFollowFile)
#include "tst_NoFollowFile.moc"
