// The stream tables' proxy over tcStreamModel: which streams the unit and group filters hide, the
// numeric orders of "Sig Id" and "Multicast Address", and the model and proxy under the tester
// while rows come and go and the filters change.
#include "gui/monitoring/tcStreamSortFilterProxyModel.h"

#include "common/core/SignalId.h"
#include "gui/widgets/tcStreamModel.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestApp.h"
#include "tests/support/tcTestPageContext.h"

#include <QAbstractItemModelTester>
#include <QtTest>

#include <vector>

namespace {

using tGroups = QMap<int, QList<int>>;

constexpr uint32_t kAes67 = kSigDevAes67;
// A unit numbered 512 or more: bit 31 of its ids is set, so a signed order would put it first.
constexpr uint32_t kHighUnit = 600;

tcStreamRow Stream(uint32_t id, uint32_t multicast = 0xEF010001)
{
    tcStreamRow row;
    row.type = 1;
    row.id = id;
    row.name = QStringLiteral("S%1").arg(SigIdNumber(id));
    row.stream.streamAddress = multicast;
    return row;
}

// Unit 3: a Trell source, AES67 sources in sets 2 and 3; unit 4: one AES67 source in set 2.
std::vector<tcStreamRow> Streams()
{
    // Signal numbers 1 to 4 are not reused across the units, so S1 to S4 each name one stream.
    return {Stream(MakeSigId(3, kSigDevTrell, 0, 1)), Stream(MakeSigId(3, kAes67, 2, 2)),
            Stream(MakeSigId(3, kAes67, 3, 3)), Stream(MakeSigId(4, kAes67, 2, 4))};
}

// The shown rows' names in the proxy's order.
QString Shown(const QAbstractItemModel& proxy)
{
    QStringList names;
    for (int row = 0; row < proxy.rowCount(); ++row)
        names << proxy.index(row, tcStreamModel::kColName).data().toString();
    return names.join(' ');
}

} // namespace

class tst_tcStreamSortFilterProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void filters_data();
    void filters();
    void numericOrders_data();
    void numericOrders();
    void modelAndProxyPassTheTester();

private:
    // A context is made anew for each model from the app and hub below. As members these outlive
    // the models, which are local to the tests.
    tcPageContext Context() { return TestPageContext(m_units, m_app); }

    tcTestApp m_app;
    tcFakeHubReader m_units;
};

void tst_tcStreamSortFilterProxyModel::filters_data()
{
    QTest::addColumn<QList<int>>("units");
    QTest::addColumn<bool>("groupFilter");
    QTest::addColumn<tGroups>("groups");
    QTest::addColumn<QString>("shown");

    // The map goes from a device type to its excluded sets, with -1 standing for the whole type.
    const tGroups wholeAes67{{int(kAes67), {-1}}};
    QTest::newRow("nothing excluded") << QList<int>{} << true << tGroups{} << "S1 S2 S3 S4";
    // The group filter is off here, so the unit filter has to work without it.
    QTest::newRow("unit 3 excluded") << QList<int>{3} << false << tGroups{} << "S4";
    QTest::newRow("both units excluded") << QList<int>{4, 3} << false << tGroups{} << "";
    QTest::newRow("group filter off ignores the map")
        << QList<int>{} << false << wholeAes67 << "S1 S2 S3 S4";
    // The -1 counts wherever it stands in the list: S2 and S4 are in set 2, which is not listed,
    // and are hidden all the same.
    QTest::newRow("whole type hides every set")
        << QList<int>{} << true << tGroups{{int(kAes67), {3, -1}}} << "S1";
    // Set 2 of the type is hidden in both units, which removes S2 and S4.
    QTest::newRow("one set of a type")
        << QList<int>{} << true << tGroups{{int(kAes67), {2}}} << "S1 S3";
    QTest::newRow("a type without streams")
        << QList<int>{} << true << tGroups{{int(kSigDevSurface), {-1}}} << "S1 S2 S3 S4";
    // The two filters add up: unit 4 takes away S4, and set 0 of the Trell type takes away S1.
    QTest::newRow("unit and group together")
        << QList<int>{4} << true << tGroups{{int(kSigDevTrell), {0}}} << "S2 S3";
}

