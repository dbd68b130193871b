/*
 * Checks that a PC driver found at this PC's own address leads to one warning box and one log
 * line. Each test hands a locator record to the watch, which signals the detection at once,
 * handles it through the event loop and shows the box after a delay. A scripted asker answers in
 * place of a user, and the log lines are collected in m_lines. Posted events must therefore be
 * delivered, and the timer given time to run, before the results are checked.
 */
#include "gui/mainwindow/tcLocalDriverWatch.h"

#include "common/core/tcDevInfo.h"
#include "common/core/tcString.h"
#include "gui/appbase/tcNicChoice.h"
#include "gui/appbase/tcSystemLogLines.h"
#include "tests/support/tcScriptedAsker.h"

#include <QtTest>

namespace {

// Short enough for the retrying checks, yet not zero, so a test can still see that no box is open
// before the delay has passed.
constexpr int kDelayMs = 20;

// Fills in only the product and the name; the address is passed to the watch separately.
IddTlnxLocator::tcDevInfo Record(const char* product, const char* name)
{
    IddTlnxLocator::tcDevInfo record;
    record.SetProduct(tcString(product));
    record.SetName(tcString(name));
    return record;
}

} // namespace

// The warning about a PC driver on this PC, with its delay cut short.
class tst_tcLocalDriverWatch : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void onlyADriverAtOurAddressIsLocal_data();
    void onlyADriverAtOurAddressIsLocal();
    void twoDetectionsGiveOneWarning();
    void choiceIsLoggedEitherWay_data();
    void choiceIsLoggedEitherWay();

private:
    std::unique_ptr<tcSystemLogLines> m_logLines;
    tcNicChoice m_nic;
    std::unique_ptr<tcScriptedAsker> m_asker;
    QList<QByteArray> m_lines;
};

void tst_tcLocalDriverWatch::init()
{
    m_logLines = std::make_unique<tcSystemLogLines>();
    m_nic.set_nic(QStringLiteral("10.0.0.5"), QStringLiteral("00:11:22:33:44:55"));
    // The same test object serves every test and data row, so lines from the previous one must go.
    m_lines.clear();
    // The text is copied into a QByteArray, so it stays readable whatever happens to the pointer
    // after the call.
    m_logLines->set_log_line_sender([this](const char* line) {
        m_lines << QByteArray(line);
        return true;
    });
    // The watch is given no reference to the asker; creating it is enough for the watch's boxes to
    // end up in it.
    m_asker = std::make_unique<tcScriptedAsker>();
}

void tst_tcLocalDriverWatch::cleanup()
{
    m_asker.reset();
    m_logLines.reset();
}

void tst_tcLocalDriverWatch::onlyADriverAtOurAddressIsLocal_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("local");

    // The first row matches in both address and product. Each of the others changes one of them,
    // so a check that ignored the address or the product, or compared without regard to case,
    // would fail.
    QTest::newRow("driver here") << "10.0.0.5"
                                 << "PC Drvr" << true;
    QTest::newRow("driver on another PC") << "10.0.0.6"
                                          << "PC Drvr" << false;
    QTest::newRow("unit here") << "10.0.0.5"
                               << "Trell 8" << false;
    QTest::newRow("product differs in case") << "10.0.0.5"
                                             << "PC DRVR" << false;
}

void tst_tcLocalDriverWatch::onlyADriverAtOurAddressIsLocal()
{
    QFETCH(QString, address);
    QFETCH(QString, product);
    QFETCH(bool, local);

    tcLocalDriverWatch watch(*m_logLines, m_nic, nullptr, kDelayMs);
    QSignalSpy detected(&watch, &tcLocalDriverWatch::sig_local_driver_detected);
    watch.check_local_pc_driver(IpStrToU32(address.toLatin1().constData()),
                                Record(product.toLatin1().constData(), "Studio PC"));
    // The signal is emitted inside the call, so it is counted before any event is delivered. The
    // detected state is read only after the posted events.
    QCOMPARE(detected.size(), local ? 1 : 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(watch.detected(), local);
    if (!local)
        return;
    QCOMPARE(detected[0][1].toString(), QStringLiteral("Studio PC"));
    // Delivering posted events does not run timers, so the box must still be missing here. The
    // next check runs the event loop until it appears.
    QVERIFY(m_asker->m_boxes.isEmpty());
    QTRY_COMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->m_boxes[0].title, QStringLiteral("Local PC Driver Detected"));
    QCOMPARE(m_asker->m_boxes[0].text,
             QStringLiteral("A PC Driver (Studio PC) has been detected on this system.\n\nRunning "
                            "both Helmsview and a PC Driver on the same Windows system may cause "
                            "unspecified problems and is not recommended.\n\nPress Abort to exit "
                            "and Ignore to proceed.\n\nNote that the Abort/Exit may take some "
                            "time."));
}

void tst_tcLocalDriverWatch::twoDetectionsGiveOneWarning()
{
    tcLocalDriverWatch watch(*m_logLines, m_nic, nullptr, kDelayMs);
    // The answer has to be in place before the event loop runs, because the box is answered as
    // soon as it is shown.
    m_asker->m_boxAnswers << QMessageBox::Ignore;
    const uint32_t here = IpStrToU32("10.0.0.5");
    watch.check_local_pc_driver(here, Record("PC Drvr", "First"));
    // Both arrive before the first is handled: the second is dropped by the slot.
    watch.slot_local_driver_detected(here, QStringLiteral("Second"));
    // Delivers the queued "First". The direct slot call with "Second" has already run by then, so
    // this one adds nothing.
    QCoreApplication::sendPostedEvents();
    watch.check_local_pc_driver(here, Record("PC Drvr", "Third"));
    // The log line follows the answer to the box, so once it is there the number of boxes can be
    // checked.
    QTRY_COMPARE(m_lines.size(), 1);
    QCOMPARE(m_asker->m_boxes.size(), 1);
    // The direct call overtook the queued signal, which is why the box names "Second" and not
    // "First".
    QVERIFY(m_asker->m_boxes[0].text.contains("(Second)"));
}

void tst_tcLocalDriverWatch::choiceIsLoggedEitherWay_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("ignore") << int(QMessageBox::Ignore);
    QTest::newRow("abort") << int(QMessageBox::Abort);
}

void tst_tcLocalDriverWatch::choiceIsLoggedEitherWay()
{
    QFETCH(int, answer);

    tcLocalDriverWatch watch(*m_logLines, m_nic, nullptr, kDelayMs);
    m_asker->m_boxAnswers << QMessageBox::StandardButton(answer);
    watch.check_local_pc_driver(IpStrToU32("10.0.0.5"), Record("PC Drvr", "Studio PC"));
    QTRY_COMPARE(m_lines.size(), 1);
    // The twelve characters after the date fit a time with milliseconds, such as 12:34:56.789. The
    // pattern is anchored at both ends, so extra text before or after the line would fail it.
    QVERIFY(
        QRegularExpression(R"(^000 "GUI     ":\d\d/\d\d/\d{4} [\d:.]{12}: Logger  : \[Warning\] )"
                           R"(Choosing to run Helmsview and PC Driver \(Studio PC\) on same )"
                           R"(system: 10\.0\.0\.5$)")
            .match(QString::fromLatin1(m_lines[0]))
            .hasMatch());
}

QTEST_MAIN(tst_tcLocalDriverWatch)
#include "tst_tcLocalDriverWatch.moc"
