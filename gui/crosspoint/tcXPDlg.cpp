/*
 * Shows destinations as rows and sources as columns of a crosspoint grid, with a header table for
 * each axis, and turns clicks on cells into route requests. The header models hold the signals;
 * their resets go through one timer into slot_internalUpdateXp, which sizes the grid, lays out the
 * page and marks the cells again. Status calls update the model's record first, and
 * slot_update_signal then redraws a single row from it. The mode selects the settings and, for
 * salvos, an editor that takes over the clicks. Find bar, view modes and context menu work on the
 * same two models.
 */
#include "gui/crosspoint/tcXPDlg.h"

#include "common/core/SignalId.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSystemState.h"
#include "gui/crosspoint/XpFindSignal.h"
#include "gui/crosspoint/XpGridLayout.h"
#include "gui/crosspoint/XpGridMarks.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPHdrTbl.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpContextMenu.h"
#include "gui/crosspoint/tcXpSalvoBox.h"
#include "gui/crosspoint/tcXpSalvoEditor.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/crosspoint/tcXpViewModes.h"
#include "gui/widgets/PreferenceImage.h"
#include "gui/widgets/XpAxisTables.h"
#include "gui/widgets/tcFindWidget.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

namespace {

// Pixels between the grid (or the find bar under it) and the status line.
constexpr int kStatusGap = 8;

// Indexed by the mode, which UpdateTitles clamps to 0 to 2, so the order has to follow the mode
// values.
const char* const kTitles[] = {"Crosspoint", "Floating Crosspoint", "Salvos"};

} // namespace

tcXPDlg::tcXPDlg(int mode, const tcPageContext& context, QWidget* parent)
    : tcXPDlg(mode, context, QList<uint32_t>(), parent)
{}

// Takes over the AES error ids that the main page's source header holds now, so that this page
// starts with them.
tcXPDlg::tcXPDlg(const tcXPDlg& mainCrosspoint, int mode, const tcPageContext& context,
                 QWidget* parent)
    : tcXPDlg(mode, context, mainCrosspoint.SrcHeader()->AesErrorIds(), parent)
{}

// The order matters: the label width is needed by BuildForm, BuildForm creates the headers and
// models used after it, and the menu and salvo editor come last because they are given the
// finished page.
tcXPDlg::tcXPDlg(int mode, const tcPageContext& context, const QList<uint32_t>& srcAesErrors,
                 QWidget* parent)
    : tcK7TabDialog(parent), m_mode(mode), m_context(context)
{
    // A made-up record of eight W in name and location gives the room for a wide label. The result
    // is the label length of both headers and the side of the square corner.
    tcSigDbRec widest;
    widest.id = 0;
    widest.name = QStringLiteral("WWWWWWWW");
    widest.location = QStringLiteral("WWWWWWWW");
    widest.width = 8;
    const QString text = m_context.app.make_sig_label(widest, false, false, true, false) + " *";
    m_labelWidth =
        QFontMetrics(QFont(QStringLiteral("Verdana"), 7, QFont::Bold)).horizontalAdvance(text);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    // The page works on its own copy; without preferences the defaults of m_settings stay.
    if (const tcPrefManager::tcXpSettings* settings = ModeSettings())
        m_settings = *settings;
    BuildForm(srcAesErrors);

    // Single shot, so that a burst of changes ends in one run of the slot.
    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &tcXPDlg::slot_internalUpdateXp);

    ApplyGridLabel();
    // From here on, a reset of either model leads to a grid refresh.
    for (tcXPModel* model : {DstModel(), SrcModel()})
        connect(model, &QAbstractItemModel::modelReset, this, &tcXPDlg::ScheduleRefresh);
    DstModel()->SetOrderBy(m_settings.dstOrderBy);
    SrcModel()->SetOrderBy(m_settings.srcOrderBy);
    m_viewModes = new tcXpViewModes(*m_srcHeader, *m_dstHeader, m_settings.filter, this);
    // A change that leaves the axes alone costs just new titles. The first title is set by the
    // direct call below, since the connection does not exist yet while the object is constructed.
    connect(m_viewModes, &tcXpViewModes::sig_changed, this, [this](bool axes) {
        UpdateTitles();
        if (axes)
            RefreshAxes();
    });
    UpdateTitles();
    slot_pref_color_changed();
    BuildMenuAndSalvos();
    // The floating page loads its axes itself at this point; the other modes leave the constructor
    // without that load.
    if (mode == tcXpTable::kModeFloating)
        RefreshHeaders();
}

