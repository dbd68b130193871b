// The main window with the advanced controls over the demo studio, started as the demo starts them
// (the studio first): the Locator page lists the six units the hub links and the spare unit,
// each from an address of its own, so none is marked; the spare unit, which the hub never links,
// is the one detached Trell, whose menu offers the locator's operations, and Identify reaches it.
#include "gui/discovery/widgets/tcSysLocatorDlg.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcSysTreeItemData.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/LocatorWidgetProbe.h"
#include "tests/support/tcWindowTestCase.h"
#include "tools/k7studio/StudioScript.h"
#include "tools/k7studio/tcDemoStudio.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {

QString MacOf(const tcEmulatedTrellConfig& unit)
{
    return QStringLiteral("02:00:00:00:00:%1").arg(unit.unitId, 2, 16, QLatin1Char('0'));
}

} // namespace

class tst_LocatorStudio : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup()
    {
        Stop();
        m_studio.reset();
    }

    void pageListsTheStudioUnmarked();
    void spareUnitIsDetachedAndIdentifies();

private:
    tcSysLocatorDlg& Page() const { return SystemPage<tcSysLocatorDlg>(tcK7TabSets::kLocatorPage); }
    QTreeWidgetItem* DetachedGroup() const
    {
        return m_window->TreeWiring().tree().find_top_item(::DetachedGroup);
    }
    // The texts of the items under "Detached Trells".
    QStringList Detached() const
    {
        QStringList texts;
        for (int child = 0; child < DetachedGroup()->childCount(); ++child)
            texts << DetachedGroup()->child(child)->text(0);
        return texts;
    }

    std::unique_ptr<tcDemoStudio> m_studio;
    QStringList m_reports;
};

void tst_LocatorStudio::init()
{
    StartApp();
    m_app->pref_manager()->m_advancedControls = true;
    m_locator->init(QStringLiteral("127.0.0.1"));
    QVERIFY(!m_locator->bind_failed());
    m_reports.clear();
    tcStudioTimings timings;
    timings.announceMs = 100;
    m_studio =
        std::make_unique<tcDemoStudio>([this](const QString& line) { m_reports << line; }, timings);
    QVERIFY(m_studio->Start());
    // The Locator page pings as it is made.
    m_window = MakeWindow();
    QVERIFY(tcWindowTestFixture::WaitFor([this] {
        for (const tcEmulatedTrellConfig& unit : StudioUnits()) {
            if (!m_app->hub()->IsSquareConnected(unit.unitId))
                return false;
        }
        return true;
    }));
}

void tst_LocatorStudio::pageListsTheStudioUnmarked()
{
    QStringList rows;
    for (const tcEmulatedTrellConfig& unit : StudioUnits())
        rows << MacOf(unit);
    rows << MacOf(StudioDetachedUnit());
    rows.sort();
    QTRY_COMPARE_WITH_TIMEOUT(LocatorWidgetProbe::RowMarks(Page()), rows,
                              tcWindowTestFixture::kWaitMs);
    QTabWidget& system = *m_window->tab_sets().set_widget(tcK7TabSets::kSystemSet);
    system.setCurrentWidget(&Page());
    ShowAtScreenSize();
    LocatorWidgetProbe::Settle(Page());
    QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() + "/locator-studio.png"));
}

void tst_LocatorStudio::spareUnitIsDetachedAndIdentifies()
{
    const tcEmulatedTrellConfig spare = StudioDetachedUnit();
    // The linked units leave the group as their records say so.
    QTRY_COMPARE_WITH_TIMEOUT(Detached(), QStringList{"Trell / " + MacOf(spare) + " / Spare"},
                              tcWindowTestFixture::kWaitMs);
    QTreeWidgetItem* item = DetachedGroup()->child(0);
    const QStringList operations = {"Reboot Trell", "Identify Trell...", "Initialize Trell...",
                                    "Factory Reset Trell"};
    const QStringList menu = TreeMenu(item);
    const int first = menu.indexOf(operations.first());
    QVERIFY2(first > 0 && menu.mid(first, operations.size()) == operations,
             qPrintable(menu.join('|')));

    const QString identifies = QStringLiteral("unit 7 \"Spare\" identifies itself");
    bool identified = false;
    // The operator looks at the unit, then presses Cancel.
    m_fixture.m_asker->m_dialogs["tcK7DetachedIdentifyDlgClass"] = [&](QDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            identified =
                tcWindowTestFixture::WaitFor([&] { return m_reports.contains(identifies); });
            dialog.findChild<QPushButton*>("pushButton_Cancel")->click();
        });
        return dialog.exec();
    };
    QVERIFY(ChooseFromTreeMenu(item, "Identify Trell..."));
    QVERIFY(LocatorOperationEnded());
    QVERIFY2(identified, qPrintable(m_reports.join('\n')));
    QTRY_VERIFY_WITH_TIMEOUT(m_reports.contains("unit 7 \"Spare\" stops identifying"),
                             tcWindowTestFixture::kWaitMs);
}

QTEST_MAIN(tst_LocatorStudio)
#include "tst_LocatorStudio.moc"
