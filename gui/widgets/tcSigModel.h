#pragma once

#include "common/core/SignalRecords.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

class tcAppGlobalBase;
class tcDbController;
class tcPrefManager;
struct tcPageContext;

// The signals of one direction as the signal pages list them: whole source or destination records
// copied in, one row each in the order appended, with numeric roles for the sort and filter proxy
// (tcSigSortFilterProxyModel). Only Name and Location are edited in place, and only to texts the
// signal wizard accepts; the model changes its copy and emits dataChanged, and the page that owns
// it sends the record to the unit (tcSignalTableActions::SendEdit).
//
// What a destination shows of its connected source (Src columns) is read once for all rows when
// they are appended, not per cell: a source renamed later shows after the page's next refresh,
// which the unit's answer to every change brings. A source the database lacks shows as an empty
// record. GUI thread only.
class tcSigModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum teColumn {
        kColId,
        kColGroup,
        kColSubgroup,
        kColName,
        kColLocation,
        kColHint,
        kColWidth,
        kColCard,
        kColCircuits,
        kColIsAliased,
        kColAliasBase,
        kColAesErrorDetect,
        kColLocked,
        kColSilenceDetect,
        kColPacketType,
        kColSrcId,
        kColSrcName,
        kColSrcLocation,
        kColSrcWidth,
        kColumnCount
    };
    // Raw values for sorting and filtering.
    enum teRole : int {
        kRoleSigId = Qt::UserRole,
        kRoleDeviceType,
        kRoleSet,
        kRoleWidth,
        kRoleAliasBase,
        // The circuit of the first channel.
        kRoleCircuit,
    };

    // Direction 1 lists sources, any other value destinations. The context's database and
    // application must outlive the model; without preferences rows have no unit colour.
    tcSigModel(QObject* parent, int direction, const tcPageContext& context);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Append after the rows held. A call of the other direction, or with no records, changes
    // nothing.
    void AppendSrcSignals(std::vector<tcSrcSignal> records);
    void AppendDstSignals(std::vector<tcDstSignal> records);
    // False, with nothing changed, for a row the model does not hold.
    [[nodiscard]] bool RemoveSignalRow(int row);
    // True; an empty model sends no notice.
    bool RemoveAllRows();
    // The first row of that signal, -1 when none.
    [[nodiscard]] int FindRowBySigId(uint32_t id) const;
    bool IsSource() const { return m_direction == 1; }

private:
    // What a destination's Src columns show of its source.
    struct tcConnectedSource
    {
        QString name;
        QString location;
        uint32_t width = 0;
    };

    const tcSignal& Record(int row) const;
    tcSignal& Record(int row);
    QVariant DisplayText(int row, int column) const;
    QVariant SourceOnlyText(const tcSrcSignal& source, int column) const;
    QVariant DestinationOnlyText(const tcDstSignal& destination, int column) const;
    QVariant Background(int row, int column) const;
    QVariant Foreground(const tcSignal& record) const;
    // Reads the sources of `added` that are not known yet, in one query.
    void ReadConnectedSources(const std::vector<tcDstSignal>& added);

    const tcAppGlobalBase& m_app;
    tcDbController& m_db;
    const tcPrefManager* m_prefs;
    int m_direction;
    std::vector<tcSrcSignal> m_sources;
    std::vector<tcDstSignal> m_destinations;
    // The connected sources of the destinations appended since the model was last emptied, by id;
    // those the database lacked are absent.
    QHash<uint32_t, tcConnectedSource> m_connected;
};
