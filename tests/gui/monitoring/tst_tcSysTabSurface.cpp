// The "Surfaces" tab over units that only the hub's face knows: which table lists a unit as its
// announced address, surface reports and link come and go, the cells of both tables, the state
// dots, selection from the tree, the launch of the programs of a surface type, and a look at the
// page in mixed states.
#include "gui/monitoring/tcSysTabSurface.h"

#include "common/core/TextHelpers.h"
#include "gui/monitoring/tcSurfaceModel.h"
#include "gui/monitoring/tcSurfaceOffModel.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcLaunchTemplateFolder.h"
#include "tests/support/tcOffscreenLimitsDropped.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

// Units 3 and 4 are linked, unit 9 is known but not linked; unit 12 is unknown.
constexpr int kLinked[] = {3, 4};
// Added to the hub with 0 as the second argument of AddUnit, where units 3 and 4 are added by
// number alone. The distinction matters in stateDots: an error reported for this unit is expected
// to show green, not red.
constexpr int kUnlinked = 9;

tcSurfaceInfo Surface(uint32_t id, const char* address, const char* name = "", uint8_t state = 0)
{
    tcSurfaceInfo info;
    info.surfaceId = id;
    info.ipAddress = ParseIpv4(address);
    info.name = name;
    info.status = state;
    return info;
}

// "<unit>/<surface id> <address>" of each row of the upper table in model order.
QStringList UpperRows(const tcSurfaceModel& model)
{
    QStringList rows;
    for (const tcSurfaceRow& row : model.Rows())
        rows << QStringLiteral("%1/%2 %3")
                    .arg(row.trellId)
                    .arg(row.info.surfaceId)
                    .arg(QString::fromStdString(Ipv4ToStr(row.info.ipAddress)));
    return rows;
}

// Unit numbers in model order with repeats kept, so a unit listed twice would give {3, 3} and fail
// a comparison with {3}.
QList<int> LowerRows(const tcSurfaceOffModel& model)
{
    QList<int> ids;
    for (const tcSurfaceOffRow& row : model.Rows())
        ids << row.trellId;
    return ids;
}

// Goes through the model the view is set to, so the texts come in the order on screen after
// sorting. UpperRows() and LowerRows() give the unsorted counterpart.
QStringList ShownColumn(const QTableView& view, int column)
{
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts << view.model()->index(row, column).data().toString();
    return texts;
}

} // namespace

// The hub and the icon manager are filled once in initTestCase() and shared by the test functions,
// which do not change them. Preferences and page are made afresh in init(), which Qt Test runs
// before each data row too, so row 0 of a table is the first row the running case itself produced.
class tst_tcSysTabSurface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void unitsMoveBetweenTheTables_data();
    void unitsMoveBetweenTheTables();
    void cellsOfAConnectedSurface();
    void cellsOfAnUnconnectedUnit();
    void stateDots_data();
    void stateDots();
    void addressesSortNumerically();
    void selectionFromTheTree();
    void launchForTheSurfaceType();
    void grabForALook();

