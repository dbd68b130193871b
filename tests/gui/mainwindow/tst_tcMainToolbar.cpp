// The tool bar, the docks and the style sheets of the main window: the seven actions and what
// they open, the dock states and geometry across a restart, the alarm count on the Alarms Dock
// button, and the style sheet files.
#include "gui/mainwindow/tcMainToolbar.h"

#include "gui/app/tcAppGlobal.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcDockStates.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/mainwindow/tcStyleSheets.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcWindowTestCase.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QTabWidget>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest>

#include <memory>

class tst_tcMainToolbar : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup();

    void actionsOnTheBanner();
    void dockActionsToggleAndKeepTheVisibleBit();
    void dockStatesSurviveARestart();
    void xPointOpensAndClosesTheFloatingCrosspoint();
    void setUpViewWithoutViewsDatabase();
    void aboutRunsTheAboutDialog();
    void systemDbViewRunsTheSystemView();
    void alarmCountRedrawsOnlyOnChange();
    void styleSheetFiles_data();
    void styleSheetFiles();
    void styleSwitchStoresThePreference();

private:
    void Restart();
    QDockWidget* Dock(int which) const
    {
        static const char* const kNames[] = {"systemDock", "alarmsDock", "detailsDock"};
        return m_window->findChild<QDockWidget*>(kNames[which]);
    }
    QAction* Action(tcMainToolbar::teAction which) const
    {
        return m_window->Docks().toolbar().action(which);
    }
    QString StylesFolder() const { return m_fixture.m_env.Path("work") + "/styles"; }
};

void tst_tcMainToolbar::init()
{
    QDir(StylesFolder()).removeRecursively();
    QVERIFY(StartWindow());
}

void tst_tcMainToolbar::cleanup()
{
    Stop();
    qApp->setStyleSheet(QString());
}

// The window closes and the program starts anew with the settings it left.
void tst_tcMainToolbar::Restart()
{
    Stop();
    QVERIFY(StartWindow());
}

void tst_tcMainToolbar::actionsOnTheBanner()
{
    const auto* banner = m_window->findChild<QToolBar*>("bannerToolBar");
    QVERIFY(banner != nullptr);
    QCOMPARE(banner->windowTitle(), QString("Banner Toolbar"));
    QCOMPARE(banner->allowedAreas(), Qt::TopToolBarArea);
    QVERIFY(!banner->isMovable());
    QVERIFY(!banner->isFloatable());
    QCOMPARE(banner->iconSize(), QSize(110, 32));
    QStringList texts;
    for (const QAction* action : banner->actions()) {
        // The banner's own picture sits among them.
        if (qobject_cast<const QWidgetAction*>(action) == nullptr)
            texts << (action->isSeparator() ? QString("|") : action->text());
    }
    QCOMPARE(texts, (QStringList{"System Dock", "Alarms Dock", "Detail Dock", "|", "System DB View",
                                 "Set Up View", "X Point", "|", "About"}));
    for (int i = 0; i < tcMainToolbar::kActionCount; ++i)
        QVERIFY(!Action(tcMainToolbar::teAction(i))->icon().isNull());
}

// Each dock action flips its dock and stores the visibility alone, the floating bit dropped.
void tst_tcMainToolbar::dockActionsToggleAndKeepTheVisibleBit()
{
    tcPrefManager& prefs = *m_app->pref_manager();
    Dock(tcDockStates::kAlarmsDock)->setFloating(true);
    const struct
    {
        tcMainToolbar::teAction action;
        int dock;
        int* state;
    } cases[] = {
        {tcMainToolbar::kSystemDock, tcDockStates::kSystemDock, &prefs.m_dockSysState},
        {tcMainToolbar::kAlarmsDock, tcDockStates::kAlarmsDock, &prefs.m_dockAlarmState},
        {tcMainToolbar::kDetailDock, tcDockStates::kDetailsDock, &prefs.m_dockDetailsState},
    };
    for (const auto& c : cases) {
        *c.state = 3;
        QVERIFY(Dock(c.dock)->isVisible());
        Action(c.action)->trigger();
        QVERIFY(!Dock(c.dock)->isVisible());
        QCOMPARE(*c.state, 0);
        Action(c.action)->trigger();
        QVERIFY(Dock(c.dock)->isVisible());
        QCOMPARE(*c.state, 1);
    }
}

