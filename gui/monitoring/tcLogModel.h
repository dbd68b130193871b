#pragma once

#include "gui/monitoring/tcLogEntry.h"

#include <QAbstractTableModel>

#include <deque>
#include <vector>

class tcPrefManager;

// The lines the log page shows, oldest first. Lines only come in batches at the end and leave
// from the front (the line limit) or all at once (Clear), so the views see inserts and removals,
// never a reset or a change of a row. GUI thread only.
class tcLogModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum teColumn : int {
        kColNum = 0,
        kColTime,
        kColFrom,
        kColId,
        kColName,
        kColMessage,
        kColumnCount
    };
    // Column kColFrom carries the source code under kRoleWho, kColId the unit id under kRoleTrid.
    static constexpr int kRoleWho = Qt::UserRole;
    static constexpr int kRoleTrid = Qt::UserRole + 1;

    // The units' colours come from `prefs`, which outlives the model; none without it.
    explicit tcLogModel(const tcPrefManager* prefs, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Refuses, changing nothing, a count of 0 or less or a range outside the lines.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Appends the lines in their order as one insertion; an empty batch announces nothing.
    void AppendBatch(std::vector<tcLogEntry>&& entries);
    const tcLogEntry& Entry(int row) const { return m_entries[size_t(row)]; }

    // The display text of a cell of the line: what the table shows.
    static QString DisplayText(const tcLogEntry& entry, int column);

private:
    const tcPrefManager* m_prefs;
    std::deque<tcLogEntry> m_entries;
};