private:
    // Puts a new page in place of the current one, which is then destroyed, so references from
    // Upper(), Lower() or Model() must be fetched again afterwards. The context holds a bare
    // pointer to the icon manager, which has to outlive the page. Two tests call this a second
    // time, after setting K7_COMMON_APPDATA, to work with a page built under that environment.
    void MakePage()
    {
        tcPageContext context = TestPageContext(m_units, m_app);
        context.icons = m_icons.get();
        m_page = std::make_unique<tcSysTabSurface>(context);
    }
    // The lookup goes by object name, so this text has to match the name the page gives its table;
    // findChild returns null when nothing matches.
    QTableView& Upper() const
    {
        return *m_page->findChild<QTableView*>(QStringLiteral("tableView_surfaceOn"));
    }
    QTableView& Lower() const
    {
        return *m_page->findChild<QTableView*>(QStringLiteral("tableView_surfaceOff"));
    }
    // The colour at the centre of the upper table's status cell in view row `row`; invalid for a
    // cell left blank.
    QColor DotColour(int row) const
    {
        // Runs the column's delegate on an image instead of grabbing the window, so the page need
        // not be shown. The white fill stands for "nothing painted": a centre pixel that is still
        // white is returned as an invalid colour.
        QTableView& view = Upper();
        QImage image(60, 24, QImage::Format_ARGB32);
        image.fill(Qt::white);
        {
            // The inner braces end the painter before the image is read, so painting has finished
            // by then.
            QPainter painter(&image);
            QStyleOptionViewItem option;
            option.rect = image.rect();
            // A default style option knows nothing of the view, so the rectangle and the widget
            // are filled in by hand. The rectangle is the whole 60 x 24 image, which puts the
            // middle of the cell at pixel (30, 12), the one sampled below.
            option.widget = &view;
            view.itemDelegateForColumn(tcSurfaceModel::kColStatus)
                ->paint(&painter, option, view.model()->index(row, tcSurfaceModel::kColStatus));
        }
        const QColor centre = image.pixelColor(30, 12);
        return centre == QColor(Qt::white) ? QColor() : centre;
    }

    // Members are destroyed in reverse order, so the page goes before the preferences, the icons,
    // the hub and the application object it was built on. Keep m_page below them when adding
    // members.
    tcTestApp m_app;
    tcFakeHubReader m_units;
    QTemporaryDir m_iconDir;
    std::unique_ptr<tcIconManager> m_icons;
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcSysTabSurface> m_page;
    std::unique_ptr<tcOffscreenLimitsDropped> m_limitsDropped;
};

void tst_tcSysTabSurface::initTestCase()
{
    // Installed once the test runner's own handler is in place.
    m_limitsDropped = std::make_unique<tcOffscreenLimitsDropped>();
    for (int unit : kLinked)
        m_units.AddUnit(unit);
    // The announcement overload is needed here for its second argument; the 5 goes into the
    // announcement itself.
    m_units.AddUnit(TestAnnouncement(kUnlinked, 5), 0);
    // The test puts no files in either folder, yet cellsOfAConnectedSurface() expects an icon for
    // the type "Desk".
    m_icons = std::make_unique<tcIconManager>(QDir(m_iconDir.filePath("products")),
                                              QDir(m_iconDir.filePath("surfaces")));
}

void tst_tcSysTabSurface::init()
{
    // The colour for unit 3 and the pointer in m_app are set before the page is built, so the page
    // finds them from the start. The cell tests compare the text colour with this same blue.
    m_prefs = std::make_unique<tcTestPrefs>();
    m_prefs->Prefs().m_trellColors[3] = QColor(0, 0, 200);
    m_app.m_prefs = &m_prefs->Prefs();
    MakePage();
}

// The order keeps pointers valid: first the page goes, then m_app lets go of the preferences, and
// then they are destroyed. Qt Test calls this after a failed case as well.
void tst_tcSysTabSurface::cleanup()
{
    m_page.reset();
    m_app.m_prefs = nullptr;
    m_prefs.reset();
}

