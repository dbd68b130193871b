#pragma once

#include "gui/db/tcStreamRow.h"

#include <QAbstractTableModel>

#include <vector>

class tcAppGlobalBase;
class tcHubReader;
class tcPrefManager;
struct tcPageContext;

// The AES67 streams of one signal (the stream list of the wizards) or of every signal (the
// System View), one row per stream, in the order given. A stream that follows the system clock
// shows the system's reference clock as the hub last heard it. Nothing is edited in place.
class tcStreamModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum teColumn {
        kColType,
        kColSigId,
        kColName,
        kColLocation,
        kColIndex,
        kColMulticast,
        kColOffset,
        kColWidth,
        kColPort,
        kColPayloadType,
        kColPacketRate,
        kColEncoding,
        kColClockType,
        kColGmid,
        kColDomain,
        kColumnCount
    };
    // The signal id, and the multicast address as an unsigned number.
    enum teRole : int {
        kRoleSigId = Qt::UserRole,
        kRoleMulticast,
    };

    // `colorByUnit` paints each row in the colour the context's preferences give its unit.
    tcStreamModel(bool colorByUnit, const tcPageContext& context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    void AppendRows(const std::vector<tcStreamRow>& rows);
    void AddRow(const tcStreamRow& row);
    // `index` must be a row of the model.
    void RemoveRow(int index);
    // An empty model sends no notice.
    void RemoveAllRows();
    // Puts `stream` into the row, which keeps its signal, texts and index; `index` must be a row.
    void ReplaceRow(int index, const tcSrcStream& stream);
    // A copy of the row, or a default row for an index outside the model.
    [[nodiscard]] tcStreamRow GetRow(int index) const;

private:
    QVariant DisplayText(const tcStreamRow& row, int column) const;
    QVariant Foreground(const tcStreamRow& row) const;

    const tcAppGlobalBase& m_app;
    const tcHubReader& m_units;
    // Null: rows have no unit colour.
    const tcPrefManager* m_prefs;
    bool m_colorByUnit;
    std::vector<tcStreamRow> m_rows;
};
