// The System View's signal and stream pages in the frame over the three-unit fixture: filled only
// when first shown and emptied by a refresh while hidden, the columns each direction shows, the
// unit and group filters with their count line, the streams' numeric address order, the selection
// line, the details of the current row, the CSV of a filtered page and the mark in a saved one, and
// the pages with their filters at work for a person to look at.
#include "gui/monitoring/tcSysViewSignals.h"
#include "gui/monitoring/tcSysViewStreams.h"

#include "common/core/SignalId.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/monitoring/tcSystemViewDlg.h"
#include "gui/widgets/tcSigGrpTreeWidget.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcStreamModel.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcSysViewFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

// The tabs of the pages, as the frame orders them.
constexpr int kSourcesTab = 2;
constexpr int kDestinationsTab = 3;
constexpr int kSourceStreamsTab = 4;
constexpr int kDestinationStreamsTab = 5;
constexpr auto kFile = tcSysViewTable::teTarget::File;

QStringList ShownHeaders(const QTableView& view)
{
    QStringList headers;
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        if (!view.isColumnHidden(column))
            headers << view.model()->headerData(column, Qt::Horizontal).toString();
    }
    return headers;
}

// The shown rows' texts of a column, in the view's order.
QString ShownColumn(const QTableView& view, int column)
{
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, column).data().toString();
    return texts.join(" | ");
}

QListWidgetItem* UnitItem(const QWidget& page, int unit)
{
    auto* list = Child<QListWidget>(page, "listWidget_filterTrells");
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toInt() == unit)
            return list->item(row);
    }
    return nullptr;
}

QString CountLine(const QWidget& page)
{
    return Child<QLabel>(page, "label_statusCount")->text();
}

// Unticks the device type in the page's group tree as the operator's click does.
bool UntickDeviceType(const QWidget& page, int deviceType)
{
    auto* tree = Child<tcSigGrpTreeWidget>(page, "treeWidget_filterGroups");
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->data(0, tcSigGrpTreeWidget::kRoleKey).toInt() == deviceType) {
            item->setCheckState(0, Qt::Unchecked);
            tree->slot_item_clicked(item, 0);
            return true;
        }
    }
    return false;
}

} // namespace

class tst_tcSysViewSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase() { m_fixture.Close(); }

    void fillsWhenFirstShown();
    void columnsOfEachPage_data();
    void columnsOfEachPage();
    void unitFilter_data();
    void unitFilter();
    void groupFilter();
    void wholeDeviceTypeHidesItsStreams();
    void streamAddressesSortAsNumbers();
    void selectionAndDetails_data();
    void selectionAndDetails();
    void csvLeavesFilteredRowsOut();
    void savedCellsAreInert();
    void grabForALook();

private:
    // The System View, shown, with the tab in front.
    std::unique_ptr<tcSystemViewDlg> ShowView(int tab = 0)
    {
        auto view = m_fixture.MakeView();
        view->resize(1400, 700);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        view->Tabs().setCurrentIndex(tab);
        return view;
    }
    static tcSysViewSigFilterPage& Page(const tcSystemViewDlg& view, int tab)
    {
        return *qobject_cast<tcSysViewSigFilterPage*>(view.Page(tab));
    }
    static int Rows(const tcSystemViewDlg& view, int tab)
    {
        return view.Page(tab)->Table().model()->rowCount();
    }

    tcSysViewFixture m_fixture;
    std::unique_ptr<tcScriptedAsker> m_asker;
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_tcSysViewSignals::initTestCase()
{
    QVERIFY(m_fixture.Open());
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
}

void tst_tcSysViewSignals::init()
{
    QVERIFY(m_fixture.Reset());
    m_asker = std::make_unique<tcScriptedAsker>();
}

void tst_tcSysViewSignals::cleanup()
{
    m_asker.reset();
    m_fixture.Stop();
}

