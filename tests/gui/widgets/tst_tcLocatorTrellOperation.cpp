// Locator operations and the identify dialog against fake units on a network of the test's own
// (tcLocatorTestNetwork): what each unit receives is what it reports on its standard output.
#include "gui/widgets/tcLocatorTrellOperation.h"

#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/widgets/tcK7DetachedIdentifyDlg.h"
#include "tests/support/tcLocatorTestNetwork.h"
#include "tests/support/tcLocatorTestService.h"
#include "tests/support/tcScriptedAsker.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace IddTlnxLocator;

namespace {

constexpr int kShortPingMs = 400;
const char* const kDialogName = "tcK7DetachedIdentifyDlgClass";
// What the offscreen platform says when a dialog shows.
const char* const kNoSizeHints = "This plugin does not support propagateSizeHints()";
const char* const kStickerText =
    "This type of Trell does not have a means for visual identification. You will need to look "
    "for the MAC address sticker on the unit.";

// The units of the test, by the MAC that names each.
const char* const kReady = "02:00:5E:00:01:01";         // takes every command
const char* const kNoReboot = "02:00:5E:00:01:02";      // reboot value 0
const char* const kNotReady = "02:00:5E:00:01:03";      // component without "Play"
const char* const kFixedIdentify = "02:00:5E:00:01:04"; // "Identify" read-only
const char* const kLowerPlay = "02:00:5E:00:01:05";     // component with "play", not "Play"
const char* const kNotListed = "02:00:5E:00:01:09";
// The ready unit's identity CRC as the locator lists it: CRC-32 over its MAC text, software
// "3.7.800", hardware "2", address 10.77.0.2 in four bytes big-endian and name "Studio A", worked
// out with Python's zlib.crc32 rather than by the code under test.
const char* const kReadyIdentityCrc = "763167247";

tcDevInfo Unit(const char* macText, const char* name, const char* component, uint8_t reboot)
{
    tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr(macText, mac);
    record.SetMac(mac);
    record.SetName(name);
    record.SetComponent(component);
    record.SetProduct("Trell Desk");
    record.SetSw("3.7.800");
    record.SetHw("2");
    record.SetReboot(reboot);
    return record;
}

} // namespace

class tst_tcLocatorTrellOperation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void confirmedCommands_data();
    void confirmedCommands();
    void rebootNotAllowedAsksAndSendsNothing();
    void unitThatCannotBeCommandedIsTold_data();
    void unitThatCannotBeCommandedIsTold();
    void identifyStopsHoweverTheDialogCloses_data();
    void identifyStopsHoweverTheDialogCloses();
    void identifyRepeatsWhileOpen();
    void unitWithoutIdentifyGetsStickerText();

private:
    tcDevInfo Listed(const QString& mac) const
    {
        return m_service.client->get_dev_info_by_mac(mac.toLatin1().constData());
    }
    // Runs an operation to its end; the number of completions before execute returned.
    int RunOperation(int type, const QString& mac, int pingMs = kShortPingMs);
    QString LinesAfterSync(const QString& mac) { return m_service.LinesAfterSync(mac); }
    QStringList CommandLog() const { return m_service.CommandLog(); }

    tcLocatorTestNetwork m_network{K7_LOCATOR_FAKE_UNIT};
    tcLocatorTestService m_service{m_network};
    std::unique_ptr<tcScriptedAsker> m_asker;
};

void tst_tcLocatorTrellOperation::initTestCase()
{
    const QString skip = m_network.Open();
    if (!skip.isEmpty())
        QSKIP(qPrintable(skip));
    tcDevInfo units[] = {
        tcLocatorTestNetwork::WithWritableDetail(Unit(kReady, "Studio A", "Play Main", 1),
                                                 "Identify", "0"),
        Unit(kNoReboot, "Studio B", "Play", 0),
        Unit(kNotReady, "Studio C", "Main CPU", 1),
        Unit(kFixedIdentify, "Studio D", "Play", 1),
        Unit(kLowerPlay, "Studio E", "play Main", 1),
    };
    units[3].AddDetail("Identify", "0");
    const QString failure = m_service.AddUnits(units);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(m_service.Start());
    // The veth pair may take a moment to carry: ping until every unit is listed.
    QVERIFY(QTest::qWaitFor(
        [this] {
            static_cast<void>(m_service.client->send_ping());
            return QTest::qWaitFor([this] { return m_service.client->get_dev_list().size() == 5; },
                                   300);
        },
        10000));
    for (tcLocatorTestNetwork::tcUnit* unit : m_service.units)
        static_cast<void>(unit->TakeLines());
}

