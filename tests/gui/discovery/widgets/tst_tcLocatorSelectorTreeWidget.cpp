/*
 * Checks a tree of tick boxes that filters devices by level, comparing its visible state as one
 * line of text. MakeTree fills a tree from a short device list, the tests click, restore, clear or
 * sort it, and Dump prints the result, so the expected counts can be worked out from the list by
 * hand. The click and restore tests also compare the number of change signals and the selection, a
 * map from a level's key to its ticked values. A level with no value ticked, or with every value
 * ticked, does not filter and is missing from that map.
 */
#include "gui/discovery/widgets/tcLocatorSelectorTreeWidget.h"

#include "tests/support/LocatorSelectorClicks.h"
#include "tests/support/tcDebugCapture.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QtTest>

#include <memory>

using tSelection = tcLocatorSelectorTreeWidget::tSelection;
// The meta-type declaration lets the selection map be used as a test column, which is stored in a
// QVariant.
Q_DECLARE_METATYPE(tSelection)

namespace {

// The levels the locator widget gives its tree.
const QList<QPair<QString, int>> kLevels{
    {"Vendor", 0}, {"Category", 1}, {"Product", 2}, {"Component", 3}};

// Three devices, as the widget adds them on a refresh: (vendor, category, product, component).
const QList<QStringList> kDevices{
    {"A", "Audio", "P1", "Main"},
    {"A", "Audio", "P2", "Main"},
    {"B", "Audio", "P1", "Backup"},
};

// The levels as they stand before any tick.
const QString kVendor = "U Vendor[U A (2), U B (1)]";
// The number after a value is how many devices have it: all three are Audio, while P1 occurs in
// the first and third device and P2 only in the second. Values stand in the order they were first
// added.
const QString kCategory = "U Category[U Audio (3)]";
const QString kProduct = "U Product[U P1 (2), U P2 (1)]";
const QString kComponent = "U Component[U Main (2), U Backup (1)]";

// A text's place in the device list is the key of its level, 0 for the vendor up to 3 for the
// component. The roots have to be added first, because AddValue skips a key that has no root.
// Adding a value again raises its count instead of making a second item.
std::unique_ptr<tcLocatorSelectorTreeWidget> MakeTree(const QList<QStringList>& devices = kDevices)
{
    auto tree = std::make_unique<tcLocatorSelectorTreeWidget>();
    tree->AddRootItems(kLevels);
    for (const QStringList& device : devices) {
        for (int key = 0; key < device.size(); ++key)
            tree->AddValue(key, device[key], false);
    }
    return tree;
}

// The check state serves as the index into "UPC": Qt::Unchecked is 0, Qt::PartiallyChecked 1 and
// Qt::Checked 2.
QString Line(const QTreeWidgetItem* item)
{
    return QString("UPC"[item->checkState(0)]) + ' ' + item->text(0);
}

// The tree on one line: each root's state letter and text (C checked, P partly, U unchecked),
// its values in brackets.
QString Dump(const QTreeWidget& tree)
{
    // Items are printed in their present order, so a dump also shows the effect of sorting. A root
    // without values gives empty brackets, as in "U Vendor[]".
    QStringList roots;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* root = tree.topLevelItem(i);
        QStringList values;
        for (int c = 0; c < root->childCount(); ++c)
            values << Line(root->child(c));
        roots << Line(root) + '[' + values.join(", ") + ']';
    }
    return roots.join(' ');
}

} // namespace

class tst_tcLocatorSelectorTreeWidget : public QObject
{
    Q_OBJECT

private slots:
    void valuesAreCounted();
    void clicks_data();
    void clicks();
    void restore_data();
    void restore();
    void refreshKeepsTicks();
    void sortingKeepsRoots_data();
    void sortingKeepsRoots();
    void grabOfTicks();
};

