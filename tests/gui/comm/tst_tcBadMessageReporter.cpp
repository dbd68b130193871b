/*
 * Replays timed reports through one reporter on a fake clock and compares the lines that reach
 * Qt's message handler with those each row expects. The handler is a plain function without a
 * context argument, so it shares its results with the test through the static list behind Lines().
 * That list is emptied before each row, since it would otherwise carry lines over from the row
 * before.
 */
#include "gui/comm/tcBadMessageReporter.h"

#include "common/core/MessageCatalogue.h"

#include <QtTest>

namespace {

// What reached the message handler: type, category and text of each line.
QStringList& Lines()
{
    static QStringList lines;
    return lines;
}

void Record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The two-argument arg() fills both remaining places in one pass, so a percent sign in the
    // category is not taken for a placeholder.
    Lines() << QStringLiteral("%1 %2 %3")
                   .arg(type == QtWarningMsg ? "warning" : "other")
                   .arg(QString::fromLatin1(context.category), text);
}

} // namespace

class tst_tcBadMessageReporter : public QObject
{
    Q_OBJECT

private slots:
    void init() { Lines().clear(); }
    void reports_data();
    void reports();
};

// `steps` are "unit/message@ms" reports in order, each with the reason "r<step number>";
// `expected` are the lines written, "-" for none.
void tst_tcBadMessageReporter::reports_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QStringList>("expected");

    const QString net =
        QStringLiteral("warning k7.comm Bad message 9 \"Net Info\" from trell %1: %2");
    const QString version =
        QStringLiteral("warning k7.comm Bad message 1 \"Version\" from trell %1: %2");

    QTest::newRow("one") << "5/9@0" << QStringList{net.arg(5).arg("r0")};
    // With the 5000 ms interval, the reports at 10 and 4999 are held back. The one at exactly 5000
    // is written with its own reason r3 and the count 2.
    QTest::newRow("repeats held back, then counted")
        << "5/9@0 5/9@10 5/9@4999 5/9@5000"
        << QStringList{net.arg(5).arg("r0"), net.arg(5).arg("r3 (2 more since the last report)")};
    // Unit 6 was first reported at 1, so 5001 is due again, and without a count because nothing
    // was held back for it. The report 5/9@3 leaves no line.
    QTest::newRow("units and messages apart")
        << "5/9@0 6/9@1 5/1@2 5/9@3 6/9@5001"
        << QStringList{net.arg(5).arg("r0"), net.arg(6).arg("r1"), version.arg(5).arg("r2"),
                       net.arg(6).arg("r4")};
    // The unit id cannot run into the message id of another unit's key.
    QTest::newRow("wide unit ids")
        << "65536/9@0 0/9@1 1/9@2"
        << QStringList{net.arg(65536).arg("r0"), net.arg(0).arg("r1"), net.arg(1).arg("r2")};
}

void tst_tcBadMessageReporter::reports()
{
    QFETCH(QString, steps);
    QFETCH(QStringList, expected);

    int64_t now = 0;
    // The clock reads `now` by reference, so setting it below moves the reporter's time without
    // waiting.
    tcBadMessageReporter reporter(5000, [&now] { return now; });
    const QtMessageHandler previous = qInstallMessageHandler(&Record);
    int step = 0;
    for (const QString& report : steps.split(' ')) {
        const QStringList at = report.split('@');
        const QStringList ids = at.at(0).split('/');
        now = at.at(1).toLongLong();
        reporter.Report(ids.at(0).toInt(), static_cast<uint16_t>(ids.at(1).toUInt()),
                        QStringLiteral("r%1").arg(step++));
    }
    // Restored before the comparison, so that later messages go to the test framework's handler
    // again.
    qInstallMessageHandler(previous);
    QCOMPARE(Lines(), expected);
}

// No application object is needed, as nothing here runs an event loop.
QTEST_APPLESS_MAIN(tst_tcBadMessageReporter)
#include "tst_tcBadMessageReporter.moc"
