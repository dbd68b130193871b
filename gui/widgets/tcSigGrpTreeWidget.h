#pragma once

#include <QList>
#include <QMap>
#include <QTreeWidget>

class tcDbController;
struct tcPageContext;

// The group filter beside the System View's tables: every device type with its sets, all checked
// at first. The operator unchecks what to hide; after each change the tree rebuilds its exclude
// map and tells the view, which reads the map and filters its rows again.
//
// The exclude map holds, for each device type that is not fully checked, -1 when the whole type is
// unchecked, else the set numbers of its unchecked sets as they stand in signal ids, which is what
// tcSigSortFilterProxyModel compares. GUI thread only.
class tcSigGrpTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    // Column-0 data: the device type of a top-level item, the set key of a child.
    static constexpr int kRoleKey = Qt::UserRole;

    explicit tcSigGrpTreeWidget(QWidget* parent = nullptr);

    // The services, after setupUi; the application must outlive the tree.
    void Init(const tcPageContext& context);

    // Appends every device type and its sets for the direction, checked, and rebuilds the map
    // without telling anyone. Surface Internal only when the program was started to show it.
    void Fill(int direction);
    // Every item checked (unchecked); the map rebuilt and the change told once.
    void CheckAll();
    void UncheckAll();
    void buildExcludeMap();
    QMap<int, QList<int>> GetExcludeMap() const { return m_excludeMap; }

signals:
    void sig_excludeMap_changed();

public slots:
    // Runs after Qt has toggled a clicked check box.
    void slot_item_clicked(QTreeWidgetItem* item, int column);

private:
    void SetAll(Qt::CheckState state);

    // Which signal groups are offered: Surface Internal only where the database writes them.
    const tcDbController* m_db = nullptr;
    QMap<int, QList<int>> m_excludeMap;
};
