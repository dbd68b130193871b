/*
 * Paints the crosspoint grid itself and turns mouse events into signals, using QTableWidget for
 * geometry and scrolling. Each row has one tcCrossPointCell, which knows the one column connected
 * to that destination. Init comes before ResizeCells, because a cell takes the table's mode when
 * it is created. The scroll bars set the first row and column, SetVisibleCounts says how many
 * follow, and painting keeps to that window. Colours, tinted marks and the background are prepared
 * in slot_prefs_changed, so paintEvent only draws them.
 */
#include "gui/crosspoint/tcXpTable.h"

#include "common/core/SharedHelpers.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXpGridHost.h"
#include "gui/widgets/PreferenceImage.h"
#include "gui/widgets/ProgramImages.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

const QString kResources = QStringLiteral(":/Resources");

QImage LoadMark(int kind)
{
    // A kind without an image name gives a null image, which BuildImages passes over.
    const char* name = XpMarkImageName(kind);
    if (name == nullptr)
        return {};
    return QImage(ResourcePath(QLatin1String(name), kResources));
}

// Pending and logic-only marks keep one colour; the others show the level state.
QColor MarkColour(const tcXpColorScheme& scheme, int kind, int level)
{
    if (kind == kXpPending)
        return scheme.pending;
    if (kind == kXpLioOnly)
        return scheme.connectedLio;
    return tcXpTable::LevelColour(scheme, level);
}

} // namespace

tcXpTable::tcXpTable(QWidget* parent) : QTableWidget(parent)
{
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &tcXpTable::slot_scrollbar_changed);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &tcXpTable::slot_scrollbar_changed);
    setAutoFillBackground(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, move events would come only while a button is held, and the hover bands
    // would not follow the mouse.
    setMouseTracking(true);
    setEnabled(true);
}

tcXpTable::~tcXpTable()
{
    DeleteCells();
}

void tcXpTable::Init(tcXpGridHost* host, int mode, const tcPageContext& context)
{
    m_host = host;
    m_mode = mode;
    m_db = &context.db;
    m_prefs = context.prefs;
    m_meters = context.meters;
    // Comes last because it needs the mode and the preferences set above.
    slot_prefs_changed();
}

const tcPrefManager* tcXpTable::Prefs() const
{
    return m_prefs;
}

tcXpColorScheme tcXpTable::GridScheme() const
{
    const tcPrefManager* prefs = Prefs();
    // Gives the live grid's colours even when this table is in salvo mode; ModeScheme is the one
    // that tells the modes apart.
    return prefs != nullptr ? prefs->m_gridColors : tcXpColorScheme();
}

tcXpColorScheme tcXpTable::ModeScheme(int mode) const
{
    const tcPrefManager* prefs = Prefs();
    if (prefs == nullptr)
        return {};
    return mode == kModeSalvo ? prefs->m_salvoColors : prefs->m_gridColors;
}

void tcXpTable::ResizeCells(int rows)
{
    while (int(m_cells.size()) < rows) {
        // The new cell's row is the current size of the list. Cells are added and removed only at
        // the end, so the others keep their rows: going from 10 to 12 adds rows 10 and 11.
        auto* cell = new tcCrossPointCell(*this, m_mode, -1, int(m_cells.size()));
        connect(cell, &tcCrossPointCell::CellDirty, this, &tcXpTable::slot_cell_dirty);
        m_cells.push_back(cell);
    }
    // The test for an empty list ends the loop when `rows` is negative.
    while (int(m_cells.size()) > rows && !m_cells.empty()) {
        delete m_cells.back();
        m_cells.pop_back();
    }
}

void tcXpTable::DeleteCells()
{
    for (tcCrossPointCell* cell : m_cells)
        delete cell;
    m_cells.clear();
}

tcCrossPointCell* tcXpTable::CellAt(int row) const
{
    // rowAt gives -1 beyond the last row, so mouse code can pass its result here and test for
    // null.
    return row >= 0 && row < int(m_cells.size()) ? m_cells[size_t(row)] : nullptr;
}

void tcXpTable::SetVisibleCounts(int rows, int columns)
{
    // Cut to the present size of the table, so the counts have to be set again after rows or
    // columns are added.
    m_visibleRows = qBound(0, rows, rowCount());
    m_visibleColumns = qBound(0, columns, columnCount());
    viewport()->update();
}

QColor tcXpTable::LevelColour(const tcXpColorScheme& scheme, int level)
{
    if (level == kXpNoAudio)
        return scheme.connectedNoAudio;
    // Levels other than no audio and too high take the plain connected colour.
    return level == kXpTooHigh ? scheme.connectedHiAudio : scheme.connected;
}

