/*
 * Exercises the start-up's database step and the application object's record of whether the
 * program is active. Each database test makes a scripted asker, calls OpenDatabases on the shared
 * tcDbController, reads the result and the recorded boxes, and closes the controller again for the
 * next test. The failure without a driver has to run before a test that opens a database. The
 * activation test sends events to the real application object that main makes.
 */
#include "gui/app/Startup.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/app/tcK7App.h"
#include "gui/db/tcDbController.h"
#include "tests/support/tcAppTestEnvironment.h"
#include "tests/support/tcScriptedAsker.h"

#include <QtTest>

#include <memory>

// Steps of the start-up run in the test process, whose application object is the program's own.
class tst_Startup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_env.IsValid()); }

    // First: the database driver is loaded once a process has opened a database.
    void systemDatabaseThatCannotOpenEndsTheStart();
    void databasesOpen();
    void viewsDatabaseThatCannotOpenIsTold();
    void activeFollowsTheLastChange_data();
    void activeFollowsTheLastChange();

private:
    tcAppTestEnvironment m_env;
};

// Without the SQLite driver nothing opens: the operator is told and the start-up ends with 1.
void tst_Startup::systemDatabaseThatCannotOpenEndsTheStart()
{
    tcScriptedAsker asker;
    tcDbController& db = tcDbController::GetInstance();
    const QStringList libraryPaths = QCoreApplication::libraryPaths();
    QCoreApplication::setLibraryPaths({m_env.Path("no-plugins")});
    for (int connection = 0; connection < 2; ++connection) { // the system and the views database
        // QtTest fails a test when a message announced here does not arrive, so the four
        // announcements also prove that both connections were tried.
        QTest::ignoreMessage(QtWarningMsg, "QSqlDatabase: QSQLITE driver not loaded");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^QSqlDatabase: available drivers:"));
    }
    const int result = OpenDatabases(db, m_env.Path("data"));
    // Library paths belong to the whole process, and a failing QCOMPARE returns at once: restoring
    // them and closing the controller before the checks keeps a failure here from spreading to
    // later tests.
    QCoreApplication::setLibraryPaths(libraryPaths);
    db.Close();

    QCOMPARE(result, 1);
    QCOMPARE(asker.m_boxes.size(), 1);
    QCOMPARE(asker.m_boxes.first().kind, tcAsker::teBox::Critical);
    QVERIFY(asker.m_boxes.first().text.startsWith(
        "Unable to establish a connection to the system database."));
}

void tst_Startup::databasesOpen()
{
    tcScriptedAsker asker;
    tcDbController& db = tcDbController::GetInstance();
    QCOMPARE(OpenDatabases(db, m_env.Path("data")), 0);
    QVERIFY(db.SystemDb().isOpen());
    QVERIFY(db.ViewsDb().isOpen());
    QVERIFY(asker.m_boxes.isEmpty());
    db.Close();
}

// Start-up goes on without saved views.
void tst_Startup::viewsDatabaseThatCannotOpenIsTold()
{
    tcScriptedAsker asker;
    tcDbController& db = tcDbController::GetInstance();
    // SQLite creates a missing file but not a missing folder, so this path makes the open fail.
    const QString missing = m_env.Path("data") + "/no/such/folder";
    QCOMPARE(OpenDatabases(db, missing), 0);
    QVERIFY(db.SystemDb().isOpen());
    QCOMPARE(asker.m_boxes.size(), 1);
    const tcScriptedAsker::tcBoxCall& box = asker.m_boxes.first();
    QCOMPARE(box.kind, tcAsker::teBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Cannot open database"));
    QVERIFY(box.text.startsWith(
        "Unable to establish a connection to the views database.\n\nDatabase name: " + missing +
        "/TLNX-Views.db\nPlease ensure this file has read/write access.\n\nLibrary Paths: \n"));
    QVERIFY(box.text.contains("\nDatabase drivers: \nQSQLITE\n"));
    db.Close();
}

void tst_Startup::activeFollowsTheLastChange_data()
{
    QTest::addColumn<QList<int>>("events");
    QTest::addColumn<bool>("active");
    const int on = QEvent::ApplicationActivate;
    const int off = QEvent::ApplicationDeactivate;
    QTest::newRow("activated") << QList<int>{on} << true;
    QTest::newRow("off then at once on") << QList<int>{off, on} << true;
    QTest::newRow("on then at once off") << QList<int>{on, off} << false;
}

void tst_Startup::activeFollowsTheLastChange()
{
    QFETCH(QList<int>, events);
    QFETCH(bool, active);
    tcAppSeams seams;
    seams.listAdapters = [] { return std::vector<tcNetworkAdapter>{}; };
    tcAppGlobal app({"Helmsview", "-data", m_env.Path("data")}, seams);
    QVERIFY(!app.application_active());
    for (const int type : events) {
        // sendEvent delivers before it returns, so both events of a row arrive without the event
        // loop running between them.
        QEvent event(static_cast<QEvent::Type>(type));
        QCoreApplication::sendEvent(qApp, &event);
    }
    QTRY_COMPARE(app.application_active(), active);
    // The row "on then at once off" expects the initial value, so the wait above passes at once;
    // handling pending events gives a late "on" its chance to show.
    QCoreApplication::processEvents();
    QCOMPARE(app.application_active(), active);
}

int main(int argc, char** argv)
{
    tcK7App application(argc, argv);
    tst_Startup test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_Startup.moc"
