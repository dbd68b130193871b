/*
 * Narrows both axes of the crosspoint grid by putting matching state on the two header models.
 * SelectView and ShowConnectedOnly pass through Reset first, so nothing left from the previous
 * mode still narrows an axis, while following builds on the state it finds. The followed ids live
 * in the models; this class keeps the view name and two flags, from which the texts are mostly
 * built. A mode change ends in sig_changed, except in Reset and SetView, which stay silent so that
 * a caller can combine them and signal once.
 */
#include "gui/crosspoint/tcXpViewModes.h"

#include "gui/crosspoint/tcXPHdrTbl.h"
#include "gui/crosspoint/tcXPModel.h"

#include <QItemSelectionModel>

tcXpViewModes::tcXpViewModes(tcXPHdrTbl& srcHeader, tcXPHdrTbl& dstHeader, const QString& viewName,
                             QObject* parent)
    : QObject(parent), m_srcHeader(srcHeader), m_dstHeader(dstHeader)
{
    SetView(viewName);
}

// Leaves the follow and connected-only state alone, so a caller coming from another mode has to
// Reset first.
void tcXpViewModes::SetView(const QString& name)
{
    m_viewName = name;
    m_dstHeader.Model()->SetView(name);
    m_srcHeader.Model()->SetView(name);
}

void tcXpViewModes::Reset()
{
    m_viewName = tcXPModel::kNoView;
    m_followSources = false;
    m_followDestinations = false;
    // Both models lose every mode's state, whichever mode was active, because following marks one
    // model as followed and the other as highlighted.
    for (tcXPHdrTbl* header : {&m_dstHeader, &m_srcHeader}) {
        tcXPModel* model = header->Model();
        model->SetView(tcXPModel::kNoView);
        model->SetConnectedOnly(false);
        model->SetFollowSources(false);
        model->SetFollowDestinations(false);
        model->ClearFollowed();
        model->ClearFollowHilite();
    }
    for (tcXPHdrTbl* header : {&m_srcHeader, &m_dstHeader})
        header->setSelectionMode(QAbstractItemView::SingleSelection);
}

void tcXpViewModes::SelectView(const QString& name)
{
    Reset();
    SetView(name);
    emit sig_changed(true);
}

void tcXpViewModes::FilterChanged()
{
    // The full view has no filters, so an edit in the views editor cannot change what it shows.
    if (m_viewName == tcXPModel::kNoView)
        return;
    // The name is unchanged; setting it again is what hands the edited view to the models.
    SetView(m_viewName);
    emit sig_changed(true);
}

void tcXpViewModes::RenameView(const QString& oldName, const QString& newName)
{
    if (m_viewName != oldName)
        return;
    SetView(newName);
    // Only the name differs and the rows stay the same, so the titles are refreshed without
    // rebuilding the grid.
    emit sig_changed(false);
}

void tcXpViewModes::ShowConnectedOnly(bool on)
{
    Reset();
    m_dstHeader.Model()->SetConnectedOnly(on);
    m_srcHeader.Model()->SetConnectedOnly(on);
    emit sig_changed(true);
}

void tcXpViewModes::FollowSources(uint32_t src, bool on)
{
    Follow(m_srcHeader, src, on);
}

void tcXpViewModes::FollowDestinations(uint32_t dst, bool on)
{
    Follow(m_dstHeader, dst, on);
}

// The two models take different roles. Following source 5 puts 5 in the destination model's
// followed list, which narrows that axis, and highlights 5 in the source model.
void tcXpViewModes::Follow(tcXPHdrTbl& header, uint32_t id, bool on)
{
    // The axis is told by the header's address, so the argument must be one of the two headers
    // held here.
    const bool sources = &header == &m_srcHeader;
    tcXPModel& followed = *(sources ? m_dstHeader : m_srcHeader).Model();
    tcXPModel& hilited = *header.Model();
    (sources ? m_followSources : m_followDestinations) = on;
    if (sources)
        followed.SetFollowSources(on);
    else
        followed.SetFollowDestinations(on);
    if (on) {
        followed.AddFollowed(id);
        hilited.AddFollowHilite(id);
        header.setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        // Ending drops the whole followed list, so the id passed in plays no part.
        followed.ClearFollowed();
        hilited.ClearFollowHilite();
    }
    emit sig_changed(true);
}

void tcXpViewModes::SelectionChanged(tcXPHdrTbl& header)
{
    const bool sources = &header == &m_srcHeader;
    // A selection on the axis that is not followed changes nothing.
    if (sources ? m_followSources : m_followDestinations)
        FollowSelection(header, sources);
}

void tcXpViewModes::FollowSelection(tcXPHdrTbl& header, bool sources)
{
    // Read before the clears: they reset the header's model, and its selection with it.
    QList<uint32_t> ids;
    for (const QModelIndex& index : header.selectionModel()->selectedIndexes())
        ids.append(index.data(tcXPModel::kRoleSigId).toUInt());
    tcXPModel& followed = *(sources ? m_dstHeader : m_srcHeader).Model();
    tcXPModel& hilited = *header.Model();
    // The lists are replaced, not extended, so deselected ids drop out. An empty selection leaves
    // following on with zero ids.
    followed.ClearFollowed();
    hilited.ClearFollowHilite();
    for (const uint32_t id : ids) {
        followed.AddFollowed(id);
        hilited.AddFollowHilite(id);
    }
    emit sig_changed(true);
}

QString tcXpViewModes::Title(const QString& base) const
{
    if (m_viewName != tcXPModel::kNoView)
        return base + QStringLiteral(" - View: %1").arg(m_viewName);
    if (m_followSources)
        return base + QStringLiteral(" - View Connected Destinations to Source");
    if (m_followDestinations)
        return base + QStringLiteral(" - View Connected Source to Destinations");
    if (m_dstHeader.Model()->ConnectedOnly())
        return base + QStringLiteral(" - View Only signals involved in connections");
    return base;
}

QString tcXpViewModes::Status() const
{
    const QString escape = QStringLiteral(" (Press Esc to return to full view)");
    if (m_viewName != tcXPModel::kNoView)
        return QStringLiteral("Showing View: %1").arg(m_viewName) + escape;
    if (m_dstHeader.Model()->ConnectedOnly())
        return QStringLiteral("Showing only signals involved in connections.") + escape;
    // The followed source ids are kept by the destination model, so the count comes from the
    // opposite axis.
    if (m_followSources)
        return QStringLiteral("Showing Connected Destinations to %1 Source(s)")
                   .arg(m_dstHeader.Model()->Followed().size()) +
               escape;
    if (m_followDestinations)
        return QStringLiteral("Showing Connected Source to %1 Destination(s)")
                   .arg(m_srcHeader.Model()->Followed().size()) +
               escape;
    return QString();
}