// A floating alarms dock floats again at its place after a restart; a hidden details dock stays
// hidden; the system dock stays docked and shown.
void tst_tcMainToolbar::dockStatesSurviveARestart()
{
    QDockWidget* alarms = Dock(tcDockStates::kAlarmsDock);
    alarms->setFloating(true);
    alarms->setGeometry(100, 120, 300, 200);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return alarms->isVisible(); }));
    const QRect floated = alarms->geometry();
    Action(tcMainToolbar::kDetailDock)->trigger();
    // Hiding the window keeps what the docks show with it.
    m_window->hide();
    QCOMPARE(m_app->pref_manager()->m_dockSysState, 1);
    QCOMPARE(m_app->pref_manager()->m_dockAlarmState, 3);
    QCOMPARE(m_app->pref_manager()->m_dockDetailsState, 0);
    m_window->show();
    Restart();

    QCOMPARE(m_app->pref_manager()->m_dockAlarmState, 3);
    QCOMPARE(m_app->pref_manager()->m_dockDetailsState, 0);
    QVERIFY(Dock(tcDockStates::kAlarmsDock)->isFloating());
    QVERIFY(Dock(tcDockStates::kAlarmsDock)->isVisible());
    QCOMPARE(Dock(tcDockStates::kAlarmsDock)->geometry(), floated);
    QVERIFY(!Dock(tcDockStates::kDetailsDock)->isVisible());
    QVERIFY(Dock(tcDockStates::kSystemDock)->isVisible());
    QVERIFY(!Dock(tcDockStates::kSystemDock)->isFloating());
}

// X Point opens the floating crosspoint, a window of its own that routes as the page does; the
// second use closes it, and so does closing its window.
void tst_tcMainToolbar::xPointOpensAndClosesTheFloatingCrosspoint()
{
    QVERIFY(m_window->SystemSetTopics().floating_crosspoint() == nullptr);
    Action(tcMainToolbar::kXPoint)->trigger();
    QPointer<tcXPDlg> floating = m_window->SystemSetTopics().floating_crosspoint();
    QVERIFY(floating != nullptr);
    QCOMPARE(floating->Mode(), 1);
    QVERIFY(floating->isWindow());
    QVERIFY(floating->isVisible());
    QVERIFY(!floating->isModal());
    QCOMPARE(tcDbController::GetInstance().XpNotifier().Listener()->XpDialog(
                 tcDbListener::teXpDialog::kFloating),
             static_cast<tcDbXpDialog*>(floating.data()));
    Action(tcMainToolbar::kXPoint)->trigger();
    QVERIFY(m_window->SystemSetTopics().floating_crosspoint() == nullptr);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return floating == nullptr; }));

    m_window->slot_launch_floatXP_from_umix(0xFFFF, 0xFFFF);
    floating = m_window->SystemSetTopics().floating_crosspoint();
    QVERIFY(floating != nullptr && floating->isVisible());
    floating->close();
    QVERIFY(m_window->SystemSetTopics().floating_crosspoint() == nullptr);
    QVERIFY(tcWindowTestFixture::WaitFor([&] { return floating == nullptr; }));
    // Nothing open: nothing to close.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_close_floating_xp"));
}

void tst_tcMainToolbar::setUpViewWithoutViewsDatabase()
{
    QSqlDatabase& views = tcDbController::GetInstance().ViewsDb();
    const QString name = views.databaseName();
    views.close();
    Action(tcMainToolbar::kSetUpView)->trigger();
    QVERIFY(views.open());
    QCOMPARE(m_fixture.m_asker->m_boxes.size(), 1);
    const tcScriptedAsker::tcBoxCall box = m_fixture.m_asker->m_boxes.takeFirst();
    QCOMPARE(box.kind, tcAsker::teBox::Critical);
    QCOMPARE(box.title, QString("Cannot use views"));
    QCOMPARE(box.text, "The use of views is not available.  The views database is not open.\n\n"
                       "Database name: " +
                           name + "\n\n");
}

void tst_tcMainToolbar::aboutRunsTheAboutDialog()
{
    m_fixture.m_asker->m_dialogsRun.clear();
    Action(tcMainToolbar::kAbout)->trigger();
    QCOMPARE(m_fixture.m_asker->m_dialogsRun, QStringList{"tcK7AboutDlgClass"});
    m_fixture.m_asker->m_unanswered.clear();
}