// Going straight to "Destinations" fills it and no other signal or stream page; a refresh refills
// the page in front from the database as it now stands and empties the hidden ones, which fill
// again when shown.
void tst_tcSysViewSignals::fillsWhenFirstShown()
{
    const auto view = ShowView();
    QVERIFY(view);
    for (const int tab : {kSourcesTab, kDestinationsTab, kSourceStreamsTab, kDestinationStreamsTab})
        QVERIFY(view->Page(tab)->LoadsOnDemand());
    QCOMPARE(Rows(*view, kSourcesTab), 0);
    QCOMPARE(Rows(*view, kDestinationsTab), 0);
    QCOMPARE(CountLine(Page(*view, kSourcesTab)), QStringLiteral("Showing 0 of 0 signals"));

    view->Tabs().setCurrentIndex(kDestinationsTab);
    QCOMPARE(Rows(*view, kDestinationsTab), 4);
    QCOMPARE(CountLine(Page(*view, kDestinationsTab)), QStringLiteral("Showing 4 of 4 signals"));
    QCOMPARE(Rows(*view, kSourcesTab), 0);
    QCOMPARE(Rows(*view, kSourceStreamsTab), 0);
    QCOMPARE(Rows(*view, kDestinationStreamsTab), 0);

    view->Tabs().setCurrentIndex(kSourceStreamsTab);
    QCOMPARE(Rows(*view, kSourceStreamsTab), 2);
    QCOMPARE(CountLine(Page(*view, kSourceStreamsTab)), QStringLiteral("Showing 2 of 2 streams"));
    QCOMPARE(Rows(*view, kSourcesTab), 0);

    QVERIFY(DbTest::InsertRow(DbTest::kSources,
                              DbTest::SignalRow(MakeSigId(tcSysViewFixture::kCharlie, 0, 0, 1))));
    QVERIFY(
        DbTest::InsertRow(QStringLiteral("Streams"),
                          DbTest::StreamRow(1, MakeSigId(tcSysViewFixture::kCharlie, 0, 0, 1), 0)));
    view->slot_refresh();
    QCOMPARE(Rows(*view, kSourceStreamsTab), 3);
    QCOMPARE(Rows(*view, kDestinationsTab), 0);
    QCOMPARE(CountLine(Page(*view, kDestinationsTab)), QStringLiteral("Showing 0 of 0 signals"));

    view->Tabs().setCurrentIndex(kSourcesTab);
    QCOMPARE(Rows(*view, kSourcesTab), 4);
    view->Tabs().setCurrentIndex(kDestinationsTab);
    QCOMPARE(Rows(*view, kDestinationsTab), 4);
}

void tst_tcSysViewSignals::columnsOfEachPage_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("shown");

    const QStringList signal = {"Id",    "Group", "Subgroup", "Name",       "Location",  "Hint",
                                "Width", "Card",  "Circuits", "Is Aliased", "Alias Base"};
    QTest::newRow("Sources") << kSourcesTab << "signals_source"
                             << signal + QStringList{"AES Error Detect", "Packet Type"};
    QTest::newRow("Destinations") << kDestinationsTab << "signals_destinations"
                                  << signal + QStringList{"Locked",       "Silence Detect",
                                                          "Src Id",       "Src Name",
                                                          "Src Location", "Src Width"};
    const QStringList stream = {"Sig Id", "Name", "Location", "Index"};
    const QStringList streamTail = {"Port",       "Payload Type", "Packet Rate", "Encoding Type",
                                    "Clock Type", "GMID",         "Domain"};
    QTest::newRow("Source Streams")
        << kSourceStreamsTab << "streams_source"
        << stream + QStringList{"Multicast Address", "Offset", "Width"} + streamTail;
    QTest::newRow("Destination Streams")
        << kDestinationStreamsTab << "streams_destinations" << stream + streamTail;
}

void tst_tcSysViewSignals::columnsOfEachPage()
{
    QFETCH(int, tab);
    const auto view = ShowView(tab);
    QVERIFY(view);
    QTEST(view->Page(tab)->Table().Key(), "key");
    QTEST(ShownHeaders(view->Page(tab)->Table()), "shown");
    // The header line of the CSV holds the shown columns only.
    QTEST(view->Page(tab)->Table().HeaderLine().trimmed().split(','), "shown");
}