tcXPDlg::~tcXPDlg() = default;

tcXPModel* tcXPDlg::SrcModel() const
{
    return m_srcHeader->Model();
}

tcXPModel* tcXPDlg::DstModel() const
{
    return m_dstHeader->Model();
}

// Points into the shared preferences, so writing through it changes them. Null without
// preferences; a mode that is neither salvo nor floating gets the main page's settings.
tcPrefManager::tcXpSettings* tcXPDlg::ModeSettings() const
{
    tcPrefManager* prefs = m_context.prefs;
    if (prefs == nullptr)
        return nullptr;
    return m_mode == tcXpTable::kModeSalvo      ? &prefs->m_salvoXp
           : m_mode == tcXpTable::kModeFloating ? &prefs->m_floatXp
                                                : &prefs->m_mainXp;
}

QGroupBox* tcXPDlg::SalvoBox() const
{
    return m_salvoBox;
}

// The widgets are children of the page, which deletes them. Positions set here are provisional, as
// Relayout places them.
void tcXPDlg::BuildForm(const QList<uint32_t>& srcAesErrors)
{
    resize(823, 500);
    m_salvoBox = new tcXpSalvoBox(this);
    m_salvoBox->setVisible(m_mode == tcXpTable::kModeSalvo);

    m_corner = new QLabel(this);
    m_corner->setObjectName(QStringLiteral("label_corner"));
    m_corner->setContextMenuPolicy(Qt::NoContextMenu);
    m_corner->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    m_srcHeader = new tcXPHdrTbl(this);
    m_srcHeader->setObjectName(QStringLiteral("tableView_src"));
    m_srcHeader->Init(tcXPHdrTbl::kSources, srcAesErrors, m_context);
    // Both headers and the grid get the same kCellPixels; with different sizes the labels would
    // drift away from their rows and columns.
    m_srcHeader->SetUpSections(m_labelWidth, kCellPixels);

    m_dstHeader = new tcXPHdrTbl(this);
    m_dstHeader->setObjectName(QStringLiteral("tableView_dst"));
    m_dstHeader->Init(tcXPHdrTbl::kDestinations, {}, m_context);
    m_dstHeader->SetUpSections(m_labelWidth, kCellPixels);

    m_grid = new tcXpTable(this);
    m_grid->setObjectName(QStringLiteral("tableWidget_xp"));
    m_grid->Init(this, m_mode, m_context);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setShowGrid(false);
    m_grid->setFrameShape(QFrame::NoFrame);
    // The grid's built-in headers are hidden, because the two header tables do their job, but they
    // still define the cell size. The minimum is lowered first so that the style's own minimum
    // cannot hold the cells larger.
    for (QHeaderView* header : {m_grid->horizontalHeader(), m_grid->verticalHeader()}) {
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(1);
        header->setDefaultSectionSize(kCellPixels);
        header->hide();
    }

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("label_status"));
    m_statusLabel->setGeometry(10, 0, 700, m_statusLabel->sizeHint().height());

    m_findBar = new tcFindWidget(this);
    m_findBar->hide();
    m_findBar->setGeometry(10, 0, m_findBar->sizeHint().width(), m_findBar->sizeHint().height());
    connect(m_findBar, &tcFindWidget::sig_find_showWidget, this, &tcXPDlg::slot_find_showWidget);
    connect(m_findBar, &tcFindWidget::sig_find_string, this, &tcXPDlg::slot_find_signal);
    connect(m_findBar, &tcFindWidget::sig_find_clear, this, &tcXPDlg::slot_find_clear);
    connect(this, &tcXPDlg::sig_find_status, m_findBar, &tcFindWidget::slot_find_status);

    // Connected both ways so that scrolling either view moves the other. This does not loop: a
    // scroll bar emits valueChanged only when its value really changes.
    const auto couple = [this](QScrollBar* a, QScrollBar* b) {
        connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
        connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
    };
    couple(m_grid->verticalScrollBar(), m_dstHeader->verticalScrollBar());
    couple(m_grid->horizontalScrollBar(), m_srcHeader->horizontalScrollBar());
    connect(m_grid, &tcXpTable::sig_xp_clicked, this, &tcXPDlg::slot_xp_clicked);
    // Bound to the present selection model: a later setModel on the header would create a new one
    // and end this connection.
    connect(m_srcHeader->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &tcXPDlg::slot_hdr_src_selectionChanged);
    connect(m_dstHeader->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &tcXPDlg::slot_hdr_dst_selectionChanged);
    for (tcXPHdrTbl* header : {m_srcHeader, m_dstHeader}) {
        // Sources lie side by side in columns and destinations below one another in rows, so the
        // signal's position is the column in one header and the row in the other. The emitted 0
        // means source and 1 destination; a click that hits no signal emits nothing.
        connect(
            header, &QAbstractItemView::clicked, this, [this, header](const QModelIndex& index) {
                const bool source = header == m_srcHeader;
                const tcSigDbRec record = header->RecordAt(source ? index.column() : index.row());
                if (record.id != tcSigDbRec::kNoRow)
                    emit sig_show_details(source ? 0 : 1, record.id);
            });
    }
}

