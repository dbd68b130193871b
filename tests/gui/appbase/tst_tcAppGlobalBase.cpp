#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcLoggerSettings.h"
#include "gui/appbase/tcNicChoice.h"

#include "common/core/SignalId.h"
#include "tests/support/tcDebugCapture.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <vector>

class tst_tcAppGlobalBase : public QObject
{
    Q_OBJECT

private slots:
    void objectsAreIndependent();
    void widthText_data();
    void widthText();
    void sigIdText_data();
    void sigIdText();
    void sigLabel_data();
    void sigLabel();
    void endpointIdText_data();
    void endpointIdText();
    void sigDottedAndNicSignalOnlyOnChange();
    void debugTraceFormat();
    void logLineIsStampedAndCut_data();
    void logLineIsStampedAndCut();
    void logLinesGoThroughTheSenderWhileSet();
    void locatorBlockIsTaggedByIndex();
    void restartOfMissingServiceTellsBothSteps();
};

// The object is handed to what reads it, not registered process-wide: several live side by side,
// each with its own settings.
void tst_tcAppGlobalBase::objectsAreIndependent()
{
    tcAppGlobalBase first;
    tcAppGlobalBase second;
    first.set_mcast_relaxed(true);
    QVERIFY(first.mcast_relaxed());
    QVERIFY(!second.mcast_relaxed());
}

void tst_tcAppGlobalBase::widthText_data()
{
    QTest::addColumn<uint32_t>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0u << "LIO";
    QTest::newRow("1") << 1u << "Mono";
    QTest::newRow("2") << 2u << "Stereo";
    QTest::newRow("4") << 4u << "";
    QTest::newRow("8") << 8u << "Surround 5.1";
    QTest::newRow("255") << 255u << "";
}

void tst_tcAppGlobalBase::widthText()
{
    QFETCH(uint32_t, width);
    QFETCH(QString, expected);
    QCOMPARE(tcAppGlobalBase::width_text(width), expected);
}

void tst_tcAppGlobalBase::sigIdText_data()
{
    QTest::addColumn<bool>("dotted");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bridge set, dotted") << true << MakeSigId(3, 5, 1, 3) << "3.5.1.03";
    QTest::newRow("bridge set, hex") << false << MakeSigId(3, 5, 1, 3) << "00C50203";
    QTest::newRow("high unit, hex") << false << MakeSigId(700, 0, 0, 1) << "AF000001";
    QTest::newRow("high unit, dotted") << true << MakeSigId(700, 0, 2, 1) << "700.0.2.1";
}

void tst_tcAppGlobalBase::sigIdText()
{
    QFETCH(bool, dotted);
    QFETCH(uint32_t, id);
    QFETCH(QString, expected);
    tcAppGlobalBase app;
    app.set_sig_dotted(dotted);
    QCOMPARE(app.sig_id_text(id), expected);
}

void tst_tcAppGlobalBase::sigLabel_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<uint32_t>("width");
    QTest::addColumn<bool>("summed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("name") << 0 << 2u << false << "Mic '%1'";
    QTest::newRow("location") << 1 << 2u << false << "Mic '%1' - Studio;A";
    QTest::newRow("id (default style)") << 2 << 2u << false << "02400001 - Mic '%1'";
    QTest::newRow("width") << 3 << 2u << false << "Mic '%1' - Stereo";
    QTest::newRow("width code without a word") << 3 << 4u << false << "Mic '%1' - ";
    QTest::newRow("mono") << 3 << 1u << false << "Mic '%1' - Mono";
    QTest::newRow("mono summed") << 3 << 1u << true << "Mic '%1' - MonoSum";
    QTest::newRow("summed, not mono") << 3 << 2u << true << "Mic '%1' - Stereo";
    QTest::newRow("summed, width not shown") << 1 << 1u << true << "Mic '%1' - Studio;A";
    QTest::newRow("unknown style") << 7 << 2u << false << "Mic '%1'";
}

void tst_tcAppGlobalBase::sigLabel()
{
    QFETCH(int, style);
    QFETCH(uint32_t, width);
    QFETCH(bool, summed);
    QFETCH(QString, expected);

    tcAppGlobalBase app;
    QCOMPARE(app.sig_label_style(), 2);
    app.set_sig_label_style(style);
    tcSigDbRec item;
    item.id = MakeSigId(9, 0, 0, 1);
    item.width = width;
    item.name = QStringLiteral("Mic '%1'");
    item.location = QStringLiteral("Studio;A");
    QCOMPARE(app.sig_label(item, summed), expected);
}

void tst_tcAppGlobalBase::endpointIdText_data()
{
    QTest::addColumn<bool>("source");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no source") << true << 0xFFFFu << "No Source";
    QTest::newRow("no destination") << false << 0xFFFFu << "No Destination";
    QTest::newRow("a source") << true << MakeSigId(3, 5, 1, 3) << "00C50203";
    QTest::newRow("id 0") << false << 0u << "00000000";
}

void tst_tcAppGlobalBase::endpointIdText()
{
    QFETCH(bool, source);
    QFETCH(uint32_t, id);
    QFETCH(QString, expected);
    tcAppGlobalBase app;
    QCOMPARE(app.endpoint_id_text(source, id), expected);
}

