#include "gui/app/Startup.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/app/tcK7SplashScreen.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcDebugCapture.h"
#include "tests/support/tcWindowTestCase.h"

#include <QElapsedTimer>
#include <QPaintEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

#include <chrono>
#include <memory>
#include <thread>

namespace {

const QString kWaiting = QStringLiteral("Waiting for trells...");

// Counts the paints of the whole dialog, which only its own repaint gives: a new value repaints
// the bar's part of it, a new label nothing at once.
class tcWholePaints : public QObject
{
public:
    explicit tcWholePaints(QWidget& dialog) : m_dialog(dialog) { dialog.installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->rect() == m_dialog.rect())
            ++m_count;
        return false;
    }

    int m_count = 0;

private:
    QWidget& m_dialog;
};

} // namespace

// The start-up's progress over the program's own application object and main window: on the
// splash while it is up, then in the progress dialog over the window, which the asker sees.
class tst_StartupProgress : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { StartApp(); }
    void cleanup() { Stop(); }

    void splashHoldsTheProgressUntilItCloses();
    void dialogWaitsForTheUnitsAfterTheSplash_data();
    void dialogWaitsForTheUnitsAfterTheSplash();
    void repaintsUntilTheProgressReaches100_data();
    void repaintsUntilTheProgressReaches100();
    void waitWithoutFigureCentresTheDialog_data();
    void waitWithoutFigureCentresTheDialog();
    void progressWithoutDialogIsOnlyTraced();
    void advancedStartWhileAUnitAnswersTheLocator();

private:
    void SaveImage(QWidget& widget, const QString& name)
    {
        QVERIFY(widget.grab().save(QCoreApplication::applicationDirPath() + "/" + name));
    }
};

// While the splash is up, the window's progress goes to the splash alone: the dialog keeps its
// first label and does not show itself, not even past the time a progress dialog takes before it
// shows itself on its own.
void tst_StartupProgress::splashHoldsTheProgressUntilItCloses()
{
    tcK7SplashScreen splash(tcK7SplashScreen::VersionLine(QCoreApplication::applicationName()),
                            QStringLiteral("Copyright Quillfaire. All rights reserved."),
                            tcK7SplashScreen::Picture());
    splash.show();
    m_app->set_splash(&splash);
    m_app->set_application_active(true);
    const auto window = MakeWindow();

    QProgressDialog* dialog = m_app->progress_dialog();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->parentWidget(), window.get());
    QCOMPARE(dialog->labelText(), kWaiting);
    QCOMPARE(dialog->findChild<QPushButton*>()->text(), QString("OK"));
    QCOMPARE(dialog->minimum(), 0);
    QCOMPARE(dialog->maximum(), 100);
    QCOMPARE(dialog->windowTitle(), QCoreApplication::applicationName());
    QVERIFY(!dialog->windowIcon().isNull());
    QVERIFY(!dialog->windowFlags().testFlag(Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->minimumDuration(), 1500);
    QCOMPARE(dialog->minimumWidth(), 400);
    QCOMPARE(splash.message(), QStringLiteral("Establishing %1 communications...")
                                   .arg(QCoreApplication::applicationName()));

    m_app->slot_ShowProgressMsg(QStringLiteral("Adding Trell: Studio 1 [0 of 1]"), 0);
    QCOMPARE(splash.message(), QString("Adding Trell: Studio 1 [0 of 1]"));
    // A dialog left to itself shows 4 s after it is made.
    QTest::qWait(4500);
    QCOMPARE(dialog->labelText(), kWaiting);
    QVERIFY(!dialog->isVisible());
    QVERIFY(m_fixture.m_asker->m_progressShown.isEmpty());
}

void tst_StartupProgress::dialogWaitsForTheUnitsAfterTheSplash_data()
{
    QTest::addColumn<bool>("pressOk");
    QTest::newRow("left open") << false;
    QTest::newRow("OK pressed") << true;
}