void tst_tcLocatorSelectorTreeWidget::valuesAreCounted()
{
    auto tree = MakeTree();
    QVERIFY(tree->header()->isHidden());
    // No ticks yet: the roots show their names alone.
    QCOMPARE(Dump(*tree), QStringList({kVendor, kCategory, kProduct, kComponent}).join(' '));
    QVERIFY(tree->topLevelItem(0)->isExpanded());

    // The item shows "A (2)", but the plain name and the count are kept in roles of their own, so
    // neither has to be read back out of the text.
    const QTreeWidgetItem* a = ItemAt(*tree, "Vendor/A");
    QCOMPARE(a->data(0, tcLocatorSelectorTreeWidget::kRoleName).toString(), QString("A"));
    QCOMPARE(a->data(0, tcLocatorSelectorTreeWidget::kRoleCount).toInt(), 2);
    const QTreeWidgetItem* product = ItemAt(*tree, "Product");
    QCOMPARE(product->data(0, tcLocatorSelectorTreeWidget::kRoleKey).toInt(), 2);
    QCOMPARE(product->data(0, tcLocatorSelectorTreeWidget::kRolePosition).toInt(), 2);

    // A key without a root is skipped; a value is matched exactly, case and markup included, and
    // a value given as checked starts ticked.
    tree->AddValue(4, "A", false);
    // This makes a second value beside "A" and ticks it, yet the expected Vendor root stays
    // unticked and without numbers: adding a value does not update its root.
    tree->AddValue(0, "a", true);
    tree->AddValue(0, "<img src=x>", false);
    tree->AddValue(0, "<img src=x>", false);
    // Cut after the first ']', which leaves the Vendor level, the only one these calls changed.
    const QString dump = Dump(*tree);
    QCOMPARE(dump.left(dump.indexOf(']') + 1),
             QString("U Vendor[U A (2), U B (1), C a (1), U <img src=x> (2)]"));
    // Still four roots, so the value with key 4 did not create one.
    QCOMPARE(tree->topLevelItemCount(), 4);
    QCOMPARE(tcLocatorSelectorTreeWidget::FindValueItem(nullptr, "A"), nullptr);
    QCOMPARE(tree->FindRootItem(tcLocatorSelectorTreeWidget::kRoleKey, 4), nullptr);

    // Only the values go; the roots stay and can be filled again, which a refresh relies on.
    tree->ClearValues();
    QCOMPARE(Dump(*tree), QString("U Vendor[] U Category[] U Product[] U Component[]"));
}

// The numbers at a root add up the counts of its ticked values: A has 2 of the 3 devices, so
// ticking it gives "(2 of 3)". Once a level has been clicked its numbers stay, so unticking
// everything gives "(0 of 3)" and not the bare name of the start.
void tst_tcLocatorSelectorTreeWidget::clicks_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("product");
    QTest::addColumn<tSelection>("selection");

    QTest::newRow("one of two vendors")
        << QStringList{"Vendor/A"} << "P Vendor (2 of 3)[C A (2), U B (1)]" << kProduct
        << tSelection{{0, {"A"}}};
    QTest::newRow("every vendor: no filter")
        << QStringList{"Vendor/A", "Vendor/B"} << "C Vendor (3 of 3)[C A (2), C B (1)]" << kProduct
        << tSelection{};
    QTest::newRow("ticked and unticked again: no filter")
        << QStringList{"Vendor/A", "Vendor/B", "Vendor/B", "Vendor/A"}
        << "U Vendor (0 of 3)[U A (2), U B (1)]" << kProduct << tSelection{};
    QTest::newRow("a root ticks all its values")
        << QStringList{"Vendor"} << "C Vendor (3 of 3)[C A (2), C B (1)]" << kProduct
        << tSelection{};
    // With only B ticked the root is partly checked, and clicking it ticks the rest rather than
    // clearing B.
    QTest::newRow("a partly ticked root ticks all")
        << QStringList{"Vendor/B", "Vendor"} << "C Vendor (3 of 3)[C A (2), C B (1)]" << kProduct
        << tSelection{};
    QTest::newRow("a ticked root unticks all")
        << QStringList{"Vendor", "Vendor"} << "U Vendor (0 of 3)[U A (2), U B (1)]" << kProduct
        << tSelection{};
    // The levels count independently. No device has both vendor B and product P2, yet each root
    // shows 1 of 3.
    QTest::newRow("two levels") << QStringList{"Product/P2", "Vendor/B"}
                                << "P Vendor (1 of 3)[U A (2), C B (1)]"
                                << "P Product (1 of 3)[U P1 (2), C P2 (1)]"
                                << tSelection{{0, {"B"}}, {2, {"P2"}}};
}

