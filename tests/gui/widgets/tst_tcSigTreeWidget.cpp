/*
 * Tests the tree of signals with check boxes: its static check state helpers on a hand-built tree,
 * its two ways of being filled, checking by id, and clicks. initTestCase() opens the database and
 * registers the units once, while init() stores the same signals again before each test or data
 * row. A tree is then made and filled from them, and compared as a text dump whose lines carry U,
 * P or C. clicks() toggles an item and emits itemClicked by hand; clickOnACheckBox() sends real
 * mouse events through the viewport.
 */
#include "gui/widgets/tcSigTreeWidget.h"

#include "common/core/SignalId.h"
#include "tests/support/DbTestFixture.h"
#include "tests/support/tcFakeHubReader.h"
#include "tests/support/tcTestPageContext.h"
#include "tests/support/tcTestPrefs.h"
#include "tests/support/tcTreeDump.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QtTest>

#include <map>

namespace {

// Directions, as both the database's AddSignal() and the widget's fills take them.
constexpr int kSources = 1;
constexpr int kDestinations = 0;

// A plain tree of the shape the check trees have, items named by their text:
//   A ─ T1 ─ S1 ─ a b c
//     │    └ S2 ─ d
//     └ T2 ─ S3 ─ e
class tcPlainTree
{
public:
    tcPlainTree()
    {
        // New items are appended to their parent, so this order of calls is the order States()
        // reports: A T1 S1 a b c S2 d T2 S3 e. The expected strings are compared whole and depend
        // on it.
        auto* root = Add(nullptr, "A");
        auto* t1 = Add(root, "T1");
        auto* s1 = Add(t1, "S1");
        for (const char* leaf : {"a", "b", "c"})
            Add(s1, leaf);
        Add(Add(t1, "S2"), "d");
        Add(Add(Add(root, "T2"), "S3"), "e");
    }

    // at() throws for a name that was not added, so a typo in a data row cannot pass as a null
    // item.
    QTreeWidgetItem* Item(const QString& name) const { return m_items.at(name); }
    // Every item's state in tree order: "A=P T1=C …" (C checked, P partly, U unchecked).
    QString States() const
    {
        QStringList states;
        // The iterator takes a non-const tree, hence the cast; nothing is changed here.
        // Qt::Unchecked, PartiallyChecked and Checked are 0, 1 and 2, so the state itself indexes
        // "UPC": a partly checked S1 gives "S1=P".
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&m_tree)); *it != nullptr; ++it)
            states << (*it)->text(0) + '=' + "UPC"[(*it)->checkState(0)];
        return states.join(' ');
    }
    // Sets the named items' states, one letter each ("a=C S2=P"), with no helper run.
    void Set(const QString& states)
    {
        // Pairs are applied from left to right, so a later one wins: kAllChecked + " b=U" checks
        // everything and then unchecks b. Each pair needs a known name and one of the letters U, P
        // or C, whose place in "UPC" is the Qt::CheckState value.
        for (const QString& pair : states.split(' ', Qt::SkipEmptyParts)) {
            const QStringList parts = pair.split('=');
            Item(parts[0])->setCheckState(0, Qt::CheckState(QString("UPC").indexOf(parts[1])));
        }
    }

private:
    // A null parent puts the item at the top level. The item is returned so that calls can be
    // nested. Qt::ItemIsAutoTristate is not set, so a later setCheckState() changes this item
    // alone and any spread to others has to come from the helpers under test.
    QTreeWidgetItem* Add(QTreeWidgetItem* parent, const QString& name)
    {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(&m_tree);
        item->setText(0, name);
        item->setCheckState(0, Qt::Unchecked);
        // Items are found by text alone, so names must be unique; a repeated one would hide the
        // earlier item.
        m_items[name] = item;
        return item;
    }

    QTreeWidget m_tree;
    // Pointers to items that m_tree owns and deletes.
    std::map<QString, QTreeWidgetItem*> m_items;
};

