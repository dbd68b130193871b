#pragma once

#include <QTableWidget>

class tcProgBarWidget;

// The units of an update that have not finished yet, one row each: the unit's name (carrying the
// unit id and its release file as item data), a progress bar and the unit's status line. Rows are
// looked up by unit id; a unit leaves the table when it finishes. GUI thread.
class tcTableUpdateProgress : public QTableWidget
{
    Q_OBJECT

public:
    enum teColumn {
        kColumnName,
        kColumnProgress,
        kColumnStatus,
        kColumnCount
    };
    // The item data of the name cell.
    static constexpr int kRoleUnitId = Qt::UserRole;
    static constexpr int kRoleReleaseFile = Qt::UserRole + 1;

    explicit tcTableUpdateProgress(QWidget* parent = nullptr);

    // Appends the unit's row, its status "Pending...".
    void AddUnit(int unitId, const QString& releaseFile, const QString& name);
    // The first row of the unit, or -1.
    int FindUnitRow(int unitId) const;
    // Empty when the unit has no row.
    QString GetUnitName(int unitId) const;
    // Text and tool tip of one cell of the unit's row; nothing when it has none.
    void SetUnitText(int unitId, int column, const QString& text);
    // The unit's row bar; nothing when it has no row.
    void SetUnitProgress(int unitId, int percent);
    // The row bar's value, -1 when the unit has no row.
    int UnitProgress(int unitId) const;
    // The name of the row, which is removed; empty when there is no such row.
    QString TakeRow(int row);
};
