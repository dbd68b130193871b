/*
 * Checks that the check boxes of a signal group tree turn into the right exclude map, and that
 * this map hides the right rows of a signal table. Each data row is a short script of clicks,
 * which the test replays on a freshly filled tree. The result is then compared twice: as the map
 * itself, where -1 stands for a whole device type, and as the rows that disappear when the map is
 * handed to the table's filter proxy. Both are flattened to text so that a failure shows the whole
 * difference.
 */
#include "gui/widgets/tcSigGrpTreeWidget.h"

#include "common/core/SignalId.h"
#include "gui/widgets/tcSigModel.h"
#include "gui/widgets/tcSigSortFilterProxyModel.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The direction given to both the tree and the model; the two must agree, since the map is applied
// to source rows.
constexpr int kSources = 1;

// One source in each of these device type / set pairs: the sets either side of the numbering
// that peripheral and AES67 devices shift, the peripheral aliases and Surface Internal.
const QList<QPair<uint32_t, uint32_t>> kRows = {{0, 0},   {0, 1}, {1, 9}, {3, 1}, {3, 2},
                                                {3, 125}, {4, 2}, {4, 3}, {5, 3}, {7, 0}};

// "type/set" of each row the proxy hides, in row order.
QString Hidden(const tcSigSortFilterProxyModel& proxy, const tcSigModel& model)
{
    QStringList hidden;
    for (int row = 0; row < model.rowCount(); ++row) {
        // A proxy maps a source row it filters out to an invalid index, so this finds hidden rows
        // without searching the proxy.
        if (!proxy.mapFromSource(model.index(row, 0)).isValid()) {
            const uint32_t id = model.index(row, 0).data(tcSigModel::kRoleSigId).toUInt();
            hidden << QStringLiteral("%1/%2").arg(SigIdDeviceType(id)).arg(SigIdSet(id));
        }
    }
    return hidden.join(' ');
}

// "type:set set;…" in key order.
QString MapText(const QMap<int, QList<int>>& map)
{
    QStringList entries;
    // QMap iterates in ascending key order, which makes the text stable, while the sets keep the
    // order of their list. A map of 0 to {0, 1} and 3 to {-1} reads "0:0 1;3:-1".
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QStringList sets;
        for (const int set : it.value())
            sets << QString::number(set);
        entries << QStringLiteral("%1:%2").arg(it.key()).arg(sets.join(' '));
    }
    return entries.join(';');
}

QTreeWidgetItem* FindItem(const QTreeWidget& tree, const QString& path)
{
    // A path is "type" or "type/set", so a label that itself holds a slash cannot be addressed.
    const QStringList names = path.split('/');
    const QList<QTreeWidgetItem*> types = tree.findItems(names[0], Qt::MatchExactly);
    // A type name that is missing or occurs twice gives null, and the caller reports it as a
    // failure.
    if (types.size() != 1)
        return nullptr;
    QTreeWidgetItem* item = types[0];
    // The item is cleared first, so an unknown set name gives null instead of quietly clicking its
    // parent type.
    if (names.size() == 2) {
        item = nullptr;
        for (int i = 0; i < types[0]->childCount(); ++i) {
            if (types[0]->child(i)->text(0) == names[1])
                item = types[0]->child(i);
        }
    }
    return item;
}

} // namespace

class tst_tcSigGrpTreeWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_fixture.Open()); }
    void cleanupTestCase() { m_fixture.Close(); }
    // QtTest runs init before each data row, so no script sees the database state left by the one
    // before.
    void init() { m_fixture.Reset(); }

    void excludeMaps_data();
    void excludeMaps();

private:
    tcDbFixture m_fixture;
    tcFakeHubReader m_units;
};

