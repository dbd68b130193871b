// The frame the device tables share, over a small table made with it: rows found by unit and key,
// refused removals at the ends, the roles of every cell, the numeric address sort, the table's
// settings and selection through the sort, the status dot's colours and the launch cell's lookup
// and arguments.
#include "gui/monitoring/DeviceTableView.h"

#include "common/core/TextHelpers.h"
#include "gui/monitoring/tcDeviceLauncher.h"
#include "gui/monitoring/tcDeviceSortProxy.h"
#include "gui/monitoring/tcDeviceTableModel.h"
#include "gui/monitoring/tcLaunchCellDelegate.h"
#include "gui/monitoring/tcProductTemplateCache.h"
#include "gui/monitoring/tcStatusDotDelegate.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcPrefManager.h"
#include "tests/support/ModelColumn.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/tcLaunchTemplateFolder.h"
#include "tests/support/tcScriptedAsker.h"
#include "tests/support/tcTestPrefs.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include <climits>
#include <memory>

namespace {

// The smallest row the shared model can hold: trellId and Key() together identify it, and the
// remaining fields only fill cells.
struct tcTestRow
{
    int trellId = 0;
    uint8_t id = 0;
    uint32_t address = 0;
    bool online = false;
    QString vendor;
    QString product;

    uint8_t Key() const { return id; }
};

// The values are column numbers, so their order has to match the header texts passed to the
// model's constructor.
enum teColumn {
    kLaunch,
    kStatus,
    kAddress,
    kId,
    kVendor,
    kProduct
};

// Supplies only what depends on the row type, the address and the display value of a cell.
// Colours, alignment, flags and row bookkeeping come from the base.
class tcTestDeviceModel : public tcDeviceTableModel<tcTestRow>
{
public:
    // The first list holds the headers in column order, the second the columns whose cells are
    // centred. The preferences may be null, in which case cells have no foreground colour.
    explicit tcTestDeviceModel(const tcPrefManager* prefs)
        : tcDeviceTableModel({"Launch", "Status", "IP Address", "Id", "Vendor", "Product"},
                             {kLaunch, kStatus}, prefs, nullptr)
    {}

protected:
    // The number behind kRoleAddress, the same for every column of a row. It lets the address
    // column be sorted by value and not by its dotted text.
    std::optional<uint32_t> AddressAt(int row) const override { return At(row).address; }
    QVariant CellData(int row, int column, int role) const override
    {
        // Other roles get an empty value, so the edit and background roles have nothing to give.
        if (role != Qt::DisplayRole)
            return {};
        const tcTestRow& device = At(row);
        switch (column) {
        case kLaunch:
            return QStringLiteral("X");
        case kStatus:
            return device.online;
        case kAddress:
            return DottedText(device.address);
        case kId:
            return EmptyWhenZero(device.id);
        case kVendor:
            return device.vendor;
        case kProduct:
            return device.product;
        default:
            return {};
        }
    }
};

// Takes the address in dotted form. The product and the online flag keep their defaults; a test
// that needs them sets them itself.
tcTestRow Row(int trellId, uint8_t id, const char* address, const QString& vendor = {})
{
    tcTestRow row;
    row.trellId = trellId;
    row.id = id;
    row.address = ParseIpv4(address);
    row.vendor = vendor;
    return row;
}

} // namespace

class tst_DeviceTableFrame : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void rowsFoundByUnitAndKey();
    void removeRowsRefusesRangesPastTheEnds_data();
    void removeRowsRefusesRangesPastTheEnds();
    void rolesOfEveryCell();
    void addressColumnSortsNumerically();
    void tableSettingsAndSelectionThroughTheSort();
    void statusDotColours_data();
    void statusDotColours();
    void launchCellFollowsTheTemplateFolder();
    void launchFillsThePlaceholdersInOrder();
    void templatesReadAgainOnlyWhenTheFolderChanges();

private:
    // Declared before the model, which keeps a pointer to these preferences, so it is destroyed
    // after it.
    std::unique_ptr<tcTestPrefs> m_prefs;
    std::unique_ptr<tcTestDeviceModel> m_model;
};

void tst_DeviceTableFrame::init()
{
    // The old model must go first, as the next line destroys the preferences it points to.
    m_model.reset();
    m_prefs = std::make_unique<tcTestPrefs>();
    // Drops any default colours, so that only units 1 and 2 have one and unit 3 can serve as the
    // unit without.
    m_prefs->Prefs().m_trellColors.clear();
    m_prefs->Prefs().m_trellColors[1] = QColor(200, 0, 0);
    m_prefs->Prefs().m_trellColors[2] = QColor(0, 0, 200);
    m_model = std::make_unique<tcTestDeviceModel>(&m_prefs->Prefs());
}