// Steps: "announce <unit> <address text>" (an empty text as the link goes down),
// "report <unit> <surface id> <address>".
void tst_tcSysTabSurface::unitsMoveBetweenTheTables_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("upper");
    QTest::addColumn<QList<int>>("lower");

    QTest::newRow("no surface announced, listed once below")
        << QStringList{"announce 3 0.0.0.0", "announce 3 0.0.0.0"} << QStringList{}
        << QList<int>{3};
    // The report alone moves the unit: its address is not 0, so the lower row goes and 3/5
    // appears, without a new announcement.
    QTest::newRow("listed below until surface 5 reports an address")
        << QStringList{"announce 3 0.0.0.0", "report 3 5 10.0.0.5"} << QStringList{"3/5 10.0.0.5"}
        << QList<int>{};
    QTest::newRow("real address: a row of its own, empty until reported")
        << QStringList{"announce 3 0.0.0.0", "announce 3 10.1.1.1"} << QStringList{"3/0 0.0.0.0"}
        << QList<int>{};
    QTest::newRow("closed link: back below")
        << QStringList{"announce 3 10.1.1.1", "announce 3 "} << QStringList{} << QList<int>{3};
    QTest::newRow("text that is no address counts as none")
        << QStringList{"announce 3 10.1.1.1", "announce 3 surface"} << QStringList{}
        << QList<int>{3};
    QTest::newRow("reported surface replaces the announced one")
        << QStringList{"announce 3 10.1.1.1", "report 3 5 10.0.0.5"} << QStringList{"3/5 10.0.0.5"}
        << QList<int>{};
    // A reported row outlives the closed link; selectionFromTheTree() has unit 3 in both tables
    // that way. When the link returns, the unit leaves the lower table and no 3/0 row is added
    // beside 3/5.
    QTest::newRow("reported surface stands for it after the link comes back")
        << QStringList{"announce 3 10.1.1.1", "report 3 5 10.0.0.5", "announce 3 ",
                       "announce 3 10.1.1.1"}
        << QStringList{"3/5 10.0.0.5"} << QList<int>{};
    QTest::newRow("surface id 0 with an address fills the announced row")
        << QStringList{"announce 3 10.1.1.1", "report 3 0 10.0.0.7"} << QStringList{"3/0 10.0.0.7"}
        << QList<int>{};
    // Unit 3 ends in both tables: 3/6 is still connected above, while the loss of 3/5 lists the
    // unit below. Surface 5 of unit 4 has the same id and stays.
    QTest::newRow("address 0 removes only that surface of that unit")
        << QStringList{"report 3 5 10.0.0.5", "report 3 6 10.0.0.6", "report 4 5 10.0.0.7",
                       "report 3 5 0.0.0.0"}
        << QStringList{"3/6 10.0.0.6", "4/5 10.0.0.7"} << QList<int>{3};
    QTest::newRow("same surface again: in place; another unit's: a row")
        << QStringList{"report 3 5 10.0.0.5", "report 3 6 10.0.0.6", "report 3 5 10.0.0.8",
                       "report 4 5 10.0.0.5"}
        << QStringList{"3/5 10.0.0.8", "3/6 10.0.0.6", "4/5 10.0.0.5"} << QList<int>{};
    // Neither surface had a row to remove, but each report with address 0 still asks for the unit
    // below, and the second must not add it again.
    QTest::newRow("an offline surface of an unlisted unit lists the unit below once")
        << QStringList{"report 4 2 0.0.0.0", "report 4 3 0.0.0.0"} << QStringList{}
        << QList<int>{4};
}