// Start-up as the program runs it, with units that answer only after the splash has closed: the
// dialog shows "Waiting for trells...", takes the units' progress and closes when they are all
// configured; the operator's OK closes it at once, and the units are configured all the same.
void tst_StartupProgress::dialogWaitsForTheUnitsAfterTheSplash()
{
    QFETCH(bool, pressOk);
    tcUnitEmulator emulator;
    tcK7SplashScreen splash(tcK7SplashScreen::VersionLine(QCoreApplication::applicationName()),
                            QStringLiteral("Copyright Quillfaire. All rights reserved."),
                            tcK7SplashScreen::Picture());
    splash.show();
    m_app->set_splash(&splash);
    const auto window = MakeWindow();
    QProgressDialog* dialog = m_app->progress_dialog();
    m_fixture.m_asker->m_progressAnswers["mpProgressDlg"] = [&](QProgressDialog& shown) {
        SaveImage(shown, "progress-waiting.png");
        if (pressOk)
            QTest::mouseClick(shown.findChild<QPushButton*>(), Qt::LeftButton);
    };

    HandOverFromSplash(splash, *window);
    QVERIFY(!splash.isVisible());
    QCOMPARE(dialog->labelText(), kWaiting);
    QCOMPARE(dialog->value(), 0);
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        return !m_fixture.m_asker->m_progressShown.isEmpty() && dialog->isVisible() != pressOk;
    }));
    QCOMPARE(m_fixture.m_asker->m_progressShown.first(), kWaiting);
    QCOMPARE(dialog->wasCanceled(), pressOk);

    tcSquareManager& hub = *m_app->hub();
    QVERIFY(tcWindowTestFixture::StartUnit(emulator, hub,
                                           tcWindowTestFixture::UnitConfig(1, "Studio 1")));
    // Configured alone so far, and the dialog closed with it.
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !dialog->isVisible(); }));
    QVERIFY(tcWindowTestFixture::StartUnit(emulator, hub,
                                           tcWindowTestFixture::UnitConfig(2, "Studio 2")));
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return !dialog->isVisible(); }));
    QCOMPARE(hub.ConfiguredIds().size(), 2);
    // The hub's heartbeat may have said so too by now.
    const QStringList lastTexts{"Adding Trell: Studio 2 [2 of 2]", "All Squares configured"};
    QVERIFY2(lastTexts.contains(dialog->labelText()), qPrintable(dialog->labelText()));

    // The heartbeat says so again when it next beats, long after the dialog's minimum duration:
    // the closed dialog stays closed, without showing for a moment.
    const QStringList shown = m_fixture.m_asker->m_progressShown;
    m_app->slot_ShowProgressMsg(QStringLiteral("All Squares configured"), 100);
    QCOMPARE(m_fixture.m_asker->m_progressShown, shown);
    QVERIFY(!dialog->isVisible());
}

void tst_StartupProgress::repaintsUntilTheProgressReaches100_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("closes");
    QTest::newRow("99") << 99 << false;
    QTest::newRow("100") << 100 << true;
}

// A progress of 100 closes the dialog; from then on it takes new texts and values without being
// repainted at once, even when a wait without figure shows it again. 99 changes neither.
void tst_StartupProgress::repaintsUntilTheProgressReaches100()
{
    QFETCH(int, percent);
    QFETCH(bool, closes);
    const auto window = MakeWindow();
    m_app->set_application_active(true);
    QProgressDialog& dialog = *m_app->progress_dialog();
    tcWholePaints paints(dialog);
    m_app->slot_ShowProgressMsg(kWaiting, -1);
    // Nothing is painted before the platform shows the dialog, which paints it whole.
    QTRY_VERIFY(paints.m_count > 0);
    paints.m_count = 0;

    m_app->slot_ShowProgressMsg(QStringLiteral("Adding Trell: Studio 1 [1 of 2]"), percent);
    // A dialog that closes is not painted.
    QCOMPARE(paints.m_count, closes ? 0 : 1);
    QCOMPARE(dialog.isVisible(), !closes);
    QCOMPARE(dialog.value(), closes ? -1 : percent);

    paints.m_count = 0;
    m_app->slot_ShowProgressMsg(kWaiting, -1);
    QTRY_VERIFY(paints.m_count > 0);
    paints.m_count = 0;
    m_app->slot_ShowProgressMsg(QStringLiteral("Adding Trell: Studio 2 [1 of 2]"), 50);
    QCOMPARE(dialog.labelText(), QString("Adding Trell: Studio 2 [1 of 2]"));
    QCOMPARE(dialog.value(), 50);
    QCOMPARE(paints.m_count, closes ? 0 : 1);
}

