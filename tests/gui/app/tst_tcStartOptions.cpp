/*
 * Checks how a program's argument list becomes start options and an application name. Each row of
 * parse_data pairs one argument list with the values expected from it, and Qt Test runs parse once
 * per row, which parses the list a single time and compares the options one by one. The brand can
 * come from two places, the program's file name and the -force option, so several rows set one
 * against the other. Rows share no state, so they may stand in any order.
 */
#include "gui/app/tcStartOptions.h"

#include <QtTest>

class tst_tcStartOptions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the rows by the slot's name plus "_data", so the two slots have to be renamed
    // together.
    void parse_data();
    void parse();
};

void tst_tcStartOptions::parse_data()
{
    // A row fills the columns in the order they are added here, and each value must have its
    // column's type. A new column therefore means one more value in every row and one more QFETCH
    // in parse.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("secondBrand");
    QTest::addColumn<QString>("dataFolder");
    QTest::addColumn<bool>("engineering");
    QTest::addColumn<bool>("mcastRelaxed");
    QTest::addColumn<bool>("surfaceInterface");

    // The program's own path is the first argument, as in QCoreApplication::arguments(), and its
    // file name counts for the brand.
    const QString program = QStringLiteral("/opt/k7/Helmsview");
    const QString vxqProgram = QStringLiteral("/opt/k7/HelmsviewVXQ.bin");
    QTest::newRow("nothing") << QStringList{program} << false << "" << false << false << false;
    // With an empty list there is no program path to read a brand from; the result is the same as
    // with no options.
    QTest::newRow("no arguments at all") << QStringList{} << false << "" << false << false << false;
    QTest::newRow("-force vxq") << QStringList{program, "-force", "vxq"} << true << "" << false
                                << false << false;
    // The value is compared with its case: "VXQ" is not "vxq", so it selects the first brand.
    QTest::newRow("-force other value")
        << QStringList{program, "-force", "VXQ"} << false << "" << false << false << false;
    QTest::newRow("VXQ in the file's base name")
        << QStringList{vxqProgram} << true << "" << false << false << false;
    // The base name ends at the first dot: "HelmsviewVXQ.bin" gives "HelmsviewVXQ", which contains
    // VXQ, but "Helmsview.VXQ" gives only "Helmsview".
    QTest::newRow("VXQ only after the first dot")
        << QStringList{"/opt/k7/Helmsview.VXQ"} << false << "" << false << false << false;
    // A -force with a value overrules the file name in both directions: a value other than "vxq"
    // turns the second brand off again.
    QTest::newRow("VXQ file forced to the first brand")
        << QStringList{vxqProgram, "-force", "tlnx"} << false << "" << false << false << false;
    // Without a value -force is ignored, so the brand from the file name stays.
    QTest::newRow("-force last has no effect")
        << QStringList{vxqProgram, "-force"} << true << "" << false << false << false;
    QTest::newRow("the last -force decides") << QStringList{program, "-force", "vxq", "-force", "x"}
                                             << false << "" << false << false << false;
    QTest::newRow("-data folder") << QStringList{program, "-data", "/srv/k7"} << false << "/srv/k7"
                                  << false << false << false;
    // A value option at the end of the line has nothing after it to read, and the folder stays
    // empty.
    QTest::newRow("-data last changes nothing")
        << QStringList{program, "-data"} << false << "" << false << false << false;
    QTest::newRow("-data then -mcast-relaxed apply both")
        << QStringList{program, "-data", "/srv/k7", "-mcast-relaxed"} << false << "/srv/k7" << false
        << true << false;
    // The word after -data is its value even when it looks like an option: the folder becomes
    // "-mcast-relaxed" and the multicast option stays off.
    QTest::newRow("-data consumes its value")
        << QStringList{program, "-data", "-mcast-relaxed"} << false << "-mcast-relaxed" << false
        << false << false;
    // The value is read as a number: 1 here and 7 in the last row switch the option on, while 0
    // and a word such as "yes" leave it off.
    QTest::newRow("-engineering 1")
        << QStringList{program, "-engineering", "1"} << false << "" << true << false << false;
    QTest::newRow("-engineering 0")
        << QStringList{program, "-engineering", "0"} << false << "" << false << false << false;
    QTest::newRow("-engineering not a number")
        << QStringList{program, "-engineering", "yes"} << false << "" << false << false << false;
    QTest::newRow("-engineering last")
        << QStringList{program, "-engineering"} << false << "" << false << false << false;
    QTest::newRow("-showSigGroupSurfInt")
        << QStringList{program, "-showSigGroupSurfInt"} << false << "" << false << false << true;
    QTest::newRow("options are case-sensitive")
        << QStringList{program, "-Data", "/x", "-MCAST-RELAXED", "-showsiggroupsurfint"} << false
        << "" << false << false << false;
    // An unknown word is skipped alone and does not take the next one as its value, so
    // -mcast-relaxed after --help still counts.
    QTest::newRow("unknown arguments ignored")
        << QStringList{program, "--help", "-mcast-relaxed", "file.txt"} << false << "" << false
        << true << false;
    // Each reader walks the line alone: a value one consumes is still an option to another.
    QTest::newRow("-force takes -data as its value, -data still reads the folder")
        << QStringList{program, "-force", "-data", "/srv/k7"} << false << "/srv/k7" << false
        << false << false;
    QTest::newRow("everything") << QStringList{program,
                                               "-mcast-relaxed",
                                               "-force",
                                               "vxq",
                                               "-engineering",
                                               "7",
                                               "-data",
                                               "/d",
                                               "-showSigGroupSurfInt"}
                                << true << "/d" << true << true << true;
}

void tst_tcStartOptions::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, secondBrand);
    QFETCH(QString, dataFolder);
    QFETCH(bool, engineering);
    QFETCH(bool, mcastRelaxed);
    QFETCH(bool, surfaceInterface);

    const tcStartOptions options = tcStartOptions::Parse(arguments);
    QCOMPARE(options.secondBrand, secondBrand);
    QCOMPARE(options.dataFolder, dataFolder);
    QCOMPARE(options.engineering, engineering);
    QCOMPARE(options.mcastRelaxed, mcastRelaxed);
    QCOMPARE(options.showSigGroupSurfInt, surfaceInterface);
    // The name depends on the brand alone, so it is worked out from secondBrand and needs no
    // column of its own.
    QCOMPARE(options.ApplicationName(), secondBrand ? QStringLiteral("VX&Q Helmsview")
                                                    : QStringLiteral("Telvinet-IP Helmsview"));
}

QTEST_GUILESS_MAIN(tst_tcStartOptions)
#include "tst_tcStartOptions.moc"
