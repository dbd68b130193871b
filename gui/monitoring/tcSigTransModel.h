#pragma once

#include "gui/db/tcStreamRow.h"
#include "gui/monitoring/tcSysViewSortProxy.h"

#include <QAbstractTableModel>
#include <QString>

#include <vector>

class tcAppGlobalBase;
class tcDbController;
class tcHubReader;
class tcPrefManager;
struct tcPageContext;

// One stream translator of the "Latency Resources" table: the translator destination as the
// database lists it (signal id, name, routed source), with every text of its row.
struct tcSigTransRow
{
    tcTransDstRow translator;
    QString idText;
    QString trellName;
    QString setName;
    // Empty when no source is routed.
    QString srcIdText;
    QString srcName;
    QString srcLocation;
};

// The system's stream translators with the source routed to each. The texts are taken once, when
// rows are appended (unit name, set name and the source's name and location from the database),
// so painting and sorting never query the database; the table shows the state at fill time.
// Only the unit colour is read at display time. GUI thread only; the context's services outlive the
// model.
class tcSigTransModel : public QAbstractTableModel
{
public:
    enum teColumn : int {
        kColId = 0,
        kColTrell,
        kColName,
        kColType,
        kColSrcId,
        kColSrcName,
        kColSrcLocation,
        kColumnCount
    };
    static constexpr int kRoleSigId = Qt::UserRole;
    static constexpr int kRoleSrcId = Qt::UserRole + 1;

    tcSigTransModel(const tcPageContext& context, QObject* parent);

    // In the order given, in one insertion; nothing for an empty list.
    void AppendRows(const std::vector<tcTransDstRow>& rows);
    void RemoveAllRows();
    const tcSigTransRow& At(int row) const { return m_rows[size_t(row)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    tcSigTransRow MakeRow(const tcTransDstRow& translator) const;
    QVariant DisplayText(const tcSigTransRow& row, int column) const;

    const tcHubReader& m_units;
    tcDbController& m_db;
    const tcAppGlobalBase& m_app;
    const tcPrefManager* m_prefs;
    std::vector<tcSigTransRow> m_rows;
};

// "Id" and "Src Id" sort by the numbers behind them (a translator without a source by 0xFFFF);
// the other columns as Qt compares the displayed texts.
class tcSigTransSortFilterProxyModel : public tcSysViewSortProxy
{
public:
    explicit tcSigTransSortFilterProxyModel(QObject* parent);
};