void tst_tcLocatorSelectorTreeWidget::clicks()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, vendor);
    QFETCH(QString, product);
    QFETCH(tSelection, selection);

    auto tree = MakeTree();
    // The clicks need a tree that is laid out, so it gets a size and is shown, and the test waits
    // until the window is exposed.
    tree->resize(300, 500);
    tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    // Made after the tree is filled, so that only signals from the clicks are counted.
    QSignalSpy changed(tree.get(), &tcLocatorSelectorTreeWidget::sig_selector_item_changed);

    for (const QString& path : clicks)
        ClickBox(*tree, ItemAt(*tree, path));

    // One signal for each click, even where a click on a root changes several values at once.
    QCOMPARE(changed.count(), clicks.size());
    // Category and component are never clicked, so they have to look as they did at the start.
    QCOMPARE(Dump(*tree), QStringList({vendor, kCategory, product, kComponent}).join(' '));
    QCOMPARE(tree->GetSelection(), selection);
}

// The restored column says whether at least one value could be ticked. Where none could, the tree
// has to keep its first look, with bare root names.
void tst_tcLocatorSelectorTreeWidget::restore_data()
{
    QTest::addColumn<tSelection>("selection");
    QTest::addColumn<bool>("restored");
    QTest::addColumn<QString>("vendor");
    QTest::addColumn<QString>("product");
    QTest::addColumn<tSelection>("after");

    QTest::newRow("one vendor") << tSelection{{0, {"A"}}} << true
                                << "P Vendor (2 of 3)[C A (2), U B (1)]" << kProduct
                                << tSelection{{0, {"A"}}};
    QTest::newRow("a product no longer listed")
        << tSelection{{2, {"X"}}} << false << kVendor << kProduct << tSelection{};
    QTest::newRow("a key without a root")
        << tSelection{{7, {"A"}}} << false << kVendor << kProduct << tSelection{};
    QTest::newRow("empty") << tSelection{} << false << kVendor << kProduct << tSelection{};
    // Z and X are not listed and are passed over, while B and P1 are still ticked; the selection
    // read back afterwards holds just these two.
    QTest::newRow("values that are gone drop out")
        << tSelection{{0, {"Z", "B"}}, {2, {"X", "P1"}}} << true
        << "P Vendor (1 of 3)[U A (2), C B (1)]"
        << "P Product (2 of 3)[C P1 (2), U P2 (1)]" << tSelection{{0, {"B"}}, {2, {"P1"}}};
    // The call returns true although the selection afterwards is empty: values were ticked, but a
    // level with all of them ticked does not filter.
    QTest::newRow("every value: ticked, no filter")
        << tSelection{{0, {"B", "A"}}} << true << "C Vendor (3 of 3)[C A (2), C B (1)]" << kProduct
        << tSelection{};
    // Neither a difference in case nor a trailing space is forgiven.
    QTest::newRow("texts match exactly")
        << tSelection{{0, {"a", "A "}}} << false << kVendor << kProduct << tSelection{};
}

void tst_tcLocatorSelectorTreeWidget::restore()
{
    QFETCH(tSelection, selection);
    QFETCH(bool, restored);
    QFETCH(QString, vendor);
    QFETCH(QString, product);
    QFETCH(tSelection, after);

    auto tree = MakeTree();
    QSignalSpy changed(tree.get(), &tcLocatorSelectorTreeWidget::sig_selector_item_changed);
    // No window is shown here, since restoring works on the items without a click.
    QCOMPARE(tree->RestoreSelection(selection), restored);
    // Once for the whole map, and only when something was ticked.
    QCOMPARE(changed.count(), restored ? 1 : 0);
    QCOMPARE(Dump(*tree), QStringList({vendor, kCategory, product, kComponent}).join(' '));
    QCOMPARE(tree->GetSelection(), after);
}