// Units 3 and 7 hold signals; unit 9 holds none; unit 12's rows belong to no unit of the hub.
constexpr uint32_t kMic1 = MakeSigId(3, kSigDevTrell, 0, 1);
constexpr uint32_t kMic2 = MakeSigId(3, kSigDevTrell, 0, 2);
// In the dumps, the unit counts 400000 hex per step and the third argument 200 hex: unit 3 gives
// C00000, card 1 adds 200 and number 1 adds 1, so this id reads 00C00201.
constexpr uint32_t kLogic = MakeSigId(3, kSigDevTrell, 1, 1);
constexpr uint32_t kBus = MakeSigId(3, kSigDevSurface, 9, 1);
constexpr uint32_t kAes = MakeSigId(3, kSigDevAes67, 1, 1);
constexpr uint32_t kTranslated = MakeSigId(3, kSigDevTranslator, 0, 1);
constexpr uint32_t kDevice = MakeSigId(7, kSigDevPeripheral, 2, 5);
constexpr uint32_t kStray = MakeSigId(12, kSigDevTrell, 0, 1);

// A signal of both directions; width 0 makes it logic only. Only a unit's own signals are placed
// on its circuits (card 0), where the meters would find them.
bool AddSignal(uint32_t id, const char* name, uint8_t width = 1)
{
    // Fills the part both record types share, so one id exists as a source and as a destination
    // with the same name and width.
    const auto fill = [&](tcSignal& record) {
        record.id = id;
        record.width = width;
        record.SetName(name);
        // Runs once per channel for a unit's own signal and not at all for other device types: Mic
        // 2 with width 1 gets channels[0] = {0, 2}, and Logic with width 0 gets none.
        for (uint8_t channel = 0; SigIdDeviceType(id) == kSigDevTrell && channel < width; ++channel)
            record.channels[channel] = {0, static_cast<uint16_t>(SigIdNumber(id) + channel)};
    };
    tcSrcSignal source;
    tcDstSignal destination;
    fill(source);
    fill(destination);
    // A source that fails to store leaves the destination unstored too. init() checks the result,
    // and Qt Test skips the test function when init() fails.
    return DbTest::Db().AddSignal(kSources, source) &&
           DbTest::Db().AddSignal(kDestinations, destination);
}

const QString kAllUnchecked = "A=U T1=U S1=U a=U b=U c=U S2=U d=U T2=U S3=U e=U";
const QString kAllChecked = "A=C T1=C S1=C a=C b=C c=C S2=C d=C T2=C S3=C e=C";

} // namespace

class tst_tcSigTreeWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_fixture.Open());
        // The units stay registered for the whole run. Unit 12 is not among them, which makes
        // kStray a stored signal with no unit to be listed under.
        for (int unit : {3, 7, 9})
            m_units.AddUnit(unit);
    }
    void cleanupTestCase() { m_fixture.Close(); }
    void init()
    {
        // Reset() comes before the adds because the same ids are stored again for each data row.
        // The expected texts hold ids as plain hex digits, hence the undotted form.
        m_fixture.Reset();
        m_fixture.m_app.set_sig_dotted(false);
        QVERIFY(AddSignal(kMic1, "Mic 1"));
        QVERIFY(AddSignal(kMic2, "Mic 2"));
        QVERIFY(AddSignal(kLogic, "Logic", 0));
        QVERIFY(AddSignal(kBus, "Bus"));
        QVERIFY(AddSignal(kAes, "Stream"));
        QVERIFY(AddSignal(kTranslated, "Trans"));
        QVERIFY(AddSignal(kDevice, "Device"));
        QVERIFY(AddSignal(kStray, "Stray"));
    }

    void checkStateHelpers_data();
    void checkStateHelpers();
    void fills_data();
    void fills();
    void checkedIds();
    void clicks_data();
    void clicks();
    void clickOnACheckBox();

private:
    // A tree with the context of the test's units, after the test's signals were stored.
    std::unique_ptr<tcSigTreeWidget> MakeTree()
    {
        auto tree = std::make_unique<tcSigTreeWidget>();
        // The context is set before any fill. The tree has no parent widget, so the returned
        // pointer is its sole owner.
        tree->Init(TestPageContext(m_units, m_fixture.m_app));
        return tree;
    }

    tcDbFixture m_fixture;
    tcFakeHubReader m_units;
};

