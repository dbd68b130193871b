/*
 * Runs two checks on text that a unit supplies, one table row per case. CheckAnnouncedTrell takes
 * an id from 1 to 1021 and a name of 1 to 32 characters, and gives a reason when it refuses.
 * TryParseIpv4Text turns a dotted address into a number, first octet highest, and reports success
 * by its return value.
 */
#include "gui/comm/AnnouncedTrellCheck.h"

#include <QtTest>

// The checks of what units say about themselves, and the address reader of surface and device
// addresses.
class tst_AnnouncedTrellCheck : public QObject
{
    Q_OBJECT

private slots:
    void checksIdAndName_data();
    void checksIdAndName();
    void readsAddresses_data();
    void readsAddresses();
};

void tst_AnnouncedTrellCheck::checksIdAndName_data()
{
    QTest::addColumn<int>("unitId");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("first id") << 1 << QByteArray("A") << true;
    QTest::newRow("last id") << 1021 << QByteArray("Studio A") << true;
    QTest::newRow("id 0") << 0 << QByteArray("A") << false;
    QTest::newRow("past the range") << 1022 << QByteArray("A") << false;
    QTest::newRow("0xFFFF") << 0xFFFF << QByteArray("A") << false;
    QTest::newRow("empty") << 1 << QByteArray() << false;
    QTest::newRow("32 characters") << 1 << QByteArray(32, 'x') << true;
    QTest::newRow("33 characters") << 1 << QByteArray(33, 'x') << false;
    // The limit counts characters, not bytes: this name is 64 bytes long in UTF-8 and still
    // passes.
    QTest::newRow("32 two-byte characters")
        << 1 << QByteArray(32, 'x').replace("x", "\xc3\xa9") << true;
    QTest::newRow("tab") << 1 << QByteArray("A\tB") << false;
    QTest::newRow("DEL") << 1 << QByteArray("A\x7f") << false;
    // C2 85 is U+0085 in UTF-8, a control character that a test for bytes below 0x20 would miss.
    // In the next row C3 opens a two-byte sequence that is never completed.
    QTest::newRow("C1 control") << 1 << QByteArray("A\xc2\x85") << false;
    QTest::newRow("cut sequence") << 1 << QByteArray("A\xc3") << false;
    QTest::newRow("markup") << 1 << QByteArray("<i>&amp;") << true;
}

void tst_AnnouncedTrellCheck::checksIdAndName()
{
    QFETCH(int, unitId);
    QFETCH(QByteArray, name);
    QFETCH(bool, accepted);
    QString reason;
    QCOMPARE(CheckAnnouncedTrell(unitId, name.toStdString(), reason), accepted);
    // A reason is given exactly when the announcement is refused.
    QCOMPARE(reason.isEmpty(), accepted);
}

void tst_AnnouncedTrellCheck::readsAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<uint>("address");
    QTest::newRow("dotted") << "10.0.0.5" << true << 0x0A000005u;
    // Zero is a valid result, so the value itself cannot signal failure.
    QTest::newRow("zero") << "0.0.0.0" << true << 0u;
    QTest::newRow("empty") << "" << false << 0u;
    QTest::newRow("word") << "offline" << false << 0u;
    QTest::newRow("octet too big") << "10.0.0.256" << false << 0u;
    // Well formed, but refused all the same.
    QTest::newRow("broadcast") << "255.255.255.255" << false << 0u;
}

void tst_AnnouncedTrellCheck::readsAddresses()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(uint, address);
    // The marker value shows that a failed parse leaves the output untouched.
    uint32_t read = 0xDEADBEEF;
    QCOMPARE(TryParseIpv4Text(text, read), valid);
    QCOMPARE(read, valid ? address : 0xDEADBEEFu);
}

QTEST_APPLESS_MAIN(tst_AnnouncedTrellCheck)
#include "tst_AnnouncedTrellCheck.moc"
