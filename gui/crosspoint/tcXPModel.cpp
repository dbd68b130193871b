/*
 * Keeps the ids one crosspoint axis shows, as vectors read from the system database, beside a map
 * of display records by id, and serves both to Qt views as a single row or a single column. The
 * setters of order, view, connected-only and followed ids store their choice and rebuild:
 * ComputeShown queries the ids and IndexPositions derives the id-to-position map, inside a model
 * reset. Records come in by Reload, MergeRecords and UpdateRecord, and a cell joins the id at its
 * position with the record of that id. Hover, find and follow highlights are held as positions,
 * LIO marks as ids.
 */
#include "gui/crosspoint/tcXPModel.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/SignalLabels.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcXpView.h"
#include "gui/widgets/XpAxisTables.h"
#include "gui/widgets/tcPrefManager.h"

#include <QBrush>
#include <QFont>

#include <algorithm>

// Compared by text in ComputeShown. It is also the initial view name, so a new model starts
// without a view.
const QString tcXPModel::kNoView = QStringLiteral("No View");

tcXPModel::tcXPModel(uint32_t direction, const tcPageContext& context, QObject* parent)
    : QAbstractTableModel(parent), m_context(context), m_direction(direction),
      m_order(kXpDefaultOrder)
{
    // Single shot with a zero interval: the timeout comes once control is back in the event loop,
    // so a burst of MergeRecords calls within one turn ends in one reset.
    m_mergedRecompute.setSingleShot(true);
    m_mergedRecompute.setInterval(0);
    connect(&m_mergedRecompute, &QTimer::timeout, this, &tcXPModel::RecomputeMerged);
}

int tcXPModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The fixed side stays 1 even when nothing is shown, so an empty source axis is 1 row by 0
    // columns.
    return IsSource() ? 1 : Count();
}

int tcXPModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return IsSource() ? Count() : 1;
}

int tcXPModel::PositionOfIndex(const QModelIndex& index) const
{
    if (!index.isValid())
        return -1;
    return IsSource() ? index.column() : index.row();
}

const tcSigDbRec& tcXPModel::RecordOf(uint32_t id) const
{
    // Static because the method returns a reference, which must outlive the call. A reference to a
    // found record holds until that id is erased or the map is cleared.
    static const tcSigDbRec empty;
    const auto found = m_records.find(id);
    return found == m_records.end() ? empty : found->second;
}

QVariant tcXPModel::data(const QModelIndex& index, int role) const
{
    const int position = PositionOfIndex(index);
    if (position < 0 || position >= Count())
        return {};
    const uint32_t id = m_shown[size_t(position)];
    const tcSigDbRec& record = RecordOf(id);
    switch (role) {
    case Qt::DisplayRole: {
        QString label = m_context.app.make_sig_label(record, m_showId, m_showLocation, m_showWidth,
                                                     m_showWidth && IsSummedMono(record));
        if (m_marked.contains(id))
            label += QStringLiteral(" *");
        return label;
    }
    case Qt::FontRole: {
        QFont font(QStringLiteral("Verdana"), 7, QFont::Bold);
        font.setItalic(!IsSource() && record.alias);
        return font;
    }
    case Qt::BackgroundRole:
        // The first match wins: a cell that is both hovered and the find result gets the hover
        // colour, and the follow colour appears only when neither of the others applies.
        if (position == m_hoverPosition)
            return QBrush(m_hoverColour);
        if (position == m_findPosition)
            return QBrush(m_findColour);
        if (m_followHilite.contains(position))
            return QBrush(m_followColour);
        return {};
    case Qt::ForegroundRole: {
        const tcPrefManager* prefs = m_context.prefs;
        // No preferences and a unit without an entry both give an invalid colour, which the next
        // line turns into black.
        const QColor colour =
            prefs != nullptr ? prefs->m_trellColors.value(int(SigIdUnit(id))) : QColor();
        return QBrush(colour.isValid() ? colour : QColor(Qt::black));
    }
    case kRoleSigId:
        return id;
    case kRoleName:
        return record.name;
    case kRoleLocation:
        return record.location;
    case kRoleTrell:
        return SigIdUnit(id);
    default:
        return {};
    }
}

