/*
 * Holds a table of stream translators whose texts are gathered when rows are added. AppendRows
 * passes each translator through MakeRow, which asks the application, the units and the database;
 * data then serves the stored texts and the raw ids. The sort proxy at the end uses those raw ids
 * for the two id columns. A later rename or rerouting shows only after the rows are removed and
 * appended again.
 */
#include "gui/monitoring/tcSigTransModel.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/TrellForeground.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include <QBrush>

namespace {

// Indexed by teColumn, so the order must match. The array takes its size from kColumnCount, and a
// title forgotten for a new column would compile as a null entry.
const char* const kSigTransHeaders[tcSigTransModel::kColumnCount] = {
    "Id", "Trell", "Name", "Type", "Src Id", "Src Name", "Src Location"};

// The database's direction of a source signal.
constexpr uint32_t kSigTransSourceDirection = 1;

} // namespace

tcSigTransModel::tcSigTransModel(const tcPageContext& context, QObject* parent)
    : QAbstractTableModel(parent), m_units(context.units), m_db(context.db), m_app(context.app),
      m_prefs(context.prefs)
{}

void tcSigTransModel::AppendRows(const std::vector<tcTransDstRow>& rows)
{
    // An empty list must leave here: the last row passed to beginInsertRows would otherwise lie
    // before the first.
    if (rows.empty())
        return;
    const int first = rowCount();
    // Qt takes the last row inclusively: 3 rows added to 5 are announced as 5 to 7.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_rows.reserve(m_rows.size() + rows.size());
    for (const tcTransDstRow& translator : rows)
        m_rows.push_back(MakeRow(translator));
    endInsertRows();
}

void tcSigTransModel::RemoveAllRows()
{
    // Without rows the range would run from 0 to -1, which Qt does not accept.
    if (m_rows.empty())
        return;
    beginRemoveRows({}, 0, rowCount() - 1);
    m_rows.clear();
    endRemoveRows();
}

tcSigTransRow tcSigTransModel::MakeRow(const tcTransDstRow& translator) const
{
    tcSigTransRow row;
    row.translator = translator;
    row.idText = m_app.sig_id_text(translator.id);
    row.trellName = QString::fromStdString(m_units.GetSquareNameStd(int(SigIdUnit(translator.id))));
    row.setName = QString::fromStdString(SigSetName(kSetFilterEither, translator.id));
    // Without a routed source the three source texts stay empty and the database is not asked.
    if (translator.srcId != kNoSignal) {
        row.srcIdText = m_app.sig_id_text(translator.srcId);
        row.srcName = m_db.GetSignalName(kSigTransSourceDirection, translator.srcId);
        row.srcLocation = m_db.GetSignalLocation(kSigTransSourceDirection, translator.srcId);
    }
    return row;
}

int tcSigTransModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent means a cell, and cells of a flat table have no children; Qt expects 0 there.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int tcSigTransModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant tcSigTransModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumnCount)
        return {};
    const tcSigTransRow& row = At(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(row, index.column());
    case Qt::ForegroundRole:
        // The colour goes by the translator's own unit, not the source's, and is fetched at each
        // read, so a changed preference needs only a repaint.
        return TrellForeground(m_prefs, int(SigIdUnit(row.translator.id)));
    case kRoleSigId:
        return uint(row.translator.id);
    case kRoleSrcId:
        // Given even when no source is routed; it is then kNoSignal, while the displayed text is
        // empty.
        return uint(row.translator.srcId);
    default:
        return {};
    }
}

QVariant tcSigTransModel::DisplayText(const tcSigTransRow& row, int column) const
{
    switch (column) {
    case kColId:
        return row.idText;
    case kColTrell:
        return row.trellName;
    case kColName:
        return row.translator.name;
    case kColType:
        return row.setName;
    case kColSrcId:
        return row.srcIdText;
    case kColSrcName:
        return row.srcName;
    case kColSrcLocation:
        return row.srcLocation;
    default:
        return {};
    }
}

QVariant tcSigTransModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row titles are the section numbers and start at 0.
    if (orientation == Qt::Vertical)
        return section;
    if (section < 0 || section >= kColumnCount)
        return {};
    return QString::fromLatin1(kSigTransHeaders[section]);
}

tcSigTransSortFilterProxyModel::tcSigTransSortFilterProxyModel(QObject* parent)
    : tcSysViewSortProxy(parent)
{
    // As texts, "10" would come before "9"; the roles give the proxy the numbers instead.
    SortUnsigned(tcSigTransModel::kColId, tcSigTransModel::kRoleSigId);
    SortUnsigned(tcSigTransModel::kColSrcId, tcSigTransModel::kRoleSrcId);
}