// Modal, through the asker, built afresh at each opening.
void tst_tcMainToolbar::systemDbViewRunsTheSystemView()
{
    m_fixture.m_asker->m_dialogsRun.clear();
    QStringList tabs;
    m_fixture.m_asker->m_dialogs["tcSystemViewDlgClass"] = [&tabs](QDialog& dialog) {
        auto* tabWidget = dialog.findChild<QTabWidget*>("tabWidget");
        for (int tab = 0; tabWidget != nullptr && tab < tabWidget->count(); ++tab)
            tabs << tabWidget->tabText(tab);
        return int(QDialog::Rejected);
    };
    Action(tcMainToolbar::kSystemDbView)->trigger();
    Action(tcMainToolbar::kSystemDbView)->trigger();
    QCOMPARE(m_fixture.m_asker->m_dialogsRun,
             QStringList({"tcSystemViewDlgClass", "tcSystemViewDlgClass"}));
    QVERIFY(tabs.size() >= 4);
    QCOMPARE(tabs.mid(0, 2), QStringList({"Trells", "Trell Status"}));
}

// The same count leaves the icon alone; 3 draws the badge, 0 the plain picture again.
void tst_tcMainToolbar::alarmCountRedrawsOnlyOnChange()
{
    tcMainToolbar& toolbar = m_window->Docks().toolbar();
    const QImage plain = Action(tcMainToolbar::kAlarmsDock)->icon().pixmap(110, 32).toImage();
    QVERIFY(!toolbar.show_alarm_count(0));
    QVERIFY(toolbar.show_alarm_count(3));
    const qint64 drawn = Action(tcMainToolbar::kAlarmsDock)->icon().cacheKey();
    const QImage badge = Action(tcMainToolbar::kAlarmsDock)->icon().pixmap(110, 32).toImage();
    QVERIFY(badge != plain);
    // The badge's red at its place in the top right corner.
    QCOMPARE(badge.pixelColor(110 - 2 - 24 + 1, 1), QColor(192, 0, 0));
    QVERIFY(!toolbar.show_alarm_count(3));
    QCOMPARE(Action(tcMainToolbar::kAlarmsDock)->icon().cacheKey(), drawn);
    QVERIFY(toolbar.show_alarm_count(0));
    QCOMPARE(Action(tcMainToolbar::kAlarmsDock)->icon().pixmap(110, 32).toImage(), plain);
}

void tst_tcMainToolbar::styleSheetFiles_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("warning");
    const QString sheet = "QWidget { color: #102030; }";
    const QString before = "QLabel { color: #405060; }";
    QTest::newRow("on") << true << sheet.toLatin1() << sheet << QString();
    QTest::newRow("off") << false << sheet.toLatin1() << sheet << QString();
    QTest::newRow("Latin-1") << true << QByteArray("/* caf\xE9 */")
                             << QString::fromLatin1("/* caf\xE9 */") << QString();
    QTest::newRow("missing") << true << QByteArray() << QString() << QString();
    QTest::newRow("NUL") << true << QByteArray("QWidget {}\0garbage", 18) << before
                         << "Style sheet %1 holds a NUL byte; the current style stays";
    QTest::newRow("unreadable")
        << true << QByteArray("dir") << before
        << "Style sheet %1 cannot be read \\(.*\\); the current style stays";
}

// The brand's file when on, "NoStyle.qss" when off; a missing file leaves no style sheet, one that
// does not read or holds a NUL leaves the current style and says so.
void tst_tcMainToolbar::styleSheetFiles()
{
    QFETCH(bool, on);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(QString, warning);
    QVERIFY(QDir().mkpath(StylesFolder()));
    const QString path = StylesFolder() + "/" + tcStyleSheets::file_name(on, false);
    QCOMPARE(tcStyleSheets::file_name(on, false),
             on ? QString("K7Style.qss") : QString("NoStyle.qss"));
    QCOMPARE(tcStyleSheets::file_name(true, true), QString("VXQStyle.qss"));
    if (QTest::currentDataTag() == QByteArray("unreadable")) {
        QVERIFY(QDir().mkpath(path));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    qApp->setStyleSheet("QLabel { color: #405060; }");
    if (!warning.isEmpty())
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(warning.arg(QRegularExpression::escape(path))));
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_view_style_sheet", Q_ARG(bool, on)));
    QCOMPARE(qApp->styleSheet(), expected);
    QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
}

// Switching stores the preference and tells its listeners once; the window runs again through
// that and finds the preference equal.
void tst_tcMainToolbar::styleSwitchStoresThePreference()
{
    tcPrefManager& prefs = *m_app->pref_manager();
    QVERIFY(prefs.m_useStyleSheet);
    QSignalSpy told(&prefs, &tcPrefManager::sig_use_style);
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_view_style_sheet", Q_ARG(bool, false)));
    QVERIFY(!prefs.m_useStyleSheet);
    QCOMPARE(told.count(), 1);
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "slot_view_style_sheet", Q_ARG(bool, false)));
    QCOMPARE(told.count(), 1);
}

QTEST_MAIN(tst_tcMainToolbar)
#include "tst_tcMainToolbar.moc"
