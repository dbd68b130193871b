// The System View's signal and stream pages over a fixture database of three units: filled only
// when first shown and emptied by a refresh while hidden, the columns each direction shows, the
// unit and group filters with their count line, the selection line, the details of the current
// row, and the four pages for a person to look at.
#include "gui/monitoring/tcSysViewSignals.h"
#include "gui/monitoring/tcSysViewStreams.h"

#include "common/core/SignalId.h"
#include "gui/monitoring/tcSysViewTable.h"
#include "gui/widgets/tcPrefManager.h"
#include "gui/widgets/tcSigGrpTreeWidget.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcStreamModel.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcFindChild.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using tPageMaker = std::function<tcSysViewSigFilterPage*(const tcPageContext&)>;

constexpr uint32_t kAes67 = kSigDevAes67;
constexpr int kSources = 1;
constexpr int kDestinations = 0;

const uint32_t kMic1 = MakeSigId(3, kSigDevTrell, 0, 1);
const uint32_t kMic2 = MakeSigId(3, kSigDevTrell, 0, 2);
const uint32_t kAesIn = MakeSigId(3, kAes67, 2, 1);
const uint32_t kLine1 = MakeSigId(4, kSigDevTrell, 0, 1);
const uint32_t kLine2 = MakeSigId(4, kSigDevTrell, 0, 2);
const uint32_t kSpare = MakeSigId(5, kSigDevTrell, 0, 1);
const uint32_t kSpk1 = MakeSigId(3, kSigDevTrell, 0, 1);
const uint32_t kRec1 = MakeSigId(4, kSigDevTrell, 0, 1);
const uint32_t kAesOut = MakeSigId(4, kAes67, 2, 1);

tcSrcStream StreamAt(uint32_t address, uint16_t port = 5004)
{
    tcSrcStream stream;
    stream.streamAddress = address;
    stream.port = port;
    return stream;
}

tcSharedPtr<tcSrcSignal> Src(uint32_t id, const char* name, std::vector<tcSrcStream> streams)
{
    tcSharedPtr<tcSrcSignal> source = DbTest::Source(id, name);
    source->SetLocation("Studio A");
    source->SetStreams(streams);
    return source;
}

// Unit 3: two mics and an AES67 input with two streams; unit 4: two lines; unit 5: one spare;
// every source with its stream. Destinations: a speaker on unit 3 fed by Line 2, a recorder and an
// AES67 output with one stream on unit 4.
bool FillDatabase()
{
    tcDbController& db = DbTest::Db();
    auto aesOut = DbTest::Destination(kAesOut, "Aes Out");
    aesOut->streams = {StreamAt(0xEF020001, 0)};
    auto speaker = DbTest::Destination(kSpk1, "Speaker 1");
    speaker->connectedSource = kLine2;
    return db.UpdateSignalList(DbTest::SrcChunk(
               {Src(kMic1, "Mic 1", {StreamAt(0xEF01000A)}),
                Src(kMic2, "Mic 2", {StreamAt(0xEF010009)}),
                Src(kAesIn, "Aes In", {StreamAt(0xEF010101), StreamAt(0xEF010102)})},
               true, true)) &&
           db.UpdateSignalList(DbTest::SrcChunk({Src(kLine1, "Line 1", {StreamAt(0xEF010201)}),
                                                 Src(kLine2, "Line 2", {StreamAt(0xEF010202)})},
                                                true, true)) &&
           db.UpdateSignalList(
               DbTest::SrcChunk({Src(kSpare, "Spare 1", {StreamAt(0xEF010301)})}, true, true)) &&
           db.UpdateDstSignalList(DbTest::DstChunk({speaker}, true, true)) &&
           db.UpdateDstSignalList(
               DbTest::DstChunk({DbTest::Destination(kRec1, "Rec 1"), aesOut}, true, true));
}

QStringList ShownHeaders(const QTableView& view)
{
    QStringList headers;
    for (int column = 0; column < view.model()->columnCount(); ++column) {
        if (!view.isColumnHidden(column))
            headers << view.model()->headerData(column, Qt::Horizontal).toString();
    }
    return headers;
}

// The shown rows' names, in the view's order.
QString ShownNames(const QTableView& view, int nameColumn)
{
    QStringList names;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        names << view.model()->index(row, nameColumn).data().toString();
    return names.join(", ");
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

} // namespace

