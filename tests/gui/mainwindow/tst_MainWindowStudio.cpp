// The main window over the demo studio at the size of the screen it was tried on: the Details
// pane shows its lines whole; the System dock's tree and the alarm list, as narrow as the pages
// let them be, show each text whole in its tooltip. In a picture for a person to look at.
#include "gui/mainwindow/tcK7AppWidget.h"

#include "gui/details/tcDetailsHtml.h"
#include "gui/mainwindow/tcAlarmWidget.h"
#include "gui/mainwindow/tcMainDocks.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"
#include "tools/k7studio/tcDemoStudio.h"

#include <QDockWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidgetItemIterator>
#include <QtTest>

class tst_MainWindowStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init() { QVERIFY(StartWindow()); }
    void cleanup()
    {
        Stop();
        m_studio.reset();
    }

    void docksShowTheStudioWhole();

private:
    std::unique_ptr<tcDemoStudio> m_studio;
};

void tst_MainWindowStudio::docksShowTheStudioWhole()
{
    tcStudioTimings timings;
    timings.announceMs = 100;
    m_studio = std::make_unique<tcDemoStudio>([](const QString&) {}, timings);
    QVERIFY(m_studio->Start());
    m_window->setWindowState(Qt::WindowNoState);
    m_window->resize(1920, 1080);
    QTreeWidget& tree = m_window->TreeWiring().tree().widget();
    const std::vector<tcEmulatedTrellConfig> units = StudioUnits();
    const auto listed = [&](const QString& text) {
        return !tree.findItems(text, Qt::MatchExactly | Qt::MatchRecursive).isEmpty();
    };
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        for (const tcEmulatedTrellConfig& unit : units) {
            if (!m_app->hub()->IsSquareConnected(unit.unitId) ||
                m_window->TreeWiring().tree().find_unit_item(unit.unitId, SystemGroup) == nullptr)
                return false;
        }
        return listed(QStringLiteral("Control Desk: 10.0.10.20"));
    }));
    tcAlarmWidget& alarms = *m_window->Docks().alarms();
    const tcEmulatedTrellConfig& control = units.at(3);
    for (int turn = 0; turn < 3; ++turn)
        alarms.add_trell_alarm(control.unitId, QString::fromStdString(control.name),
                               StudioAlarm(turn));
    QVERIFY(!alarms
                 .findItems(QStringLiteral("Desc: Grandmaster lost, running free"),
                            Qt::MatchExactly | Qt::MatchRecursive)
                 .isEmpty());
    m_window->update_details(tcDetailsHtml::kSystem, -1, -1);
    QApplication::processEvents();
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() + "/docks-studio.png"));

    // The Details lines whole in the pane's default width, the docks on view.
    const auto* details = m_window->findChild<QTextBrowser*>("detailsBrowser");
    QVERIFY(details->toPlainText().contains(QStringLiteral("Crosspoint Connections: ")));
    QCOMPARE(
        ScreenChecks::Faults(
            {ScreenChecks::Cut(QStringLiteral("detailsBrowser"), QStringLiteral("its widest line"),
                               int(details->document()->idealWidth()),
                               details->viewport()->width()),
             ScreenChecks::NotWhollyShown(*m_window, {"systemDock", "alarmsDock", "detailsDock"})}),
        QString());
    // Each name and alarm line whole in its tooltip, wherever the dock cuts it short.
    for (const QTreeWidget* list :
         {static_cast<const QTreeWidget*>(&tree), static_cast<const QTreeWidget*>(&alarms)}) {
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(list)); *it != nullptr; ++it) {
            QTextDocument tip;
            tip.setHtml((*it)->toolTip(0));
            QCOMPARE(tip.toPlainText(), (*it)->text(0));
        }
    }
}

QTEST_MAIN(tst_MainWindowStudio)
#include "tst_MainWindowStudio.moc"