void tst_tcLocatorTrellOperation::cleanupTestCase()
{
    if (m_service.app)
        m_service.app->m_logLines.set_log_line_sender({});
    m_service.client.reset();
}

void tst_tcLocatorTrellOperation::init()
{
    m_asker.reset(); // first: a scripted asker leaves the screen's one installed when it goes
    m_asker = std::make_unique<tcScriptedAsker>();
    m_service.log.clear();
}

int tst_tcLocatorTrellOperation::RunOperation(int type, const QString& mac, int pingMs)
{
    tcLocatorTrellOperation operation(*m_service.context, type, mac, "Studio", pingMs);
    QSignalSpy complete(&operation, &tcLocatorTrellOperation::sig_locatorTrellOperation_complete);
    operation.execute();
    const int early = complete.count();
    if (!QTest::qWaitFor([&] { return complete.count() > 0; }, 10000))
        return -1;
    // A straggling answer of the unit must not end the operation a second time.
    QTest::qWait(100);
    return complete.count() == 1 ? early : -1;
}

void tst_tcLocatorTrellOperation::confirmedCommands_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("command"); // %1: the ready unit's identity CRC

    const QString factory = "Are you sure you want to Factory Reset this Trell \"Studio\"?";
    QTest::newRow("factory reset, yes") << int(kLocatorFactoryReset) << int(QMessageBox::Yes)
                                        << "Trell Factory Reset" << factory << "set factory=:%1:f:";
    QTest::newRow("factory reset, no") << int(kLocatorFactoryReset) << int(QMessageBox::No)
                                       << "Trell Factory Reset" << factory << QString();
    QTest::newRow("surface reset, yes")
        << int(kLocatorSurfaceReset) << int(QMessageBox::Yes) << "Trell Surface Factory Reset"
        << "Are you sure you want to Factory Reset this Trell's \"Studio\" surface?"
        << "set factory=:%1:s:";
    QTest::newRow("reboot, yes") << int(kLocatorReboot) << int(QMessageBox::Yes) << "Reboot Trell"
                                 << "Are you sure you want to Reboot this Trell \"Studio\"?"
                                 << "set reboot";
    QTest::newRow("reboot, no") << int(kLocatorReboot) << int(QMessageBox::No) << "Reboot Trell"
                                << "Are you sure you want to Reboot this Trell \"Studio\"?"
                                << QString();
}

void tst_tcLocatorTrellOperation::confirmedCommands()
{
    QFETCH(int, type);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, command);
    m_asker->m_boxAnswers << QMessageBox::StandardButton(answer);

    const int early = RunOperation(type, kReady);
    QCOMPARE(m_asker->m_boxes.size(), 1);
    QCOMPARE(m_asker->m_boxes.first().kind, tcAsker::teBox::Question);
    QCOMPARE(m_asker->m_boxes.first().title, title);
    QCOMPARE(m_asker->m_boxes.first().text, text);
    if (command.isEmpty()) {
        // Declined: ended before execute returned, and the unit was not even pinged.
        QCOMPARE(early, 1);
        QCOMPARE(LinesAfterSync(kReady), QString());
        QCOMPARE(CommandLog(), QStringList());
        return;
    }
    QCOMPARE(early, 0);
    if (command.contains("%1"))
        command = command.arg(kReadyIdentityCrc);
    // One set message, with the listed record's CRC as old CRC (the unit ignores any other) and
    // nothing but the command in it.
    QCOMPARE(LinesAfterSync(kReady), "ping mac | " + command);
    const QStringList log = CommandLog();
    QCOMPARE(log.size(), 1);
    QVERIFY2(log.first().contains(tcLocatorTrellOperation::typeText(type)) &&
                 log.first().contains(kReady) && log.first().contains("\"Studio A\"") &&
                 log.first().contains("10.77.0.2"),
             qPrintable(log.first()));
}

void tst_tcLocatorTrellOperation::rebootNotAllowedAsksAndSendsNothing()
{
    QCOMPARE(RunOperation(kLocatorReboot, kNoReboot), 1);
    QCOMPARE(m_asker->m_boxes.size(), 0);
    QCOMPARE(LinesAfterSync(kNoReboot), QString());
    QCOMPARE(CommandLog(), QStringList());
}

void tst_tcLocatorTrellOperation::unitThatCannotBeCommandedIsTold_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<int>("early");
    QTest::addColumn<QString>("told");

    QTest::newRow("not listed") << kNotListed << 1 << "is not listed by the locator";
    QTest::newRow("no Play in its component")
        << kNotReady << 0 << "did not answer the locator within 0.4 seconds";
    QTest::newRow("\"play\" is not \"Play\"")
        << kLowerPlay << 0 << "did not answer the locator within 0.4 seconds";
}