void tst_tcLocatorSelectorTreeWidget::refreshKeepsTicks()
{
    // The widget's refresh: values rebuilt from the devices, the last map handed back.
    auto tree = MakeTree();
    // Made before the restore, because the debug output of that call is what Take() is compared
    // with: a line for each key, followed by its values in quotes.
    tcDebugCapture debug;
    QVERIFY(tree->RestoreSelection({{0, {"A"}}, {3, {"Backup"}}}));
    QCOMPARE(debug.Take(),
             QStringList({"Key=0", "  Value: \"A\"", "Key=3", "  Value: \"Backup\""}));
    // Taken before ClearValues, since the ticks are lost together with the values.
    const tSelection applied = tree->GetSelection();

    // Vendor A is gone, vendor C is new; the device of B lists twice.
    tree->ClearValues();
    QCOMPARE(Dump(*tree), QString("U Vendor[] U Category[] U Product[] U Component[]"));
    // C comes before B here, so the expected order B, C shows that the sort below took effect.
    for (const QStringList& device : QList<QStringList>{{"C", "Audio", "P1", "Main"},
                                                        {"B", "Audio", "P1", "Backup"},
                                                        {"B", "Audio", "P1", "Backup"}}) {
        for (int key = 0; key < device.size(); ++key)
            tree->AddValue(key, device[key], false);
    }
    tree->sortItems(0, Qt::AscendingOrder);
    QVERIFY(tree->RestoreSelection(applied));
    // B was added twice and counts 2, as does its component Backup. The remembered vendor A is
    // gone, so the Vendor level has no tick and no numbers, while Backup is ticked again with 2 of
    // 3.
    QCOMPARE(Dump(*tree), QString("U Vendor[U B (2), U C (1)] U Category[U Audio (3)] "
                                  "U Product[U P1 (3)] "
                                  "P Component (2 of 3)[C Backup (2), U Main (1)]"));
    // The selection now holds only what could be ticked, so A is no longer remembered by the tree.
    QCOMPARE(tree->GetSelection(), tSelection({{3, {"Backup"}}}));
}

// Both orders change the vendors alone; the expected roots are the same for each row.
void tst_tcLocatorSelectorTreeWidget::sortingKeepsRoots_data()
{
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QString>("vendors");

    QTest::newRow("ascending") << Qt::AscendingOrder
                               << "U Vendor[U Alto (1), U Mira (1), U Zeta (1)]";
    QTest::newRow("descending") << Qt::DescendingOrder
                                << "U Vendor[U Zeta (1), U Mira (1), U Alto (1)]";
}

void tst_tcLocatorSelectorTreeWidget::sortingKeepsRoots()
{
    QFETCH(Qt::SortOrder, order);
    QFETCH(QString, vendors);

    // Mira, Zeta, Alto is neither ascending nor descending, so each direction has to move
    // something. The level names are not in alphabetical order either, so roots sorted by text
    // would show in the dump.
    auto tree = MakeTree({{"Mira", "Audio", "P1", "Main"},
                          {"Zeta", "Audio", "P1", "Main"},
                          {"Alto", "Audio", "P1", "Main"}});
    // A level added later stays last.
    tree->AddRootItems({{"Site", 5}});
    // Key 5 leaves a gap after 3, so a level is found by its key and not by its place among the
    // roots.
    tree->AddValue(5, "North", false);
    tree->sortItems(0, order);
    QCOMPARE(Dump(*tree), vendors + " U Category[U Audio (3)] U Product[U P1 (3)] "
                                    "U Component[U Main (3)] U Site[U North (1)]");
}

void tst_tcLocatorSelectorTreeWidget::grabOfTicks()
{
    auto tree = MakeTree({{"Quillfaire", "Audio", "Trell 8", "Main"},
                          {"Quillfaire", "Audio", "Trell 8", "Backup"},
                          {"Quillfaire", "Audio", "Trell 16", "Main"},
                          {"Quillfaire", "Control", "Surface", "Main"},
                          {"<b>Bold</b> & Co", "Audio", "<img src=x>", "Main"}});
    // Sorted before the clicks, as after a refresh, so the picture shows the values in order.
    tree->sortItems(0, Qt::AscendingOrder);
    tree->resize(260, 400);
    tree->show();
    QVERIFY(QTest::qWaitForWindowExposed(tree.get()));
    // One vendor and two products are ticked, so two levels filter at once and one of them holds
    // more than one value.
    ClickBox(*tree, ItemAt(*tree, "Vendor/Quillfaire"));
    ClickBox(*tree, ItemAt(*tree, "Product/Trell 8"));
    ClickBox(*tree, ItemAt(*tree, "Product/Trell 16"));
    QCOMPARE(tree->GetSelection(), tSelection({{0, {"Quillfaire"}}, {2, {"Trell 16", "Trell 8"}}}));
    // Markup in a record's texts is shown as it stands.
    QCOMPARE(ItemAt(*tree, "Vendor/<b>Bold</b> & Co")->text(0), QString("<b>Bold</b> & Co (1)"));
    // The picture is written next to the test program for a person to look at; the test itself
    // checks only that it could be saved.
    QVERIFY(tree->grab().save(QCoreApplication::applicationDirPath() + "/locator-selector.png"));
}

QTEST_MAIN(tst_tcLocatorSelectorTreeWidget)
#include "tst_tcLocatorSelectorTreeWidget.moc"
