#pragma once

#include "gui/appbase/tcSigDbRec.h"
#include "gui/crosspoint/tcXpDialogHost.h"
#include "gui/crosspoint/tcXpFailureMarks.h"
#include "gui/crosspoint/tcXpGridHost.h"
#include "gui/db/tcDbListener.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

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
class tcXpSalvoBox;
class tcXpSalvoEditor;
class tcXpTable;
class tcXpViewModes;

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
class tcXPDlg : public tcK7TabDialog,
                public tcXpGridHost,
                public tcXpDialogHost,
                public tcDbXpDialog
{
    Q_OBJECT

public:
    static constexpr int kCellPixels = 20;
    // The shortest time between two rebuilds of the axes for statuses, and of the grid.
    static constexpr int kAxesRefreshMs = 100;

    tcXPDlg(int mode, const tcPageContext& context, QWidget* parent = nullptr);
    // A floating crosspoint beside the main one: its source header starts with the main one's
    // sources in AES error, since the meter manager reports a source only when it changes.
    tcXPDlg(const tcXPDlg& mainCrosspoint, int mode, const tcPageContext& context,
            QWidget* parent = nullptr);
    ~tcXPDlg() override;

    tcXPHdrTbl* SrcHeader() const { return m_srcHeader; }
    tcXPHdrTbl* DstHeader() const { return m_dstHeader; }
    // Only the salvo frame is ever read only.
    bool IsEditable() const;
    bool RefreshPending() const { return m_refreshPending; }
    QLabel* StatusLabel() const { return m_statusLabel; }
    QGroupBox* SalvoBox() const;

    // Records (failed) or clears the failure mark of a destination and source; ids not on the
    // destination axis are ignored.
    void SetDstStatus(uint32_t dst, uint32_t src, const QString& error, bool failed);
    // The failed (destination, source) pairs, oldest first.
    const std::vector<std::pair<uint32_t, uint32_t>>& FailedPairs() const
    {
        return m_failures.Pairs();
    }
    void ScrollToTrell(uint32_t trellId);
    // Reloads both axes from the database.
    void RefreshHeaders();
    // Rebuilds the grid from the axes now.
    void RefreshAxes();

    // The window title and the status line from the current view mode.
    void UpdateTitles();
    tcFindWidget* FindBar() const { return m_findBar; }
    tcXpContextMenu* ContextMenu() const { return m_contextMenu; }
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

    // tcXpDialogHost.
    QWidget& Widget() override { return *this; }
    int Mode() const override { return m_mode; }
    tcXpTable* Grid() const override { return m_grid; }
    tcXPModel* SrcModel() const override;
    tcXPModel* DstModel() const override;
    tcXpViewModes& ViewModes() const override { return *m_viewModes; }
    tcXpSalvoEditor* SalvoEditor() const override { return m_salvoEditor; }
    int DstOrderBy() const override { return m_settings.dstOrderBy; }
    int SrcOrderBy() const override { return m_settings.srcOrderBy; }
    int GridLabel() const override { return m_settings.gridLabel; }
    void SetDstOrderBy(int order) override;
    void SetSrcOrderBy(int order) override;
    void SetGridLabel(int gridLabel) override;
    void StoreSettings() override;
    void ShowFindBar(int axis) override;
    void ScrollToCell(uint32_t src, uint32_t dst) override;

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
    // The context menu, and in the salvo frame the salvo editing, with their wiring.
    void BuildMenuAndSalvos();
    // The label form of the settings on both axes.
    void ApplyGridLabel();
    // The preferences' settings of the dialog's mode; null without preferences.
    tcPrefManager::tcXpSettings* ModeSettings() const;
    void ScheduleRefresh();
    void ScheduleAxesRefresh();
    // Marks a refresh pending and runs it once kAxesRefreshMs have passed since `last`.
    void StartRefreshTimer(const QElapsedTimer& last);
    void Relayout();

    const int m_mode;
    const tcPageContext m_context;
    // The orders, label form and view the dialog started with; the view then lives in the view
    // modes.
    tcPrefManager::tcXpSettings m_settings;
    bool m_refreshPending = false;
    // The next refresh asks the database for the axes' ids again.
    bool m_axesStale = false;
    QElapsedTimer m_lastAxesRefresh;
    QElapsedTimer m_lastGridRefresh;
    tcXpFailureMarks m_failures;
    int m_labelWidth = 164;
    int m_shownRows = 0;
    int m_shownColumns = 0;
    // Runs slot_internalUpdateXp once, on the next turn of the event loop or when the shortest
    // time between two refreshes has passed.
    QTimer m_refreshTimer;

    tcXpSalvoBox* m_salvoBox = nullptr;
    QLabel* m_corner = nullptr;
    tcXPHdrTbl* m_srcHeader = nullptr;
    tcXPHdrTbl* m_dstHeader = nullptr;
    tcXpTable* m_grid = nullptr;
    QLabel* m_statusLabel = nullptr;
    tcFindWidget* m_findBar = nullptr;
    tcXpViewModes* m_viewModes = nullptr;
    tcXpContextMenu* m_contextMenu = nullptr;
    tcXpSalvoEditor* m_salvoEditor = nullptr;
};