void tcXPDlg::slot_pref_color_changed()
{
    const tcXpColorScheme scheme = m_grid->ModeScheme(m_mode);
    const QImage logo = ReadPreferenceImage(scheme.logoImage);
    m_corner->setMinimumSize(m_labelWidth, m_labelWidth);
    m_corner->setMaximumSize(m_labelWidth, m_labelWidth);
    // An image that cannot be read gives an empty pixmap, which also clears a logo set earlier.
    // Otherwise it is stretched to the square without keeping its proportions.
    m_corner->setPixmap(logo.isNull() ? QPixmap()
                                      : QPixmap::fromImage(logo.scaled(m_labelWidth, m_labelWidth,
                                                                       Qt::IgnoreAspectRatio,
                                                                       Qt::SmoothTransformation)));
    m_grid->slot_prefs_changed();
}

// ---- refresh --------------------------------------------------------------------------------

void tcXPDlg::ScheduleRefresh()
{
    // Sizing the grid to thousands of rows and columns clears every cell: the chunks of a
    // start-up's signal lists resize it at most once per kAxesRefreshMs.
    StartRefreshTimer(m_lastGridRefresh);
}

void tcXPDlg::ScheduleAxesRefresh()
{
    // Asking the database for a narrowed axis and rebuilding the grid costs milliseconds over
    // thousands of signals: a storm of statuses rebuilds at most once per kAxesRefreshMs.
    m_axesStale = true;
    StartRefreshTimer(m_lastAxesRefresh);
}

// Waits for what is left of the interval since `last`: 40 ms after the previous run the timer gets
// kAxesRefreshMs - 40, and after a longer pause, or before the first run, it gets 0 and fires from
// the event loop.
void tcXPDlg::StartRefreshTimer(const QElapsedTimer& last)
{
    m_refreshPending = true;
    // A running timer is not restarted, or a steady stream of changes could postpone the refresh
    // without end. The one run serves both kinds of request, as m_axesStale tells it whether to
    // rebuild the models.
    if (m_refreshTimer.isActive())
        return;
    const qint64 since = last.isValid() ? last.elapsed() : qint64(kAxesRefreshMs);
    m_refreshTimer.start(int(qMax<qint64>(0, kAxesRefreshMs - since)));
}

// Runs from the timer or directly from RefreshAxes. The steps build on each other: models, grid
// size, layout, then marks.
void tcXPDlg::slot_internalUpdateXp()
{
    // A direct run has already done the work that the timer was started for.
    if (!m_refreshPending)
        return;
    if (m_axesStale) {
        // Cleared before the rebuild, so that a request arriving during it is kept for a later
        // run.
        m_axesStale = false;
        m_lastAxesRefresh.start();
        DstModel()->Rebuild();
        SrcModel()->Rebuild();
    }
    // The rebuilds above announced resets that scheduled this run again.
    m_refreshPending = false;
    m_refreshTimer.stop();
    m_lastGridRefresh.start();
    const int rows = DstModel()->Count();
    const int columns = SrcModel()->Count();
    // The table keeps a slot per cell, row after row: changing the columns of thousands of rows
    // moves the whole table once per row, emptying it first moves nothing.
    if (columns != m_grid->columnCount())
        m_grid->setRowCount(0);
    m_grid->setColumnCount(columns);
    m_grid->setRowCount(rows);
    m_grid->ResizeCells(rows);
    // Needs the new row and column counts, and the marks below need the resized cells.
    Relayout();
    // In the salvo frame the cells show the salvo, which the editor fills in below, and not the
    // live connections.
    if (m_mode != tcXpTable::kModeSalvo)
        XpMarkConnections(*m_grid, *DstModel(), *SrcModel());
    slot_update_assoc_connections();
    XpMarkLio(*DstModel(), *SrcModel());
    if (m_salvoEditor != nullptr)
        m_salvoEditor->ApplyCurrent();
    m_grid->viewport()->update();
}