const QImage& tcXpTable::Image(int level, int kind) const
{
    // Static, so that the reference returned for an invalid level or kind stays valid.
    static const QImage none;
    if (level < 0 || level >= kXpLevelCount || kind < 0 || kind >= kXpKindCount)
        return none;
    return m_images[size_t(level)][size_t(kind)];
}

void tcXpTable::slot_scrollbar_changed()
{
    // Takes the bars' values as row and column numbers, which holds only while the view scrolls by
    // item and not by pixel.
    m_firstRow = verticalScrollBar()->value();
    m_firstColumn = horizontalScrollBar()->value();
    viewport()->update();
}

void tcXpTable::slot_cell_dirty(int row)
{
    // A row outside the window needs no repaint now, as scrolling to it repaints the viewport
    // anyway.
    if (row >= m_firstRow && row < m_firstRow + m_visibleRows)
        viewport()->update();
}

void tcXpTable::slot_prefs_changed()
{
    // The scheme has to be read first: the marks are tinted with its colours, and it names the
    // background image.
    m_scheme = ModeScheme(m_mode);
    BuildImages();
    m_background = ReadPreferenceImage(m_scheme.bgImage);
    ScaleBackground();
    for (tcCrossPointCell* cell : m_cells)
        cell->ReadThresholds();
    if (isVisible())
        viewport()->update();
}

void tcXpTable::BuildImages()
{
    InitProgramImages();
    // Emptied first, so a mark whose image cannot be loaded this time does not keep its old
    // picture.
    for (auto& level : m_images)
        level.fill(QImage());
    for (int kind = kXpPending; kind < kXpKindCount; ++kind) {
        const QImage mark = LoadMark(kind);
        if (mark.isNull())
            continue;
        // One tinted copy for each level, so a level change only picks another image.
        for (int level = 0; level < kXpLevelCount; ++level)
            m_images[size_t(level)][size_t(kind)] = XpTint(mark, MarkColour(m_scheme, kind, level));
    }
}

void tcXpTable::ScaleBackground()
{
    // Scaled here, on a resize or a preference change, rather than at each paint. The image is
    // stretched to the widget without keeping its proportions.
    m_scaledBackground = m_background.isNull() ? QImage()
                                               : m_background.scaled(size(), Qt::IgnoreAspectRatio,
                                                                     Qt::FastTransformation);
}

QColor tcXpTable::HoverColour() const
{
    QColor colour = m_hoverAssoc ? m_scheme.hiliteAssoc : m_scheme.hilite;
    colour.setAlpha(tcPrefManager::kHighlightAlpha);
    return colour;
}

void tcXpTable::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    ScaleBackground();
}

void tcXpTable::enterEvent(QEvent* event)
{
    static_cast<void>(event);
    // Forgets the old position, so the first move after entering counts as a change even on the
    // cell that was left.
    m_hoverRow = -1;
    m_hoverColumn = -1;
}

void tcXpTable::leaveEvent(QEvent* event)
{
    static_cast<void>(event);
    m_hoverRow = -1;
    m_hoverColumn = -1;
    viewport()->update();
    if (m_host != nullptr)
        m_host->HiliteHeaders(-1, -1, HoverColour());
    emit sig_hilite_cell(-1, -1);
}

void tcXpTable::mousePressEvent(QMouseEvent* event)
{
    const int row = rowAt(event->y());
    const int column = columnAt(event->x());
    if (event->button() == Qt::LeftButton) {
        const tcPrefManager* prefs = Prefs();
        // The modifiers must be exactly Ctrl: Ctrl+Shift does not count. In salvo mode a plain
        // click is enough, whatever the preference.
        const bool needsCtrl = prefs != nullptr && prefs->m_useCtrlClickConn &&
                               m_mode != kModeSalvo && event->modifiers() != Qt::ControlModifier;
        if (!needsCtrl)
            emit sig_xp_clicked(row, column);
    } else if (event->button() == Qt::RightButton) {
        emit sig_show_context_menu(event->globalPos(), kGridOrigin, nullptr, row, column);
    }
    // The press is not given to the base class; ignoring it lets it pass on to the parent.
    event->ignore();
}

void tcXpTable::mouseMoveEvent(QMouseEvent* event)
{
    QTableWidget::mouseMoveEvent(event);
    const int row = rowAt(event->y());
    const int column = columnAt(event->x());
    // Within one cell nothing changes, so repaints, header highlights and tooltips are spared for
    // each pixel of movement.
    if (row == m_hoverRow && column == m_hoverColumn)
        return;
    m_hoverRow = row;
    m_hoverColumn = column;
    const tcCrossPointCell* cell = CellAt(row);
    // Set before HoverColour is called below, which picks its colour by this flag.
    m_hoverAssoc = cell != nullptr && cell->IsAssocHilite(column);
    viewport()->update();
    if (m_host != nullptr) {
        m_host->HiliteHeaders(row, column, HoverColour());
        setToolTip(m_host->CellErrorText(row, column));
    }
    emit sig_hilite_cell(row, column);
}