class tst_tcSysViewSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void fillsWhenFirstShown();
    void columnsOfEachPage_data();
    void columnsOfEachPage();
    void unitFilter_data();
    void unitFilter();
    void groupFilter();
    void wholeDeviceTypeHidesItsStreams();
    void selectionAndDetails_data();
    void selectionAndDetails();
    void grabForALook();

private:
    tcPageContext Context() { return TestPageContext(*m_units, m_db.m_app); }
    // The four pages behind a first tab that stands for the pages the System View fills at once,
    // shown.
    void ShowHost();

    tcDbFixture m_db;
    std::unique_ptr<tcFakeHubReader> m_units;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<QTabWidget> m_host;
    tcSysViewSignals* m_sources = nullptr;
    tcSysViewSignals* m_destinations = nullptr;
    tcSysViewStreams* m_sourceStreams = nullptr;
    tcSysViewStreams* m_destinationStreams = nullptr;
};

void tst_tcSysViewSignals::initTestCase()
{
    QVERIFY(m_db.Open());
}

void tst_tcSysViewSignals::cleanupTestCase()
{
    m_db.Close();
}

void tst_tcSysViewSignals::init()
{
    m_db.Reset();
    m_units = std::make_unique<tcFakeHubReader>();
    for (const int unit : {3, 4, 5})
        m_units->AddUnit(unit);
    m_prefs = std::make_unique<tcTestPrefs>();
    m_prefs->Prefs().m_trellColors[3] = QColor(Qt::darkBlue);
    m_prefs->Prefs().m_trellColors[4] = QColor(Qt::darkRed);
    m_db.m_app.m_prefs = &m_prefs->Prefs();
    QVERIFY(FillDatabase());
}

void tst_tcSysViewSignals::cleanup()
{
    m_host.reset();
    m_db.m_app.m_prefs = nullptr;
    m_prefs.reset();
    m_units.reset();
}

void tst_tcSysViewSignals::ShowHost()
{
    m_host = std::make_unique<QTabWidget>();
    m_host->addTab(new QWidget, QStringLiteral("Trells"));
    m_sources = new tcSysViewSignals(kSources, Context());
    m_destinations = new tcSysViewSignals(kDestinations, Context());
    m_sourceStreams = new tcSysViewStreams(kSources, Context());
    m_destinationStreams = new tcSysViewStreams(kDestinations, Context());
    m_host->addTab(m_sources, QStringLiteral("Sources"));
    m_host->addTab(m_destinations, QStringLiteral("Destinations"));
    m_host->addTab(m_sourceStreams, QStringLiteral("Source Streams"));
    m_host->addTab(m_destinationStreams, QStringLiteral("Destination Streams"));
    m_host->resize(1200, 700);
    m_host->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
}

// Going straight to "Destinations" fills it and nothing else; a refresh empties the hidden pages
// and refills the shown one from the database as it now stands.
void tst_tcSysViewSignals::fillsWhenFirstShown()
{
    ShowHost();
    QCOMPARE(m_sources->Model().rowCount(), 0);
    QCOMPARE(CountLine(*m_sources), QStringLiteral("Showing 0 of 0 signals"));

    m_host->setCurrentWidget(m_destinations);
    QCOMPARE(m_destinations->Model().rowCount(), 3);
    QCOMPARE(CountLine(*m_destinations), QStringLiteral("Showing 3 of 3 signals"));
    QCOMPARE(m_sources->Model().rowCount(), 0);
    QCOMPARE(m_sourceStreams->Model().rowCount(), 0);

    m_host->setCurrentWidget(m_sources);
    QCOMPARE(m_sources->Model().rowCount(), 6);
    m_host->setCurrentWidget(m_sourceStreams);
    QCOMPARE(m_sourceStreams->Model().rowCount(), 7);
    QCOMPARE(CountLine(*m_sourceStreams), QStringLiteral("Showing 7 of 7 streams"));

    QVERIFY(DbTest::Db().UpdateSignalList(
        DbTest::SrcChunk({Src(kSpare, "Spare 1", {StreamAt(0xEF010301)}),
                          Src(MakeSigId(5, kSigDevTrell, 0, 2), "Spare 2", {StreamAt(0xEF010302)})},
                         true, true)));
    m_sources->Refresh();
    m_destinations->Refresh();
    m_sourceStreams->Refresh();
    QCOMPARE(m_sourceStreams->Model().rowCount(), 8);
    QCOMPARE(m_sources->Model().rowCount(), 0);
    QCOMPARE(m_destinations->Model().rowCount(), 0);

    m_host->setCurrentWidget(m_sources);
    QCOMPARE(m_sources->Model().rowCount(), 7);
}