void tst_tcSysTabSurface::unitsMoveBetweenTheTables()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, upper);
    QFETCH(QList<int>, lower);

    // The testers are attached before the first step, so they check the models' signals and
    // indexes during each change and not just the end result. In QtTest mode a broken rule fails
    // the test. The third one watches the model the upper table actually displays.
    QAbstractItemModelTester upperTester(&m_page->Model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester lowerTester(&m_page->OffModel(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester shownTester(Upper().model(),
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (const QString& step : steps) {
        // split() keeps empty parts, so "announce 3 " with its trailing space gives "announce",
        // "3" and "", and words[2] exists. The space in the data rows is therefore needed.
        const QStringList words = step.split(' ');
        const int unit = words[1].toInt();
        if (words[0] == QLatin1String("announce"))
            m_page->UpdateSurfaceConnection(unit, words[2]);
        else
            m_page->UpdateSurface(unit,
                                  Surface(words[2].toUInt(), words[3].toLatin1().constData()));
    }
    QCOMPARE(UpperRows(m_page->Model()), upper);
    QCOMPARE(LowerRows(m_page->OffModel()), lower);
}

void tst_tcSysTabSurface::cellsOfAConnectedSurface()
{
    tcSurfaceInfo full = Surface(5, "10.0.0.5", "Desk A", 1);
    full.type = "Desk";
    full.swVersion = "2.1";
    full.hwVersion = "B";
    full.spares = 2;
    full.faders = 16;
    // The markup is deliberate input for the tool tip check further down; the cell itself has to
    // show the tags as typed.
    full.message = "<b>Fader 3</b> stuck";
    m_page->UpdateSurface(3, full);
    // Unit 12 is not in the hub and this report has no type, name or counts, so row 1 shows what
    // each column does without data. The Launch cell still reads "X".
    m_page->UpdateSurface(12, Surface(0, "10.0.0.6"));
    const tcSurfaceModel& model = m_page->Model();

    const QStringList headers = {"Launch",     "Status",     "Surface",    "Type",
                                 "IP Address", "Host Trell", "Id",         "SW Version",
                                 "HW Version", "Num Spares", "Num Faders", "Error Message"};
    QCOMPARE(model.columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column)
        QCOMPARE(model.headerData(column, Qt::Horizontal).toString(), headers[column]);
    const QStringList fullRow = {"X", "1",   "Desk A", "Desk", "10.0.0.5", "Unit 3",
                                 "5", "2.1", "B",      "2",    "16",       "<b>Fader 3</b> stuck"};
    // Zero counts and ids are empty; an unknown unit has no name.
    const QStringList bareRow = {"X", "0", "", "", "10.0.0.6", "", "", "", "", "", "", ""};
    for (int column = 0; column < headers.size(); ++column) {
        QCOMPARE(model.index(0, column).data().toString(), fullRow[column]);
        QCOMPARE(model.index(1, column).data().toString(), bareRow[column]);
        QCOMPARE(model.index(0, column).data(Qt::ForegroundRole).value<QBrush>().color(),
                 QColor(0, 0, 200));
        QCOMPARE(model.index(0, column).data(tcDeviceModelBase::kRoleAddress),
                 QVariant(uint(0x0A000005)));
        // Launch and Status, columns 0 and 1, are centred; the others return no alignment at all,
        // which leaves it to the view.
        QCOMPARE(model.index(0, column).data(Qt::TextAlignmentRole),
                 column <= tcSurfaceModel::kColStatus ? QVariant(int(Qt::AlignCenter))
                                                      : QVariant());
    }
    // The error text shows as it is in its tool tip too, never as markup.
    const QString tip =
        model.index(0, tcSurfaceModel::kColErrorMessage).data(Qt::ToolTipRole).toString();
    // Follows the choice Qt makes for a tool tip, where text that looks like markup is rendered as
    // such. An unescaped tip would come out as "Fader 3 stuck" and differ from the message, while
    // an escaped one gives the tags back as text.
    QTextDocument shown;
    if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
    else
        shown.setPlainText(tip);
    QCOMPARE(shown.toPlainText(), QString::fromStdString(full.message));
    QCOMPARE(model.index(0, tcSurfaceModel::kColType).data(Qt::ToolTipRole), QVariant());
    // The surface's icon only when its type is known.
    QVERIFY(!model.index(0, tcSurfaceModel::kColSurface)
                 .data(Qt::DecorationRole)
                 .value<QIcon>()
                 .isNull());
    QCOMPARE(model.index(1, tcSurfaceModel::kColSurface).data(Qt::DecorationRole), QVariant());
    QCOMPARE(model.index(0, tcSurfaceModel::kColType).data(Qt::DecorationRole), QVariant());
}

void tst_tcSysTabSurface::cellsOfAnUnconnectedUnit()
{
    // An empty address lists the unit below. Unit 3 becomes row 0 and the unknown unit 12 becomes
    // row 1.
    m_page->UpdateSurfaceConnection(3, QString());
    m_page->UpdateSurfaceConnection(12, QString());
    const tcSurfaceOffModel& model = m_page->OffModel();

    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("IP Address"));
    QCOMPARE(model.index(0, tcSurfaceOffModel::kColHostTrell).data().toString(),
             QStringLiteral("Unit 3"));
    QVERIFY(!model.index(0, tcSurfaceOffModel::kColType).data().toString().isEmpty());
    QCOMPARE(model.index(0, tcSurfaceOffModel::kColId).data().toString(), QStringLiteral("3"));
    QCOMPARE(model.index(0, tcSurfaceOffModel::kColAddress).data().toString(),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(model.index(0, 0).data(tcDeviceModelBase::kRoleAddress), QVariant(uint(0x7F000001)));
    QCOMPARE(model.index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(0, 0, 200));
    // A unit the hub does not know shows nothing, not even an address to sort by.
    for (int column = 0; column < 4; ++column) {
        // Compared with an invalid QVariant, which is stricter than an empty text: a model that
        // returned "" here would fail.
        QCOMPARE(model.index(1, column).data(), QVariant());
        QCOMPARE(model.index(1, column).data(tcDeviceModelBase::kRoleAddress), QVariant());
        QCOMPARE(model.index(1, column).data(Qt::TextAlignmentRole), QVariant());
    }
}

void tst_tcSysTabSurface::stateDots_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("state");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("good") << kLinked[0] << 0 << QColor(Qt::green);
    QTest::newRow("warning") << kLinked[0] << 1 << QColor(Qt::yellow);
    QTest::newRow("error") << kLinked[0] << 2 << QColor(Qt::red);
    // An invalid colour stands for a cell left blank. States 0 to 2 have a dot; 3 checks the upper
    // edge of that range.
    QTest::newRow("one past the last state") << kLinked[0] << 3 << QColor();
    QTest::newRow("unknown state") << kLinked[0] << 7 << QColor();
    // The same state 2 that is red for the linked unit 3 must be green for units 9 and 12.
    QTest::newRow("error of an unlinked unit") << kUnlinked << 2 << QColor(Qt::green);
    QTest::newRow("error of an unknown unit") << 12 << 2 << QColor(Qt::green);
}

void tst_tcSysTabSurface::stateDots()
{
    QFETCH(int, unit);
    QFETCH(int, state);
    QFETCH(QColor, colour);

    m_page->UpdateSurface(unit, Surface(5, "10.0.0.5", "Desk", uint8_t(state)));
    const QColor dot = DotColour(0);
    if (!colour.isValid()) {
        QVERIFY2(!dot.isValid(), qPrintable(dot.name()));
        return;
    }
    QVERIFY(dot.isValid());
    // Only the hue is compared, so shading of the dot does not matter: green is 120, yellow 60 and
    // red 0. A grey dot has hue -1 and fails.
    QCOMPARE(dot.hsvHue(), colour.hsvHue());
}

void tst_tcSysTabSurface::addressesSortNumerically()
{
    m_page->UpdateSurface(3, Surface(1, "10.0.0.10"));
    m_page->UpdateSurface(3, Surface(2, "10.0.0.9"));
    m_page->UpdateSurface(4, Surface(1, "9.0.0.1"));
    // Arrival order until a header is clicked.
    QCOMPARE(ShownColumn(Upper(), tcSurfaceModel::kColAddress),
             QStringList({"10.0.0.10", "10.0.0.9", "9.0.0.1"}));
    Upper().horizontalHeader()->setSortIndicator(tcSurfaceModel::kColAddress, Qt::AscendingOrder);
    QCOMPARE(ShownColumn(Upper(), tcSurfaceModel::kColAddress),
             QStringList({"9.0.0.1", "10.0.0.9", "10.0.0.10"}));

    // The lower table sorts by the units' own addresses.
    tcFakeHubReader units;
    // A hub of its own gives the two units chosen addresses and leaves the shared one unchanged.
    // The farther address is listed first, again the order a text sort would keep.
    tcIddK7Gui::tcTrellAnnounce far = TestAnnouncement(1);
    far.ipAddress = ParseIpv4("10.0.0.10");
    tcIddK7Gui::tcTrellAnnounce near = TestAnnouncement(2);
    near.ipAddress = ParseIpv4("10.0.0.9");
    units.AddUnit(far);
    units.AddUnit(near);
    tcSysTabSurface page(TestPageContext(units, m_app));
    page.UpdateSurfaceConnection(1, QString());
    page.UpdateSurfaceConnection(2, QString());
    auto& lower = *page.findChild<QTableView*>(QStringLiteral("tableView_surfaceOff"));
    lower.horizontalHeader()->setSortIndicator(tcSurfaceOffModel::kColAddress, Qt::AscendingOrder);
    QCOMPARE(ShownColumn(lower, tcSurfaceOffModel::kColAddress),
             QStringList({"10.0.0.9", "10.0.0.10"}));
}

void tst_tcSysTabSurface::selectionFromTheTree()
{
    m_page->UpdateSurface(3, Surface(5, "10.0.0.5"));
    m_page->UpdateSurface(4, Surface(5, "10.0.0.4"));
    m_page->UpdateSurfaceConnection(9, QStringLiteral("10.0.0.9"));
    // Closing the link puts unit 3 below while its reported surface 5 stays above, so both tables
    // offer a row for it. Units 3 and 4 both have a surface 5, so the id alone cannot find the
    // right row.
    m_page->UpdateSurfaceConnection(3, QString());
    Upper().horizontalHeader()->setSortIndicator(tcSurfaceModel::kColAddress, Qt::AscendingOrder);
    // The addresses of the selected rows above, the names below.
    const auto selected = [](const QTableView& view, int column) {
        QStringList rows;
        for (const QModelIndex& index : view.selectionModel()->selectedRows(column))
            rows << index.data().toString();
        return rows;
    };
    const auto upper = [&] { return selected(Upper(), tcSurfaceModel::kColAddress); };
    const auto lower = [&] { return selected(Lower(), tcSurfaceOffModel::kColHostTrell); };

    // Through the sort: model row 1 shows first.
    m_page->Select(4, 5);
    QCOMPARE(upper(), QStringList({"10.0.0.4"}));
    // The configured surface of the tree is the unit's row of id 0.
    m_page->Select(9, -1);
    QCOMPARE(upper(), QStringList({"0.0.0.0"}));
    // A surface without a row: the unit's row below, and only that one.
    m_page->SelectSurface(3, 7);
    QCOMPARE(upper(), QStringList());
    QCOMPARE(lower(), QStringList({"Unit 3"}));
    // These calls build on the selection left by the one before: choosing a row above has to clear
    // the one below, and the unknown unit 12 has to clear whatever is left.
    m_page->SelectSurface(3, 5);
    QCOMPARE(upper(), QStringList({"10.0.0.5"}));
    QCOMPARE(lower(), QStringList());
    m_page->SelectSurface(12, 5);
    QCOMPARE(upper(), QStringList());
    QCOMPARE(lower(), QStringList());
}

void tst_tcSysTabSurface::launchForTheSurfaceType()
{
    tcLaunchTemplateFolder folder;
    QVERIFY(folder.IsValid());
    qputenv("K7_COMMON_APPDATA", folder.Root().toUtf8());
    MakePage();
    tcScriptedAsker asker;
    tcSurfaceInfo desk = Surface(5, "10.0.0.5", "Desk A");
    desk.type = "Desk";
    m_page->UpdateSurface(3, desk);
    tcSurfaceInfo other = Surface(6, "10.0.0.6", "Other");
    other.type = "Panel";
    m_page->UpdateSurface(3, other);
    // The other maker's program of the same product name is not the surface's.
    QVERIFY(folder.AddTemplate("Acme.Desk.ini", "Acme", "Desk", "%1"));
    // Vendor and product differ in case from "Surface" and "Desk", so the match has to ignore
    // case. The placeholders are out of numeric order to show that each is replaced by its number
    // and not by its position.
    QVERIFY(folder.AddTemplate("Surface.Desk.ini", "surface", "DESK", "%1 %2 %6 %3 %4 %5"));
    m_page->resize(900, 400);
    m_page->show();
    // The click needs a laid-out view, since its position is taken from the cell's visual
    // rectangle.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));

    QTableView& view = Upper();
    const auto release = [&view](int row) {
        const QRect cell = view.visualRect(view.model()->index(row, tcSurfaceModel::kColLaunch));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, cell.center());
    };
    // No program for the panel: a click does nothing.
    release(1);
    QVERIFY(!folder.Ran());
    QVERIFY(asker.m_boxes.isEmpty());
    release(0);
    // With the template's order %1 %2 %6 %3 %4 %5, the "5" in third place is %6, the surface id,
    // and "Desk", "Surface" and "unknown" are %3, %4 and %5. "Desk A" stays one argument despite
    // its space. The last two arguments do not come from these placeholders; the panel's run below
    // ends with the same two.
    QCOMPARE(folder.RecordedArgs(), QStringList({"Desk A", "10.0.0.5", "5", "Desk", "Surface",
                                                 "unknown", "\"Sand\" PW", "Mend Part"}));
    QVERIFY(asker.m_boxes.isEmpty());

    // Two programs for the panel, read at the click: the operator picks one from a menu.
    QVERIFY(QFile::remove(folder.ArgsFile()));
    QVERIFY(folder.AddTemplate("Surface.Panel.ini", "Surface", "Panel", "%3"));
    QVERIFY(folder.AddTemplate("Surface.Panel.Setup.ini", "Surface", "Panel", "%1 %2"));
    // The answer is queued before the click because the menu is opened and answered while the
    // click is handled.
    asker.m_menuChoices << QStringLiteral("Panel Setup");
    release(1);
    QCOMPARE(asker.m_menus, QList<QStringList>({{"Panel Setup", "Panel ini"}}));
    // Name and address show that the "%1 %2" template ran, the one picked, and not the one with
    // "%3".
    QCOMPARE(folder.RecordedArgs(), QStringList({"Other", "10.0.0.6", "\"Sand\" PW", "Mend Part"}));
    // The variable belongs to the whole process, so it is removed again for the tests that follow.
    qunsetenv("K7_COMMON_APPDATA");
}

void tst_tcSysTabSurface::grabForALook()
{
    tcLaunchTemplateFolder folder;
    QVERIFY(folder.IsValid());
    qputenv("K7_COMMON_APPDATA", folder.Root().toUtf8());
    QVERIFY(folder.AddTemplate("Surface.Desk.ini", "Surface", "Desk", "%1"));
    QVERIFY(folder.AddTemplate("Surface.Panel.ini", "Surface", "Panel", "%1"));
    QVERIFY(folder.AddTemplate("Surface.Panel.Setup.ini", "Surface", "Panel", "%1"));
    MakePage();
    // Fills the fields that are alike for the sample surfaces; spares are 2 for surface id 5 and 0
    // otherwise, which leaves that cell empty.
    const auto add = [this](int unit, uint32_t id, const char* address, const char* name,
                            const char* type, uint8_t state, const char* message = "") {
        tcSurfaceInfo info = Surface(id, address, name, state);
        info.type = type;
        info.swVersion = "2.4.1";
        info.hwVersion = "C";
        info.faders = 16;
        info.spares = id == 5 ? 2 : 0;
        info.message = message;
        m_page->UpdateSurface(unit, info);
    };
    // The rows cover the three dot colours, a state without a dot (7), a type without a program
    // ("Rack") and an error on an unlinked unit. The closing announcements then list units 9 and 3
    // below as well, while their surfaces stay above.
    add(3, 5, "10.0.0.10", "Desk A", "Desk", 0);
    add(3, 6, "10.0.0.9", "Desk B", "Desk", 1, "Fader 3 slow");
    add(4, 1, "10.0.1.20", "Panel 1", "Panel", 2, "Power supply B failed");
    add(4, 2, "10.0.1.21", "Rack", "Rack", 7);
    add(kUnlinked, 1, "10.0.2.1", "Studio desk", "Desk", 2);
    m_page->UpdateSurfaceConnection(12, QStringLiteral("10.0.3.1"));
    m_page->UpdateSurfaceConnection(kUnlinked, QString());
    m_page->UpdateSurfaceConnection(3, QString());
    m_page->SelectSurface(3, 6);
    m_page->resize(928, 500);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // The picture is written beside the test program for a person to look at; the test itself
    // checks no more than that it could be saved.
    QVERIFY(m_page->grab().save(QCoreApplication::applicationDirPath() + "/tcSysTabSurface.png"));
    qunsetenv("K7_COMMON_APPDATA");
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the definition.
QTEST_MAIN(tst_tcSysTabSurface)
#include "tst_tcSysTabSurface.moc"