// Also usable alone when just the associated connections have changed, hence the repaint of its
// own.
void tcXPDlg::slot_update_assoc_connections()
{
    XpMarkAssocTriggers(*m_grid, *DstModel(), *SrcModel(),
                        m_context.system.salvos.GetAssocConnections(false));
    m_grid->viewport()->update();
}

// Refreshes at once instead of waiting for the timer. The pending flag is set because the slot
// returns without it. The models are rebuilt here only if they were marked stale; otherwise just
// the grid follows them.
void tcXPDlg::RefreshAxes()
{
    m_refreshPending = true;
    slot_internalUpdateXp();
}

// Override cursors form a stack, so each set needs its restore, here and in the two list setters.
void tcXPDlg::RefreshHeaders()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_dstHeader->Reload();
    m_srcHeader->Reload();
    QApplication::restoreOverrideCursor();
}

// ---- layout ---------------------------------------------------------------------------------

void tcXPDlg::Relayout()
{
    if (m_mode == tcXpTable::kModeSalvo) {
        m_salvoBox->CheckRouteMaster(m_context.units, width() - 20);
        m_salvoBox->move(10, 10);
        m_salvoBox->show();
        m_corner->move(10, m_salvoBox->geometry().bottom() + 5);
    } else {
        m_salvoBox->hide();
        m_corner->move(10, 10);
    }
    // isVisible() would be false for a shown bar as long as the page itself is not on screen;
    // isHidden() tells whether the bar itself was hidden.
    const bool findShown = !m_findBar->isHidden();
    tcXpLayoutInput in;
    in.dialog = size();
    in.corner = m_corner->geometry();
    in.cell = CellSize();
    in.labelWidth = m_labelWidth;
    in.scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    in.columns = m_grid->columnCount();
    in.rows = m_grid->rowCount();
    // The status line starts kStatusGap pixels below the last line of the grid or the find bar.
    in.below = (findShown ? m_findBar->height() : 0) + kStatusGap - 1 + m_statusLabel->height();
    const tcXpLayout layout = XpGridLayout(in);
    m_shownRows = layout.shownRows;
    m_shownColumns = layout.shownColumns;
    // The counts are kept for ScrollToCell and the find, which use them to decide what is in view.
    m_grid->SetVisibleCounts(m_shownRows, m_shownColumns);
    // The bars are forced on or off as the layout decided; left to Qt, a bar could appear in space
    // the layout has given to cells.
    m_grid->setHorizontalScrollBarPolicy(layout.horizontalBar ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(layout.verticalBar ? Qt::ScrollBarAlwaysOn
                                                          : Qt::ScrollBarAlwaysOff);
    m_srcHeader->setGeometry(layout.srcHeader);
    m_dstHeader->setGeometry(layout.dstHeader);
    m_grid->setGeometry(layout.grid);
    int bottom = m_grid->geometry().bottom();
    if (findShown) {
        m_findBar->move(m_findBar->x(), bottom + 1);
        bottom = m_findBar->geometry().bottom();
    }
    m_statusLabel->move(m_statusLabel->x(), bottom + kStatusGap);
    update();
}

void tcXPDlg::resizeEvent(QResizeEvent* event)
{
    tcK7TabDialog::resizeEvent(event);
    Relayout();
}

void tcXPDlg::showEvent(QShowEvent* event)
{
    // The base class would place the dialog; a page stays where its tab puts it.
    static_cast<void>(event);
}

// ---- routing --------------------------------------------------------------------------------

void tcXPDlg::slot_xp_clicked(int row, int column)
{
    // Example: the destination of the row is connected to the source in column 4. A click on
    // column 4 requests a disconnect, a click on column 7 requests the source of column 7.
    if (row < 0 || column < 0)
        return;
    // Asked before the lock test, because in the salvo frame the locked flag means that the salvo
    // disconnects the destination.
    if (m_salvoEditor != nullptr) {
        m_salvoEditor->CellClicked(row, column);
        return;
    }
    // There is one cell object per row: it holds the column of the destination's one source, so a
    // new connection replaces the old mark.
    tcCrossPointCell* cell = m_grid->CellAt(row);
    if (cell == nullptr)
        return;
    const tcSigDbRec destination = DstModel()->GetRecord(row);
    const tcSigDbRec source = SrcModel()->GetRecord(column);
    if (destination.id == tcSigDbRec::kNoRow || source.id == tcSigDbRec::kNoRow)
        return;
    // A locked destination is left as it is and no request goes out.
    if (destination.locked)
        return;
    uint32_t sourceId = source.id;
    int sourceColumn = column;
    if (cell->Kind() != 0 && cell->Column() == column) {
        sourceId = kNoSignal;
        sourceColumn = -1;
    }
    // The cell changes before any answer has come; slot_update_signal later marks the row from the
    // model's record.
    cell->SetConnection(1, sourceColumn, sourceId);
    emit sig_make_dst_connection_req(destination.id, sourceId);
}

// Marks the row from the record in the model, so DstStatusChanged has to have stored the new
// source before. Kinds other than 0 and the salvo frame are ignored.
void tcXPDlg::slot_update_signal(quint32 id, int kind)
{
    if (kind != 0 || m_mode == tcXpTable::kModeSalvo)
        return;
    // A pending rebuild sets every row anyway.
    if (m_refreshPending)
        return;
    // Negative when the destination is not on the axis at present, for instance because a view
    // leaves it out.
    const int row = DstModel()->PositionOf(id);
    if (row < 0)
        return;
    XpMarkConnection(*m_grid, row, DstModel()->RecordById(id), *SrcModel());
    // Only this destination's source changed, so only its mark can.
    XpMarkLio(*DstModel(), *SrcModel(), id);
    m_grid->viewport()->update();
}

void tcXPDlg::SetDstStatus(uint32_t dst, uint32_t src, const QString& error, bool failed)
{
    // A result for a destination that is not shown is dropped, not kept for later.
    if (DstModel()->PositionOf(dst) < 0)
        return;
    // Brings the failed crosspoint into view; a success leaves the operator's scroll position
    // alone.
    if (failed)
        ScrollToCell(src, dst);
    m_failures.Set(dst, src, error, failed);
    m_grid->viewport()->update();
}

void tcXPDlg::ScrollToCell(uint32_t src, uint32_t dst)
{
    // Leaves the bar alone when the target is in view. With first 10 and 20 visible, targets 10 to
    // 29 do nothing, while 30 becomes the new first line.
    const auto scroll = [](QScrollBar* bar, int target, int first, int visible) {
        if (target < first || target >= first + visible)
            bar->setValue(target);
    };
    // kNoSignal scrolls the axis to its start, and an id that is not on the axis leaves it where
    // it is. The column below is handled in the same way.
    const int row = dst == kNoSignal ? 0 : DstModel()->PositionOf(dst);
    if (row >= 0)
        scroll(m_grid->verticalScrollBar(), row, m_grid->FirstVisibleRow(), m_shownRows);
    const int column = src == kNoSignal ? 0 : SrcModel()->PositionOf(src);
    if (column >= 0)
        scroll(m_grid->horizontalScrollBar(), column, m_grid->FirstVisibleColumn(), m_shownColumns);
}

// Each axis goes to its first signal of that unit, even if it is already in view; an axis without
// one does not move.
void tcXPDlg::ScrollToTrell(uint32_t trellId)
{
    const auto first = [trellId](const tcXPModel& model) {
        for (int position = 0; position < model.Count(); ++position) {
            if (SigIdUnit(model.IdAt(position)) == trellId)
                return position;
        }
        return -1;
    };
    const int row = first(*DstModel());
    if (row >= 0)
        m_grid->verticalScrollBar()->setValue(row);
    const int column = first(*SrcModel());
    if (column >= 0)
        m_grid->horizontalScrollBar()->setValue(column);
}

// ---- the database's calls -------------------------------------------------------------------

void tcXPDlg::SetSrcList(tlSrcPList list)
{
    // The list is moved into the header. The grid does not change here; it follows by the
    // scheduled refresh when the model resets.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_srcHeader->SetSrcSignals(std::move(list));
    QApplication::restoreOverrideCursor();
}

void tcXPDlg::SetDstList(tlDstPList list)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_dstHeader->SetDstSignals(std::move(list));
    QApplication::restoreOverrideCursor();
}