void tst_DeviceTableFrame::rowsFoundByUnitAndKey()
{
    tcTestDeviceModel& model = *m_model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Update() returns the row it wrote to: the new last row for an unknown device, the existing
    // row for a known one.
    QCOMPARE(model.Update(Row(1, 7, "10.0.0.1")), 0);
    QCOMPARE(model.Update(Row(1, 8, "10.0.0.2")), 1);
    // The same id of another unit is another device.
    QCOMPARE(model.Update(Row(2, 7, "10.0.0.3")), 2);
    // New rows are announced as insertions, not as changed data.
    QVERIFY(changed.isEmpty());
    // The same unit and id again is the same device, changed in place.
    QCOMPARE(model.Update(Row(1, 7, "10.0.0.9")), 0);
    QCOMPARE(model.rowCount(), 3);
    // One signal spans the row from its first to its last column, not one signal per cell.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex(), model.index(0, 0));
    QCOMPARE(changed[0][1].toModelIndex(), model.index(0, model.columnCount() - 1));
    QCOMPARE(Column(model, kAddress), QStringList({"10.0.0.9", "10.0.0.2", "10.0.0.3"}));

    QCOMPARE(model.Find(2, 7), 2);
    QCOMPARE(model.Find(2, 8), -1);
    // Unit 2 and id 8 both occur, but not in the same row, so nothing may be removed.
    QVERIFY(!model.Remove(2, 8));
    QVERIFY(model.Remove(1, 8));
    QCOMPARE(Column(model, kAddress), QStringList({"10.0.0.9", "10.0.0.3"}));

    model.Update(Row(1, 9, "10.0.0.4"));
    // The rows are now 1/7, 2/7 and 1/9, so the matches are rows 0 and 2 with a row to keep
    // between them. A loop that skipped a row after a removal, or removed one block, would go
    // wrong here.
    QCOMPARE(model.RemoveIf([](const tcTestRow& row) { return row.trellId == 1; }), 2);
    QCOMPARE(Column(model, kAddress), QStringList({"10.0.0.3"}));
}

void tst_DeviceTableFrame::removeRowsRefusesRangesPastTheEnds_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("removed");
    QTest::newRow("all three") << 0 << 3 << true;
    QTest::newRow("last one") << 2 << 1 << true;
    QTest::newRow("one past the end") << 2 << 2 << false;
    QTest::newRow("first at the end") << 3 << 1 << false;
    QTest::newRow("negative first") << -1 << 1 << false;
    // An empty range is reported as not removed, not as a success that did nothing.
    QTest::newRow("count 0") << 0 << 0 << false;
    QTest::newRow("negative count") << 1 << -1 << false;
    // 1 + INT_MAX does not fit an int, so a range check that adds first and count would overflow
    // instead of refusing.
    QTest::newRow("count overflowing") << 1 << INT_MAX << false;
}

void tst_DeviceTableFrame::removeRowsRefusesRangesPastTheEnds()
{
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(bool, removed);

    tcTestDeviceModel& model = *m_model;
    // The rows differ only in their id; sharing an address does not make them one device.
    for (uint8_t id = 1; id <= 3; ++id)
        model.Update(Row(1, id, "10.0.0.1"));
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Watches the announcement made before a removal: a refused range must not even begin one, and
    // three adjacent rows are announced once.
    QSignalSpy removing(&model, &QAbstractItemModel::rowsAboutToBeRemoved);

    QCOMPARE(model.removeRows(first, count), removed);
    QCOMPARE(model.rowCount(), removed ? 3 - count : 3);
    QCOMPARE(removing.size(), removed ? 1 : 0);
}

