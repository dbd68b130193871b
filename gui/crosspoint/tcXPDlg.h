#pragma once

#include "gui/appbase/tcSigDbRec.h"
#include "gui/crosspoint/tcXpGridHost.h"
#include "gui/db/tcDbListener.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <utility>
#include <vector>

class QGroupBox;
class QItemSelection;
class QLabel;
class tcFindWidget;
class tcXPHdrTbl;
class tcXPModel;
class tcXpContextMenu;
class tcXpSalvoEditor;
class tcXpTable;

// The page on which operators route sources to destinations: the grid with its source header
// above and its destination header beside it. A click on a cell becomes a route request; only the
// units' destination status, handed in by the system database, moves the mark. Failed requests
// keep a red mark and their error text until the error panel clears them.
//
// Mode 0 is the Crosspoint page, 1 the floating window, 2 the salvo frame. Signal ids travel as
// unsigned 32-bit values: ids of units from 512 on have bit 31 set.
//
// New signals only schedule one rebuild of the grid, on the next turn of the event loop but at
// most once per kAxesRefreshMs (a start-up brings many chunks of signal lists); statuses that
// change a narrowed axis (connected-only, following) rebuild it at most once per kAxesRefreshMs,
// so a burst of them rebuilds once. GUI thread only; what the context names outlives the dialog.
class tcXPDlg : public tcK7TabDialog, public tcXpGridHost, public tcDbXpDialog
{
    Q_OBJECT

public:
    static constexpr uint32_t kNoSignal = 0xFFFF;
    static constexpr int kCellPixels = 20;
    // The shortest time between two rebuilds of the axes for statuses, and of the grid.
    static constexpr int kAxesRefreshMs = 100;

    tcXPDlg(int mode, const tcPageContext& context, QWidget* parent = nullptr);
    // A floating crosspoint beside the main one: its source header starts with the main one's
    // sources in AES error, since the meter manager reports a source only when it changes.
    tcXPDlg(const tcXPDlg& mainCrosspoint, int mode, const tcPageContext& context,
            QWidget* parent = nullptr);
    ~tcXPDlg() override;

    int Mode() const { return m_mode; }
    tcXpTable* Grid() const { return m_grid; }
    tcXPHdrTbl* SrcHeader() const { return m_srcHeader; }
    tcXPHdrTbl* DstHeader() const { return m_dstHeader; }
    tcXPModel* SrcModel() const;
    tcXPModel* DstModel() const;
    // Only the salvo frame is ever read only.
    bool IsEditable() const;
    bool RefreshPending() const { return m_refreshPending; }
    QLabel* StatusLabel() const { return m_statusLabel; }
    QGroupBox* SalvoBox() const { return m_salvoBox; }

    // Records (failed) or clears the failure mark of a destination and source; ids not on the
    // destination axis are ignored.
    void SetDstStatus(uint32_t dst, uint32_t src, const QString& error, bool failed);
    // The failed (destination, source) pairs, oldest first.
    const std::vector<std::pair<uint32_t, uint32_t>>& FailedPairs() const { return m_failed; }
    // Brings the cell into view; kNoSignal aims at the first row or column, an id not shown
    // leaves that axis alone.
    void ScrollToCell(uint32_t src, uint32_t dst);
    void ScrollToTrell(uint32_t trellId);
    // Reloads both axes from the database.
    void RefreshHeaders();
    // Rebuilds the grid from the axes now.
    void RefreshAxes();
    // The connection kind of a mark (2 to 9) for a destination and its source.
    static int CellState(const tcSigDbRec& destination, const tcSigDbRec& source);

    // The view modes: a named view, connected-only, following sources (the destinations they
    // feed) or destinations (the sources feeding them) exclude each other; each is entered from
    // the full view, to which ResetViewModes and Esc return.
    void SelectView(const QString& name);
    void ShowConnectedOnly(bool on);
    // With `on`, adds the source to the followed ones; without, ends following.
    void FollowSources(uint32_t src, bool on);
    void FollowDestinations(uint32_t dst, bool on);
    void ResetViewModes();
    // The window title and the status line from the current view mode.
    void UpdateTitles();
    const QString& ViewName() const { return m_viewName; }
    bool IsFollowingSources() const { return m_followSources; }
    bool IsFollowingDestinations() const { return m_followDestinations; }
    tcFindWidget* FindBar() const { return m_findBar; }
    // Shows the find bar, searching destinations (axis 0) or sources (1); other axes keep its
    // choice.
    void ShowFindBar(int axis);

    // ---- the context menu's settings ----
    int DstOrderBy() const { return m_dstOrderBy; }
    int SrcOrderBy() const { return m_srcOrderBy; }
    int GridLabel() const { return m_gridLabel; }
    // Each stores the settings and orders or labels the axes anew.
    void SetDstOrderBy(int order);
    void SetSrcOrderBy(int order);
    void SetGridLabel(int gridLabel);
    // The orders, label form and view into the preferences of the dialog's mode.
    void StoreSettings();
    tcXpContextMenu* ContextMenu() const { return m_contextMenu; }
    // The salvo frame's editing; null in the other modes.
    tcXpSalvoEditor* SalvoEditor() const { return m_salvoEditor; }
    // Salvo frame: rebuilds the grid, as after a new system master.
    void RefreshSalvoView();
    // The whole rows and columns the grid shows.
    int ShownRows() const { return m_shownRows; }
    int ShownColumns() const { return m_shownColumns; }