void tst_tcSysViewSignals::unitFilter_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("allShown");
    QTest::addColumn<QString>("withoutAlpha");

    QTest::newRow("Sources") << kSourcesTab << "Showing 3 of 3 signals"
                             << "Showing 1 of 3 signals";
    QTest::newRow("Destinations") << kDestinationsTab << "Showing 4 of 4 signals"
                                  << "Showing 3 of 4 signals";
    QTest::newRow("Source Streams") << kSourceStreamsTab << "Showing 2 of 2 streams"
                                    << "Showing 1 of 2 streams";
}

// Unticking a unit hides its rows and lowers the count; ticking or unticking the box ticks every
// unit again; "Clear All" hides every row.
void tst_tcSysViewSignals::unitFilter()
{
    QFETCH(int, tab);
    QFETCH(QString, allShown);
    QFETCH(QString, withoutAlpha);
    const auto view = ShowView(tab);
    QVERIFY(view);
    tcSysViewSigFilterPage& page = Page(*view, tab);
    auto* box = Child<QGroupBox>(page, "groupBox_filterTrells");
    QVERIFY(!box->isChecked());
    QCOMPARE(CountLine(page), allShown);

    box->setChecked(true);
    auto* list = Child<QListWidget>(page, "listWidget_filterTrells");
    QCOMPARE(list->count(), 3);
    QListWidgetItem* alpha = UnitItem(page, tcSysViewFixture::kAlpha);
    QVERIFY(alpha != nullptr);
    QCOMPARE(alpha->text(), QStringLiteral("3 - Alpha, West"));
    QCOMPARE(alpha->foreground().color(), QColor(Qt::darkBlue));
    alpha->setCheckState(Qt::Unchecked);
    QCOMPARE(CountLine(page), withoutAlpha);
    const QAbstractItemModel& shown = *page.Table().model();
    for (int row = 0; row < shown.rowCount(); ++row)
        QVERIFY(SigIdUnit(shown.index(row, 0).data(Qt::UserRole).toUInt()) !=
                uint32_t(tcSysViewFixture::kAlpha));

    box->setChecked(false);
    QCOMPARE(alpha->checkState(), Qt::Checked);
    QCOMPARE(CountLine(page), allShown);

    box->setChecked(true);
    QCOMPARE(CountLine(page), allShown);
    Child<QPushButton>(page, "pushButton_filterTrellsClearAll")->click();
    QCOMPARE(shown.rowCount(), 0);
    Child<QPushButton>(page, "pushButton_filterTrellsSelectAll")->click();
    QCOMPARE(CountLine(page), allShown);

    // The filters stay across a refresh.
    alpha->setCheckState(Qt::Unchecked);
    view->slot_refresh();
    QCOMPARE(CountLine(page), withoutAlpha);
}

// The group filter applies the tree's exclusions only while its box is ticked; the tree and its
// buttons are disabled meanwhile.
void tst_tcSysViewSignals::groupFilter()
{
    const auto view = ShowView(kSourcesTab);
    QVERIFY(view);
    tcSysViewSigFilterPage& page = Page(*view, kSourcesTab);
    auto* box = Child<QGroupBox>(page, "groupBox_filterGrps");
    QVERIFY(!box->isChecked());
    QVERIFY(!Child<tcSigGrpTreeWidget>(page, "treeWidget_filterGroups")->isEnabled());
    QVERIFY(!Child<QPushButton>(page, "pushButton_filterGrpClearAll")->isEnabled());

    box->setChecked(true);
    Child<QPushButton>(page, "pushButton_filterGrpClearAll")->click();
    QCOMPARE(CountLine(page), QStringLiteral("Showing 0 of 3 signals"));
    box->setChecked(false);
    QCOMPARE(CountLine(page), QStringLiteral("Showing 3 of 3 signals"));
    box->setChecked(true);
    QCOMPARE(CountLine(page), QStringLiteral("Showing 0 of 3 signals"));
    Child<QPushButton>(page, "pushButton_filterGrpSelectAll")->click();
    QCOMPARE(CountLine(page), QStringLiteral("Showing 3 of 3 signals"));

    QVERIFY(UntickDeviceType(page, int(kSigDevTrell)));
    QCOMPARE(ShownColumn(page.Table(), tcSigModel::kColName), QStringLiteral("AES In"));
}

