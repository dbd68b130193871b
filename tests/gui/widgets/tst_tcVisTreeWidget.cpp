#include "gui/widgets/tcVisTreeWidget.h"

#include "common/core/DeviceMessages.h"
#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"
#include "tests/support/tcTreeDump.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using tIds = std::vector<uint32_t>;
Q_DECLARE_METATYPE(tIds)

namespace {

constexpr uint32_t kSources = 1;

// Unit 3: device type 0 with sets 0 (three sources) and 1 (one), device type 3 with set 2 (one).
// Unit 5: two sources. Unit 7: none. Unit 12's source belongs to no unit of the hub.
constexpr uint32_t kIn1 = MakeSigId(3, kSigDevTrell, 0, 1);
constexpr uint32_t kIn2 = MakeSigId(3, kSigDevTrell, 0, 2);
constexpr uint32_t kIn3 = MakeSigId(3, kSigDevTrell, 0, 3);
constexpr uint32_t kLogic = MakeSigId(3, kSigDevTrell, 1, 1);
constexpr uint32_t kDevice = MakeSigId(3, kSigDevPeripheral, 2, 5);
constexpr uint32_t kMic1 = MakeSigId(5, kSigDevTrell, 0, 1);
constexpr uint32_t kMic2 = MakeSigId(5, kSigDevTrell, 0, 2);
constexpr uint32_t kStray = MakeSigId(12, kSigDevTrell, 0, 1);
// The destination whose rows the tests store.
constexpr uint32_t kController = MakeSigId(5, kSigDevTrell, 0, 9);

constexpr uint32_t kAll = tcVisTreeWidget::kAllSources;

// Wildcards: everything of a unit, of a device type, of a set.
constexpr uint32_t Unit(uint32_t unit)
{
    return MakeSigId(unit, 63, 127, 511);
}
constexpr uint32_t Type(uint32_t unit, uint32_t type)
{
    return MakeSigId(unit, type, 127, 511);
}
constexpr uint32_t Set(uint32_t unit, uint32_t type, uint32_t set)
{
    return MakeSigId(unit, type, set, 511);
}

QString Hex(const tIds& ids)
{
    QStringList texts;
    for (const uint32_t id : ids)
        texts << QString::number(id, 16);
    return texts.join(' ');
}

// The units' states: "3=P 5=C 7=U" (C checked, P partly, U unchecked).
QString UnitStates(const QTreeWidget& tree)
{
    QStringList states;
    for (int row = 0; row < tree.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = tree.topLevelItem(row);
        states << item->data(0, tcVisTreeWidget::kRoleId).toString() + '=' +
                      "UPC"[item->checkState(0)];
    }
    return states.join(' ');
}

bool AddSource(uint32_t id, const char* name)
{
    tcSrcSignal record;
    record.id = id;
    record.width = 1;
    record.SetName(name);
    return DbTest::Db().AddSignal(kSources, record);
}

} // namespace

// The visibility tree over the system database and a hub's face without links: its fill, the
// stored rows turned into marks and back into the visible list with its wildcards, one entry at
// and past each wildcard field's limit, and the clicks' propagation.
class tst_tcVisTreeWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_fixture.Close(); }
    void init();

    void fillListsTheHubsUnits();
    void storedRowsBecomeMarksAndBack_data();
    void storedRowsBecomeMarksAndBack();
    void oneEntryAtAndPastTheLimits_data();
    void oneEntryAtAndPastTheLimits();
    void clicksPropagate();
    void checkAllCountsChanges();
    void renameRetitlesTheUnit();

private:
    // Fills the tree, then loads the controller's rows stored from the lists.
    void Load(const tIds& visible, const tIds& hidden, bool store = true)
    {
        if (store) {
            tcIddK7Gui::tcVisibility record;
            record.dstId = kController;
            record.visibleSrcIds = visible;
            record.notVisibleSrcIds = hidden;
            QVERIFY(DbTest::Db().UpdateVisibility(record));
        }
        m_tree->FillSignals();
        m_tree->LoadVisibility(kController);
    }
    tIds Visible() const
    {
        tIds ids;
        m_tree->GetVisibleIds(ids);
        return ids;
    }

    tcDbFixture m_fixture;
    tcTestPrefs m_prefs;
    tcFakeHubReader m_units;
    std::unique_ptr<tcVisTreeWidget> m_tree;
};

void tst_tcVisTreeWidget::initTestCase()
{
    qRegisterMetaType<tIds>();
    QVERIFY(m_fixture.Open());
    for (int unit : {3, 5, 7})
        m_units.AddUnit(unit);
}

void tst_tcVisTreeWidget::init()
{
    m_fixture.Reset();
    m_fixture.m_app.set_sig_dotted(false);
    m_fixture.m_app.m_prefs = &m_prefs.Prefs();
    for (const auto& [id, name] : std::vector<std::pair<uint32_t, const char*>>{{kIn1, "In 1"},
                                                                                {kIn2, "In 2"},
                                                                                {kIn3, "In 3"},
                                                                                {kLogic, "Logic"},
                                                                                {kDevice, "Device"},
                                                                                {kMic1, "Mic 1"},
                                                                                {kMic2, "Mic 2"},
                                                                                {kStray, "Stray"}})
        QVERIFY(AddSource(id, name));
    m_tree = std::make_unique<tcVisTreeWidget>();
    m_tree->Init(TestPageContext(m_units, m_fixture.m_app));
}

