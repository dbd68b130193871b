/*
 * Checks the logger settings in two situations where nothing can be done: no ini file to write to,
 * and no logger service to restart. The first uses a settings object whose restart is replaced,
 * the second the class's own restart over an empty state folder chosen through environment
 * variables.
 */
#include "gui/appbase/tcLoggerSettings.h"

#include "tests/support/tcDebugCapture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

class tst_tcLoggerSettings : public QObject
{
    Q_OBJECT

private slots:
    void nothingIsStoredWithoutAnIniFile();
    void restartOfMissingServiceTellsBothSteps();
};

// The settings without an ini file keep their defaults and report nothing written.
void tst_tcLoggerSettings::nothingIsStoredWithoutAnIniFile()
{
    class tcNoIni : public tcLoggerSettings
    {
    public:
        // The replacement keeps this test from reaching a service through the settings.
        bool restart_logger_service() override { return false; }
    } settings;
    QVERIFY(!settings.set_logger_udp_port(4000));
    QVERIFY(!settings.set_logger_max_files_sys(3));
    QVERIFY(!settings.set_logger_max_filesize_lio(3));
    // A value that could not be stored is not kept in memory either: the getters still return the
    // defaults.
    QCOMPARE(settings.logger_udp_port(), tcLoggerSettings::kDefaultLoggerPort);
    QCOMPARE(settings.logger_max_files_sys(), tcLoggerSettings::kDefaultLoggerMaxFiles);
    QCOMPARE(settings.logger_max_filesize_lio(), tcLoggerSettings::kDefaultLoggerMaxFilesize);
    QVERIFY(settings.get_ini_path().isEmpty());
}

void tst_tcLoggerSettings::restartOfMissingServiceTellsBothSteps()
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
    // Cleared before the comparisons below, because a failing one leaves the function at once and
    // the variables would stay set for whatever runs next in the process.
    qunsetenv("K7_SERVICE_BACKEND");
    qunsetenv("K7_SERVICE_STATE_DIR");
    // Both texts are expected, in this order: a failed stop does not keep the start from being
    // tried.
    QCOMPARE(told,
             QStringList({QStringLiteral("The service \"Telvinet IP Logger\" was not stopped."),
                          QStringLiteral("The service \"Telvinet IP Logger\" was not started.")}));
    // Only one of the two failing steps leaves such a line.
    QVERIFY(lines.filter(QRegularExpression("^open service")).size() == 1);
}

QTEST_GUILESS_MAIN(tst_tcLoggerSettings)
#include "tst_tcLoggerSettings.moc"