// Unticking the AES67 type hides the streams of every AES67 signal, whatever its set.
void tst_tcSysViewSignals::wholeDeviceTypeHidesItsStreams()
{
    const auto view = ShowView(kSourceStreamsTab);
    QVERIFY(view);
    tcSysViewSigFilterPage& page = Page(*view, kSourceStreamsTab);
    Child<QGroupBox>(page, "groupBox_filterGrps")->setChecked(true);
    QVERIFY(UntickDeviceType(page, int(kSigDevAes67)));
    QCOMPARE(CountLine(page), QStringLiteral("Showing 1 of 2 streams"));
    QCOMPARE(ShownColumn(page.Table(), tcStreamModel::kColName), QStringLiteral("Mic, Left"));
}

// 239.192.0.9 before 239.192.0.10, which text order would reverse.
void tst_tcSysViewSignals::streamAddressesSortAsNumbers()
{
    const auto view = ShowView(kSourceStreamsTab);
    QVERIFY(view);
    tcSysViewTable& table = view->Page(kSourceStreamsTab)->Table();
    table.sortByColumn(tcStreamModel::kColMulticast, Qt::AscendingOrder);
    QCOMPARE(ShownColumn(table, tcStreamModel::kColMulticast),
             QStringLiteral("239.192.0.9 | 239.192.0.10"));
    table.sortByColumn(tcStreamModel::kColMulticast, Qt::DescendingOrder);
    QCOMPARE(ShownColumn(table, tcStreamModel::kColName), QStringLiteral("Mic, Left | AES In"));
}

void tst_tcSysViewSignals::selectionAndDetails_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("noun");

    QTest::newRow("Sources") << kSourcesTab << 0 << "signals";
    QTest::newRow("Destinations") << kDestinationsTab << 1 << "signals";
    QTest::newRow("Source Streams") << kSourceStreamsTab << 0 << "streams";
    QTest::newRow("Destination Streams") << kDestinationStreamsTab << 1 << "streams";
}