void tst_tcSigTreeWidget::checkStateHelpers_data()
{
    // The "before" states go through Set(), "item" is handed to the helpers, the two flags choose
    // which helpers run, and "after" is the state of the whole tree.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("children");
    QTest::addColumn<bool>("parents");
    QTest::addColumn<QString>("after");

    // The leaves of S1 follow it. T1 then has S1=C beside S2=U, and A has T1=P beside T2=U, so
    // both turn partly checked.
    QTest::newRow("a checked set checks its leaves and makes its parents partly checked")
        << "S1=C"
        << "S1" << true << true << "A=P T1=P S1=C a=C b=C c=C S2=U d=U T2=U S3=U e=U";
    QTest::newRow("a checked unit checks everything under it")
        << "A=C"
        << "A" << true << true << kAllChecked;
    QTest::newRow("an unchecked type in a checked tree unchecks only its own items")
        << kAllChecked + " T1=U"
        << "T1" << true << true << "A=P T1=U S1=U a=U b=U c=U S2=U d=U T2=C S3=C e=C";
    // The parents helper does not run here, so T1 and A stay unchecked although S1 is partly
    // checked.
    QTest::newRow("a partly checked item leaves its children as they are")
        << "S1=P a=C"
        << "S1" << true << false << "A=U T1=U S1=P a=C b=U c=U S2=U d=U T2=U S3=U e=U";
    QTest::newRow("a childless item has no children to set")
        << "a=C"
        << "a" << true << false << "A=U T1=U S1=U a=C b=U c=U S2=U d=U T2=U S3=U e=U";
    QTest::newRow("one of three leaves unchecked makes every ancestor partly checked")
        << kAllChecked + " b=U"
        << "b" << false << true << "A=P T1=P S1=P a=C b=U c=C S2=C d=C T2=C S3=C e=C";
    // The leaves are all checked already while the ancestors still hold an outdated P, so the
    // update has to climb through S1 and T1 to reach A.
    QTest::newRow("checking the last unchecked leaf makes every ancestor checked")
        << kAllChecked + " S1=P T1=P A=P"
        << "b" << false << true << kAllChecked;
    // S3 and T2 have one child each and take over its state; A also has the unchecked T1 and so
    // becomes partly checked.
    QTest::newRow("a single child's state passes up through its lone parents")
        << "e=C"
        << "e" << false << true << "A=P T1=U S1=U a=U b=U c=U S2=U d=U T2=C S3=C e=C";
    QTest::newRow("a partly checked child makes its parent partly checked, not its own state")
        << kAllChecked + " S1=P"
        << "S1" << false << true << "A=P T1=P S1=P a=C b=C c=C S2=C d=C T2=C S3=C e=C";
    QTest::newRow("a top-level item changes nothing above it")
        << "A=C"
        << "A" << false << true << "A=C T1=U S1=U a=U b=U c=U S2=U d=U T2=U S3=U e=U";
}

void tst_tcSigTreeWidget::checkStateHelpers()
{
    QFETCH(QString, before);
    QFETCH(QString, item);
    QFETCH(bool, children);
    QFETCH(bool, parents);
    QFETCH(QString, after);

    tcPlainTree tree;
    // Confirms the starting point, and with it that items come in the order the expected strings
    // use.
    QCOMPARE(tree.States(), kAllUnchecked);
    tree.Set(before);
    if (children)
        tcSigTreeWidget::SetChildrenCheckState(tree.Item(item), 0);
    if (parents)
        tcSigTreeWidget::UpdateParentCheckState(tree.Item(item), 0);
    QCOMPARE(tree.States(), after);
}