void tst_tcStreamSortFilterProxyModel::filters()
{
    QFETCH(QList<int>, units);
    QFETCH(bool, groupFilter);
    QFETCH(tGroups, groups);

    tcStreamModel model(true, Context());
    model.AppendRows(Streams());
    tcStreamSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.SetExcludedUnits(units);
    // The map is handed over while the group filter may still be off, so switching it on
    // afterwards must apply the map already stored. The tester run below uses the other order.
    proxy.SetExcludedGroups(groups);
    proxy.SetGroupFilter(groupFilter);
    QTEST(Shown(proxy), "shown");

    // Clearing the filters shows every row again.
    proxy.SetExcludedUnits({});
    // The excluded groups stay set; switching the filter off must be enough to bring their rows
    // back.
    proxy.SetGroupFilter(false);
    QCOMPARE(proxy.rowCount(), model.rowCount());
}

void tst_tcStreamSortFilterProxyModel::numericOrders_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("ascending");

    // Units 3, 9 and 600 give b, a, c. Read as signed, the id of unit 600 would be negative and c
    // would come first.
    QTest::newRow("Sig Id, a unit above 511 last") << int(tcStreamModel::kColSigId) << "b a c";
    QTest::newRow("Multicast Address, numeric") << int(tcStreamModel::kColMulticast) << "c a b";
}

void tst_tcStreamSortFilterProxyModel::numericOrders()
{
    QFETCH(int, column);

    // As text "239.1.0.10" < "239.1.0.9" and "600..." ids come before "9...": both orders differ.
    tcStreamRow a = Stream(MakeSigId(9, kAes67, 1, 1), 0xEF01000A);         // 239.1.0.10
    // b has the lowest unit but the highest address, so sorting by the wrong column cannot give
    // the expected order.
    tcStreamRow b = Stream(MakeSigId(3, kAes67, 1, 1), 0xEF010101);         // 239.1.1.1
    tcStreamRow c = Stream(MakeSigId(kHighUnit, kAes67, 1, 1), 0xEF010009); // 239.1.0.9
    a.name = "a";
    b.name = "b";
    c.name = "c";
    tcStreamModel model(true, Context());
    model.AppendRows({a, b, c});
    tcStreamSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.sort(column, Qt::AscendingOrder);
    QTEST(Shown(proxy), "ascending");
    // The cell still shows a dotted address, three dots, although the order comes from the number.
    QCOMPARE(proxy.index(0, tcStreamModel::kColMulticast).data().toString().count('.'), 3);
}

void tst_tcStreamSortFilterProxyModel::modelAndProxyPassTheTester()
{
    tcStreamModel model(true, Context());
    tcStreamSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // Sorting and filtering stay live, so the proxy has to place rows as they arrive, with both
    // testers watching.
    proxy.setDynamicSortFilter(true);
    proxy.sort(tcStreamModel::kColSigId);
    QAbstractItemModelTester modelTester(&model,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(&proxy,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);

    // Clearing a model that has no rows must pass the testers too.
    model.RemoveAllRows();
    QCOMPARE(model.rowCount(), 0);
    model.AppendRows(Streams());
    // The filter changes while rows are present: unit 3 takes S1 to S3 away and S4 remains.
    proxy.SetExcludedUnits({3});
    QCOMPARE(proxy.rowCount(), 1);
    proxy.SetGroupFilter(true);
    // S4 is an AES67 source, so hiding the whole type removes the last row; once unit 3 returns,
    // its Trell source S1 is the one row shown.
    proxy.SetExcludedGroups({{int(kAes67), {-1}}});
    QCOMPARE(proxy.rowCount(), 0);
    proxy.SetExcludedUnits({});
    QCOMPARE(proxy.rowCount(), 1);
    model.RemoveAllRows();
    QCOMPARE(proxy.rowCount(), 0);
    // The filters outlast the clearing: of the four streams added again, S1 alone passes.
    model.AppendRows(Streams());
    QCOMPARE(proxy.rowCount(), 1);
}

QTEST_MAIN(tst_tcStreamSortFilterProxyModel)
#include "tst_tcStreamSortFilterProxyModel.moc"
