/*
 * Checks the settings and text helpers that the application object offers: the wording of channel
 * widths, signal ids and labels, the signal sent on a change of id style, and the form of a trace
 * line. Tests of settings build an object of their own, so they begin from the defaults and leave
 * nothing behind for the next one. Helpers that need no settings are called on the class itself.
 */
#include "gui/appbase/tcAppGlobalBase.h"

#include "common/core/SignalId.h"
#include "tests/support/tcDebugCapture.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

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
    void sigDottedSignalOnlyOnChange();
    void debugTraceFormat();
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
    // A width without a word gives an empty text, not a number or an error.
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
    // The first number sits from bit 22, the second from bit 16 and the third from bit 9: 3 gives
    // 00C00000, 5 gives 00050000, 1 gives 00000200, and with the last 3 the sum is 00C50203.
    QTest::newRow("bridge set, hex") << false << MakeSigId(3, 5, 1, 3) << "00C50203";
    // 700 shifted by 22 bits is AF000000, which sets the top bit; the id has to stay unsigned all
    // the way to the text.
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

    // The name contains "%1" on purpose: a label put together by replacing placeholders one after
    // another would fill it in, but it has to come through unchanged.
    QTest::newRow("name") << 0 << 2u << false << "Mic '%1'";
    QTest::newRow("location") << 1 << 2u << false << "Mic '%1' - Studio;A";
    QTest::newRow("id (default style)") << 2 << 2u << false << "02400001 - Mic '%1'";
    QTest::newRow("width") << 3 << 2u << false << "Mic '%1' - Stereo";
    // The separator is written even when the width has no word, so the label ends in " - ".
    QTest::newRow("width code without a word") << 3 << 4u << false << "Mic '%1' - ";
    QTest::newRow("mono") << 3 << 1u << false << "Mic '%1' - Mono";
    // The summed flag changes the label only where the width is shown and is mono; the rows after
    // this one cover each condition failing alone.
    QTest::newRow("mono summed") << 3 << 1u << true << "Mic '%1' - MonoSum";
    QTest::newRow("summed, not mono") << 3 << 2u << true << "Mic '%1' - Stereo";
    QTest::newRow("summed, width not shown") << 1 << 1u << true << "Mic '%1' - Studio;A";
    // A style outside the known ones falls back to the plain name.
    QTest::newRow("unknown style") << 7 << 2u << false << "Mic '%1'";
}

void tst_tcAppGlobalBase::sigLabel()
{
    QFETCH(int, style);
    QFETCH(uint32_t, width);
    QFETCH(bool, summed);
    QFETCH(QString, expected);

    tcAppGlobalBase app;
    // Read before the setter runs, so this pins the default style.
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
    // The id 0xFFFF means that nothing is connected, and only then does the source flag matter, to
    // choose the word. Id 0 is an ordinary id and is printed as eight hex digits.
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

void tst_tcAppGlobalBase::sigDottedSignalOnlyOnChange()
{
    tcAppGlobalBase app;
    QSignalSpy dotted(&app, &tcAppGlobalBase::sig_sigdotted_changed);
    // Dotted ids are off by default, so this call changes nothing and sends nothing. Of the three
    // calls only the second is a change, which gives the count of 1.
    app.set_sig_dotted(false);
    app.set_sig_dotted(true);
    app.set_sig_dotted(true);
    QCOMPARE(dotted.count(), 1);
    QVERIFY(app.sig_dotted());
}

void tst_tcAppGlobalBase::debugTraceFormat()
{
    tcDebugCapture capture;
    tcAppGlobalBase::DebugTrace(QStringLiteral("RemoveSquareFromSystemTable %1").arg(3));
    const QStringList lines = capture.Take();
    QCOMPARE(lines.size(), 1);
    // The expression is anchored at both ends, so the time stamp, one blank and the text have to
    // make up the whole line. Hours, minutes and seconds are parted by double colons, the
    // milliseconds by a single one.
    QVERIFY2(QRegularExpression(
                 QStringLiteral("^\\d\\d::\\d\\d::\\d\\d:\\d\\d\\d RemoveSquareFromSystemTable 3$"))
                 .match(lines.first())
                 .hasMatch(),
             qPrintable(lines.first()));
}

QTEST_GUILESS_MAIN(tst_tcAppGlobalBase)
#include "tst_tcAppGlobalBase.moc"