// A direction other than kSources means destinations.
void tcXPDlg::RemoveSignal(uint32_t direction, uint32_t id)
{
    (direction == tcXPHdrTbl::kSources ? m_srcHeader : m_dstHeader)->RemoveSignal(id);
    // Done at once: until the grid is resized its rows and columns would not match the model's
    // positions, and a click could name the wrong signal.
    RefreshAxes();
}

void tcXPDlg::DstStatusChanged(uint32_t dstId, uint32_t srcId, uint8_t locked, uint8_t alias)
{
    tcXPModel& destinations = *DstModel();
    // A copy: the changes take effect with UpdateRecord. A destination that is not on the axis
    // gives kNoRow and is skipped.
    tcSigDbRec record = destinations.RecordById(dstId);
    if (record.id != tcSigDbRec::kNoRow) {
        record.connectedSource = srcId;
        // In the salvo frame the flag shows that the salvo disconnects the destination; the live
        // lock must not overwrite it.
        if (m_mode != tcXpTable::kModeSalvo)
            record.locked = locked != 0;
        record.alias = alias != 0;
        destinations.UpdateRecord(record);
    }
    // A destination missing from the axis gets this far as well, since it may be the very one that
    // a rebuild adds. A disconnect adds nothing and ends here.
    if (srcId == kNoSignal)
        return;
    // A connection may add a signal to an axis that shows connections only or follows: the axes
    // are asked again once per burst of statuses.
    if (destinations.ConnectedOnly() ||
        (destinations.FollowSources() && destinations.Followed().contains(srcId)) ||
        (SrcModel()->FollowDestinations() && SrcModel()->Followed().contains(dstId)))
        ScheduleAxesRefresh();
}