void tst_tcSigTreeWidget::fills_data()
{
    QTest::addColumn<bool>("meterable");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("tree");

    // Mic 1 and the device are checked; the unknown id and the stray unit's signal are not shown.
    const QString aes67Tree = "P Unit 3\n"
                              "  P Trell\n"
                              "    P User\n"
                              "      C 00C00001 - Mic 1\n"
                              "      U 00C00002 - Mic 2\n"
                              "    U Fixed\n"
                              "      U 00C00201 - Logic\n"
                              "  U Surface\n"
                              "    U Surface Audio\n"
                              "      U 00C11201 - Bus\n"
                              "C Unit 7\n"
                              "  C TLNX3p Device\n"
                              "    C Device 2\n"
                              "      C 01C30405 - Device\n"
                              "U Unit 9 (No signals with AES67 visibility) (off)";
    // AddSignal() stored each signal in both directions, so the two AES67 rows share one tree and
    // differ in the header alone. Stream and Trans are absent from it, while Logic is listed in
    // spite of its width of 0.
    QTest::newRow("AES67 sources leave out AES67 devices and translators")
        << false << kSources << "Source Signals" << aes67Tree;
    QTest::newRow("AES67 destinations are titled as such")
        << false << kDestinations << "Destination Signals" << aes67Tree;
    // FillMeterable() keeps the label that fills() set beforehand, hence "Title", where Fill()
    // puts its own. The Fixed group goes away together with Logic, its one signal.
    QTest::newRow("meterable signals leave out logic only and keep every device type")
        << true << kSources << "Title"
        << "P Unit 3\n"
           "  P Trell\n"
           "    P User\n"
           "      C 00C00001 - Mic 1\n"
           "      U 00C00002 - Mic 2\n"
           "  U Surface\n"
           "    U Surface Audio\n"
           "      U 00C11201 - Bus\n"
           "  U AES67 Device\n"
           "    U Device 1\n"
           "      U 00C40201 - Stream\n"
           "  U AES67 Translator\n"
           "    U 1/4ms to 1ms\n"
           "      U 00C60001 - Trans\n"
           "C Unit 7\n"
           "  C TLNX3p Device\n"
           "    C Device 2\n"
           "      C 01C30405 - Device\n"
           "U Unit 9 (No meterable signals) (off)";
}

void tst_tcSigTreeWidget::fills()
{
    QFETCH(bool, meterable);
    QFETCH(int, direction);
    QFETCH(QString, header);
    QFETCH(QString, tree);

    auto widget = MakeTree();
    widget->setHeaderLabel("Title");
    // Two ids that have an item and two that do not: number 99 of unit 3 is not stored, and kStray
    // belongs to a unit the hub does not have. Neither may turn up in the tree or in
    // GetCheckedItems().
    const QList<uint32_t> checked{kMic1, kDevice, MakeSigId(3, 0, 0, 99), kStray};
    for (int pass = 0; pass < 2; ++pass) {
        if (meterable)
            widget->FillMeterable(direction, checked);
        else
            widget->Fill(direction, checked);
    }
    // Filled twice, listed once.
    QCOMPARE(TreeDump(*widget).split(QLatin1Char('\n')), tree.split(QLatin1Char('\n')));
    QCOMPARE(widget->headerItem()->text(0), header);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    // For the count below, the AES67 tree has five lines with " - " and so expects 6; the
    // meterable one has six and expects 7.
    QCOMPARE(widget->GetCheckedItems(), (QList<uint32_t>{kMic1, kDevice}));
    // The unit without signals counts as an item without children.
    QCOMPARE(widget->CountSignalItems(), tree.count(" - ") + 1);
    // Units are listed as 3, 7, 9, so index 2 is the one without signals.
    QTreeWidgetItem* empty = widget->topLevelItem(2);
    QCOMPARE(empty->data(0, tcSigTreeWidget::kRoleTrellId).toUInt(), 9u);
    QCOMPARE(widget->FindSignalItem(kDevice)->data(0, tcSigTreeWidget::kRoleSigId).toUInt(),
             kDevice);
    QCOMPARE(widget->FindSignalItem(kStray), nullptr);
}