void tst_tcAppGlobalBase::sigDottedAndNicSignalOnlyOnChange()
{
    tcAppGlobalBase app;
    QSignalSpy dotted(&app, &tcAppGlobalBase::sig_sigdotted_changed);
    app.set_sig_dotted(false);
    app.set_sig_dotted(true);
    app.set_sig_dotted(true);
    QCOMPARE(dotted.count(), 1);
    QVERIFY(app.sig_dotted());

    tcNicChoice card;
    QSignalSpy nic(&card, &tcNicChoice::sig_nic_changed);
    QVERIFY(card.get_nic_address().isEmpty());
    card.set_nic("10.0.0.5", "00:1F:44:47:AB:CD");
    card.set_nic("10.0.0.5", "00:1F:44:47:AB:CD");
    card.set_nic("10.0.0.5", "00:1F:44:47:AB:CE");
    QCOMPARE(nic.count(), 2);
    QCOMPARE(card.get_nic_address(), QStringLiteral("10.0.0.5"));
    QCOMPARE(card.get_nic_mac(), QStringLiteral("00:1F:44:47:AB:CE"));
}

void tst_tcAppGlobalBase::debugTraceFormat()
{
    tcDebugCapture capture;
    tcAppGlobalBase::DebugTrace(QStringLiteral("RemoveSquareFromSystemTable %1").arg(3));
    const QStringList lines = capture.Take();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^\\d\\d::\\d\\d::\\d\\d:\\d\\d\\d RemoveSquareFromSystemTable 3$"))
                 .match(lines.first())
                 .hasMatch(),
             qPrintable(lines.first()));
}

void tst_tcAppGlobalBase::logLineIsStampedAndCut_data()
{
    QTest::addColumn<int>("messageLength");
    QTest::addColumn<int>("lineLength");

    const int prefix = tcAppGlobalBase::log_line(QDateTime::currentDateTime(), "t", "").size();
    QTest::newRow("short") << 5 << prefix + 5;
    QTest::newRow("exactly 1400 sent whole") << 1400 - prefix << 1400;
    QTest::newRow("1401 cut to 1399") << 1401 - prefix << 1399;
    QTest::newRow("2000 characters cut to 1399") << 2000 << 1399;
}

void tst_tcAppGlobalBase::logLineIsStampedAndCut()
{
    QFETCH(int, messageLength);
    QFETCH(int, lineLength);

    const QDateTime now(QDate(2026, 3, 7), QTime(9, 5, 4, 32));
    const QByteArray message(messageLength, 'm');
    const QByteArray line = tcAppGlobalBase::log_line(now, "t", message.constData());
    const QByteArray prefix = "000 \"GUI     \":03/07/2026 09:05:04.032: Logger  : [t] ";
    QVERIFY2(line.startsWith(prefix), line.left(80).constData());
    QCOMPARE(line.size(), lineLength);
    QCOMPARE(line.mid(prefix.size()), message.left(lineLength - prefix.size()));
}

void tst_tcAppGlobalBase::logLinesGoThroughTheSenderWhileSet()
{
    tcAppGlobalBase app;
    QList<QByteArray> sent;
    app.send_log_line("early", "dropped");
    app.set_log_line_sender([&sent](const char* line) {
        sent << QByteArray(line);
        return true;
    });
    app.send_log_line("2", "hello");
    app.set_log_line_sender({});
    app.send_log_line("late", "dropped");
    QCOMPARE(sent.size(), 1);
    QVERIFY(QRegularExpression(R"(^000 "GUI     ":\d\d/\d\d/\d{4} \d\d:\d\d:\d\d\.\d{3}: )"
                               R"(Logger  : \[2\] hello$)")
                .match(QString::fromLatin1(sent.first()))
                .hasMatch());
}

void tst_tcAppGlobalBase::locatorBlockIsTaggedByIndex()
{
    tcAppGlobalBase app;
    QList<QByteArray> sent;
    app.set_log_line_sender([&sent](const char* line) {
        sent << QByteArray(line);
        return true;
    });
    tcDynArray<tcString> lines;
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

void tst_tcAppGlobalBase::restartOfMissingServiceTellsBothSteps()
{
    // The process back end over an empty state folder has no logger installed.
    QTemporaryDir state;
    QVERIFY(state.isValid());
    qputenv("K7_SERVICE_BACKEND", "process");
    qputenv("K7_SERVICE_STATE_DIR", state.path().toLocal8Bit());
    QStringList told;
    tcDebugCapture capture;
    QVERIFY(!tcLoggerSettings::RestartMachineService(
        [&told](const QString& text) { told.append(text); }));
    const QStringList lines = capture.Take();
    qunsetenv("K7_SERVICE_BACKEND");
    qunsetenv("K7_SERVICE_STATE_DIR");
    QCOMPARE(told,
             QStringList({QStringLiteral("The service \"Telvinet IP Logger\" was not stopped."),
                          QStringLiteral("The service \"Telvinet IP Logger\" was not started.")}));
    QVERIFY(lines.filter(QRegularExpression("^open service")).size() == 1);
}

QTEST_GUILESS_MAIN(tst_tcAppGlobalBase)
#include "tst_tcAppGlobalBase.moc"