void tst_tcSysViewSignals::columnsOfEachPage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QStringList>("shown");

    const QStringList common = {"Id",    "Group", "Subgroup", "Name",       "Location",  "Hint",
                                "Width", "Card",  "Circuits", "Is Aliased", "Alias Base"};
    QTest::newRow("Sources") << 1 << common + QStringList{"AES Error Detect", "Packet Type"};
    QTest::newRow("Destinations") << 2 << common + QStringList{"Locked",       "Silence Detect",
                                                               "Src Id",       "Src Name",
                                                               "Src Location", "Src Width"};
    const QStringList streamCommon = {"Sig Id", "Name", "Location", "Index"};
    const QStringList streamTail = {"Port",       "Payload Type", "Packet Rate", "Encoding Type",
                                    "Clock Type", "GMID",         "Domain"};
    QTest::newRow("Source Streams")
        << 3 << streamCommon + QStringList{"Multicast Address", "Offset", "Width"} + streamTail;
    QTest::newRow("Destination Streams") << 4 << streamCommon + streamTail;
}

void tst_tcSysViewSignals::columnsOfEachPage()
{
    QFETCH(int, page);
    ShowHost();
    m_host->setCurrentIndex(page);
    const auto& shown = *qobject_cast<tcSysViewSigFilterPage*>(m_host->currentWidget());
    QTEST(ShownHeaders(*Child<QTableView>(shown, "tableView")), "shown");
}

void tst_tcSysViewSignals::unitFilter_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("allShown");
    QTest::addColumn<QString>("withoutUnit4");

    QTest::newRow("Sources") << 1 << "Showing 6 of 6 signals"
                             << "Showing 4 of 6 signals";
    QTest::newRow("Source Streams") << 3 << "Showing 7 of 7 streams"
                                    << "Showing 5 of 7 streams";
}

// Unticking a unit hides its rows and lowers the count; ticking or unticking the box ticks every
// unit again; "Clear All" hides every row.
void tst_tcSysViewSignals::unitFilter()
{
    QFETCH(int, page);
    QFETCH(QString, allShown);
    QFETCH(QString, withoutUnit4);
    ShowHost();
    m_host->setCurrentIndex(page);
    QWidget& shown = *m_host->currentWidget();
    auto* box = Child<QGroupBox>(shown, "groupBox_filterTrells");
    QVERIFY(!box->isChecked());
    QCOMPARE(CountLine(shown), allShown);

    box->setChecked(true);
    QListWidgetItem* unit4 = UnitItem(shown, 4);
    QVERIFY(unit4 != nullptr);
    QCOMPARE(unit4->text(), QStringLiteral("4 - Unit 4"));
    QCOMPARE(unit4->foreground().color(), QColor(Qt::darkRed));
    unit4->setCheckState(Qt::Unchecked);
    QCOMPARE(CountLine(shown), withoutUnit4);
    const auto& view = *Child<QTableView>(shown, "tableView");
    for (int row = 0; row < view.model()->rowCount(); ++row)
        QVERIFY(SigIdUnit(view.model()->index(row, 1).data(Qt::UserRole).toUInt()) != 4);

    box->setChecked(false);
    QCOMPARE(unit4->checkState(), Qt::Checked);
    QCOMPARE(CountLine(shown), allShown);

    box->setChecked(true);
    Child<QPushButton>(shown, "pushButton_filterTrellsClearAll")->click();
    QCOMPARE(view.model()->rowCount(), 0);
    box->setChecked(false);
    QCOMPARE(CountLine(shown), allShown);
}