QVariant tcXPModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString::number(section);
    return section == 0 ? QVariant(QStringLiteral("Name")) : QVariant();
}

uint32_t tcXPModel::IdAt(int position) const
{
    return position >= 0 && position < Count() ? m_shown[size_t(position)] : kNoSignal;
}

int tcXPModel::PositionOf(uint32_t id) const
{
    const auto found = m_positions.find(id);
    return found == m_positions.end() ? -1 : found->second;
}

void tcXPModel::IndexPositions()
{
    // Has to run after each change of m_shown, because the ids behind an inserted or removed one
    // shift. Should an id occur twice, emplace keeps its first position.
    m_positions.clear();
    m_positions.reserve(m_shown.size());
    for (size_t position = 0; position < m_shown.size(); ++position)
        m_positions.emplace(m_shown[position], int(position));
}

void tcXPModel::SetOrderBy(int order)
{
    m_order = order;
    Rebuild();
}

void tcXPModel::SetView(const QString& viewName)
{
    m_viewName = viewName;
    Rebuild();
}

void tcXPModel::SetConnectedOnly(bool on)
{
    m_connectedOnly = on;
    Rebuild();
}

void tcXPModel::AddFollowed(uint32_t id)
{
    // An id already followed is not added twice, yet the axis is still read again. That also
    // brings in a follow mode switched on just before, since SetFollowSources and
    // SetFollowDestinations only store their flag.
    if (!m_followed.contains(id))
        m_followed.append(id);
    Rebuild();
}

void tcXPModel::ClearFollowed()
{
    m_followed.clear();
    Rebuild();
}

void tcXPModel::AddFollowHilite(uint32_t id)
{
    // The position is taken now and stored in place of the id, so the id must be on the axis at
    // this moment to light a cell. Ids that are not shown share the one entry -1.
    const int position = PositionOf(id);
    if (m_followHilite.contains(position))
        return;
    m_followHilite.append(position);
    PositionChanged(position);
}

void tcXPModel::ClearFollowHilite()
{
    m_followHilite.clear();
    Rebuild();
}

void tcXPModel::SetLioMark(uint32_t id, bool on)
{
    if (id == kNoSignal) {
        m_marked.clear();
    } else if (on) {
        if (!m_marked.contains(id))
            m_marked.append(id);
    } else {
        m_marked.removeAll(id);
    }
    const int position = PositionOf(id);
    if (position >= 0)
        PositionChanged(position);
}

void tcXPModel::SetHoverHilite(int position, const QColor& colour)
{
    // The old position is announced too, so that its cell loses the colour: moving from 3 to 5
    // announces both, and moving from 3 to -1 announces only 3, as PositionChanged ignores
    // positions outside the axis.
    const int old = m_hoverPosition;
    m_hoverPosition = position;
    m_hoverColour = colour;
    PositionChanged(old);
    PositionChanged(position);
}

void tcXPModel::SetFindPosition(int position)
{
    const int old = m_findPosition;
    m_findPosition = position;
    PositionChanged(old);
    PositionChanged(position);
}