void tst_tcSigGrpTreeWidget::excludeMaps_data()
{
    QTest::addColumn<bool>("surfaceInternal");
    // Clicks as the operator makes them ("-Trell/User" unchecks, "+Trell/User" checks), or
    // "CheckAll" and "UncheckAll".
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("hidden");

    QTest::newRow("filled: nothing excluded") << false << QStringList{} << ""
                                              << "";
    QTest::newRow("a whole type") << false << QStringList{"-Trell"} << "0:-1"
                                  << "0/0 0/1";
    QTest::newRow("Device 1 of a peripheral device is set 1")
        << false << QStringList{"-TLNX3p Device/Device 1"} << "3:1"
        << "3/1";
    QTest::newRow("the peripheral aliases keep their set number")
        << false << QStringList{"-TLNX3p Device/Aliases"} << "3:125"
        << "3/125";
    QTest::newRow("Device 2 of an AES67 device is set 2")
        << false << QStringList{"-AES67 Device/Device 2"} << "4:2"
        << "4/2";
    // Labels are compared exactly, so the two spaces in "Set  3" matter.
    QTest::newRow("a bridge's sets are not shifted")
        << false << QStringList{"-Bridge Device/Set  3"} << "5:3"
        << "5/3";
    QTest::newRow("two sets of a type, in the type's order")
        << false << QStringList{"-Trell/Fixed", "-Trell/User"} << "0:0 1"
        << "0/0 0/1";
    // The map goes from 0:0 1 to 0:0 and then to empty. A type left behind with an empty list
    // would read "0:" and fail.
    QTest::newRow("the last set checked again takes the type out")
        << false << QStringList{"-Trell/Fixed", "-Trell/User", "+Trell/User", "+Trell/Fixed"} << ""
        << "";
    // Unchecking the last of the eleven sets replaces the list of sets by -1, the same entry that
    // unchecking the type gives.
    QTest::newRow("every set of a type unchecked one by one excludes the whole type")
        << false
        << QStringList{"-Surface/Program Bus", "-Surface/Aux Bus",      "-Surface/Submixes",
                       "-Surface/Bus Minus",   "-Surface/Mix Minus",    "-Surface/Cue",
                       "-Surface/Track Bus",   "-Surface/Studio",       "-Surface/Wildcard",
                       "-Surface/LIO-Only",    "-Surface/Surface Audio"}
        << "1:-1"
        << "1/9";
    // The set unchecked at first must not come back: the map goes from 3:1 to 3:-1 and then to
    // empty.
    QTest::newRow("a type checked again checks its sets")
        << false << QStringList{"-TLNX3p Device/Device 1", "-TLNX3p Device", "+TLNX3p Device"} << ""
        << "";
    // Type 7 is not in the tree here, so it gets no entry and its row 7/0 stays visible. Types 2
    // and 6 are excluded too but have no row to hide.
    QTest::newRow("UncheckAll: every type shown")
        << false << QStringList{"UncheckAll"} << "0:-1;1:-1;2:-1;3:-1;4:-1;5:-1;6:-1"
        << "0/0 0/1 1/9 3/1 3/2 3/125 4/2 4/3 5/3";
    QTest::newRow("UncheckAll with Surface Internal shown")
        << true << QStringList{"UncheckAll"} << "0:-1;1:-1;2:-1;3:-1;4:-1;5:-1;6:-1;7:-1"
        << "0/0 0/1 1/9 3/1 3/2 3/125 4/2 4/3 5/3 7/0";
    QTest::newRow("CheckAll") << false
                              << QStringList{"-Trell", "-AES67 Device/Device 3", "CheckAll"} << ""
                              << "";
}

void tst_tcSigGrpTreeWidget::excludeMaps()
{
    QFETCH(bool, surfaceInternal);
    QFETCH(QStringList, actions);
    QFETCH(QString, map);
    QFETCH(QString, hidden);

    DbTest::Db().SetShowSurfaceInternal(surfaceInternal);
    const tcPageContext context = TestPageContext(m_units, m_fixture.m_app);
    tcSigGrpTreeWidget tree;
    tree.Init(context);
    // The spy is attached before the tree is filled, because filling must not report a change.
    QSignalSpy changed(&tree, &tcSigGrpTreeWidget::sig_excludeMap_changed);
    tree.Fill(kSources);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(tree.findItems("Surface Internal", Qt::MatchExactly).size(), surfaceInternal ? 1 : 0);

    for (const QString& action : actions) {
        if (action == "CheckAll") {
            tree.CheckAll();
        } else if (action == "UncheckAll") {
            tree.UncheckAll();
        } else {
            QTreeWidgetItem* item = FindItem(tree, action.mid(1));
            // A misspelt label stops the row here and names the action, where otherwise a null
            // item would be dereferenced.
            QVERIFY2(item != nullptr, qPrintable(action));
            // As the view does: the box toggles, then the click is reported.
            item->setCheckState(0, action.startsWith('-') ? Qt::Unchecked : Qt::Checked);
            // Setting the check state from code does not emit itemClicked, so the signal has to be
            // sent by hand.
            emit tree.itemClicked(item, 0);
        }
    }
    // Each action told the change once.
    QCOMPARE(changed.count(), actions.size());
    QCOMPARE(MapText(tree.GetExcludeMap()), map);

    // What the map hides in the signal table is exactly what was unchecked.
    std::vector<tcSrcSignal> sources;
    // Rows are appended in the order of kRows, which is therefore also the order of the expected
    // hidden list.
    for (const auto& [deviceType, set] : kRows) {
        tcSrcSignal& source = sources.emplace_back();
        source.id = MakeSigId(5, deviceType, set, 1);
        source.width = 1;
    }
    tcSigModel model(nullptr, kSources, context);
    model.AppendSrcSignals(sources);
    tcSigSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // The proxy ignores the exclude map while the group filter is off.
    proxy.SetGroupFilter(true);
    proxy.SetExcludedGroups(tree.GetExcludeMap());
    QCOMPARE(Hidden(proxy, model), hidden);
}

QTEST_MAIN(tst_tcSigGrpTreeWidget)
#include "tst_tcSigGrpTreeWidget.moc"
