#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>

// A level of the selector tree. Sorting the tree orders the value items by text but must leave the
// levels where they were added, in either order, so a root compares by its position alone.
class tcRootTreeWidgetItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override;
};

// The filter pane beside the device table: one root per filterable column of the table (vendor,
// category, product, component), and under it one check box per value the listed devices have,
// with the number of devices that have it. Ticked values become the selection map the table's
// proxy filters by: for each partly ticked level, its column and the ticked texts. A level ticked
// wholly or not at all filters nothing, so it is absent from the map.
//
// Values are rebuilt from the whole device list on each refresh and their ticks are not kept by
// the tree: the owner hands the map it last applied back to RestoreSelection. Value texts come from
// the devices on the network and are shown as plain text. GUI thread only.
class tcLocatorSelectorTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // Column-0 data. A root carries its name, key and position; a value item its text and count.
    enum teRole : int {
        kRoleName = Qt::UserRole, // root: level name; value: value text
        kRoleCount,               // value: devices with this value (int)
        kRoleKey,                 // root: the table column the level filters
        kRolePosition,            // root: 0 for the first root, 1 for the next...
    };

    // Every item keeps its text, data and check box in this column.
    static constexpr int kColumn = 0;

    // The model column each level filters, and the texts a row may have there.
    using tSelection = QMap<int, QStringList>;

    explicit tcLocatorSelectorTreeWidget(QWidget* parent = nullptr);

    // Appends one unticked root per (name, key), in list order, after any roots already there.
    void AddRootItems(const QList<QPair<QString, int>>& roots);
    // The first root whose column-0 data in `role` equals `value`, or null.
    QTreeWidgetItem* FindRootItem(int role, const QVariant& value) const;
    // The first child of `root` whose value text is exactly `text`, or null.
    static QTreeWidgetItem* FindValueItem(const QTreeWidgetItem* root, const QString& text);
    // Counts one device with `text` under the root of `key`; an unknown key is skipped. A new
    // value item is appended under its root in the given state.
    void AddValue(int key, const QString& text, bool checked);
    // The root's name alone, or with how many devices its ticked values cover out of all.
    static void UpdateRootText(QTreeWidgetItem* item, bool withCounts);
    // Deletes every value item; roots go back to their names, unticked.
    void ClearValues();

    tSelection GetSelection() const;
    // Ticks the listed values that the tree holds, keeping parents and root texts in step; keys
    // without a root and texts without a value are skipped. Returns whether anything was ticked.
    [[nodiscard]] bool RestoreSelection(const tSelection& selection);

signals:
    // The ticked values may have changed: the owner reads GetSelection again.
    void sig_selector_item_changed();

public slots:
    // Runs after Qt has toggled a clicked check box.
    void slot_item_clicked(QTreeWidgetItem* item, int column);

private:
    // After the item's state changed: its subtree and ancestors follow it, its root recounts.
    static void Propagate(QTreeWidgetItem* item, int column);
};
