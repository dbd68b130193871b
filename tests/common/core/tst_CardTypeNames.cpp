/*
 * Checks the names given to card type codes: codes 0 to 8 need distinct short names, 9 to 15 give
 * X and two hex digits, and the tested codes above that are "Unknown" except 254.
 */
#include "common/core/CardTypeNames.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

class tst_CardTypeNames : public QObject
{
    Q_OBJECT

private slots:
    void modelNamesAreDistinctAndShort();
    void fixedNames_data();
    void fixedNames();
};

void tst_CardTypeNames::modelNamesAreDistinctAndShort()
{
    // The anchors make the whole name match, so an empty name, a space or an eleventh character
    // fails.
    const QRegularExpression form(QStringLiteral("^[A-Za-z0-9-]{1,10}$"));
    QSet<QString> seen;
    for (uint16_t code = 0; code <= 8; ++code) {
        const QString name = QString::fromLatin1(GetCardTypeName(code));
        QVERIFY2(form.match(name).hasMatch(), qPrintable(name));
        QVERIFY2(name != QLatin1String("Unknown"), qPrintable(name));
        seen.insert(name);
    }
    // Nine codes leave nine names in the set only if no two are equal.
    QCOMPARE(seen.size(), 9);
}

void tst_CardTypeNames::fixedNames_data()
{
    QTest::addColumn<uint16_t>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("9") << uint16_t{9} << "X09";
    // The digits are upper-case hex, so 10 gives X0A.
    QTest::newRow("10") << uint16_t{10} << "X0A";
    QTest::newRow("15") << uint16_t{15} << "X0F";
    QTest::newRow("16") << uint16_t{16} << "Unknown";
    QTest::newRow("253") << uint16_t{253} << "Unknown";
    QTest::newRow("254") << uint16_t{254} << "AES67";
    QTest::newRow("255") << uint16_t{255} << "Unknown";
    QTest::newRow("0xFFFF") << uint16_t{0xFFFF} << "Unknown";
}

void tst_CardTypeNames::fixedNames()
{
    QFETCH(uint16_t, code);
    QFETCH(QString, name);
    QCOMPARE(QString::fromLatin1(GetCardTypeName(code)), name);
}

QTEST_GUILESS_MAIN(tst_CardTypeNames)
#include "tst_CardTypeNames.moc"