void tst_DeviceTableFrame::rolesOfEveryCell()
{
    tcTestDeviceModel& model = *m_model;
    // Row 0 has a unit with a colour and the id 0; row 1 has a unit without a colour and a visible
    // id.
    model.Update(Row(1, 0, "192.168.1.20"));
    model.Update(Row(3, 4, "10.0.0.1"));

    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.headerData(kAddress, Qt::Horizontal).toString(), QStringLiteral("IP Address"));
    QCOMPARE(model.headerData(kAddress, Qt::Horizontal, Qt::ToolTipRole), QVariant());
    // Six columns are numbered 0 to 5, so 6 is the first section past the end.
    QCOMPARE(model.headerData(6, Qt::Horizontal), QVariant());

    for (int column = 0; column < model.columnCount(); ++column) {
        const QModelIndex cell = model.index(0, column);
        QCOMPARE(cell.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(200, 0, 0));
        QCOMPARE(cell.data(tcDeviceModelBase::kRoleAddress), QVariant(uint(0xC0A80114)));
        // Columns 0 and 1, launch and status, are the centred ones; the others leave the alignment
        // to the view.
        QCOMPARE(cell.data(Qt::TextAlignmentRole),
                 column <= kStatus ? QVariant(int(Qt::AlignCenter)) : QVariant());
        QCOMPARE(cell.data(Qt::BackgroundRole), QVariant());
        QCOMPARE(cell.data(Qt::EditRole), QVariant());
        QCOMPARE(model.flags(cell) & Qt::ItemIsEditable, Qt::ItemFlags());
    }
    // AlignHCenter is 4 and AlignVCenter is 128, together 132.
    QCOMPARE(int(Qt::AlignCenter), 132);
    // A unit without a colour of its own leaves the foreground to the view.
    QCOMPARE(model.index(1, kAddress).data(Qt::ForegroundRole), QVariant());
    QCOMPARE(model.index(0, kId).data().toString(), QString());
    QCOMPARE(model.index(1, kId).data().toString(), QStringLiteral("4"));
    // There are two rows, so this index is invalid and must give an empty value.
    QCOMPARE(model.index(2, 0).data(), QVariant());

    // Without preferences no cell has a foreground.
    tcTestDeviceModel bare(nullptr);
    bare.Update(Row(1, 1, "10.0.0.1"));
    QCOMPARE(bare.index(0, 0).data(Qt::ForegroundRole), QVariant());
}

void tst_DeviceTableFrame::addressColumnSortsNumerically()
{
    tcTestDeviceModel& model = *m_model;
    const char* addresses[] = {"10.0.0.10", "10.0.0.9", "192.168.0.1", "9.255.255.255",
                               "255.0.0.1"};
    // The vendors' order differs from the order of the addresses, so sorting by the wrong column
    // cannot pass.
    const char* vendors[] = {"b", "d", "a", "e", "c"};
    for (uint8_t i = 0; i < 5; ++i)
        model.Update(Row(1, uint8_t(i + 1), addresses[i], vendors[i]));
    tcDeviceSortProxy proxy(kAddress, nullptr);
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

    proxy.sort(kAddress, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, kAddress),
             QStringList({"9.255.255.255", "10.0.0.9", "10.0.0.10", "192.168.0.1", "255.0.0.1"}));
    proxy.sort(kAddress, Qt::DescendingOrder);
    QCOMPARE(Column(proxy, kAddress).first(), QStringLiteral("255.0.0.1"));
    // Other columns sort by their text.
    proxy.sort(kVendor, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, kVendor), QStringList({"a", "b", "c", "d", "e"}));

    // A changed address finds its place in the sort at once.
    proxy.sort(kAddress, Qt::AscendingOrder);
    // Id 3 was 192.168.0.1. sort() is not called again, so the proxy must re-sort on the model's
    // change signal.
    model.Update(Row(1, 3, "1.0.0.0"));
    QCOMPARE(Column(proxy, kAddress).first(), QStringLiteral("1.0.0.0"));
}

