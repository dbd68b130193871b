/*
 * Checks how a log line is built and handed on. The static log_line puts a fixed-width stamp and a
 * tag before the message and limits the length of the whole. An object passes such lines to the
 * sender that is set and drops them while there is none. A locator block goes the same way, one
 * line per entry, tagged with its index.
 */
#include "gui/appbase/tcSystemLogLines.h"

#include <QRegularExpression>
#include <QtTest>

class tst_tcSystemLogLines : public QObject
{
    Q_OBJECT

private slots:
    void logLineIsStampedAndCut_data();
    void logLineIsStampedAndCut();
    void logLinesGoThroughTheSenderWhileSet();
    void locatorBlockIsTaggedByIndex();
};

void tst_tcSystemLogLines::logLineIsStampedAndCut_data()
{
    QTest::addColumn<int>("messageLength");
    QTest::addColumn<int>("lineLength");

    // Measured with an empty message: the stamp has a fixed width, so the current time serves as
    // well as any other. The prefix is 54 characters long, so 1346 more make exactly 1400.
    const int prefix = tcSystemLogLines::log_line(QDateTime::currentDateTime(), "t", "").size();
    QTest::newRow("short") << 5 << prefix + 5;
    QTest::newRow("exactly 1400 sent whole") << 1400 - prefix << 1400;
    // One character too many costs two: a line of 1401 comes out as 1399, while 1400 still passes
    // whole.
    QTest::newRow("1401 cut to 1399") << 1401 - prefix << 1399;
    QTest::newRow("2000 characters cut to 1399") << 2000 << 1399;
}

void tst_tcSystemLogLines::logLineIsStampedAndCut()
{
    QFETCH(int, messageLength);
    QFETCH(int, lineLength);

    // The single digits show the zero padding, and 7 March shows that the month comes first.
    const QDateTime now(QDate(2026, 3, 7), QTime(9, 5, 4, 32));
    const QByteArray message(messageLength, 'm');
    const QByteArray line = tcSystemLogLines::log_line(now, "t", message.constData());
    const QByteArray prefix = "000 \"GUI     \":03/07/2026 09:05:04.032: Logger  : [t] ";
    QVERIFY2(line.startsWith(prefix), line.left(80).constData());
    QCOMPARE(line.size(), lineLength);
    QCOMPARE(line.mid(prefix.size()), message.left(lineLength - prefix.size()));
}

void tst_tcSystemLogLines::logLinesGoThroughTheSenderWhileSet()
{
    tcSystemLogLines app;
    QList<QByteArray> sent;
    app.send_log_line("early", "dropped");
    app.set_log_line_sender([&sent](const char* line) {
        sent << QByteArray(line);
        return true;
    });
    app.send_log_line("2", "hello");
    // An empty function takes the sender away again.
    app.set_log_line_sender({});
    app.send_log_line("late", "dropped");
    // A dropped line is not kept for later: setting the sender does not deliver "early".
    QCOMPARE(sent.size(), 1);
    QVERIFY(QRegularExpression(R"(^000 "GUI     ":\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3}: )"
                               R"(Logger  : \[2\] hello$)")
                .match(QString::fromLatin1(sent.first()))
                .hasMatch());
}

void tst_tcSystemLogLines::locatorBlockIsTaggedByIndex()
{
    tcSystemLogLines app;
    QList<QByteArray> sent;
    app.set_log_line_sender([&sent](const char* line) {
        sent << QByteArray(line);
        return true;
    });
    tcDynArray<tcString> lines;
    // An empty block sends no line at all.
    app.send_locator_log(lines);
    QVERIFY(sent.isEmpty());
    for (const char* text : {"send_ip: 10.0.0.5, old_crc=0x00000000", "b", "c"})
        lines.Append(tcString(text));
    app.send_locator_log(lines);
    QCOMPARE(sent.size(), 3);
    QVERIFY(sent[0].endsWith("Logger  : [loc: 0] send_ip: 10.0.0.5, old_crc=0x00000000"));
    QVERIFY(sent[1].endsWith("Logger  : [loc: 1] b"));
    QVERIFY(sent[2].endsWith("Logger  : [loc: 2] c"));
}

QTEST_GUILESS_MAIN(tst_tcSystemLogLines)
#include "tst_tcSystemLogLines.moc"