void tcXPDlg::SrcStatusChanged(uint32_t srcId, uint32_t lioControlDst, uint8_t alias,
                               uint32_t stream0, uint32_t streamOffsets)
{
    static_cast<void>(stream0);
    static_cast<void>(streamOffsets);
    tcSigDbRec record = SrcModel()->RecordById(srcId);
    if (record.id == tcSigDbRec::kNoRow)
        return;
    record.lioControlDst = lioControlDst;
    record.alias = alias != 0;
    SrcModel()->UpdateRecord(record);
    // Called without an id, unlike in slot_update_signal, because a source's control destination
    // can affect more than one row.
    XpMarkLio(*DstModel(), *SrcModel());
}

// ---- what the grid asks ---------------------------------------------------------------------

QSize tcXPDlg::CellSize() const
{
    // The cell's width comes from the source header's columns and its height from the destination
    // header's rows.
    return {m_srcHeader->horizontalHeader()->defaultSectionSize(),
            m_dstHeader->verticalHeader()->defaultSectionSize()};
}

bool tcXPDlg::IsDstLocked(int row) const
{
    return DstModel()->GetRecord(row).locked;
}

bool tcXPDlg::IsSrcAesError(int column) const
{
    const uint32_t id = SrcModel()->IdAt(column);
    // The column may have no signal, in which case there is no id to ask the header about.
    return id != kNoSignal && m_srcHeader->IsAesError(id);
}

QString tcXPDlg::CellErrorText(int row, int column) const
{
    // Failures are stored by signal ids, so they stay with their crosspoint when the order or the
    // filter of an axis changes. FailedCells turns them into present positions.
    return m_failures.Text(DstModel()->IdAt(row), SrcModel()->IdAt(column));
}

std::vector<std::pair<int, int>> tcXPDlg::FailedCells() const
{
    return m_failures.Cells(*DstModel(), *SrcModel());
}

void tcXPDlg::HiliteHeaders(int row, int column, const QColor& colour)
{
    m_dstHeader->Hilite(row, colour);
    m_srcHeader->Hilite(column, colour);
}

void tcXPDlg::slot_src_aes_error(quint32 id, bool error)
{
    // Only the id is passed on; the flag itself is not used here.
    static_cast<void>(error);
    m_srcHeader->UpdateAesError(id);
    m_grid->viewport()->update();
}

// ---- view modes -----------------------------------------------------------------------------

void tcXPDlg::slot_filter_changed()
{
    m_viewModes->FilterChanged();
}

void tcXPDlg::slot_rename_view(const QString& oldName, const QString& newName)
{
    m_viewModes->RenameView(oldName, newName);
}

