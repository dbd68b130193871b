#pragma once

#include <QList>
#include <QTreeWidget>

#include <cstdint>
#include <vector>

class tcAppGlobalBase;
class tcDbController;
class tcHubReader;
class tcPrefManager;
struct tcPageContext;
struct tcSigDbRec;

// A checkable tree of one direction's signals of every unit: unit, device type, set, signal. A page
// fills it with the signals it may act on and the ids it has already chosen; every click reports
// the signals it changed, so the page never reads the whole tree back while the operator works.
//
// Parents are kept in step with their children by the two static helpers, which the other check
// trees use as well; Qt's own automatic tristate is not used, since it would fight them. The
// tree holds nothing beyond its items: a fill clears it, so checks survive only through the list
// the page passes to the next fill. GUI thread only.
class tcSigTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // Column-0 data of each level.
    enum teRole : int {
        kRoleTrellId = Qt::UserRole,
        kRoleDeviceType,
        kRoleSet,
        kRoleSigId,
    };

    explicit tcSigTreeWidget(QWidget* parent = nullptr);

    // The services, after setupUi; the context's units, database and application must outlive
    // the tree. Without preferences items keep the default text colour.
    void Init(const tcPageContext& context);

    // Refill with the signals that have circuits to meter, then check `checkedIds`.
    void FillMeterable(int direction, const QList<uint32_t>& checkedIds);
    // Refill with the signals that may be given AES67 visibility, then check `checkedIds`.
    void Fill(int direction, const QList<uint32_t>& checkedIds);

    // The ids of the checked (unchecked) signal items, in tree order. A unit item without signals
    // is not a signal: reading it as id 0 would have a page act on a signal of unit 0.
    QList<uint32_t> GetCheckedItems() const { return SignalIdsIn(Qt::Checked); }
    QList<uint32_t> GetUncheckedItems() const { return SignalIdsIn(Qt::Unchecked); }
    // Unchecks the signals, keeping their parents in step; unknown ids are ignored.
    void UncheckIds(const QList<uint32_t>& ids);
    // The first childless item of that id, or null.
    QTreeWidgetItem* FindSignalItem(uint32_t id) const;
    // Signal items, and unit items left without signals.
    int CountSignalItems() const;
    // Checks exactly the childless items whose id is listed, and gives every parent the state of
    // its children. A unit item without signals reads as id 0.
    void SetCheckedIds(const QList<uint32_t>& ids);

    // Gives every descendant the item's state in `column`; a partly checked or childless item
    // changes nothing.
    static void SetChildrenCheckState(QTreeWidgetItem* item, int column);
    // Walks from the item's parent to the top: each ancestor takes the state of the child below
    // it when all its children share that state, and is partly checked otherwise.
    static void UpdateParentCheckState(QTreeWidgetItem* item, int column);

signals:
    void sig_show_trell_detail(int trellId);
    void sig_show_sig_detail(quint32 id);
    // The signals under the clicked item (or the clicked signal) that are now in its state.
    void sig_id_clicked(QList<quint32> ids, bool checked);

public slots:
    // Runs after Qt has toggled a clicked check box.
    void slot_item_clicked(QTreeWidgetItem* item, int column);

private:
    QList<uint32_t> SignalIdsIn(Qt::CheckState state) const;
    // The rows of every unit that a fill lists, in id order.
    using tRowsOf = std::vector<tcSigDbRec> (tcSigTreeWidget::*)() const;
    std::vector<tcSigDbRec> MeterableRows() const;
    std::vector<tcSigDbRec> Aes67Rows() const;
    void FillWith(int direction, tRowsOf rowsOf, const QString& emptySuffix,
                  const QList<uint32_t>& checkedIds);

    // A unit item of its own, for the fill to put into the tree.
    QTreeWidgetItem* NewTrellItem(uint32_t trellId) const;
    QTreeWidgetItem* FindOrAddTypeItem(QTreeWidgetItem* trellItem, uint32_t id);
    QTreeWidgetItem* FindOrAddSetItem(QTreeWidgetItem* typeItem, uint32_t id);
    // Under its type and set, made as needed; unchecked.
    QTreeWidgetItem* AddSignalItem(QTreeWidgetItem* trellItem, uint32_t id, const QString& name);
    // An item under the parent (none for a unit item) with its key in the role, its text also as
    // tooltip, in the colour the preferences give its unit.
    QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, int role, uint32_t value, const QString& text,
                             uint32_t trellId) const;

    const tcHubReader* m_units = nullptr;
    tcDbController* m_db = nullptr;
    const tcAppGlobalBase* m_app = nullptr;
    const tcPrefManager* m_prefs = nullptr;
    // 1 source, 0 destination; set by each fill.
    int m_direction = 1;
};
