// The unit console, opened by name from the main window, with emulated units: a typed line goes to
// the unit as a Console String message and the unit's console output appears on its page.
#include "gui/mainwindow/tcConsoleDlg.h"

#include "common/core/MessageCatalogue.h"
#include "emulator/tcUnitEmulator.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "tests/support/tcWindowTestCase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

class tst_tcConsoleDlg : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup() { Stop(); }

    void sendAndReceive();
    void pagesOncePerUnit();

private:
    [[nodiscard]] bool StartUnit(uint16_t id, const std::string& name);
    tcConsoleDlg* Console() const { return m_window->console(); }
    QTabWidget* Tabs() const { return Console()->findChild<QTabWidget*>("tabWidget"); }
    // The bodies of the Console String messages the unit received, as text.
    QStringList Received(int id) const
    {
        QStringList texts;
        for (const tcEmulatedFrame& frame : m_emulator->Received(id)) {
            if (frame.msgId == kMsgConsoleString)
                texts << QString::fromLatin1(reinterpret_cast<const char*>(frame.body.data()),
                                             int(frame.body.size()));
        }
        return texts;
    }
};

bool tst_tcConsoleDlg::StartUnit(uint16_t id, const std::string& name)
{
    return tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(),
                                          tcWindowTestFixture::UnitConfig(id, name, 2));
}

// "Send" writes "=> cmd" on the page and sends "cmd\n" to the unit as message 58; the unit's
// output follows on its own page. An empty line sends and writes nothing; output of a unit
// without page is dropped.
void tst_tcConsoleDlg::sendAndReceive()
{
    QVERIFY(StartUnit(7, "Studio A"));
    QVERIFY(StartUnit(8, "Studio B"));
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_showConsole"));
    QVERIFY(Console() != nullptr && Console()->isVisible());
    QCOMPARE(Console()->windowTitle(), QString("Trell Command Console"));
    QCOMPARE(Tabs()->count(), 2);
    QCOMPARE(Tabs()->tabText(0), QString("Studio A[7]"));
    QCOMPARE(Tabs()->tabText(1), QString("Studio B[8]"));

    auto* line = Console()->findChild<QLineEdit*>("lineEdit");
    auto* send = Console()->findChild<QPushButton*>("pushButton");
    QVERIFY(line != nullptr && send != nullptr);
    m_emulator->ClearReceived(7);
    send->click();
    QCOMPARE(Console()->page(7)->text(), QString());

    Tabs()->setCurrentIndex(0);
    line->setText("show version");
    send->click();
    QCOMPARE(line->text(), QString());
    QCOMPARE(Console()->page(7)->text(), QString("=> show version\n"));
    QVERIFY(m_emulator->WaitForMessage(7, kMsgConsoleString, tcWindowTestFixture::kWaitMs));
    QCOMPARE(Received(7), QStringList{QString("show version\n") + QChar(0)});

    QVERIFY(m_emulator->SendConsoleString(7, "Version 3.7.0\n"));
    QVERIFY(m_emulator->SendConsoleString(8, "idle\n"));
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return Console()->page(7)->text().endsWith("Version 3.7.0\n"); }));
    QCOMPARE(Console()->page(7)->text(), QString("=> show version\nVersion 3.7.0\n"));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return Console()->page(8)->text() == "idle\n"; }));
    Console()->slot_console_message(99, "lost");
    QVERIFY(Console()->page(99) == nullptr);
    QVERIFY(Console()->grab().save(QCoreApplication::applicationDirPath() + "/console.png"));
}

// Opening twice shows the same dialog; a second page for an id changes nothing, whatever its
// name; a unit announced while the console exists gets its page.
void tst_tcConsoleDlg::pagesOncePerUnit()
{
    QVERIFY(StartUnit(7, "Studio A"));
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_showConsole"));
    tcConsoleDlg* first = Console();
    Console()->hide();
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_showConsole"));
    QCOMPARE(Console(), first);
    QVERIFY(Console()->isVisible());
    QCOMPARE(Tabs()->count(), 1);
    Console()->add_trell_page(7, "Renamed");
    QCOMPARE(Tabs()->count(), 1);
    QCOMPARE(Tabs()->tabText(0), QString("Studio A[7]"));

    QVERIFY(StartUnit(9, "Booth"));
    QCOMPARE(Tabs()->count(), 2);
    QCOMPARE(Tabs()->tabText(1), QString("Booth[9]"));
}

QTEST_MAIN(tst_tcConsoleDlg)
#include "tst_tcConsoleDlg.moc"