void tcXPDlg::slot_hdr_src_selectionChanged(const QItemSelection& selected,
                                            const QItemSelection& deselected)
{
    static_cast<void>(selected);
    static_cast<void>(deselected);
    // The arguments hold just the difference to the former selection, so the header itself is
    // handed over. The destination slot does the same.
    m_viewModes->SelectionChanged(*m_srcHeader);
}

void tcXPDlg::slot_hdr_dst_selectionChanged(const QItemSelection& selected,
                                            const QItemSelection& deselected)
{
    static_cast<void>(selected);
    static_cast<void>(deselected);
    m_viewModes->SelectionChanged(*m_dstHeader);
}

void tcXPDlg::UpdateTitles()
{
    // The clamp keeps the array access in range: -1 takes title 0, and 3 takes title 2.
    setWindowTitle(m_viewModes->Title(QLatin1String(kTitles[qBound(0, m_mode, 2)])));
    m_statusLabel->setText(m_viewModes->Status());
}

// ---- keys and find --------------------------------------------------------------------------

void tcXPDlg::keyPressEvent(QKeyEvent* event)
{
    // The modifiers have to match exactly, so Ctrl+Shift+F goes to the base class.
    if (event->key() == Qt::Key_F && event->modifiers() == Qt::ControlModifier) {
        m_findBar->show();
        Relayout();
        return;
    }
    // Escape ends here, since the dialog base would take it as a request to close. On this page it
    // resets the view and hides the find bar.
    if (event->key() != Qt::Key_Escape) {
        tcK7TabDialog::keyPressEvent(event);
        return;
    }
    // The ids of the top left cell are noted before the reset, because positions change with the
    // axes. The scroll back to them comes last, when the layout has set the new visible counts.
    const uint32_t src = SrcModel()->IdAt(m_grid->FirstVisibleColumn());
    const uint32_t dst = DstModel()->IdAt(m_grid->FirstVisibleRow());
    m_viewModes->Reset();
    UpdateTitles();
    RefreshAxes();
    DstModel()->SetFindPosition(-1);
    SrcModel()->SetFindPosition(-1);
    m_findBar->hide();
    Relayout();
    ScrollToCell(src, dst);
}

void tcXPDlg::slot_find_showWidget(bool show)
{
    if (!show) {
        // Closing the bar drops the find mark on both axes, not just on the one last searched.
        DstModel()->SetFindPosition(-1);
        SrcModel()->SetFindPosition(-1);
    }
    m_findBar->setVisible(show);
    Relayout();
}

void tcXPDlg::slot_find_clear(int axis)
{
    (axis == 0 ? DstModel() : SrcModel())->SetFindPosition(-1);
}

void tcXPDlg::slot_find_signal(int axis, const QString& text, int mode)
{
    // In the find calls axis 0 means destinations, the other way round from sig_show_details,
    // where 0 means source.
    const bool destinations = axis == 0;
    // The search gets the first visible position and the visible count of its axis, and the scroll
    // bar with which to bring a hit into view.
    const QString status =
        XpFindSignal(destinations ? *DstModel() : *SrcModel(),
                     destinations ? *m_grid->verticalScrollBar() : *m_grid->horizontalScrollBar(),
                     destinations ? m_grid->FirstVisibleRow() : m_grid->FirstVisibleColumn(),
                     destinations ? m_shownRows : m_shownColumns, text, mode);
    m_srcHeader->viewport()->update();
    m_dstHeader->viewport()->update();
    // Goes back to the find bar through the connection made in BuildForm.
    emit sig_find_status(status);
}

// ---- the context menu and the salvo frame's editing ---------------------------------------------

