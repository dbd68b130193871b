/*
 * Checks the folder that CommonAppDataFolder() derives from K7_COMMON_APPDATA: trailing slashes
 * are cut, a bare "/" is kept, and an empty or unset variable gives /var/lib. The variable belongs
 * to the whole process, so it is removed after each test function and data row, which keeps one
 * case from leaking into the next.
 */
#include "common/platform/AppDataFolder.h"

#include <QtTest>

class tst_AppDataFolder : public QObject
{
    Q_OBJECT

private slots:
    void folderFromEnvironment_data();
    void folderFromEnvironment();
    void unsetFallsBackToVarLib();
    void cleanup();
};

void tst_AppDataFolder::folderFromEnvironment_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << QByteArray("/tmp/k7data") << QString("/tmp/k7data");
    QTest::newRow("trailing slash") << QByteArray("/tmp/k7data/") << QString("/tmp/k7data");
    QTest::newRow("several trailing slashes")
        << QByteArray("/tmp/k7data//") << QString("/tmp/k7data");
    QTest::newRow("root stays root") << QByteArray("/") << QString("/");
    // The variable exists here but holds nothing, a different case from the removed variable
    // tested further down.
    QTest::newRow("empty means unset") << QByteArray("") << QString("/var/lib");
}

void tst_AppDataFolder::folderFromEnvironment()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);

    qputenv("K7_COMMON_APPDATA", value);
    QCOMPARE(CommonAppDataFolder(), expected);
}

void tst_AppDataFolder::unsetFallsBackToVarLib()
{
    qunsetenv("K7_COMMON_APPDATA");
    QCOMPARE(CommonAppDataFolder(), QString("/var/lib"));
}

void tst_AppDataFolder::cleanup()
{
    qunsetenv("K7_COMMON_APPDATA");
}

QTEST_GUILESS_MAIN(tst_AppDataFolder)
#include "tst_AppDataFolder.moc"