void tst_tcLocatorTrellOperation::unitThatCannotBeCommandedIsTold()
{
    QFETCH(QString, mac);
    QFETCH(int, early);
    QFETCH(QString, told);
    m_asker->m_boxAnswers << QMessageBox::Yes; // the confirmation, when it comes

    QCOMPARE(RunOperation(kLocatorFactoryReset, mac), early);
    const tcScriptedAsker::tcBoxCall box = m_asker->LastBox();
    QCOMPARE(box.kind, tcAsker::teBox::Information);
    QVERIFY2(box.text.contains(told) && box.text.contains(mac), qPrintable(box.text));
    QCOMPARE(CommandLog(), QStringList());
    if (m_service.units.contains(mac)) // it answered the ping, but took no command
        QCOMPARE(LinesAfterSync(mac), QString("ping mac"));
}

void tst_tcLocatorTrellOperation::identifyStopsHoweverTheDialogCloses_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "cancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("title bar") << "close";
}

void tst_tcLocatorTrellOperation::identifyStopsHoweverTheDialogCloses()
{
    QFETCH(QString, how);
    const QString grabFile =
        QCoreApplication::applicationDirPath() + "/locator_identify_dialog.png";
    bool ran = false;
    m_asker->m_dialogs[kDialogName] = [&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            ran = true;
            // The unit takes "1" and reports its changed record: Cancel must name that one.
            if (!QTest::qWaitFor([&] { return Listed(kReady).GetDetail("Identify") == "1"; }))
                return;
            QVERIFY(dialog.grab().save(grabFile));
            if (how == "cancel")
                QTest::mouseClick(dialog.findChild<QPushButton*>("pushButton_Cancel"),
                                  Qt::LeftButton);
            else if (how == "escape")
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        });
        return dialog.exec();
    };

    QTest::ignoreMessage(QtWarningMsg, kNoSizeHints);
    QCOMPARE(RunOperation(kLocatorIdentify, kReady), 0);
    QVERIFY(ran);
    QCOMPARE(m_asker->m_dialogsRun, QStringList{kDialogName});
    QCOMPARE(LinesAfterSync(kReady), QString("ping mac | set Identify=1 | set Identify=-1"));
    const QStringList log = CommandLog();
    QCOMPARE(log.size(), 2);
    QVERIFY2(log.at(0).contains("Identify = 1") && log.at(1).contains("Identify = -1") &&
                 log.at(1).contains(kReady) && log.at(1).contains("Studio A"),
             qPrintable(log.join('\n')));
}

void tst_tcLocatorTrellOperation::identifyRepeatsWhileOpen()
{
    tcK7DetachedIdentifyDlg dialog(*m_service.context, kReady, nullptr, 100);
    tcLocatorTestNetwork::tcUnit& unit = m_service.Unit(kReady);
    static_cast<void>(LinesAfterSync(kReady));
    QTimer::singleShot(0, &dialog, [&] {
        // Three in all: at opening and at two repeats.
        for (int i = 0; i < 3; ++i) {
            if (!unit.WaitForLine("set Identify=1"))
                break;
        }
        dialog.findChild<QPushButton*>("pushButton_Cancel")->click();
    });
    QTest::ignoreMessage(QtWarningMsg, kNoSizeHints);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // Each repeat is addressed to the record as the unit reports it after the one before.
    QCOMPARE(LinesAfterSync(kReady),
             QString("set Identify=1 | set Identify=1 | set Identify=1 | set Identify=-1"));
}

void tst_tcLocatorTrellOperation::unitWithoutIdentifyGetsStickerText()
{
    QString shown;
    m_asker->m_dialogs[kDialogName] = [&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            shown = dialog.findChild<QLabel*>("label_start")->text();
            dialog.findChild<QPushButton*>("pushButton_Cancel")->click();
        });
        return dialog.exec();
    };
    QTest::ignoreMessage(QtWarningMsg, kNoSizeHints);
    QCOMPARE(RunOperation(kLocatorIdentify, kFixedIdentify), 0);
    QCOMPARE(shown, QString(kStickerText));
    QCOMPARE(LinesAfterSync(kFixedIdentify), QString("ping mac"));
    QCOMPARE(CommandLog(), QStringList());
}

QTEST_MAIN(tst_tcLocatorTrellOperation)
#include "tst_tcLocatorTrellOperation.moc"
