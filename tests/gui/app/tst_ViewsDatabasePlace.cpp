#include "gui/app/ViewsDatabasePlace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Where the views database is opened when earlier versions left it in other folders: each
// database is told apart by its bytes, so a test sees which one ended where.
class tst_ViewsDatabasePlace : public QObject
{
    Q_OBJECT

private slots:
    void earlierFolders_data();
    void earlierFolders();
    void earlierDatabaseIsMoved_data();
    void earlierDatabaseIsMoved();
    void databaseThatCannotMoveIsUsedWhereItIs();

private:
    QString Folder(const QString& name) const { return m_dir.filePath(name); }
    QString File(const QString& folder) const { return Folder(folder) + "/TLNX-Views.db"; }
    // Puts a database holding its folder's name into each of `folders`.
    bool Put(const QStringList& folders) const;
    QByteArray Read(const QString& folder) const;

    QTemporaryDir m_dir;
};

bool tst_ViewsDatabasePlace::Put(const QStringList& folders) const
{
    for (const QString& folder : folders) {
        QFile file(File(folder));
        if (!QDir().mkpath(Folder(folder)) || !file.open(QIODevice::WriteOnly) ||
            file.write(folder.toUtf8()) != folder.size())
            return false;
    }
    return true;
}

QByteArray tst_ViewsDatabasePlace::Read(const QString& folder) const
{
    QFile file(File(folder));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void tst_ViewsDatabasePlace::earlierFolders_data()
{
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<QStringList>("folders");
    QTest::newRow("the documents folder")
        << QString() << QStringList{"/home/op/Documents/Quillfaire/K7", "/home/op/Documents"};
    QTest::newRow("a data folder") << "/srv/data" << QStringList{"/srv/data"};
}

void tst_ViewsDatabasePlace::earlierFolders()
{
    QFETCH(QString, dataFolder);
    QFETCH(QStringList, folders);
    QCOMPARE(EarlierViewsFolders(dataFolder, "/home/op/Documents"), folders);
}

void tst_ViewsDatabasePlace::earlierDatabaseIsMoved_data()
{
    // Databases before the start, in "views" (the new place), "k7" and "docs" (the earlier places,
    // in this order); then what each holds afterwards, "(none)" where none is.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QByteArray>("views");
    QTest::addColumn<QByteArray>("k7");
    QTest::addColumn<QByteArray>("docs");

    const QByteArray none("(none)");
    QTest::newRow("none anywhere") << QStringList() << none << none << none;
    QTest::newRow("in the first earlier folder")
        << QStringList{"k7"} << QByteArray("k7") << none << none;
    QTest::newRow("in the second earlier folder")
        << QStringList{"docs"} << QByteArray("docs") << none << none;
    QTest::newRow("in both earlier folders")
        << QStringList{"k7", "docs"} << QByteArray("k7") << none << QByteArray("docs");
    QTest::newRow("already in the views folder")
        << QStringList{"views", "k7", "docs"} << QByteArray("views") << QByteArray("k7")
        << QByteArray("docs");
}

void tst_ViewsDatabasePlace::earlierDatabaseIsMoved()
{
    QFETCH(QStringList, before);
    QFETCH(QByteArray, views);
    QFETCH(QByteArray, k7);
    QFETCH(QByteArray, docs);

    for (const char* folder : {"views", "k7", "docs"})
        QVERIFY(QDir(Folder(folder)).removeRecursively() && QDir().mkpath(Folder(folder)));
    QVERIFY(Put(before));
    QCOMPARE(SettleViewsDatabase(Folder("views"), {Folder("k7"), Folder("docs")}), Folder("views"));
    QCOMPARE(Read("views"), views);
    QCOMPARE(Read("k7"), k7);
    QCOMPARE(Read("docs"), docs);
}

// A views folder that could not be made: the earlier database is opened where it is, untouched.
void tst_ViewsDatabasePlace::databaseThatCannotMoveIsUsedWhereItIs()
{
    QVERIFY(Put({"kept"}));
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^Cannot move the views database .*/kept/"));
    QCOMPARE(SettleViewsDatabase(Folder("missing/views"), {Folder("kept")}), Folder("kept"));
    QCOMPARE(Read("kept"), QByteArray("kept"));
}

QTEST_GUILESS_MAIN(tst_ViewsDatabasePlace)
#include "tst_ViewsDatabasePlace.moc"