void tst_StartupProgress::waitWithoutFigureCentresTheDialog_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<bool>("shown");
    QTest::newRow("active") << true << false << true;
    QTest::newRow("program inactive") << false << false << false;
    QTest::newRow("window minimised") << true << true << false;
}

// A wait without figure (-1) shows the dialog centred over the window at a value of 0, unless the
// program is not the active one or its window is minimised: then only label and value change.
void tst_StartupProgress::waitWithoutFigureCentresTheDialog()
{
    QFETCH(bool, active);
    QFETCH(bool, minimised);
    QFETCH(bool, shown);
    const auto window = MakeWindow();
    window->resize(700, 500);
    window->showNormal();
    if (minimised)
        window->showMinimized();
    m_app->set_application_active(active);
    QProgressDialog& dialog = *m_app->progress_dialog();
    dialog.move(0, 0);

    m_app->slot_ShowProgressMsg(kWaiting, -1);
    QCOMPARE(dialog.labelText(), kWaiting);
    QCOMPARE(dialog.value(), 0);
    QCOMPARE(dialog.isVisible(), shown);
    if (shown) {
        QCOMPARE(dialog.geometry().center(), window->geometry().center());
        SaveImage(dialog, "progress-centred.png");
    }
}

// Before the main window makes the dialog, and once it has taken the dialog with it, a progress
// with no splash to show it is only traced.
void tst_StartupProgress::progressWithoutDialogIsOnlyTraced()
{
    tcDebugCapture debug;
    m_app->slot_ShowProgressMsg(QStringLiteral("Adding Trell: Studio 1 [0 of 1]"), 0);
    QCOMPARE(debug.Take(),
             (QStringList{"tcK7AppWidget::slot_ShowProgressMsg(0%): Adding Trell: Studio 1 "
                          "[0 of 1]",
                          "mpProgressDlg is NULL"}));

    MakeWindow().reset();
    QVERIFY(m_app->progress_dialog() == nullptr);
    debug.Take();
    m_app->slot_ShowProgressMsg(QStringLiteral("Exiting..."), 100);
    QCOMPARE(debug.Take(), (QStringList{"tcK7AppWidget::slot_ShowProgressMsg(100%): Exiting...",
                                        "mpProgressDlg is NULL"}));
}

// A start with advanced controls on beside a unit that answers the locator at once: the Locator
// page pings as it is made, and the answer is handed on by the splash while the other pages are
// still being built. The window comes up whole and lists the unit under "Detached Trells".
void tst_StartupProgress::advancedStartWhileAUnitAnswersTheLocator()
{
    tcK7SplashScreen splash(tcK7SplashScreen::VersionLine(QCoreApplication::applicationName()),
                            QStringLiteral("Copyright Quillfaire. All rights reserved."),
                            tcK7SplashScreen::Picture());
    splash.show();
    m_app->set_splash(&splash);
    m_app->pref_manager()->m_advancedControls = true;
    m_locator->init(QStringLiteral("127.0.0.1"));
    QVERIFY(!m_locator->bind_failed());
    QVERIFY(m_emulator->StartLocator());
    QVERIFY(m_emulator->AddUnit(tcWindowTestFixture::UnitConfig(2, "Stage Left")));

    // The page after the Locator page is made only once the locator holds the answer, without
    // handing events on meanwhile, so that the next splash message is the one that does.
    bool answered = false;
    tcMainWindowSeams seams;
    seams.makePage = [&](int set, int tab) -> tcK7TabDialog* {
        if (set == tcK7TabSets::kSystemSet && tab == tcK7TabSets::kPreferencesPage) {
            QElapsedTimer waited;
            waited.start();
            while (m_locator->get_dev_list().empty() && waited.elapsed() < 5000)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            answered = !m_locator->get_dev_list().empty();
        }
        return nullptr;
    };
    m_window = MakeWindow(seams);
    QVERIFY(answered);
    QVERIFY(m_window->tab_sets().system_page(tcK7TabSets::kLocatorPage) != nullptr);
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        const QTreeWidgetItem* detached =
            m_window->TreeWiring().tree().find_top_item(DetachedGroup);
        return detached != nullptr && detached->childCount() == 1;
    }));
    HandOverFromSplash(splash, *m_window);
}

QTEST_MAIN(tst_StartupProgress)
#include "tst_StartupProgress.moc"