void tst_DeviceTableFrame::tableSettingsAndSelectionThroughTheSort()
{
    tcTestDeviceModel& model = *m_model;
    model.Update(Row(1, 1, "10.0.0.10"));
    model.Update(Row(1, 2, "10.0.0.9"));
    tcDeviceSortProxy proxy(kAddress, nullptr);
    // Declared after the proxy and the model so that it is destroyed before them.
    QTableView view;
    SetupDeviceTable(view, proxy, model);

    QCOMPARE(view.selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view.selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view.editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(view.isSortingEnabled());
    QVERIFY(view.horizontalHeader()->stretchLastSection());
    // AlignLeft is 1 and AlignVCenter is 128, together 129.
    QCOMPARE(int(view.horizontalHeader()->defaultAlignment()), 129);
    QVERIFY(view.verticalHeader()->isHidden());
    QCOMPARE(view.verticalHeader()->defaultSectionSize(), table_row_height(view));
    // Arrival order until a header is clicked.
    QCOMPARE(Column(proxy, kAddress), QStringList({"10.0.0.10", "10.0.0.9"}));

    view.horizontalHeader()->setSortIndicator(kAddress, Qt::AscendingOrder);
    QCOMPARE(Column(proxy, kAddress), QStringList({"10.0.0.9", "10.0.0.10"}));
    SelectModelRow(view, 0);
    QCOMPARE(view.selectionModel()->selectedRows(), QModelIndexList({proxy.index(1, 0)}));
    QCOMPARE(CurrentModelRow(view), 0);
    QCOMPARE(ModelRowOf(view, 0), 1);
    QCOMPARE(ModelRowOf(view, 2), -1);
    // A row of -1 clears the selection, and CurrentModelRow() then reports -1 as well. A row past
    // the end, tried last, selects nothing either.
    SelectModelRow(view, -1);
    QVERIFY(view.selectionModel()->selectedRows().isEmpty());
    QCOMPARE(CurrentModelRow(view), -1);
    SelectModelRow(view, 2);
    QVERIFY(view.selectionModel()->selectedRows().isEmpty());
}

void tst_DeviceTableFrame::statusDotColours_data()
{
    QTest::addColumn<QVariant>("display");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("online") << QVariant(true) << QColor(Qt::green);
    QTest::newRow("offline") << QVariant(false) << QColor(Qt::red);
    QTest::newRow("warning") << QVariant(1) << QColor(Qt::yellow);
    // An invalid colour means that no dot is expected and the cell stays as it was.
    QTest::newRow("no dot") << QVariant(7) << QColor();
}

void tst_DeviceTableFrame::statusDotColours()
{
    QFETCH(QVariant, display);
    QFETCH(QColor, colour);

    // The online chooser for flags, a three-state chooser for numbers.
    const tcStatusDotDelegate::tfDotColour chooser = [](const QVariant& value) {
        // The type is checked first because a true flag also converts to the number 1 and would
        // otherwise turn yellow.
        if (value.type() == QVariant::Bool)
            return tcStatusDotDelegate::OnlineColour(value);
        return value.toInt() == 1 ? QColor(Qt::yellow) : QColor();
    };
    tcStatusDotDelegate delegate(chooser, nullptr);
    QStandardItemModel cells(1, 1);
    cells.setData(cells.index(0, 0), display);

    // With 60 by 24 pixels the centre of the cell is at (30, 12), the pixel read below.
    QImage image(60, 24, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the picture's pixels are read.
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = image.rect();
        delegate.paint(&painter, option, cells.index(0, 0));
    }
    const QColor centre = image.pixelColor(30, 12);
    if (!colour.isValid()) {
        QCOMPARE(centre, QColor(Qt::white));
        return;
    }
    // Only the hue is compared, so shading of the dot does not matter. The saturation check rules
    // out a pale or grey centre.
    QCOMPARE(centre.hsvHue(), colour.hsvHue());
    QVERIFY2(centre.hsvSaturation() > 128, qPrintable(centre.name()));
    // The dot is small and centred: the cell's corners stay clear.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(image.pixelColor(59, 23), QColor(Qt::white));
}

void tst_DeviceTableFrame::launchCellFollowsTheTemplateFolder()
{
    tcLaunchTemplateFolder folder;
    QVERIFY(folder.IsValid());
    tcDeviceLauncher launcher(folder.Templates(), {}, nullptr);
    // The delegate takes vendor and product from these two columns of the clicked cell's row.
    tcLaunchCellDelegate delegate(launcher, tcLaunchCellDelegate::ProductColumns(kVendor, kProduct),
                                  nullptr);
    tcTestRow row = Row(1, 1, "10.0.0.1", "Acme");
    row.product = "Desk";
    m_model->Update(row);
    const QModelIndex cell = m_model->index(0, kLaunch);
    QSignalSpy launches(&delegate, &tcLaunchCellDelegate::sig_launch_btn);
    // A right button release, so the launch is not limited to the left button. The position is
    // expected again in the signal.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(12, 5), Qt::RightButton, Qt::NoButton,
                        Qt::NoModifier);

    QCOMPARE(delegate.ProgramCount(cell), 0);
    // The result is false here and also below, where a launch is announced, so it says nothing
    // about whether one took place.
    QVERIFY(!delegate.editorEvent(&release, m_model.get(), {}, cell));
    QVERIFY(launches.isEmpty());

    QVERIFY(folder.AddTemplate("Acme.Desk.ini", "ACME", "desk", ""));
    // Nothing was refreshed by hand: the launcher finds the new template at the next look-up, and
    // the case of the names does not matter.
    QCOMPARE(delegate.ProgramCount(cell), 1);
    QVERIFY(!delegate.editorEvent(&release, m_model.get(), {}, cell));
    QCOMPARE(launches.size(), 1);
    QCOMPARE(launches[0][0].toInt(), 0);
    QCOMPARE(launches[0][1].toPoint(), QPoint(12, 5));

    QVERIFY(folder.AddTemplate("Acme.Desk.Setup.ini", "Acme", "Desk", ""));
    QCOMPARE(delegate.ProgramCount(cell), 2);
    QVERIFY(folder.RemoveTemplate("Acme.Desk.ini"));
    QVERIFY(folder.RemoveTemplate("Acme.Desk.Setup.ini"));
    QCOMPARE(delegate.ProgramCount(cell), 0);

    // Here the vendor is the fixed text and the row's vendor column serves as the product, so the
    // row's "Acme" matches a template for vendor "Surface" and product "Acme".
    const tcLaunchCellDelegate surface(
        launcher, tcLaunchCellDelegate::FixedVendor("Surface", kVendor), nullptr);
    QVERIFY(folder.AddTemplate("Surface.Acme.ini", "Surface", "Acme", ""));
    QCOMPARE(surface.ProgramCount(cell), 1);
}