// In the hub's order, each unit's types and sets ascending, all unchecked, in the unit's colour;
// the stray unit is left out and unit 7 stands without children.
void tst_tcVisTreeWidget::fillListsTheHubsUnits()
{
    m_prefs.Prefs().m_trellColors[3] = QColor(200, 0, 0);
    m_tree->FillSignals();
    QCOMPARE(TreeDump(*m_tree), QString("U Unit 3\n"
                                        "  U Trell\n"
                                        "    U User\n"
                                        "      U 00C00001 - In 1\n"
                                        "      U 00C00002 - In 2\n"
                                        "      U 00C00003 - In 3\n"
                                        "    U Fixed\n"
                                        "      U 00C00201 - Logic\n"
                                        "  U TLNX3p Device\n"
                                        "    U Device 2\n"
                                        "      U 00C30405 - Device\n"
                                        "U Unit 5\n"
                                        "  U Trell\n"
                                        "    U User\n"
                                        "      U 01400001 - Mic 1\n"
                                        "      U 01400002 - Mic 2\n"
                                        "U Unit 7"));
    const QTreeWidgetItem* device = m_tree->topLevelItem(0)->child(1)->child(0)->child(0);
    QCOMPARE(device->type(), int(tcVisTreeWidget::kSignalItem));
    QCOMPARE(device->toolTip(0), device->text(0));
    QCOMPARE(device->foreground(0).color(), QColor(200, 0, 0));
    QCOMPARE(m_tree->topLevelItem(0)->child(1)->type(), int(tcVisTreeWidget::kDevTypeItem));
    QCOMPARE(m_tree->topLevelItem(0)->child(1)->child(0)->type(), int(tcVisTreeWidget::kSetItem));
    QCOMPARE(m_tree->topLevelItem(2)->type(), int(tcVisTreeWidget::kTrellItem));
    QVERIFY(m_tree->isHeaderHidden());
}

void tst_tcVisTreeWidget::storedRowsBecomeMarksAndBack_data()
{
    QTest::addColumn<bool>("store");
    QTest::addColumn<tIds>("visible");
    QTest::addColumn<tIds>("hidden");
    QTest::addColumn<QString>("units");
    QTest::addColumn<tIds>("collected");

    QTest::newRow("no rows: everything")
        << false << tIds{} << tIds{} << "3=C 5=C 7=C" << tIds{kAll};
    QTest::newRow("a unit with one source hidden: the rest at the coarsest whole levels")
        << true << tIds{Unit(3)} << tIds{kIn2} << "3=P 5=U 7=U"
        << tIds{kIn1, kIn3, Set(3, 0, 1), Type(3, kSigDevPeripheral)};
    QTest::newRow("everything but one unit")
        << true << tIds{kAll} << tIds{Unit(5)} << "3=C 5=U 7=C" << tIds{Unit(3), Unit(7)};
    QTest::newRow("empty lists stored: nothing")
        << true << tIds{} << tIds{} << "3=U 5=U 7=U" << tIds{};
    QTest::newRow("a unit without sources")
        << true << tIds{Unit(7)} << tIds{} << "3=U 5=U 7=C" << tIds{Unit(7)};
    QTest::newRow("a whole set and a single source") << true << tIds{Set(3, 0, 0), kMic2} << tIds{}
                                                     << "3=P 5=P 7=U" << tIds{Set(3, 0, 0), kMic2};
    QTest::newRow("every source of a unit, one by one, is the whole unit")
        << true << tIds{kMic1, kMic2} << tIds{} << "3=U 5=C 7=U" << tIds{Unit(5)};
    QTest::newRow("only an absent unit's ids")
        << true << tIds{kStray, Unit(12)} << tIds{} << "3=U 5=U 7=U" << tIds{};
    QTest::newRow("hidden rows alone hide from nothing")
        << true << tIds{} << tIds{Unit(5)} << "3=U 5=U 7=U" << tIds{};
}

void tst_tcVisTreeWidget::storedRowsBecomeMarksAndBack()
{
    QFETCH(bool, store);
    QFETCH(tIds, visible);
    QFETCH(tIds, hidden);
    QFETCH(QString, units);
    QFETCH(tIds, collected);

    Load(visible, hidden, store);
    QCOMPARE(UnitStates(*m_tree), units);
    QCOMPARE(Hex(Visible()), Hex(collected));

    // The collected list names the same marks.
    const QString before = TreeDump(*m_tree);
    m_tree->SetVisibleIds(Visible());
    QCOMPARE(TreeDump(*m_tree), before);
}

