#include "gui/db/tcDbController.h"
#include "tests/support/tcAppTestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QtTest>

#include <signal.h>

namespace {

// The program as a script starts it in the background: with SIGINT ignored.
class tcBackgroundProcess : public QProcess
{
protected:
    void setupChildProcess() override { ::signal(SIGINT, SIG_IGN); }
};

} // namespace

// The program itself, started as a person would, in private folders and without a screen: the
// first start runs up to its login, having moved the views an earlier version saved to the views
// folder, and a second start hands over to it and ends at once. SIGINT or SIGTERM at any step of
// the start ends it, with its close sequence once the window is there.
class tst_HelmsviewProcess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondStartRaisesTheFirst();
    void stopDuringTheStart_data();
    void stopDuringTheStart();

private:
    void Start(QProcess& process, const QProcessEnvironment& added = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert(added);
        process.setProcessEnvironment(environment);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setWorkingDirectory(m_env.Path("work"));
        process.start(m_program, {"-data", m_env.Path("data")});
        QVERIFY(process.waitForStarted(5000));
    }
    // Reads the process's output until it holds `text`.
    static bool WaitForOutput(QProcess& process, QByteArray& output, const QByteArray& text)
    {
        QElapsedTimer clock;
        clock.start();
        while (!output.contains(text) && clock.elapsed() < 20000 &&
               process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            output += process.readAll();
        }
        return output.contains(text);
    }

    // A view saved where earlier versions kept the views database: in the data folder itself.
    void PutEarlierViews()
    {
        tcDbController& db = tcDbController::GetInstance();
        QVERIFY(db.Initialize(m_env.Path("data")));
        tcXpView view;
        view.name = "Studio";
        view.filters = QStringList{"Mics"};
        QVERIFY(db.UpdateXPView(view));
        db.Close();
    }
    // The views saved in the views database of `folder`.
    static QStringList SavedViews(const QString& folder)
    {
        tcDbController& db = tcDbController::GetInstance();
        if (!db.Initialize(folder))
            return {"(not opened)"};
        const QStringList names = db.GetXPViewNames();
        db.Close();
        return names;
    }

    tcAppTestEnvironment m_env;
    QString m_program;
};

void tst_HelmsviewProcess::initTestCase()
{
    QVERIFY(m_env.IsValid());
    m_program = qEnvironmentVariable("HELMSVIEW");
    QVERIFY2(QFile::exists(m_program), "HELMSVIEW names the program");
}

void tst_HelmsviewProcess::secondStartRaisesTheFirst()
{
    QProcess first;
    // A failing check leaves no program behind.
    const auto stop = qScopeGuard([&first] {
        first.kill();
        first.waitForFinished(5000);
    });
    PutEarlierViews();
    Start(first);
    QByteArray firstOutput;
    QVERIFY2(WaitForOutput(first, firstOutput, "Asking for the login"), firstOutput.constData());
    QVERIFY(!firstOutput.contains("Unable to establish"));
    QVERIFY(!QFile::exists(m_env.Path("data") + "/TLNX-Views.db"));
    QCOMPARE(SavedViews(m_env.Path("data") + "/views"), QStringList{"Studio"});

    QElapsedTimer clock;
    clock.start();
    QProcess second;
    const auto stopSecond = qScopeGuard([&second] {
        second.kill();
        second.waitForFinished(5000);
    });
    Start(second);
    QVERIFY(second.waitForFinished(5000));
    const qint64 took = clock.elapsed();
    const QByteArray secondOutput = second.readAll();
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(took < 1000, QByteArray::number(took).constData());
    QVERIFY(secondOutput.contains("Another Helmsview runs"));
    QVERIFY(!secondOutput.contains("Asking for the login"));

    QVERIFY2(WaitForOutput(first, firstOutput, "Raised the main window"), firstOutput.constData());
    QCOMPARE(first.state(), QProcess::Running);
}

void tst_HelmsviewProcess::stopDuringTheStart_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("signalNumber");
    // The demo's start: no login, straight to the wait for the units.
    QTest::addColumn<bool>("demo");
    QTest::addColumn<bool>("windowBuilt");
    QTest::newRow("before the window") << "Data directory" << SIGINT << false << false;
    QTest::newRow("window made") << "Creating windows..." << SIGINT << false << true;
    QTest::newRow("pages built, SIGINT")
        << "Building System Log Window..." << SIGINT << false << true;
    QTest::newRow("pages built, SIGTERM")
        << "Building System Log Window..." << SIGTERM << false << true;
    QTest::newRow("links opened") << "communications..." << SIGINT << false << true;
    QTest::newRow("login, SIGINT") << "Asking for the login" << SIGINT << false << true;
    QTest::newRow("login, SIGTERM") << "Asking for the login" << SIGTERM << false << true;
    QTest::newRow("waiting for trells") << "Demo: waiting for" << SIGINT << true << true;
}

// The program sends itself the signal just after it logged the step's line, so the signal comes
// at that very step; it was started as a script's background program, with SIGINT ignored. It
// ends within a few seconds, and once its window was made, the close sequence saved the window's
// state.
void tst_HelmsviewProcess::stopDuringTheStart()
{
    QFETCH(QString, step);
    QFETCH(int, signalNumber);
    QFETCH(bool, demo);
    QFETCH(bool, windowBuilt);
    m_env.Clear();
    QProcessEnvironment added;
    added.insert("HELMSVIEW_SIGNAL_AT", QString::number(signalNumber) + ":" + step);
    if (demo)
        added.insert("HELMSVIEW_DEMO_UNITS", "1");
    tcBackgroundProcess program;
    const auto stop = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished(5000);
    });
    Start(program, added);

    const bool ended = program.waitForFinished(15000);
    const QByteArray output = program.readAll();
    QVERIFY2(ended, output.constData());
    QVERIFY2(output.contains(step.toUtf8()), output.constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY2(output.contains("Closing on signal " + QByteArray::number(signalNumber)),
             output.constData());
    QCOMPARE(output.contains("Creating windows..."), windowBuilt);
    const QSettings user(m_env.Path("config") + "/Quillfaire/K7.conf", QSettings::IniFormat);
    QCOMPARE(user.contains("geometry"), windowBuilt);
}

QTEST_GUILESS_MAIN(tst_HelmsviewProcess)
#include "tst_HelmsviewProcess.moc"
