// The Sources and Destinations pages in the main window with emulated unit 5 (type 11, software
// 3.6.804, three sources): what they show of the unit, the status line from its meter datagram,
// new signals and aliases through the wizard, and pictures of both pages.
#include "gui/pages/audio/tcSqSignalsDlg.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SignalId.h"
#include "common/core/tcTrellInfo.h"
#include "emulator/MeterDatagrams.h"
#include "gui/app/tcAppGlobal.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/mainwindow/tcK7AppWidget.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/widgets/tcPrefManager.h"
#include "gui/widgets/tcSigModel.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcScreenChecks.h"
#include "tests/support/tcWindowTestCase.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QtTest>

namespace {

using Sets = tcK7TabSets;

constexpr int kUnit = 5;
constexpr int kWaitMs = 15000;
// The data row of a test whose pages show the Id column.
const QByteArray kWithIdTag = "Id right of Location";

std::vector<uint8_t> operator+(std::vector<uint8_t> left, const std::vector<uint8_t>& right)
{
    left.insert(left.end(), right.begin(), right.end());
    return left;
}

// The texts of the table's visible columns, left to right, of every row.
QStringList Rows(const QTableView& view)
{
    QStringList rows;
    const QHeaderView& header = *view.horizontalHeader();
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        QStringList cells;
        for (int visual = 0; visual < header.count(); ++visual) {
            const int logical = header.logicalIndex(visual);
            if (!header.isSectionHidden(logical))
                cells << view.model()->index(row, logical).data().toString();
        }
        rows << cells.join('|');
    }
    return rows;
}

// Types `name` into the wizard and finishes it; the dialog's result.
int FinishWizard(QDialog& dialog, const QString& name)
{
    auto* edit = dialog.findChild<QLineEdit*>("lineEdit_Name");
    auto* finish = dialog.findChild<QPushButton*>("pushButton_Finish");
    if (edit == nullptr || finish == nullptr)
        return -1;
    edit->setText(name);
    finish->click();
    return dialog.result();
}

} // namespace

class tst_tcSqSignalsUnits : public tcWindowTestCase
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    void init();
    void cleanup() { Stop(); }

    void sourcesOfTheUnit_data();
    void sourcesOfTheUnit();
    void statusLineFollowsTheMeters();
    void addAndAddAliasThroughTheWizard();
    void picturesOfBothPages();

private:
    tcSqSignalsDlg& Page(int tab) const { return TrellPage<tcSqSignalsDlg>(tab); }
    // Clicks the unit in the system tree, once the window lists it.
    void ChooseUnit();
    [[nodiscard]] bool Show(int tab) const;
    QTreeWidget& FreeResources(int tab) const
    {
        return *Child<QTreeWidget>(Page(tab), "treeWidgetFreeResources");
    }
};

void tst_tcSqSignalsUnits::init()
{
    StartApp();
    // The page reads the preference when it is built; the window closed last saved it.
    m_app->pref_manager()->m_showIdOnSignalsPage = QTest::currentDataTag() == kWithIdTag;
    m_window = MakeWindow();
    tcEmulatedTrellConfig config = tcWindowTestFixture::UnitConfig(kUnit, "Studio E", 3);
    config.unitType = 11;
    config.swMajor = 3;
    config.swMinor = 6;
    config.swBuild = 804;
    // Aliases may be made of the unit's signals.
    config.featureFlags = tcTrellInfo::kFeatureBit13;
    QVERIFY(tcWindowTestFixture::StartUnit(*m_emulator, *m_app->hub(), config));
    ChooseUnit();
    m_fixture.m_asker->m_boxes.clear();
    m_emulator->ClearReceived(kUnit);
}

void tst_tcSqSignalsUnits::ChooseUnit()
{
    QTreeWidgetItem* item = nullptr;
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        item = m_window->TreeWiring().tree().find_unit_item(kUnit, SystemGroup);
        if (item == nullptr)
            static_cast<void>(m_emulator->Announce(kUnit));
        QTest::qWait(20);
        return item != nullptr && m_app->hub()->IsSquareConnected(kUnit);
    }));
    m_window->TreeWiring().tree().widget().setCurrentItem(item);
    m_window->TreeWiring().navigation().slot_systemTree_itemClicked(item, 0);
}

bool tst_tcSqSignalsUnits::Show(int tab) const
{
    m_window->tab_sets().set_widget(Sets::kTrellSet)->setCurrentWidget(&Page(tab));
    return tcWindowTestFixture::WaitFor(
        [&] { return Page(tab).TrellId() == kUnit && Page(tab).table().model()->rowCount() == 3; });
}

void tst_tcSqSignalsUnits::sourcesOfTheUnit_data()
{
    QTest::addColumn<QString>("first");
    QTest::newRow("Name and Location") << "In 1|Studio";
    QTest::newRow(kWithIdTag) << "In 1|Studio|5.0.0.1";
}