void tst_DeviceTableFrame::launchFillsThePlaceholdersInOrder()
{
    tcLaunchTemplateFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(folder.AddTemplate("Acme.Desk.ini", "Acme", "Desk", "%1 %2 %3 %4 %5 %6 %7"));
    tcScriptedAsker asker;
    // The two extra texts are appended after the template's own arguments.
    tcDeviceLauncher launcher(folder.Templates(), {"pass", "key"}, nullptr);
    const tcProductLaunchInfo info{"10.0.0.9", "4000", "3", "Desk 1", "Acme", "Desk", "extra"};

    QVERIFY(launcher.Launch(info, nullptr, {}));
    // Read against the template, this gives each number its meaning: %1 name, %2 address, %3
    // product, %4 vendor, %5 port, %6 id and %7 the last field. "Desk 1" remains one argument, so
    // the values do not get split at spaces.
    QCOMPARE(folder.RecordedArgs(), QStringList({"Desk 1", "10.0.0.9", "Desk", "Acme", "4000", "3",
                                                 "extra", "pass", "key"}));
    QVERIFY(asker.m_boxes.isEmpty());
}

void tst_DeviceTableFrame::templatesReadAgainOnlyWhenTheFolderChanges()
{
    tcLaunchTemplateFolder folder;
    QVERIFY(folder.IsValid());
    QVERIFY(folder.AddTemplate("Acme.Desk.ini", "Acme", "Desk", ""));
    const tcProductTemplateCache cache(folder.Templates());
    // Just after a change the folder is read at every look-up, until the change is old enough
    // to tell from the next one.
    const auto settled = [&cache] {
        // True once a look-up gives the right count without adding a reading, which means the
        // answer came from memory.
        const int before = cache.Readings();
        return cache.ProgramCount("Acme", "Desk") == 1 && cache.Readings() == before;
    };
    QVERIFY(WaitUntil(settled, 5000));
    const int readings = cache.Readings();
    // Spelling the names in another case must not cause a new reading either.
    for (int lookUp = 0; lookUp < 3; ++lookUp)
        QCOMPARE(cache.ProgramCount("acme", "DESK"), 1);
    QCOMPARE(cache.Readings(), readings);

    QVERIFY(folder.AddTemplate("Acme.Desk.Setup.ini", "Acme", "Desk", ""));
    QCOMPARE(cache.ProgramCount("Acme", "Desk"), 2);
    // The first look-up after the change reads the folder exactly once.
    QCOMPARE(cache.Readings(), readings + 1);
    // Waits as before, but for two programs; settled would never become true here because it
    // expects one.
    QVERIFY(WaitUntil(
        [&cache] {
            const int before = cache.Readings();
            return cache.ProgramCount("Acme", "Desk") == 2 && cache.Readings() == before;
        },
        5000));
    QVERIFY(folder.RemoveTemplate("Acme.Desk.ini"));
    QCOMPARE(cache.ProgramCount("Acme", "Desk"), 1);

    // A folder others may write is not used, as soon as it is so.
    QVERIFY(WaitUntil(settled, 5000));
    // The remaining template is untouched and only the folder's permissions change. These do not
    // alter its modification time, so they have to be looked at separately at each look-up.
    QVERIFY(QFile::setPermissions(folder.Templates(),
                                  tcLaunchTemplateFolder::kOwnerProgram | QFile::WriteOther));
    QCOMPARE(cache.ProgramCount("Acme", "Desk"), 0);
}

QTEST_MAIN(tst_DeviceTableFrame)
#include "tst_DeviceTableFrame.moc"
