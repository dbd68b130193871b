/*
 * Checks the text that MessageName gives for a message id: known ids yield a fixed name, while an
 * id in a gap, zero or 98 yields a text that quotes the number.
 */
#include "common/core/MessageCatalogue.h"

#include <QtTest>

class tst_MessageCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void names_data();
    void names();
};

void tst_MessageCatalogue::names_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");

    QTest::newRow("first") << 1 << "Version";
    QTest::newRow("signal list") << 2 << "Src Signal List";
    QTest::newRow("obsolete") << 19 << "Obsolete 0x0001d";
    QTest::newRow("name without record") << 56 << "AES67 Dest Info";
    QTest::newRow("last") << 97 << "Receiver Buffering";
    QTest::newRow("gap") << 45 << "unknown message id: 45";
    QTest::newRow("gap after 69") << 70 << "unknown message id: 70";
    QTest::newRow("past the end") << 98 << "unknown message id: 98";
    QTest::newRow("zero") << 0 << "unknown message id: 0";
    // 301 is 0x12D; only 0x2D = 45 is looked up, and the text quotes 45, not 301.
    QTest::newRow("only the low byte counts") << 301 << "unknown message id: 45";
    // 0x102 loses its high byte and becomes 2.
    QTest::newRow("high byte of a known id") << 0x102 << "Src Signal List";
}

void tst_MessageCatalogue::names()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QCOMPARE(MessageName(id).toQString(), name);
}

QTEST_GUILESS_MAIN(tst_MessageCatalogue)
#include "tst_MessageCatalogue.moc"