// Lines are filled rectangles: a stroked pen of width 1 or 2 costs a hundred times more per line,
// which at full screen would take a whole frame.
void tcXpTable::PaintLines(QPainter& painter)
{
    const int width = viewport()->width();
    const int height = viewport()->height();
    const int lastColumn = qMin(columnCount(), m_firstColumn + m_visibleColumns);
    if (m_firstColumn < lastColumn) {
        // Lines run through the middle of columns. With columns 20 wide the first is at x = 10 and
        // the next at 30; adding the present column's width hits the next middle only while
        // neighbours are equally wide. The first visible column is taken to start at the
        // viewport's left edge.
        int x = columnWidth(m_firstColumn) / 2;
        for (int column = m_firstColumn; column < lastColumn; ++column) {
            const bool error = m_host != nullptr && m_host->IsSrcAesError(column);
            const int thickness = error ? 2 : 1;
            painter.fillRect(x - thickness / 2, 0, thickness, height,
                             error ? m_scheme.lockLine : m_scheme.vertLine);
            x += columnWidth(column);
        }
    }
    const int lastRow = qMin(rowCount(), m_firstRow + m_visibleRows);
    if (m_firstRow < lastRow) {
        int y = rowHeight(m_firstRow) / 2;
        for (int row = m_firstRow; row < lastRow; ++row) {
            const bool locked = m_host != nullptr && m_host->IsDstLocked(row);
            const int thickness = locked ? 2 : 1;
            painter.fillRect(0, y - thickness / 2, width, thickness,
                             locked ? m_scheme.lockLine : m_scheme.horzLine);
            y += rowHeight(row);
        }
    }
}

void tcXpTable::paintEvent(QPaintEvent* event)
{
    static_cast<void>(event);
    QPainter painter(viewport());
    // What is painted later lies on top: background, salvo caption, lines, marks, hover bands,
    // then the rings of failed cells.
    if (!m_scaledBackground.isNull())
        painter.drawImage(0, 0, m_scaledBackground);
    if (m_mode == kModeSalvo) {
        painter.save();
        painter.setFont(QFont(QStringLiteral("Helvetica"), 24, QFont::Bold));
        painter.setPen(QColor(146, 243, 195));
        painter.drawText(viewport()->contentsRect(), Qt::AlignCenter, tr("Salvo Edit Screen"));
        painter.restore();
    }
    PaintLines(painter);

    painter.save();
    // Cells paint in whole-table coordinates: with a header offset of 200, a mark at 300 lands at
    // 100 in the viewport.
    painter.translate(-horizontalHeader()->offset(), -verticalHeader()->offset());
    const int lastRow = qMin(int(m_cells.size()), m_firstRow + m_visibleRows);
    const int lastColumn = m_firstColumn + m_visibleColumns;
    for (int row = m_firstRow; row < lastRow; ++row) {
        tcCrossPointCell* cell = m_cells[size_t(row)];
        // A cell without a connection has column -1, which is below any first column, so it is not
        // painted.
        if (cell->Column() >= m_firstColumn && cell->Column() < lastColumn)
            cell->Paint(painter);
    }
    painter.restore();

    const QRect area = viewport()->rect();
    if (m_hoverRow >= 0 && m_hoverColumn >= 0) {
        const QColor colour = HoverColour();
        // Drawn in viewport coordinates, hence after the restore. The two bands overlap on the
        // hovered cell, which is filled twice.
        painter.fillRect(
            QRect(0, rowViewportPosition(m_hoverRow), area.width(), rowHeight(m_hoverRow)), colour);
        painter.fillRect(QRect(columnViewportPosition(m_hoverColumn), 0, columnWidth(m_hoverColumn),
                               area.height()),
                         colour);
    }
    if (m_host == nullptr)
        return;
    painter.setPen(QPen(Qt::red, 2));
    painter.setBrush(Qt::NoBrush);
    for (const auto& failed : m_host->FailedCells()) {
        // The host's list may name cells that this table does not have at the moment.
        if (failed.first < 0 || failed.first >= rowCount() || failed.second < 0 ||
            failed.second >= columnCount()) {
            continue;
        }
        const QRect rowBand(0, rowViewportPosition(failed.first), area.width(),
                            rowHeight(failed.first));
        const QRect columnBand(columnViewportPosition(failed.second), 0, columnWidth(failed.second),
                               area.height());
        const QRect cell = rowBand.intersected(columnBand);
        // A hidden row or column has size 0, which leaves the intersection empty and the cell
        // without a ring.
        if (!cell.isEmpty())
            painter.drawEllipse(cell);
    }
}