void tst_tcVisTreeWidget::oneEntryAtAndPastTheLimits_data()
{
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<bool>("check");
    QTest::addColumn<tIds>("collected");

    const tIds none;
    // Unit field: 1023 is every unit, whatever the other fields; 1022 is a unit.
    QTest::newRow("all ones") << kAll << true << tIds{kAll};
    QTest::newRow("unit 1023 with the other fields 0") << 0xFFC00000u << true << tIds{kAll};
    QTest::newRow("unit 1022, not held") << Unit(1022) << true << none;
    // Device type: 63 is the whole unit, whatever the set and number; 62 a device type.
    QTest::newRow("device type 63, set and number 0")
        << MakeSigId(3, 63, 0, 0) << true << tIds{Unit(3)};
    QTest::newRow("device type 62, not in the tree") << Type(3, 62) << true << none;
    // Set: 127 is the whole device type, whatever the number; 126 a set.
    QTest::newRow("set 127, number 0") << MakeSigId(3, 0, 127, 0) << true << tIds{Type(3, 0)};
    QTest::newRow("set 126, not in the tree") << Set(3, 0, 126) << true << none;
    // Number: 511 is the whole set; 510 a source.
    QTest::newRow("number 511") << Set(3, 0, 0) << true << tIds{Set(3, 0, 0)};
    QTest::newRow("number 510, not in the tree") << MakeSigId(3, 0, 0, 510) << true << none;
    QTest::newRow("one source") << kIn3 << true << tIds{kIn3};
    QTest::newRow("a unit without sources") << Unit(7) << true << tIds{Unit(7)};
    QTest::newRow("a unit the hub does not hold") << Unit(12) << true << none;
    QTest::newRow("unchecking a unit without sources")
        << Unit(7) << false << tIds{Unit(3), Unit(5)};
    QTest::newRow("unchecking a set")
        << Set(3, 0, 0) << false
        << tIds{Set(3, 0, 1), Type(3, kSigDevPeripheral), Unit(5), Unit(7)};
    QTest::newRow("unchecking everything") << 0xFFC00000u << false << none;
}

// From nothing checked, or from everything checked for an entry that unchecks.
void tst_tcVisTreeWidget::oneEntryAtAndPastTheLimits()
{
    QFETCH(uint32_t, id);
    QFETCH(bool, check);
    QFETCH(tIds, collected);

    m_tree->FillSignals();
    if (check)
        m_tree->UncheckAll();
    else
        m_tree->CheckAll();
    m_tree->SetCheck(id, check ? Qt::Checked : Qt::Unchecked);
    QCOMPARE(Hex(Visible()), Hex(collected));
}

// A click on a source's box passes up, a click on a group's box passes down and up; only a
// source shows its details.
void tst_tcVisTreeWidget::clicksPropagate()
{
    Load({kAll}, {});
    QSignalSpy details(m_tree.get(), &tcVisTreeWidget::sig_show_sig_detail);
    QTreeWidgetItem* user = m_tree->topLevelItem(0)->child(0)->child(0);
    QTreeWidgetItem* in2 = user->child(1);

    in2->setCheckState(0, Qt::Unchecked);
    emit m_tree->itemClicked(in2, 0);
    QCOMPARE(user->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(user->parent()->checkState(0), Qt::PartiallyChecked);
    QCOMPARE(UnitStates(*m_tree), QString("3=P 5=C 7=C"));
    QCOMPARE(details.count(), 1);
    QCOMPARE(details.at(0).at(0).value<quint32>(), kIn2);

    user->setCheckState(0, Qt::Unchecked);
    emit m_tree->itemClicked(user, 0);
    QCOMPARE(Hex(Visible()), Hex({Set(3, 0, 1), Type(3, kSigDevPeripheral), Unit(5), Unit(7)}));
    user->setCheckState(0, Qt::Checked);
    emit m_tree->itemClicked(user, 0);
    QCOMPARE(Hex(Visible()), Hex({kAll}));
    QCOMPARE(details.count(), 1);

    // Loading sets marks without showing any source.
    Load({kIn1, kIn3}, {});
    QCOMPARE(details.count(), 1);
}

void tst_tcVisTreeWidget::checkAllCountsChanges()
{
    m_tree->FillSignals();
    QCOMPARE(m_tree->CheckAll(), 17);
    QCOMPARE(m_tree->CheckAll(), 0);
    m_tree->SetCheck(kMic1, Qt::Unchecked);
    // The source, its set, its device type and its unit.
    QCOMPARE(m_tree->CheckAll(), 4);
    QCOMPARE(m_tree->UncheckAll(), 17);
    QCOMPARE(m_tree->UncheckAll(), 0);
}

void tst_tcVisTreeWidget::renameRetitlesTheUnit()
{
    m_tree->FillSignals();
    m_units.Square(5)->SetName(QStringLiteral("Studio B"));
    m_tree->RenameSquare(5);
    m_tree->RenameSquare(12);
    QCOMPARE(m_tree->topLevelItem(1)->text(0), QString("Studio B"));
    QCOMPARE(m_tree->topLevelItem(1)->toolTip(0), QString("Studio B"));
    QCOMPARE(m_tree->FindSquareItem(12), nullptr);
    m_units.Square(5)->SetName(QStringLiteral("Unit 5"));
}

QTEST_MAIN(tst_tcVisTreeWidget)
#include "tst_tcVisTreeWidget.moc"