    // tcDbXpDialog.
    void SetSrcList(tlSrcPList list) override;
    void SetDstList(tlDstPList list) override;
    void RemoveSignal(uint32_t direction, uint32_t id) override;
    void DstStatusChanged(uint32_t dstId, uint32_t srcId, uint8_t locked, uint8_t alias) override;
    void SrcStatusChanged(uint32_t srcId, uint32_t lioControlDst, uint8_t alias, uint32_t stream0,
                          uint32_t streamOffsets) override;

    // tcXpGridHost.
    QSize CellSize() const override;
    bool IsDstLocked(int row) const override;
    bool IsSrcAesError(int column) const override;
    QString CellErrorText(int row, int column) const override;
    std::vector<std::pair<int, int>> FailedCells() const override;
    void HiliteHeaders(int row, int column, const QColor& colour) override;

signals:
    // Source kNoSignal disconnects.
    void sig_make_dst_connection_req(quint32 dst, quint32 src);
    void sig_make_dst_lock_req(quint32 dst, bool lock);
    // For the Details pane: a header click (kind 0 a source, 1 a destination) or the salvo the
    // operator chose (kind 4).
    void sig_show_details(int kind, quint32 id);
    void sig_find_status(const QString& text);
    void sig_fire_salvo(int salvo);
    // Salvo frame: the salvo's content or name changed, for the route master.
    void sig_send_salvo_data(int salvo);

public slots:
    // Only kind 0 (a destination) moves a mark.
    void slot_update_signal(quint32 id, int kind);
    void slot_xp_clicked(int row, int column);
    void slot_src_aes_error(quint32 id, bool error);
    void slot_pref_color_changed();
    void slot_internalUpdateXp();
    // Marks the trigger cells of the associated connections the salvo table holds.
    void slot_update_assoc_connections();
    // The current view's filters changed in the views editor.
    void slot_filter_changed();
    void slot_rename_view(const QString& oldName, const QString& newName);
    void slot_hdr_src_selectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected);
    void slot_hdr_dst_selectionChanged(const QItemSelection& selected,
                                       const QItemSelection& deselected);
    void slot_find_showWidget(bool show);
    // Axis 0 destinations, other sources; modes of the find bar: 4 edited, 3 next, 2 previous,
    // 0 axis changed.
    void slot_find_signal(int axis, const QString& text, int mode);
    // 0 destinations, 1 sources.
    void slot_find_clear(int axis);
    // Kind 0 a destination header, 1 a source header (record: its tcSigDbRec, or null), 2 a grid
    // cell, 3 elsewhere in the dialog.
    void slot_show_context_menu(const QPoint& point, int kind, void* record, int row, int column);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    tcXPDlg(int mode, const tcPageContext& context, const QList<uint32_t>& srcAesErrors,
            QWidget* parent);
    void BuildForm(const QList<uint32_t>& srcAesErrors);
    void BuildSalvoBox();
    // The context menu, and in the salvo frame the salvo editing, with their wiring.
    void BuildMenuAndSalvos();
    // Salvo frame: the salvo controls work only while the route master is there.
    void CheckRouteMaster();
    void ReadModeSettings();
    void ScheduleRefresh();
    void ScheduleAxesRefresh();
    void Relayout();
    void RefreshLioMarks();
    bool IsLioMarked(uint32_t dstId) const;
    // Sets the row's mark from the destination's routed source.
    void ApplyRowConnection(int row, const tcSigDbRec& destination);
    int FailedIndex(uint32_t dst, uint32_t src) const;
    // The followed ids from a header's selection.
    void FollowSelection(tcXPHdrTbl& header, tcXPModel& followed);

    const int m_mode;
    const tcPageContext m_context;
    int m_dstOrderBy = 0;
    int m_srcOrderBy = 0;
    int m_gridLabel = 0;
    QString m_viewName;
    bool m_refreshPending = false;
    // The next refresh asks the database for the axes' ids again.
    bool m_axesStale = false;
    QElapsedTimer m_lastAxesRefresh;
    QElapsedTimer m_lastGridRefresh;
    std::vector<std::pair<uint32_t, uint32_t>> m_failed;
    QStringList m_failureTexts;
    int m_labelWidth = 164;
    bool m_followSources = false;
    bool m_followDestinations = false;
    int m_shownRows = 0;
    int m_shownColumns = 0;
    // Runs slot_internalUpdateXp once, on the next turn of the event loop or when the shortest
    // time between two refreshes has passed.
    QTimer m_refreshTimer;

    QGroupBox* m_salvoBox = nullptr;
    QLabel* m_salvoMessage = nullptr;
    // The salvo controls: combo box, four buttons and the editable check box.
    QList<QWidget*> m_salvoControls;
    QLabel* m_corner = nullptr;
    tcXPHdrTbl* m_srcHeader = nullptr;
    tcXPHdrTbl* m_dstHeader = nullptr;
    tcXpTable* m_grid = nullptr;
    QLabel* m_statusLabel = nullptr;
    tcFindWidget* m_findBar = nullptr;
    tcXpContextMenu* m_contextMenu = nullptr;
    tcXpSalvoEditor* m_salvoEditor = nullptr;
};
