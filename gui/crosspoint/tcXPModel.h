#pragma once

#include "gui/appbase/tcSigDbRec.h"
#include "gui/widgets/tcPageContext.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

// The axis behind one header table of a crosspoint dialog: a destination model has a row per
// shown destination, a source model a column per shown source. It keeps the display records of
// its direction by id and asks the system database which ids the axis shows, and in which order,
// for the chosen view, connected-only or follow mode. Positions are indexes into the shown ids.
//
// Every change of the shown ids (Rebuild, MergeRecords, Reload, RemoveSignal) is announced as a
// model reset, so an attached view never reads a row that is gone; a changed record is announced
// with dataChanged. The signal lists of a start-up arrive in many chunks: their records are kept
// at once, but the axis is read again once per turn of the event loop. GUI thread only.
class tcXPModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum teRole {
        kRoleSigId = 257,
        kRoleName = 258,
        kRoleLocation = 259,
        kRoleTrell = 260,
    };

    static constexpr uint32_t kNoSignal = 0xFFFF;
    static const QString kNoView;

    // Direction 1 sources (columns), 0 destinations (rows). The context's database, labels and
    // preferences (the unit colours) outlive the model.
    tcXPModel(uint32_t direction, const tcPageContext& context, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    uint32_t Direction() const { return m_direction; }
    bool IsSource() const { return m_direction == 1; }
    int Count() const { return int(m_shown.size()); }
    // Every id of the direction, in the axis order, whatever the view.
    int AllCount() const { return int(m_all.size()); }
    // The id at a shown position; kNoSignal outside.
    uint32_t IdAt(int position) const;
    // The shown position of the id, -1 when not shown.
    int PositionOf(uint32_t id) const;

    // Row of the order table (XpAxisTables); an id outside it orders by signal id.
    void SetOrderBy(int order);
    int OrderBy() const { return m_order; }
    // kNoView for none.
    void SetView(const QString& viewName);
    const QString& View() const { return m_viewName; }
    void SetConnectedOnly(bool on);
    bool ConnectedOnly() const { return m_connectedOnly; }
    // Destination model: show the destinations fed by the followed sources.
    void SetFollowSources(bool on) { m_followSources = on; }
    bool FollowSources() const { return m_followSources; }
    // Source model: show the sources feeding the followed destinations.
    void SetFollowDestinations(bool on) { m_followDestinations = on; }
    bool FollowDestinations() const { return m_followDestinations; }
    void AddFollowed(uint32_t id);
    void ClearFollowed();
    const QList<uint32_t>& Followed() const { return m_followed; }
    // The id's shown position (-1, which lights nothing, when not shown) joins the highlight.
    void AddFollowHilite(uint32_t id);
    void ClearFollowHilite();
    const QList<int>& FollowHilite() const { return m_followHilite; }
    // kNoSignal clears every mark.
    void SetLioMark(uint32_t id, bool on);
    void SetHoverHilite(int position, const QColor& colour);
    int HoverPosition() const { return m_hoverPosition; }
    // The dialog's find result; -1 clears it.
    void SetFindPosition(int position);
    int FindPosition() const { return m_findPosition; }
    // The parts of the label; the dialog sets them from its GridLabel.
    void SetLabelParts(bool showId, bool showLocation, bool showWidth);

    // Recomputes the shown and the all ids from the database.
    void Rebuild();
    // Inserts or replaces the records by id; the axis follows at the next turn of the event loop.
    void MergeRecords(const std::map<uint32_t, tcSigDbRec>& records);
    // Reads every record of the direction again, then Rebuild.
    void Reload();
    // Replaces the record of its id when the id is one of the direction's; otherwise nothing.
    void UpdateRecord(const tcSigDbRec& record);
    // Forgets the id: its record and its place on the axis.
    void RemoveSignal(uint32_t id);
    // A copy of the record at a shown position; the empty record (id kNoRow) outside.
    tcSigDbRec GetRecord(int position) const;
    // A copy of the record of a known id, shown or not; the empty record otherwise.
    tcSigDbRec RecordById(uint32_t id) const { return RecordOf(id); }

    // The record's label as the main crosspoint's label preference forms it contains `text`, in
    // either case.
    bool Matches(int position, const QString& text) const;
    // The matching shown positions, ascending; none for an empty text.
    QList<int> FindAll(const QString& text) const;

private:
    void Recompute();
    // The merged chunks' reset: once for all that arrived since the last turn of the event loop.
    void RecomputeMerged();
    // The shown and the all ids of the current mode.
    void ComputeShown();
    // Indexes the shown ids by position, so that PositionOf does not walk the axis.
    void IndexPositions();
    int PositionOfIndex(const QModelIndex& index) const;
    const tcSigDbRec& RecordOf(uint32_t id) const;
    // Announces that the background of a position may have changed.
    void PositionChanged(int position);

    const tcPageContext m_context;
    std::vector<uint32_t> m_shown;
    std::unordered_map<uint32_t, int> m_positions;
    std::vector<uint32_t> m_all;
    std::map<uint32_t, tcSigDbRec> m_records;
    QList<uint32_t> m_marked;
    const uint32_t m_direction;
    int m_hoverPosition = -1;
    QColor m_hoverColour = QColor(170, 85, 255, 40);
    int m_findPosition = -1;
    QColor m_findColour = QColor(255, 255, 0, 80);
    bool m_showId = true;
    bool m_showLocation = true;
    bool m_showWidth = true;
    int m_order;
    QTimer m_mergedRecompute;
    QString m_viewName = kNoView;
    bool m_connectedOnly = false;
    bool m_followSources = false;
    bool m_followDestinations = false;
    QList<uint32_t> m_followed;
    QList<int> m_followHilite;
    QColor m_followColour = QColor(0, 0, 255, 80);
};
