#pragma once

#include <QHash>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

class tcAppGlobalBase;
class tcDbController;
class tcHubReader;
class tcPrefManager;
struct tcPageContext;

// The check tree in which the operator marks which sources of the whole system one destination
// may see: every unit, its device types, their sets and the source signals. It turns a
// destination's stored visibility rows into check marks, and the marks back into a short list of
// visible ids in which whole units, device types and sets are written as wildcard ids (an
// all-ones field: unit 1023, device type 63, set 127, number 511). It writes and sends nothing:
// the page that embeds it does.
//
// Parents follow their children through tcSigTreeWidget's check-state helpers; Qt's automatic
// tristate is not used. The tree holds nothing beyond its items and an index of its signal items;
// items keep the names and colours of the last fill (RenameSquare retitles a unit). GUI thread
// only.
class tcVisTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // Item types of the four levels.
    enum teItemType : int {
        kTrellItem = QTreeWidgetItem::UserType,
        kDevTypeItem,
        kSetItem,
        kSignalItem,
    };
    // Column-0 data of every item: the unit id, or the id of the signal that made the item.
    static constexpr int kRoleId = Qt::UserRole;
    // Every source of every unit.
    static constexpr uint32_t kAllSources = 0xFFFFFFFF;

    explicit tcVisTreeWidget(QWidget* parent = nullptr);

    // The services, after setupUi; the context's units, database and application must outlive
    // the tree. Without preferences items keep the default text colour.
    void Init(const tcPageContext& context);

    // Rebuilds the tree from the database's sources of the units the hub holds, all unchecked.
    void FillSignals();
    // Sets the marks from the destination's stored rows: everything when it has none, else what
    // its visible rows name, less what its hidden rows name.
    void LoadVisibility(uint32_t dstId);
    // Unchecks everything, then checks what each id of a visible list names.
    void SetVisibleIds(const std::vector<uint32_t>& ids);
    // Appends the visible list of the present marks: kAllSources alone when every unit is
    // checked, else per unit the coarsest wholly checked levels.
    void GetVisibleIds(std::vector<uint32_t>& out) const;
    // Each returns how many items changed state.
    int CheckAll();
    int UncheckAll();
    // Applies one entry of a visible list with `state` (Qt::Checked or Qt::Unchecked). An entry
    // naming a unit, device type, set or signal that is not in the tree changes nothing.
    void SetCheck(uint32_t id, int state);
    // Retitles the unit's item with the name the hub holds for it.
    void RenameSquare(int trellId);

    // The unit's item, or null.
    QTreeWidgetItem* FindSquareItem(int trellId) const;

signals:
    // A click on a source signal.
    void sig_show_sig_detail(quint32 id);

public slots:
    // Runs after Qt has toggled a clicked check box.
    void slot_item_clicked(QTreeWidgetItem* item, int column);

private:
    // Under the unit's item, the device-type item of the id's device type, or null; under that,
    // the set item of the id's set.
    static QTreeWidgetItem* FindDevTypeItem(const QTreeWidgetItem* trellItem, uint32_t id);
    static QTreeWidgetItem* FindSetItem(const QTreeWidgetItem* typeItem, uint32_t id);
    void AddSignalItem(uint32_t id, const QString& name, QTreeWidgetItem* trellItem,
                       const QColor& colour);
    QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, int type, uint32_t id, const QString& text,
                             const QColor& colour) const;
    // Gives the item's state to its descendants and brings its ancestors in step.
    static void Propagate(QTreeWidgetItem* item);
    // Sets every child of `group` to `state`, then brings the ancestors in step once.
    static void SetChildren(QTreeWidgetItem* group, Qt::CheckState state);
    int SetAll(Qt::CheckState state);

    const tcHubReader* m_units = nullptr;
    tcDbController* m_db = nullptr;
    const tcAppGlobalBase* m_app = nullptr;
    const tcPrefManager* m_prefs = nullptr;
    // The signal items by id, so that a list of single ids is applied without walking the tree
    // once per id.
    QHash<uint32_t, QTreeWidgetItem*> m_signalItems;
};
