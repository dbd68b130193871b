/*
 * Tests a table model of network devices together with the proxy that sorts and filters it. Short
 * literals become records and entries through two helpers, go into the model by AddEntry, and are
 * read back as cell data, directly or through the proxy. Rows whose devices clash over an IP
 * address are shown in red, and a plain pairwise rule serves as the reference for those marks. The
 * slots ending in _data supply the rows that Qt Test feeds one at a time to the slot of the same
 * name. Test functions build their own model, so no rows carry over from one test to the next.
 */
#include "gui/discovery/widgets/tcModelLocator.h"

#include "common/core/TextHelpers.h"
#include "gui/discovery/widgets/tcLocatorSortFilterProxyModel.h"

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <climits>
#include <memory>
#include <set>

using IddTlnxLocator::tcDevInfo;

namespace {

// Only the address and MAC must be given. The other texts have defaults, so two devices written
// with just those two fields agree in everything else, and a test can vary one field by spelling
// out the texts up to it.
struct tcDevice
{
    const char* ipaddr;
    const char* mac;
    const char* vendor = "Vendor";
    const char* category = "Category";
    const char* product = "Product";
    const char* component = "Component";
};

// Fields that tcDevice lacks, such as name, netmask, gateway and reboot, keep the values of a
// default tcDevInfo until a test sets them.
tcDevInfo Record(const tcDevice& device)
{
    tcDevInfo record;
    uint8_t mac[6];
    ParseMacStr(device.mac, mac);
    record.SetMac(mac);
    record.SetIpAddr(ParseIpv4(device.ipaddr));
    record.SetVendor(device.vendor);
    record.SetCategory(device.category);
    record.SetProduct(device.product);
    record.SetComponent(device.component);
    return record;
}

// The closing 0 leaves the entry unmarked. A row that turns red after AddEntry was therefore
// marked by the model, not by the test data.
tcModelLocator::tcEntry Entry(const tcDevice& device, const char* serverIp = "10.0.0.1")
{
    return {ParseIpv4(serverIp), Record(device), 0};
}

// Reads the name column as the sample for the whole row. An unmarked cell returns an invalid
// QVariant, which compares unequal to the brush, so no separate validity check is needed.
bool IsRed(const QAbstractItemModel& model, int row)
{
    return model.index(row, tcModelLocator::kColName).data(Qt::ForegroundRole) ==
           QVariant(QBrush(Qt::red));
}

// The rule stated plainly, every row against every other: what the per-address marks must match.
std::vector<bool> ExpectedMarks(const tcModelLocator& model)
{
    // Quadratic on purpose of being independent: it keeps no state between calls and recomputes
    // each mark from the current rows, so it can't share a bookkeeping error with the model.
    std::vector<bool> marks;
    for (int r = 0; r < model.rowCount(); ++r) {
        const tcDevInfo a = model.GetEntry(r).record;
        // The flagged MAC makes a row red by itself, even when no other row has its address. With
        // red already true the inner loop doesn't run.
        bool red = a.GetMacText() == kLocatorFlaggedMac;
        for (int i = 0; i < model.rowCount() && !red; ++i) {
            const tcDevInfo b = model.GetEntry(i).record;
            // Two rows clash when they share an address but differ in MAC, vendor, category or
            // product. The component is left out, so several components of one device may share an
            // address. The test i != r keeps a row from being compared with itself.
            red = i != r && a.GetIp(0) == b.GetIp(0) &&
                  (a.GetMacText() != b.GetMacText() || a.GetVendor() != b.GetVendor() ||
                   a.GetCategory() != b.GetCategory() || a.GetProduct() != b.GetProduct());
        }
        marks.push_back(red);
    }
    return marks;
}

std::vector<bool> ShownMarks(const tcModelLocator& model)
{
    // The mark is visible in two places, the conflict field of the entry and the foreground of the
    // cell, and both must agree: 1 with red, 0 without. A mismatch ends the run through qFatal,
    // because QCOMPARE expands to a bare return and can't be used in a function that returns a
    // vector.
    std::vector<bool> marks;
    for (int r = 0; r < model.rowCount(); ++r) {
        marks.push_back(IsRed(model, r));
        if (model.GetEntry(r).conflict != (marks.back() ? 1 : 0))
            qFatal("row %d: entry and foreground disagree", r);
    }
    return marks;
}

// Rows that the foreground notifications since the spy began cover.
std::set<int> AnnouncedRows(const QSignalSpy& spy)
{
    std::set<int> rows;
    for (const QList<QVariant>& args : spy) {
        // The arguments of dataChanged are top left index, bottom right index and roles. An empty
        // role list means by Qt convention that any role may have changed, so it counts as
        // covering the foreground too.
        const auto roles = args.at(2).value<QVector<int>>();
        if (!roles.isEmpty() && !roles.contains(Qt::ForegroundRole))
            continue;
        // The recorded indexes keep the row numbers they had when the signal was sent. A signal
        // for rows 2 to 4 adds 2, 3 and 4, and the set absorbs rows announced more than once.
        for (int r = args.at(0).toModelIndex().row(); r <= args.at(1).toModelIndex().row(); ++r)
            rows.insert(r);
    }
    return rows;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the vector inside a QVariant. The macro specializes a Qt
// template and so has to stand at global scope, outside the unnamed namespace above.
Q_DECLARE_METATYPE(std::vector<tcDevice>)

class tst_tcModelLocator : public QObject
{
    Q_OBJECT

private:
    // A model checked by QAbstractItemModelTester, under a proxy checked the same way.
    tcModelLocator* Model()
    {
        // The model belongs to the test object and its tester belongs to the model, so neither
        // needs deleting. The tester listens to the model's signals and, in QtTest mode, reports a
        // broken model contract as a failure of the running test.
        auto* model = new tcModelLocator(this);
        new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     model);
        return model;
    }

    tcLocatorSortFilterProxyModel* Proxy(tcModelLocator* model)
    {
        // Parented to the source model, so the proxy and its tester go away with the model they
        // depend on.
        auto* proxy = new tcLocatorSortFilterProxyModel(model);
        proxy->setSourceModel(model);
        new QAbstractItemModelTester(proxy, QAbstractItemModelTester::FailureReportingMode::QtTest,
                                     proxy);
        return proxy;
    }

private slots:
    void columns_data()
    {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        const struct
        {
            int column;
            const char* filled;
            const char* empty;
        } cases[] = {
            {tcModelLocator::kColVendor, "Vendor", ""},
            {tcModelLocator::kColCategory, "Category", ""},
            {tcModelLocator::kColProduct, "Product", ""},
            {tcModelLocator::kColComponent, "Component", ""},
            // Markup from the network stays text.
            {tcModelLocator::kColName, "<img src=x>", ""},
            {tcModelLocator::kColLocation, "Studio 4", ""},
            {tcModelLocator::kColHostData, "10.1.1.1", ""},
            {tcModelLocator::kColIpAddr, "192.168.1.10", "0.0.0.0"},
            {tcModelLocator::kColNetmask, "255.255.255.0", "0.0.0.0"},
            {tcModelLocator::kColGateway, "192.168.1.254", "0.0.0.0"},
            {tcModelLocator::kColMac, "00:1F:AB:0C:0D:EF", "00:00:00:00:00:00"},
            {tcModelLocator::kColSw, "2.1.0", ""},
            {tcModelLocator::kColHw, "7", ""},
            {tcModelLocator::kColServerIp, "172.16.0.9", "0.0.0.0"},
            {tcModelLocator::kColReboot, "Yes", "No"},
        };
        for (const auto& c : cases) {
            QTest::addRow("%d filled", c.column) << true << c.column << QString(c.filled);
            QTest::addRow("%d empty", c.column) << false << c.column << QString(c.empty);
        }
    }

    void columns()
    {
        QFETCH(bool, filled);
        QFETCH(int, column);
        QFETCH(QString, text);
        // Stays default constructed for the empty cases, which shows what the model displays for a
        // record nobody filled in.
        tcModelLocator::tcEntry entry;
        if (filled) {
            // The MAC is given in lower case while the expected text is in upper case, so the
            // display form comes from the stored bytes and not from the input string.
            entry = Entry({"192.168.1.10", "00:1f:ab:0c:0d:ef"}, "172.16.0.9");
            entry.record.SetName("<img src=x>");
            entry.record.SetLocation("Studio 4");
            entry.record.SetHostData("10.1.1.1");
            // Addresses are numbers with the first octet in the highest byte: 0xFFFFFF00 reads as
            // 255.255.255.0.
            entry.record.SetNetmask(0xFFFFFF00);
            entry.record.SetGateway(ParseIpv4("192.168.1.254"));
            entry.record.SetSw("2.1.0");
            entry.record.SetHw("7");
            entry.record.SetReboot(1);
        }
        tcModelLocator* model = Model();
        model->AddEntry(entry);
        QCOMPARE(model->columnCount(), 16);
        QCOMPARE(model->index(0, column).data().toString(), text);
        const Qt::ItemFlags flags = model->index(0, column).flags();
        // Masking with the three flags checks that cells can be selected and are enabled but not
        // editable, and leaves other item flags free.
        QCOMPARE(flags & (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable),
                 Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }

    // The CRC column, the raw roles, a reboot value that is neither 0 nor 1, and unknown roles.
    void rawValues()
    {
        tcModelLocator::tcEntry entry = Entry({"10.0.0.9", "00:1F:AB:0C:0D:EF"}, "10.0.0.200");
        entry.record.SetNetmask(0xFFFF0000);
        entry.record.SetGateway(0x0A000001);
        // Only 1 is expected to show as Yes. The value 2 must give No, which rules out a display
        // that treats every nonzero value as true.
        entry.record.SetReboot(2);
        tcModelLocator* model = Model();
        model->AddEntry(entry);
        // The roles from 256, the value of Qt::UserRole, up to 260 answer for the row as a whole.
        // They are read here from the vendor cell, which itself displays none of these values.
        const QModelIndex cell = model->index(0, tcModelLocator::kColVendor);
        QCOMPARE(model->index(0, tcModelLocator::kColCrc).data().toString(),
                 QString::asprintf("%08X", entry.record.GetCrc()));
        QCOMPARE(model->index(0, tcModelLocator::kColReboot).data().toString(), QString("No"));
        QCOMPARE(cell.data(256).toUInt(), 0x0A000009u);
        QCOMPARE(cell.data(257).toUInt(), 0xFFFF0000u);
        QCOMPARE(cell.data(258).toUInt(), 0x0A000001u);
        QCOMPARE(cell.data(259).toUInt(), 0x0A0000C8u);
        QCOMPARE(cell.data(260).toString(), QString("00:1F:AB:0C:0D:EF"));
        // This row has no clash, so its foreground is an invalid QVariant and views fall back to
        // their normal text colour.
        QVERIFY(!cell.data(Qt::ForegroundRole).isValid());
        QVERIFY(!cell.data(Qt::DecorationRole).isValid());
        QVERIFY(!cell.data(261).isValid());
    }

    void headers()
    {
        tcModelLocator* model = Model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Vendor"));
        QCOMPARE(model->headerData(15, Qt::Horizontal).toString(), QString("CRC"));
        QCOMPARE(model->headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(),
                 QString("This modifiable field is typically the IP address of the host for the "
                         "Telvinet-IP device. It may also be the MAC address of the host. "
                         "Typically the host will be a Trell or surface, but depending on the "
                         "device it may have another meaning."));
        // With 16 columns the sections run from 0 to 15, so 16 is the first one outside and has to
        // give an invalid value.
        QVERIFY(!model->headerData(16, Qt::Horizontal).isValid());
        QVERIFY(!model->headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
        // The model has no rows here, yet vertical section 3 has a label: vertical headers are the
        // section number counted from zero, whatever the row count.
        QCOMPARE(model->headerData(3, Qt::Vertical).toString(), QString("3"));
        QVERIFY(!model->headerData(3, Qt::Vertical, Qt::ToolTipRole).isValid());
    }

    void conflicts_data()
    {
        QTest::addColumn<std::vector<tcDevice>>("devices");
        // One letter for each device in the order added: R for a red row, a dash for an unmarked
        // one.
        QTest::addColumn<QString>("red");
        const char* mac1 = "00:1F:00:00:00:01";
        const char* mac2 = "00:1F:00:00:00:02";
        QTest::newRow("same device, other component")
            << std::vector<tcDevice>{{"10.0.0.5", mac1},
                                     {"10.0.0.5", mac1, "Vendor", "Category", "Product", "Other"}}
            << "--";
        QTest::newRow("other MAC")
            << std::vector<tcDevice>{{"10.0.0.5", mac1}, {"10.0.0.5", mac2}} << "RR";
        // Texts compare with regard to case, so Vendor and VENDOR count as two different devices.
        QTest::newRow("other vendor")
            << std::vector<tcDevice>{{"10.0.0.5", mac1}, {"10.0.0.5", mac1, "VENDOR"}} << "RR";
        QTest::newRow("other category")
            << std::vector<tcDevice>{{"10.0.0.5", mac1}, {"10.0.0.5", mac1, "Vendor", "Cat"}}
            << "RR";
        QTest::newRow("other product")
            << std::vector<tcDevice>{{"10.0.0.5", mac1},
                                     {"10.0.0.5", mac1, "Vendor", "Category", "P2"}}
            << "RR";
        QTest::newRow("other address")
            << std::vector<tcDevice>{{"10.0.0.5", mac1}, {"10.0.0.6", mac2, "Other"}} << "--";
        QTest::newRow("flagged MAC alone")
            << std::vector<tcDevice>{{"10.0.0.5", kLocatorFlaggedMac}, {"10.0.0.6", mac1}} << "R-";
        QTest::newRow("no address, one MAC each")
            << std::vector<tcDevice>{{"0.0.0.0", mac1}, {"0.0.0.0", mac2}} << "RR";
        // Rows 0 and 2 differ only in component and agree until row 3 brings a second MAC to
        // 10.0.0.5. Then all three turn red, including the two added earlier. Row 1 shares the MAC
        // but has its own address and stays unmarked.
        QTest::newRow("a third device marks all claimants")
            << std::vector<tcDevice>{{"10.0.0.5", mac1},
                                     {"10.0.0.7", mac1},
                                     {"10.0.0.5", mac1, "Vendor", "Category", "Product", "B"},
                                     {"10.0.0.5", mac2}}
            << "R-RR";
    }

    // Every row comes from the same server address, which plays no part.
    void conflicts()
    {
        QFETCH(std::vector<tcDevice>, devices);
        QFETCH(QString, red);
        tcModelLocator* model = Model();
        for (const tcDevice& device : devices)
            model->AddEntry(Entry(device));
        QString shown;
        for (int row = 0; row < model->rowCount(); ++row)
            shown += IsRed(*model, row) ? 'R' : '-';
        QCOMPARE(shown, red);
    }

    // Removing, replacing and adding rows turns other rows' marks on and off, announced for
    // exactly those rows, and the marks always match the rule applied to every pair of rows.
    void marksFollowEveryChange()
    {
        tcModelLocator* model = Model();
        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        const char* addresses[] = {"10.0.0.1", "10.0.0.2", "10.0.0.3"};
        const char* macs[] = {"00:1F:00:00:00:01", "00:1F:00:00:00:02", kLocatorFlaggedMac};
        const char* products[] = {"P1", "P2"};
        // The fixed seed makes each run take the same steps, so a failure reported by step and row
        // can be reproduced. With three addresses, three MACs and two products there are just 18
        // different devices, which makes clashes and exact duplicates frequent.
        QRandomGenerator random(47);
        const auto device = [&] {
            // Braced initializers are evaluated from left to right, so the draws come in a fixed
            // order and the sequence depends on the seed alone.
            return tcDevice{addresses[random.bounded(3)], macs[random.bounded(3)], "Vendor",
                            "Category", products[random.bounded(2)]};
        };
        for (int step = 0; step < 400; ++step) {
            const std::vector<bool> before = ShownMarks(*model);
            // Cleared in each step so that only the signals of the one change below are counted.
            changed.clear();
            const int rows = model->rowCount();
            // Below three rows the step is always an addition, so removal and replacement never
            // meet an empty model. Otherwise the three actions are equally likely.
            const int action = rows < 3 ? 0 : int(random.bounded(3));
            // first and removed describe how row numbers shift. These starting values suit an
            // addition, where first is the new row, and a replacement, where no row moves.
            int first = rows;
            int removed = 0;
            if (action == 0) {
                model->AddEntry(Entry(device()));
            } else if (action == 1) {
                first = int(random.bounded(rows));
                // Removes one to three rows without passing the end. With 5 rows and first 4,
                // min(3, 1) is 1, bounded(1) gives 0, and one row is removed.
                removed = 1 + int(random.bounded(std::min(3, rows - first)));
                QVERIFY(model->removeRows(first, removed));
            } else {
                const int row = int(random.bounded(rows));
                const tcModelLocator::tcEntry entry = model->GetEntry(row);
                // The row is named by server address and CRC, so when an identical record stands
                // further up, that one is replaced instead. The checks below hold in either case
                // because they look at every row.
                model->ReplaceEntry(entry.serverIp, entry.record.GetCrc(), Record(device()));
            }
            const std::vector<bool> after = ShownMarks(*model);
            QCOMPARE(after, ExpectedMarks(*model));
            const std::set<int> announced = AnnouncedRows(changed);
            for (int r = 0; r < int(after.size()); ++r) {
                // A row just added has no earlier mark to compare with.
                if (r == first && action == 0)
                    continue;
                // Maps a row to its number before the change. After removing 2 rows at 1, the
                // present row 1 was row 3, while row 0 keeps its number.
                const int old = r < first ? r : r + removed;
                // Works in one direction: a mark that changed must have been announced under its
                // new row number. Announcements for rows whose mark stayed the same are accepted,
                // as a replaced row is announced for its other data too.
                if (old < int(before.size()) && before[size_t(old)] != after[size_t(r)])
                    QVERIFY2(announced.count(r) == 1,
                             qPrintable(QString("step %1 row %2").arg(step).arg(r)));
            }
        }
    }

    void removeRowsLimits_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("removed");
        QTest::newRow("last row") << 1 << 1 << true;
        QTest::newRow("both rows") << 0 << 2 << true;
        QTest::newRow("one past the end") << 2 << 1 << false;
        QTest::newRow("span past the end") << 1 << 2 << false;
        QTest::newRow("count 0") << 0 << 0 << false;
        QTest::newRow("negative row") << -1 << 1 << false;
        // 1 + INT_MAX doesn't fit in an int. The range check has to work without that sum, for
        // example by comparing count with rowCount() - row.
        QTest::newRow("count that overflows") << 1 << INT_MAX << false;
    }

    void removeRowsLimits()
    {
        QFETCH(int, row);
        QFETCH(int, count);
        QFETCH(bool, removed);
        tcModelLocator* model = Model();
        model->AddEntry(Entry({"10.0.0.5", "00:1F:00:00:00:01"}));
        // Same address, different MAC: both rows start out red.
        model->AddEntry(Entry({"10.0.0.5", "00:1F:00:00:00:02"}));
        QSignalSpy removing(model, &QAbstractItemModel::rowsAboutToBeRemoved);
        // A refused call returns false, leaves both rows in place and sends no removal signal. An
        // accepted one sends a single signal for the whole span, even for two rows.
        QCOMPARE(model->removeRows(row, count), removed);
        QCOMPARE(model->rowCount(), removed ? 2 - count : 2);
        QCOMPARE(removing.count(), removed ? 1 : 0);
        // With row 1 gone nobody else claims the address, so the mark on the remaining row has to
        // go out.
        if (removed && row == 1)
            QVERIFY(!IsRed(*model, 0));
    }

    // Rows are named by server address and record CRC; the first match answers.
    void findAndReplace()
    {
        tcModelLocator* model = Model();
        const tcModelLocator::tcEntry a = Entry({"10.0.0.5", "00:1F:00:00:00:01"}, "10.0.0.5");
        const tcModelLocator::tcEntry b = Entry({"10.0.0.6", "00:1F:00:00:00:02"}, "10.0.0.6");
        model->AddEntry(a);
        model->AddEntry(b);
        model->AddEntry(a);
        QCOMPARE(model->FindRow(a.serverIp, a.record.GetCrc()), 0);
        QCOMPARE(model->FindRow(b.serverIp, b.record.GetCrc()), 1);
        // Both parts of the key must match in the same row. This server address and this CRC each
        // exist, but in different rows, so the answer is -1.
        QCOMPARE(model->FindRow(b.serverIp, a.record.GetCrc()), -1);
        // Rows outside the model, past the end or negative, yield a default entry, so callers may
        // ask without checking the range first.
        QCOMPARE(model->GetEntry(3).record.GetCrc(), tcDevInfo().GetCrc());
        QCOMPARE(model->GetEntry(-1).serverIp, 0u);

        QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
        // A key that matches no row changes nothing and sends no signal.
        model->ReplaceEntry(b.serverIp, a.record.GetCrc(), b.record);
        QCOMPARE(changed.count(), 0);
        tcDevInfo renamed = a.record;
        renamed.SetName("Renamed");
        model->ReplaceEntry(a.serverIp, a.record.GetCrc(), renamed);
        // The new name takes no part in the clash rule, so no marks move and the replacement sends
        // one signal, spanning the row from column 0 to column 15.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toModelIndex(), model->index(0, 0));
        QCOMPARE(changed.at(0).at(1).toModelIndex(), model->index(0, 15));
        QCOMPARE(model->index(0, tcModelLocator::kColName).data().toString(), QString("Renamed"));
        // The name enters the CRC, so row 0 no longer answers to the old key and the search moves
        // on to the duplicate in row 2.
        QCOMPARE(model->FindRow(a.serverIp, a.record.GetCrc()), 2);
    }

    // Addresses sort as numbers, other columns as text, both ways round. The last device's
    // addresses have the top bit set (0.0.0.0 is the only mask without it): compared as signed
    // numbers they would come first.
    void sorting_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("ascending");
        // The cast matters because Qt Test requires the streamed value to have exactly the
        // column's type, int, and not the enumeration's.
        QTest::newRow("ipaddr") << int(tcModelLocator::kColIpAddr)
                                << QStringList{"9.0.0.1", "10.0.0.9", "10.0.0.10", "192.168.0.1"};
        QTest::newRow("netmask") << int(tcModelLocator::kColNetmask)
                                 << QStringList{"0.0.0.0", "255.0.0.0", "255.255.0.0",
                                                "255.255.255.0"};
        QTest::newRow("gateway") << int(tcModelLocator::kColGateway)
                                 << QStringList{"9.0.0.254", "10.0.0.9", "10.0.0.100", "200.0.0.1"};
        QTest::newRow("server IP") << int(tcModelLocator::kColServerIp)
                                   << QStringList{"2.0.0.0", "10.0.0.1", "100.0.0.0", "172.16.0.1"};
        // As text V100 comes before V20 and V9 comes last. A numeric or natural order would give
        // V9, V10, V20, V100.
        QTest::newRow("vendor") << int(tcModelLocator::kColVendor)
                                << QStringList{"V10", "V100", "V20", "V9"};
    }

    void sorting()
    {
        QFETCH(int, column);
        QFETCH(QStringList, ascending);
        tcModelLocator* model = Model();
        tcLocatorSortFilterProxyModel* proxy = Proxy(model);
        const struct
        {
            const char* ipaddr;
            const char* netmask;
            const char* gateway;
            const char* server;
            const char* vendor;
        } rows[] = {
            {"10.0.0.10", "255.255.0.0", "10.0.0.100", "100.0.0.0", "V9"},
            {"9.0.0.1", "255.255.255.0", "10.0.0.9", "2.0.0.0", "V10"},
            {"10.0.0.9", "255.0.0.0", "9.0.0.254", "10.0.0.1", "V20"},
            {"192.168.0.1", "0.0.0.0", "200.0.0.1", "172.16.0.1", "V100"},
        };
        for (const auto& r : rows) {
            tcModelLocator::tcEntry entry =
                Entry({r.ipaddr, "00:1F:00:00:00:01", r.vendor}, r.server);
            entry.record.SetNetmask(ParseIpv4(r.netmask));
            entry.record.SetGateway(ParseIpv4(r.gateway));
            model->AddEntry(entry);
        }
        for (const Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            proxy->sort(column, order);
            QStringList shown;
            for (int row = 0; row < proxy->rowCount(); ++row)
                shown << proxy->index(row, column).data().toString();
            QStringList expected = ascending;
            // Reversal gives the exact descending order because the values within each column are
            // distinct and no ties arise.
            if (order == Qt::DescendingOrder)
                std::reverse(expected.begin(), expected.end());
            QCOMPARE(shown, expected);
        }
    }

    // Every listed column must hold one of its texts; texts compare exactly.
    void filter_data()
    {
        QTest::addColumn<QStringList>("vendors");
        QTest::addColumn<QStringList>("products");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty selection") << QStringList() << QStringList()
                                         << QStringList{"A/P1", "A/P2", "A/P3", "B/P2", "a/P2"};
        QTest::newRow("vendor and products")
            << QStringList{"A"} << QStringList{"P1", "P2"} << QStringList{"A/P1", "A/P2"};
        QTest::newRow("vendor only") << QStringList{"B"} << QStringList() << QStringList{"B/P2"};
        QTest::newRow("products only")
            << QStringList() << QStringList{"P2"} << QStringList{"A/P2", "B/P2", "a/P2"};
        // A column listed with a text that no row holds hides everything, unlike a column left out
        // of the selection, which restricts nothing.
        QTest::newRow("a listed column that no row matches")
            << QStringList{"A"} << QStringList{""} << QStringList();
    }

    void filter()
    {
        QFETCH(QStringList, vendors);
        QFETCH(QStringList, products);
        QFETCH(QStringList, shown);
        tcModelLocator* model = Model();
        tcLocatorSortFilterProxyModel* proxy = Proxy(model);
        for (const char* row : {"A/P1", "A/P2", "A/P3", "B/P2", "a/P2"}) {
            const QByteArrayList parts = QByteArray(row).split('/');
            model->AddEntry(Entry({"10.0.0.5", "00:1F:00:00:00:01", parts[0].constData(),
                                   "Category", parts[1].constData()}));
        }
        // Maps a column to its accepted texts. An empty list in the test data means the column is
        // left out of the map altogether.
        QMap<int, QStringList> selection;
        if (!vendors.isEmpty())
            selection.insert(tcModelLocator::kColVendor, vendors);
        if (!products.isEmpty())
            selection.insert(tcModelLocator::kColProduct, products);
        proxy->SetSelection(selection);
        // Makes the proxy judge again the rows it took in before the selection was set.
        proxy->invalidateFilter();
        QCOMPARE(proxy->GetSelection(), selection);
        QStringList rows;
        // The proxy hasn't been sorted, so rows keep the order of the source model and the
        // expected lists follow the order of insertion.
        for (int row = 0; row < proxy->rowCount(); ++row)
            rows << proxy->index(row, tcModelLocator::kColVendor).data().toString() + "/" +
                        proxy->index(row, tcModelLocator::kColProduct).data().toString();
        QCOMPARE(rows, shown);
    }

    // A replaced record is filtered and sorted again without the widget's help.
    void proxyFollowsReplacement()
    {
        tcModelLocator* model = Model();
        tcLocatorSortFilterProxyModel* proxy = Proxy(model);
        const tcModelLocator::tcEntry a = Entry({"10.0.0.20", "00:1F:00:00:00:01", "A"});
        model->AddEntry(a);
        model->AddEntry(Entry({"10.0.0.10", "00:1F:00:00:00:02", "A"}));
        proxy->SetSelection({{tcModelLocator::kColVendor, {"A"}}});
        proxy->invalidateFilter();
        proxy->sort(tcModelLocator::kColIpAddr);
        tcDevInfo moved = a.record;
        moved.SetIpAddr(ParseIpv4("10.0.0.2"));
        model->ReplaceEntry(a.serverIp, a.record.GetCrc(), moved);
        QCOMPARE(proxy->index(0, tcModelLocator::kColIpAddr).data().toString(),
                 QString("10.0.0.2"));
        tcDevInfo otherVendor = moved;
        otherVendor.SetVendor("B");
        // The first replacement changed the CRC, so the row must now be named by that of moved;
        // the CRC of a finds nothing any more.
        model->ReplaceEntry(a.serverIp, moved.GetCrc(), otherVendor);
        QCOMPARE(proxy->rowCount(), 1);
        QCOMPARE(proxy->index(0, tcModelLocator::kColIpAddr).data().toString(),
                 QString("10.0.0.10"));
    }
};

// Supplies main with a Qt application object and runs the private slots. The moc include has to
// follow the class, since a Q_OBJECT class defined in a source file needs its generated code
// compiled in the same unit.
QTEST_MAIN(tst_tcModelLocator)
#include "tst_tcModelLocator.moc"