void tst_tcSigTreeWidget::checkedIds()
{
    auto tree = MakeTree();
    tree->Fill(kSources, {});
    QCOMPARE(tree->GetCheckedItems(), QList<uint32_t>());

    // A unit without signals is checked by id 0, but is no signal to read back.
    tree->SetCheckedIds({kMic2, kMic1, kLogic, kBus, kDevice, 0});
    // Ids are read back in tree order, not in the order given: Mic 2 was passed first and comes
    // second.
    QCOMPARE(tree->GetCheckedItems(), (QList<uint32_t>{kMic1, kMic2, kLogic, kBus, kDevice}));
    QCOMPARE(tree->topLevelItem(2)->checkState(0), Qt::Checked);
    QCOMPARE(tree->GetUncheckedItems(), QList<uint32_t>());
    QVERIFY(TreeDump(*tree).startsWith("C Unit 3\n  C Trell\n    C User"));

    // kStray has no item and is passed over; 0 reaches the unit without signals again, this time
    // to uncheck it.
    tree->UncheckIds({kMic2, kStray, 0});
    QCOMPARE(tree->GetCheckedItems(), (QList<uint32_t>{kMic1, kLogic, kBus, kDevice}));
    // The unit without signals is unchecked as well, but this list names signals alone, as the
    // checked one does.
    QCOMPARE(tree->GetUncheckedItems(), QList<uint32_t>{kMic2});
    QCOMPARE(tree->topLevelItem(2)->checkState(0), Qt::Unchecked);

    // A click on the unit without signals is about the unit, and lists no signal.
    QSignalSpy units(tree.get(), &tcSigTreeWidget::sig_show_trell_detail);
    // The spies are made after the calls above, so their counts cover the click alone.
    QSignalSpy signalDetails(tree.get(), &tcSigTreeWidget::sig_show_sig_detail);
    QSignalSpy clicked(tree.get(), &tcSigTreeWidget::sig_id_clicked);
    tree->topLevelItem(2)->setCheckState(0, Qt::Checked);
    emit tree->itemClicked(tree->topLevelItem(2), 0);
    QCOMPARE(units.count(), 1);
    QCOMPARE(units[0][0].toInt(), 9);
    QCOMPARE(signalDetails.count(), 0);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked[0][0].value<QList<quint32>>(), QList<quint32>());
    // Unit 3 keeps what UncheckIds() left: with Mic 2 off, User, Trell and the unit are partly
    // checked, and Fixed stays checked through Logic.
    QVERIFY(TreeDump(*tree).startsWith("P Unit 3\n  P Trell\n    P User\n      C 00C00001 - Mic 1\n"
                                       "      U 00C00002 - Mic 2\n    C Fixed"));

    // Setting again replaces the checks rather than adding to them.
    tree->SetCheckedIds({kBus});
    QCOMPARE(tree->GetCheckedItems(), QList<uint32_t>{kBus});
    // Bus keeps the unit partly checked through Surface, while Trell has no checked signal left
    // and returns to unchecked.
    QVERIFY(TreeDump(*tree).startsWith("P Unit 3\n  U Trell\n    U User\n"));
}

void tst_tcSigTreeWidget::clicks_data()
{
    // The path is a list of child indexes from the top level down: "0/0/0/1" is Unit 3, Trell,
    // User, Mic 2. The ids and the checked flag are what sig_id_clicked must carry, and "after" is
    // what GetCheckedItems() must then return.
    QTest::addColumn<QList<uint32_t>>("before");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Qt::CheckState>("state");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QList<uint32_t>>("ids");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QList<uint32_t>>("after");

    // Later checked signals of other units are not part of the click.
    QTest::newRow("checking a set lists its signals only")
        << QList<uint32_t>{kDevice} << "0/0/0" << Qt::Checked << "unit 3"
        << QList<uint32_t>{kMic1, kMic2} << true << QList<uint32_t>{kMic1, kMic2, kDevice};
    // Mic 2 was not checked before and is listed all the same: the click reports the signals under
    // the item, not just those whose state changed.
    QTest::newRow("unchecking a unit lists every signal under it")
        << QList<uint32_t>{kMic1, kLogic, kBus, kDevice} << "0" << Qt::Unchecked << "unit 3"
        << QList<uint32_t>{kMic1, kMic2, kLogic, kBus} << false << QList<uint32_t>{kDevice};
    QTest::newRow("a type item shows its unit's details")
        << QList<uint32_t>{} << "1/0" << Qt::Checked << "unit 7" << QList<uint32_t>{kDevice} << true
        << QList<uint32_t>{kDevice};
    QTest::newRow("a signal shows its own details and lists itself")
        << QList<uint32_t>{kMic1} << "0/0/0/1" << Qt::Checked << "signal 00C00002"
        << QList<uint32_t>{kMic2} << true << QList<uint32_t>{kMic1, kMic2};
    QTest::newRow("an unchecked signal lists itself as unchecked")
        << QList<uint32_t>{kMic1, kMic2} << "0/0/0/0" << Qt::Unchecked << "signal 00C00001"
        << QList<uint32_t>{kMic1} << false << QList<uint32_t>{kMic2};
}