void tcXPDlg::BuildMenuAndSalvos()
{
    // The menu's and the editor's signals are passed on as the page's own, so the owner connects
    // to the page alone.
    m_contextMenu = new tcXpContextMenu(*this, m_context);
    connect(m_contextMenu, &tcXpContextMenu::sig_fire_salvo, this, &tcXPDlg::sig_fire_salvo);
    connect(m_contextMenu, &tcXpContextMenu::sig_make_dst_lock_req, this,
            &tcXPDlg::sig_make_dst_lock_req);
    connect(m_grid, &tcXpTable::sig_show_context_menu, this, &tcXPDlg::slot_show_context_menu);
    for (tcXPHdrTbl* header : {m_dstHeader, m_srcHeader}) {
        connect(header, &QWidget::customContextMenuRequested, this,
                [this, header](const QPoint& point) {
                    // The record lives on the stack of this handler; slot_show_context_menu copies
                    // it into the request. The two -1 say that no grid cell is involved.
                    tcSigDbRec record = header->RecordAtPoint(point);
                    slot_show_context_menu(header->viewport()->mapToGlobal(point),
                                           header == m_dstHeader ? tcXpContextMenu::kDestination
                                                                 : tcXpContextMenu::kSource,
                                           &record, -1, -1);
                });
    }
    // m_salvoEditor is created in salvo mode alone, and the other methods take a null pointer to
    // mean a live page.
    if (m_mode != tcXpTable::kModeSalvo)
        return;
    m_salvoEditor = new tcXpSalvoEditor(*this, *m_salvoBox, m_context.system.salvos);
    connect(m_salvoEditor, &tcXpSalvoEditor::sig_send_salvo_data, this,
            &tcXPDlg::sig_send_salvo_data);
    connect(m_salvoEditor, &tcXpSalvoEditor::sig_fire_salvo, this, &tcXPDlg::sig_fire_salvo);
    connect(m_salvoEditor, &tcXpSalvoEditor::sig_show_details, this, &tcXPDlg::sig_show_details);
}

bool tcXPDlg::IsEditable() const
{
    // A page without a salvo editor counts as editable.
    return m_salvoEditor == nullptr || m_salvoEditor->IsEditable();
}

// `record` has to be null or point to a tcSigDbRec, as the cast cannot check it. It is copied
// before the menu is shown, so the caller's object need not last.
void tcXPDlg::slot_show_context_menu(const QPoint& point, int kind, void* record, int row,
                                     int column)
{
    tcXpContextMenu::tcRequest request;
    request.point = point;
    request.kind = kind;
    if (record != nullptr)
        request.record = *static_cast<const tcSigDbRec*>(record);
    request.row = row;
    request.column = column;
    m_contextMenu->Show(request);
}

void tcXPDlg::mousePressEvent(QMouseEvent* event)
{
    // The grid reports its own right clicks through sig_show_context_menu; without the geometry
    // test, a press it leaves unhandled could reach the page and open a second menu.
    if (event->button() == Qt::RightButton && !m_grid->geometry().contains(event->pos())) {
        slot_show_context_menu(event->globalPos(), tcXpContextMenu::kElsewhere, nullptr, -1, -1);
        event->ignore();
    }
}

void tcXPDlg::ShowFindBar(int axis)
{
    // Another value opens the bar on the axis it was last set to.
    if (axis == 0 || axis == 1)
        m_findBar->set_type(axis == 1);
    m_findBar->show();
    Relayout();
}

void tcXPDlg::StoreSettings()
{
    // A result other than null also means that m_context.prefs is set, which the Save call below
    // relies on.
    tcPrefManager::tcXpSettings* settings = ModeSettings();
    if (settings == nullptr)
        return;
    // The view's name is fetched at this moment, so storing an order or a label also stores the
    // view now in use.
    m_settings.filter = m_viewModes->ViewName();
    *settings = m_settings;
    m_context.prefs->Save();
}

// Without preferences nothing is stored, yet the order still applies to this page. The refresh
// follows at once, so the grid's marks move with the rows.
void tcXPDlg::SetDstOrderBy(int order)
{
    m_settings.dstOrderBy = order;
    StoreSettings();
    DstModel()->SetOrderBy(order);
    RefreshAxes();
}

void tcXPDlg::SetSrcOrderBy(int order)
{
    m_settings.srcOrderBy = order;
    StoreSettings();
    SrcModel()->SetOrderBy(order);
    RefreshAxes();
}

// Changes the label parts alone; no signal is added, removed or moved, so no axis refresh is
// requested here.
void tcXPDlg::SetGridLabel(int gridLabel)
{
    m_settings.gridLabel = gridLabel;
    StoreSettings();
    ApplyGridLabel();
}

void tcXPDlg::ApplyGridLabel()
{
    const tcXpLabelRow& label = XpLabelRow(m_settings.gridLabel);
    for (tcXPModel* model : {DstModel(), SrcModel()})
        model->SetLabelParts(label.showId, label.showLocation, label.showWidth);
}

// The refresh ends with the editor's ApplyCurrent, which puts the current salvo back into the
// cells.
void tcXPDlg::RefreshSalvoView()
{
    if (m_mode == tcXpTable::kModeSalvo)
        RefreshAxes();
}