void tst_tcSqSignalsUnits::sourcesOfTheUnit()
{
    QFETCH(QString, first);
    QVERIFY(Show(Sets::kSourcesPage));

    const QStringList rows = Rows(Page(Sets::kSourcesPage).table());
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.front(), first);

    QTreeWidget& tree = FreeResources(Sets::kSourcesPage);
    QVERIFY(tree.topLevelItemCount() >= 3);
    // The unit's second flag word lacks the surround bit.
    QCOMPARE(tree.topLevelItem(0)->text(0), QString("Audio In Surround 5.1 (n/a)"));
    const QTreeWidgetItem& stereo = *tree.topLevelItem(1);
    QVERIFY(stereo.childCount() > 0);
    QCOMPARE(stereo.text(0), QString("Audio In Stereo (%1)").arg(stereo.childCount()));
    QCOMPARE(tree.topLevelItem(2)->text(0),
             QString("Audio In Mono (%1)").arg(tree.topLevelItem(2)->childCount()));
    QVERIFY(Child<QPushButton>(Page(Sets::kSourcesPage), "pushButtonAdd")->isEnabled());
}

void tst_tcSqSignalsUnits::statusLineFollowsTheMeters()
{
    QVERIFY(Show(Sets::kSourcesPage));
    const std::vector<uint8_t> records =
        MeterRecord(0, {0, 0, 0xFF, 0xCC}) + MeterRecord(13, {1, 0, 0x01, 0xC2}) + MeterEnd();
    const auto& status = *Child<QLabel>(Page(Sets::kSourcesPage), "labelStatus");
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        static_cast<void>(m_emulator->SendMeters(kUnit, SystemId(), records));
        QTest::qWait(20);
        return status.text().contains("temperature -5.2 deg C - cpu 45.0%");
    }));
}

// Each accepted wizard sends the new signal; the unit's answer lists it, and so does the page.
void tst_tcSqSignalsUnits::addAndAddAliasThroughTheWizard()
{
    QVERIFY(Show(Sets::kSourcesPage));
    tcSqSignalsDlg& page = Page(Sets::kSourcesPage);
    m_fixture.m_asker->m_dialogs["tcSignalWizardClass"] = [](QDialog& dialog) {
        return FinishWizard(dialog, "Added");
    };
    QTest::mouseClick(Child<QPushButton>(page, "pushButtonAdd"), Qt::LeftButton);
    QVERIFY(m_emulator->WaitForMessage(kUnit, kMsgSrcSignalList, kWaitMs));
    // A new signal is placed where its unit is.
    QVERIFY(tcWindowTestFixture::WaitFor([&] {
        return m_emulator->Sources(kUnit).size() == 4 &&
               Rows(page.table()).contains("Added|Studio E");
    }));

    QTableView& view = page.table();
    view.setCurrentIndex(view.model()->index(0, tcSigModel::kColName));
    auto* addAlias = Child<QPushButton>(page, "pushButtonAddAlias");
    QVERIFY(addAlias->isEnabled());
    m_fixture.m_asker->m_dialogs["tcSignalWizardClass"] = [](QDialog& dialog) {
        return FinishWizard(dialog, "Alias");
    };
    QTest::mouseClick(addAlias, Qt::LeftButton);
    QVERIFY(tcWindowTestFixture::WaitFor(
        [&] { return m_emulator->Sources(kUnit).size() == 5 && view.model()->rowCount() == 5; }));
    const tcSrcSignal alias = m_emulator->Sources(kUnit).back();
    QCOMPARE(QString::fromStdString(alias.GetName()), QString("Alias"));
    QCOMPARE(SigIdSet(alias.id), tcTrellInfo::kAliasSet);
    QCOMPARE(Rows(view).filter(QRegularExpression("^Alias\\|")).size(), 1);
    QVERIFY(m_fixture.m_asker->m_boxes.empty());
}

void tst_tcSqSignalsUnits::picturesOfBothPages()
{
    // Room for both docks beside the page's three groups.
    m_window->resize(1600, 900);
    for (const int tab : {Sets::kSourcesPage, Sets::kDestinationsPage}) {
        QVERIFY(Show(tab));
        tcSqSignalsDlg& page = Page(tab);
        page.table().setCurrentIndex(page.table().model()->index(1, tcSigModel::kColName));
        const QStringList shown = {
            "tableView",        "pushButtonAdd",      "pushButtonAddAlias",      "pushButtonEdit",
            "pushButtonDelete", "textBrowserDetails", "treeWidgetFreeResources", "labelStatus"};
        // The free wires' width reaches the page's layout a level per turn of the event loop.
        static_cast<void>(tcWindowTestFixture::WaitFor(
            [&] { return ScreenChecks::NotWhollyShown(page, shown).isEmpty(); }));
        const QString file =
            tab == Sets::kSourcesPage ? "/sources-page.png" : "/destinations-page.png";
        QVERIFY(m_window->grab().save(QCoreApplication::applicationDirPath() + file));
        const QString title = tab == Sets::kSourcesPage ? "Source Signals" : "Destination Signals";
        QCOMPARE(Child<QGroupBox>(page, "groupBoxSignals")->title(), title);
        QCOMPARE(ScreenChecks::NotWhollyShown(page, shown), QString());
        QCOMPARE(ScreenChecks::CutTexts(page), QString());
        QCOMPARE(ScreenChecks::UnfilledViews(page), QString());
        // The chosen signal's description, in the page's own Details.
        QVERIFY(Child<QTextEdit>(page, "textBrowserDetails")->toPlainText().contains("Studio"));
    }
}

QTEST_MAIN(tst_tcSqSignalsUnits)
#include "tst_tcSqSignalsUnits.moc"