// The group filter applies the tree's exclusions only while its box is ticked.
void tst_tcSysViewSignals::groupFilter()
{
    ShowHost();
    m_host->setCurrentWidget(m_sources);
    auto* box = Child<QGroupBox>(*m_sources, "groupBox_filterGrps");
    auto* tree = Child<tcSigGrpTreeWidget>(*m_sources, "treeWidget_filterGroups");
    QVERIFY(!box->isChecked());
    QVERIFY(!tree->isEnabled());

    box->setChecked(true);
    Child<QPushButton>(*m_sources, "pushButton_filterGrpClearAll")->click();
    QCOMPARE(CountLine(*m_sources), QStringLiteral("Showing 0 of 6 signals"));
    box->setChecked(false);
    QCOMPARE(CountLine(*m_sources), QStringLiteral("Showing 6 of 6 signals"));
    box->setChecked(true);
    QCOMPARE(CountLine(*m_sources), QStringLiteral("Showing 0 of 6 signals"));
    Child<QPushButton>(*m_sources, "pushButton_filterGrpSelectAll")->click();
    QCOMPARE(CountLine(*m_sources), QStringLiteral("Showing 6 of 6 signals"));
}

// Unticking the AES67 type in the tree hides the streams of every AES67 set and nothing else.
void tst_tcSysViewSignals::wholeDeviceTypeHidesItsStreams()
{
    ShowHost();
    m_host->setCurrentWidget(m_sourceStreams);
    Child<QGroupBox>(*m_sourceStreams, "groupBox_filterGrps")->setChecked(true);
    auto* tree = Child<tcSigGrpTreeWidget>(*m_sourceStreams, "treeWidget_filterGroups");
    QTreeWidgetItem* aes67 = nullptr;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->data(0, tcSigGrpTreeWidget::kRoleKey).toInt() == int(kAes67))
            aes67 = tree->topLevelItem(i);
    }
    QVERIFY(aes67 != nullptr);
    aes67->setCheckState(0, Qt::Unchecked);
    tree->slot_item_clicked(aes67, 0);
    QCOMPARE(CountLine(*m_sourceStreams), QStringLiteral("Showing 5 of 7 streams"));
    QCOMPARE(ShownNames(m_sourceStreams->Table(), tcStreamModel::kColName),
             QStringLiteral("Mic 1, Mic 2, Line 1, Line 2, Spare 1"));
}

void tst_tcSysViewSignals::selectionAndDetails_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("noun");

    QTest::newRow("Sources") << 1 << 0 << "signals";
    QTest::newRow("Destinations") << 2 << 1 << "signals";
    QTest::newRow("Source Streams") << 3 << 0 << "streams";
    QTest::newRow("Destination Streams") << 4 << 1 << "streams";
}

// Shown without a current row the page asks for the details of -1; a new current row asks for its
// signal; one selected row leaves the selection line empty, three fill it.
void tst_tcSysViewSignals::selectionAndDetails()
{
    QFETCH(int, page);
    QFETCH(int, type);
    QFETCH(QString, noun);
    ShowHost();
    auto* shown = qobject_cast<tcSysViewSigFilterPage*>(m_host->widget(page));
    QSignalSpy details(shown, &tcSysViewSigFilterPage::sig_setDetails);
    m_host->setCurrentIndex(page);
    QCOMPARE(details.count(), 1);
    QCOMPARE(details.takeFirst(), (QVariantList{type, -1}));

    auto* view = Child<QTableView>(*shown, "tableView");
    const QModelIndex first = view->model()->index(0, 1);
    view->setCurrentIndex(first);
    QCOMPARE(details.count(), 1);
    QCOMPARE(details.takeFirst(), (QVariantList{type, int(first.data(Qt::UserRole).toUInt())}));
    auto* selected = Child<QLabel>(*shown, "label_statusSelected");
    QCOMPARE(selected->text(), QString());
    if (view->model()->rowCount() < 3)
        return;
    view->selectionModel()->select(
        QItemSelection(view->model()->index(0, 0), view->model()->index(2, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(selected->text(), QStringLiteral("3 %1 selected").arg(noun));
}

void tst_tcSysViewSignals::grabForALook()
{
    ShowHost();
    const QDir folder(QCoreApplication::applicationDirPath());
    for (int page = 1; page <= 4; ++page) {
        m_host->setCurrentIndex(page);
        QVERIFY(m_host->currentWidget()->grab().save(
            folder.filePath(QStringLiteral("sysview_%1.png")
                                .arg(m_host->tabText(page).toLower().replace(' ', '_')))));
    }
}

QTEST_MAIN(tst_tcSysViewSignals)
#include "tst_tcSysViewSignals.moc"