// Shown with no current row the page asks for the details of -1; a new current row asks for its
// signal, which the details pane then describes; one selected row leaves the selection line
// empty, three fill it.
void tst_tcSysViewSignals::selectionAndDetails()
{
    QFETCH(int, tab);
    QFETCH(int, type);
    QFETCH(QString, noun);
    const auto view = ShowView();
    QVERIFY(view);
    tcSysViewSigFilterPage& page = Page(*view, tab);
    QSignalSpy details(&page, &tcSysViewPage::sig_setDetails);
    view->Tabs().setCurrentIndex(tab);
    QCOMPARE(details.count(), 1);
    QCOMPARE(details.takeFirst(), (QVariantList{type, -1}));

    tcSysViewTable& table = page.Table();
    const QModelIndex first = table.model()->index(0, 2);
    table.setCurrentIndex(first);
    QCOMPARE(details.count(), 1);
    const uint32_t id = first.data(Qt::UserRole).toUInt();
    QVERIFY(id != 0);
    QCOMPARE(details.takeFirst(), (QVariantList{type, int(id)}));
    QVERIFY(!view->DetailsPane().toPlainText().isEmpty());

    auto* selected = Child<QLabel>(page, "label_statusSelected");
    QCOMPARE(selected->text(), QString());
    if (table.model()->rowCount() < 3)
        return;
    table.selectionModel()->select(
        QItemSelection(table.model()->index(0, 0), table.model()->index(2, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(selected->text(), QStringLiteral("3 %1 selected").arg(noun));
    // The line counts from two rows on.
    table.selectionModel()->select(
        QItemSelection(table.model()->index(0, 0), table.model()->index(1, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(selected->text(), QStringLiteral("2 %1 selected").arg(noun));
    table.selectRow(1);
    QCOMPARE(selected->text(), QString());
}

// Copy All and Save All take what the page shows: rows of an unticked unit are left out.
void tst_tcSysViewSignals::csvLeavesFilteredRowsOut()
{
    const auto view = ShowView(kSourcesTab);
    QVERIFY(view);
    tcSysViewSigFilterPage& page = Page(*view, kSourcesTab);
    // A signal name holds at most 8 characters: "Mic, Left" is kept as "Mic, Lef".
    QVERIFY(page.Table().AllText(kFile).contains(QStringLiteral(",\"Mic, Lef\",")));
    Child<QGroupBox>(page, "groupBox_filterTrells")->setChecked(true);
    UnitItem(page, tcSysViewFixture::kAlpha)->setCheckState(Qt::Unchecked);

    const QStringList lines = page.Table().AllText(kFile).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("Id,Group,Subgroup,Name,")));
    QVERIFY2(lines.at(1).contains(QStringLiteral(",AES In,")), qPrintable(lines.at(1)));
    QVERIFY(lines.at(2).isEmpty());
}

// A saved name that a spreadsheet would run as a formula gets the mark, a number stays a number;
// copies keep every value as it is.
void tst_tcSysViewSignals::savedCellsAreInert()
{
    QVERIFY(DbTest::InsertRow(
        DbTest::kSources,
        DbTest::SignalRow(MakeSigId(tcSysViewFixture::kCharlie, 0, 0, 9),
                          {{QStringLiteral("Name"), QStringLiteral("-foo")},
                           {QStringLiteral("Location"), QStringLiteral("-6.0")}})));
    const auto view = ShowView(kSourcesTab);
    QVERIFY(view);
    tcSysViewTable& table = Page(*view, kSourcesTab).Table();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sources.csv"));
    m_asker->m_files << path;
    m_asker->m_menuChoices << "Save All...";
    table.slot_context_menu(QPoint(5, 5));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    QVERIFY2(saved.contains(",'-foo,-6.0,"), saved.constData());
    QCOMPARE(saved.count("'"), 1);

    m_asker->m_menuChoices << "Copy All";
    table.slot_context_menu(QPoint(5, 5));
    QVERIFY(QApplication::clipboard()->text().contains(QStringLiteral(",-foo,-6.0,")));
    QVERIFY(!QApplication::clipboard()->text().contains(QLatin1Char('\'')));
}

// The four pages in the frame, then Sources and Source Streams with filters at work.
void tst_tcSysViewSignals::grabForALook()
{
    const auto view = ShowView();
    QVERIFY(view);
    const QString dir = QDir::currentPath() + "/grabs";
    QVERIFY(QDir().mkpath(dir));
    for (const int tab :
         {kSourcesTab, kDestinationsTab, kSourceStreamsTab, kDestinationStreamsTab}) {
        view->Tabs().setCurrentIndex(tab);
        view->Page(tab)->Table().selectRow(0);
        QApplication::processEvents();
        QVERIFY(view->grab().save(dir + "/sysview-signals-" +
                                  view->Tabs().tabText(tab).replace(' ', '-') + ".png"));
    }

    view->Tabs().setCurrentIndex(kSourcesTab);
    tcSysViewSigFilterPage& sources = Page(*view, kSourcesTab);
    Child<QGroupBox>(sources, "groupBox_filterTrells")->setChecked(true);
    UnitItem(sources, tcSysViewFixture::kBravo)->setCheckState(Qt::Unchecked);
    Child<QGroupBox>(sources, "groupBox_filterGrps")->setChecked(true);
    sources.Table().selectAll();
    QApplication::processEvents();
    QVERIFY(view->grab().save(dir + "/sysview-signals-Sources-filtered.png"));

    view->Tabs().setCurrentIndex(kSourceStreamsTab);
    tcSysViewSigFilterPage& streams = Page(*view, kSourceStreamsTab);
    Child<QGroupBox>(streams, "groupBox_filterGrps")->setChecked(true);
    QVERIFY(UntickDeviceType(streams, int(kSigDevAes67)));
    QApplication::processEvents();
    QVERIFY(view->grab().save(dir + "/sysview-signals-Source-Streams-filtered.png"));
}

QTEST_MAIN(tst_tcSysViewSignals)
#include "tst_tcSysViewSignals.moc"