void tcXPModel::SetLabelParts(bool showId, bool showLocation, bool showWidth)
{
    m_showId = showId;
    m_showLocation = showLocation;
    m_showWidth = showWidth;
    // With nothing shown one dimension is 0, and the last corner would be asked for at -1.
    if (Count() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void tcXPModel::PositionChanged(int position)
{
    if (position < 0 || position >= Count())
        return;
    const QModelIndex changed = IsSource() ? index(0, position) : index(position, 0);
    emit dataChanged(changed, changed);
}

void tcXPModel::Rebuild()
{
    beginResetModel();
    Recompute();
    endResetModel();
}

// Opens no reset of its own: Rebuild, RecomputeMerged and Reload call it between their begin and
// end, the only span in which the ids may change under an attached view.
void tcXPModel::Recompute()
{
    // Whatever was merged is read with the rest.
    m_mergedRecompute.stop();
    ComputeShown();
    IndexPositions();
}

void tcXPModel::RecomputeMerged()
{
    beginResetModel();
    Recompute();
    endResetModel();
}

// Picks one origin for the shown ids, in this precedence: a named view, connected-only, the
// followed signals, everything. A view therefore overrides both other modes, and a follow mode
// counts only on its own side and with at least one followed id.
void tcXPModel::ComputeShown()
{
    const tcDbOrdering ordering = XpOrdering(m_order);
    if (m_viewName != kNoView) {
        // Stays like this when the database has no view of that name; the empty condition then
        // asks for the same ids as m_all.
        tcXpWhere where{teXpWhere::Condition, {}};
        tcXpView view;
        if (m_context.db.GetXPView(m_viewName, view))
            where = view.GetWhere(m_context.db, IsSource() ? tcXpView::kSideSources
                                                           : tcXpView::kSideDestinations);
        // A view that shows nothing on this axis leaves the axis as it was.
        if (where.kind == teXpWhere::ShowNoSignals)
            return;
        m_shown = m_context.db.GetSignalIds(m_direction, where.condition, ordering);
        m_all = m_context.db.GetSignalIds(m_direction, {}, ordering);
        return;
    }
    m_all = m_context.db.GetSignalIds(m_direction, {}, ordering);
    const std::vector<uint32_t> followed(m_followed.begin(), m_followed.end());
    if (m_connectedOnly)
        m_shown = m_context.db.GetConnectedIds(IsSource(), ordering);
    else if (!IsSource() && m_followSources && !followed.empty())
        m_shown = m_context.db.GetDstsBySrc(followed, ordering);
    else if (IsSource() && m_followDestinations && !followed.empty())
        m_shown = m_context.db.GetSrcsOfDsts(followed, ordering);
    else
        m_shown = m_all;
}

void tcXPModel::MergeRecords(const std::map<uint32_t, tcSigDbRec>& records)
{
    // A running timer is left alone, so its one reset covers each merge made before it fires.
    for (const auto& entry : records)
        m_records[entry.first] = entry.second;
    if (!m_mergedRecompute.isActive())
        m_mergedRecompute.start();
}

void tcXPModel::Reload()
{
    beginResetModel();
    // Emptied first, so that records of signals the database no longer has do not survive the
    // reload.
    m_records.clear();
    m_shown.clear();
    m_all.clear();
    for (const tcSigDbRec& record : m_context.db.GetSignalItems(m_direction))
        m_records[record.id] = record;
    Recompute();
    endResetModel();
}

void tcXPModel::UpdateRecord(const tcSigDbRec& record)
{
    // Tested against m_all and not the shown ids, so that a signal hidden by the view still gets
    // its new record.
    if (std::find(m_all.begin(), m_all.end(), record.id) == m_all.end())
        return;
    m_records[record.id] = record;
    const int position = PositionOf(record.id);
    if (position >= 0)
        PositionChanged(position);
}

// Works on the ids in memory without asking the database. With 7, 9 and 12 shown, removing 9 moves
// 12 from position 2 to 1, so the positions are indexed again before the reset ends.
void tcXPModel::RemoveSignal(uint32_t id)
{
    beginResetModel();
    m_records.erase(id);
    m_shown.erase(std::remove(m_shown.begin(), m_shown.end(), id), m_shown.end());
    IndexPositions();
    m_all.erase(std::remove(m_all.begin(), m_all.end(), id), m_all.end());
    endResetModel();
}

tcSigDbRec tcXPModel::GetRecord(int position) const
{
    if (position < 0 || position >= Count())
        return {};
    return RecordOf(m_shown[size_t(position)]);
}

bool tcXPModel::Matches(int position, const QString& text) const
{
    if (position < 0 || position >= Count())
        return false;
    // Searches the label from SigLabel, not the cell's text, so SetLabelParts and the star of a
    // LIO mark have no bearing on a match.
    return SigLabel(m_context.app, RecordOf(m_shown[size_t(position)]))
        .contains(text, Qt::CaseInsensitive);
}

QList<int> tcXPModel::FindAll(const QString& text) const
{
    QList<int> positions;
    // QString::contains finds an empty text in any string, so without this the whole axis would
    // match.
    if (text.isEmpty())
        return positions;
    for (int position = 0; position < Count(); ++position) {
        if (Matches(position, text))
            positions.append(position);
    }
    return positions;
}
