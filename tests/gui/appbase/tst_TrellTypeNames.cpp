/*
 * Checks the translation from unit type code to model name and back. The first test goes there and
 * back for each known code; the others cover codes without a name, and names that have no code or
 * share one with another name.
 */
#include "gui/appbase/TrellTypeNames.h"

#include <QSet>
#include <QtTest>

// The two tables between unit type codes and model names.
class tst_TrellTypeNames : public QObject
{
    Q_OBJECT

private slots:
    void everyCodeHasItsOwnNameAndReadsBack();
    void unknownCodes_data();
    void unknownCodes();
    void otherNames_data();
    void otherNames();
};

void tst_TrellTypeNames::everyCodeHasItsOwnNameAndReadsBack()
{
    QList<int> codes;
    // Codes 1 to 23 run without a gap; the two named constants lie outside that range and are
    // added by hand, which makes 25.
    for (int code = 1; code <= 23; ++code)
        codes << code;
    codes << kTrellTypeBridge << kTrellTypePcDriver;
    QSet<QString> names;
    for (const int code : codes) {
        const QString name = trell_model_name(code);
        QVERIFY2(!name.isEmpty() && name != "Unknown", qPrintable(QString::number(code)));
        names.insert(name);
        QCOMPARE(trell_type_from_model_name(name), code);
    }
    // A set drops duplicates, so 25 names mean that no two codes share one.
    QCOMPARE(names.size(), 25);
    QCOMPARE(trell_model_name(kTrellTypePcDriver), QString("PC Audio Driver"));
}

void tst_TrellTypeNames::unknownCodes_data()
{
    QTest::addColumn<int>("code");
    // 0 and 24 are the neighbours of the unbroken range on either side.
    for (const int code : {0, 24, 0xFFFC, 0xFFFF, -1})
        QTest::addRow("%d", code) << code;
}

void tst_TrellTypeNames::unknownCodes()
{
    QFETCH(int, code);
    QCOMPARE(trell_model_name(code), QString("Unknown"));
}

void tst_TrellTypeNames::otherNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    // Two names lead to code 20, so reading back is one-to-one only from code to name.
    QTest::newRow("node mini") << "Trell Node Mini" << 20;
    QTest::newRow("node xl") << "Trell Node XL" << 20;
    QTest::newRow("older madi") << "Trell MADI" << 7;
    QTest::newRow("older 1") << "Analog 8 Trell" << 1;
    QTest::newRow("older 2") << "Digital 8 Trell" << 2;
    QTest::newRow("older 3") << "Mic 4 Trell" << 3;
    QTest::newRow("older 4") << "Mic 8 Trell" << 4;
    // 0 means that no model has this name; the match is exact, including case and trailing blanks.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("case differs") << "trell a8" << 0;
    QTest::newRow("unknown") << "Unknown" << 0;
    QTest::newRow("trailing blank") << "Trell A8 " << 0;
}

void tst_TrellTypeNames::otherNames()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    QCOMPARE(trell_type_from_model_name(name), code);
}

QTEST_GUILESS_MAIN(tst_TrellTypeNames)
#include "tst_TrellTypeNames.moc"