void tst_tcSigTreeWidget::clicks()
{
    QFETCH(QList<uint32_t>, before);
    QFETCH(QString, path);
    QFETCH(Qt::CheckState, state);
    QFETCH(QString, detail);
    QFETCH(QList<uint32_t>, ids);
    QFETCH(bool, checked);
    QFETCH(QList<uint32_t>, after);

    auto tree = MakeTree();
    tree->Fill(kSources, before);
    QTreeWidgetItem* item = nullptr;
    // The first step picks a top-level item, as no item is set yet, and each later step a child.
    // QVERIFY ends the row when a step leads nowhere, before a null item is used.
    for (const QString& step : path.split('/')) {
        item = item == nullptr ? tree->topLevelItem(step.toInt()) : item->child(step.toInt());
        QVERIFY(item != nullptr);
    }
    // Both detail signals append to one text, so a second emission or one of the wrong kind makes
    // it differ from the single expected entry.
    QString shown;
    connect(tree.get(), &tcSigTreeWidget::sig_show_trell_detail, this,
            [&](int id) { shown += QStringLiteral("unit %1").arg(id); });
    connect(tree.get(), &tcSigTreeWidget::sig_show_sig_detail, this,
            [&](quint32 id) { shown += "signal " + m_fixture.m_app.sig_id_text(id); });
    QSignalSpy clicked(tree.get(), &tcSigTreeWidget::sig_id_clicked);

    // As the view does: the box toggles, then the click is reported.
    item->setCheckState(0, state);
    emit tree->itemClicked(item, 0);

    QCOMPARE(shown, detail);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked[0][0].value<QList<quint32>>(), ids);
    QCOMPARE(clicked[0][1].toBool(), checked);
    QCOMPARE(tree->GetCheckedItems(), after);
    // The parents follow the click: a fresh fill with the same ids gives the same tree.
    auto fresh = MakeTree();
    // The fresh tree knows nothing but the ids, so a parent or child state left outdated by the
    // click shows up as a difference.
    fresh->Fill(kSources, after);
    QCOMPARE(TreeDump(*tree), TreeDump(*fresh));
}

void tst_tcSigTreeWidget::clickOnACheckBox()
{
    auto tree = MakeTree();
    // These four ids are all the signals this fill lists under Unit 3, so the unit starts out
    // fully checked.
    tree->Fill(kSources, {kMic1, kMic2, kLogic, kBus});
    tree->resize(400, 400);
    // An item under a collapsed parent has no visible row to measure, so the tree is expanded and
    // shown before visualItemRect() is asked.
    tree->expandAll();
    tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    QSignalSpy clicked(tree.get(), &tcSigTreeWidget::sig_id_clicked);

    // In a checked unit, one of the set's two signals unchecked by its box.
    QTreeWidgetItem* mic2 = tree->FindSignalItem(kMic2);
    const QRect row = tree->visualItemRect(mic2);
    QStyleOptionViewItem option;
    option.initFrom(tree.get());
    option.rect = row;
    // The style places the check box by the option's rectangle and features, so HasCheckIndicator
    // has to be set for there to be a box. The row is in viewport coordinates, which is why the
    // clicks go to the viewport and not to the tree.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box =
        tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree.get());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked[0][0].value<QList<quint32>>(), QList<quint32>{kMic2});
    QCOMPARE(clicked[0][1].toBool(), false);
    QVERIFY(TreeDump(*tree).startsWith("P Unit 3\n  P Trell\n    P User\n"));

    // No row has moved, so the same point hits the same box and toggles it back.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, box.center());
    QCOMPARE(clicked.count(), 2);
    QCOMPARE(clicked[1][1].toBool(), true);
    QVERIFY(TreeDump(*tree).startsWith("C Unit 3\n  C Trell\n    C User\n"));
}

// Widgets need a QApplication, which this macro creates when the widgets module is in use. The moc
// output is included below because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(tst_tcSigTreeWidget)
#include "tst_tcSigTreeWidget.moc"
