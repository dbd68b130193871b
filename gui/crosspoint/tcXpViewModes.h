#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

class tcXPHdrTbl;

// The view modes of a crosspoint dialog's two axes: a named view, connected-only, following
// sources (the destinations they feed) or destinations (the sources feeding them). They exclude
// each other; each is entered from the full view, to which Reset returns. While following, the
// followed axis's header takes a multiple selection, and a change of it changes what is followed.
//
// The headers' models do the narrowing; the dialog rebuilds the grid when told (sig_changed).
// Owned by the dialog with its headers; GUI thread only.
class tcXpViewModes : public QObject
{
    Q_OBJECT

public:
    // Both axes start on the view `viewName` ("No View": the full view).
    tcXpViewModes(tcXPHdrTbl& srcHeader, tcXPHdrTbl& dstHeader, const QString& viewName,
                  QObject* parent = nullptr);

    // Back to the full view, quietly: the caller enters another mode or rebuilds itself.
    void Reset();
    void SelectView(const QString& name);
    void ShowConnectedOnly(bool on);
    // With `on`, adds the source to the followed ones; without, ends following.
    void FollowSources(uint32_t src, bool on);
    void FollowDestinations(uint32_t dst, bool on);
    // The current view's filters changed in the views editor.
    void FilterChanged();
    void RenameView(const QString& oldName, const QString& newName);
    // The header's selection changed: while its axis is followed, the selection is followed.
    void SelectionChanged(tcXPHdrTbl& header);

    const QString& ViewName() const { return m_viewName; }
    bool IsFollowingSources() const { return m_followSources; }
    bool IsFollowingDestinations() const { return m_followDestinations; }
    // The window title after the mode's `base` title, and the status line; both from the mode.
    QString Title(const QString& base) const;
    QString Status() const;

signals:
    // The mode changed: the titles are stale, and with `axes` the grid too.
    void sig_changed(bool axes);

private:
    void SetView(const QString& name);
    // Follows (or with `on` false, ends following) the id of the header's axis: the other axis
    // shows what it is routed with, and the header takes a multiple selection.
    void Follow(tcXPHdrTbl& header, uint32_t id, bool on);
    // The selected ids of the header follow on the other axis.
    void FollowSelection(tcXPHdrTbl& header, bool sources);

    tcXPHdrTbl& m_srcHeader;
    tcXPHdrTbl& m_dstHeader;
    QString m_viewName;
    bool m_followSources = false;
    bool m_followDestinations = false;
};
