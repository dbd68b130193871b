#include "gui/comm/RelayedLogLine.h"

#include <QtTest>

#include <cstring>
#include <memory>

// The relayed system log line read within its length: the unit from its first three characters,
// the message after the fifth colon.
class tst_RelayedLogLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void readsNothingBeyondTheLength();
};

void tst_RelayedLogLine::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");

    QTest::newRow("unit line") << QByteArray("005 \"X\":a:b:c:d: hello") << 5 << "hello";
    QTest::newRow("own line") << QByteArray("000 Helmsview:1:2:3:4:  started  ") << 0 << "started";
    QTest::newRow("colons in the message")
        << QByteArray("123 n:a:b:c:d: time 12:30:00") << 123 << "time 12:30:00";
    // The message begins after the fifth colon: with only four there is none, and the line
    // still names its unit.
    QTest::newRow("five colons, the last at the end") << QByteArray("007 n:a:b:c:d:") << 7 << "";
    QTest::newRow("four colons: no message") << QByteArray("007 a:b:c:d rest") << 7 << "";
    QTest::newRow("shorter than three") << QByteArray("12") << 12 << "";
    QTest::newRow("one character") << QByteArray("x") << 0 << "";
    QTest::newRow("no number") << QByteArray("abc:1:2:3:4: text") << 0 << "text";
    QTest::newRow("two digits then text") << QByteArray("42a:1:2:3:4:x") << 42 << "x";
    QTest::newRow("empty") << QByteArray() << 0 << "";
    QTest::newRow("text ends at its NUL")
        << QByteArray("009 n:a:b:c:d: before\0after:1:2", 32) << 9 << "before";
    QTest::newRow("Latin-1") << QByteArray("010 n:a:b:c:d: caf\xe9") << 10
                             << QString::fromLatin1("caf\xe9");
}

void tst_RelayedLogLine::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, unit);
    QFETCH(QString, text);
    const tcRelayedLogLine line =
        ParseRelayedLogLine(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size());
    QCOMPARE(line.unitId, unit);
    QCOMPARE(line.text, text);
}

// A buffer without a NUL is read to its length and no further (the sanitizers watch the heap
// copy's end).
void tst_RelayedLogLine::readsNothingBeyondTheLength()
{
    const QByteArray text("001 n:a:b:c:d: whole");
    const auto exact = std::make_unique<uint8_t[]>(size_t(text.size()));
    std::memcpy(exact.get(), text.constData(), size_t(text.size()));
    QCOMPARE(ParseRelayedLogLine(exact.get(), text.size()).text, QString("whole"));
    QCOMPARE(ParseRelayedLogLine(exact.get(), 3).unitId, 1);
    QCOMPARE(ParseRelayedLogLine(exact.get(), 3).text, QString());
    // Cut before its fifth colon, the line has no message yet.
    QCOMPARE(ParseRelayedLogLine(exact.get(), 13).text, QString());
    QCOMPARE(ParseRelayedLogLine(exact.get(), 14).text, QString());
    QCOMPARE(ParseRelayedLogLine(exact.get(), 16).text, QString("w"));
    QCOMPARE(ParseRelayedLogLine(nullptr, 5).text, QString());
    QCOMPARE(ParseRelayedLogLine(exact.get(), -1).unitId, 0);
}

QTEST_GUILESS_MAIN(tst_RelayedLogLine)
#include "tst_RelayedLogLine.moc"
