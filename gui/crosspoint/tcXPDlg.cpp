#include "gui/crosspoint/tcXPDlg.h"

#include "common/core/SignalId.h"
#include "common/core/tcSigCap.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/crosspoint/XpAxisTables.h"
#include "gui/crosspoint/tcCrossPointCell.h"
#include "gui/crosspoint/tcXPHdrTbl.h"
#include "gui/crosspoint/tcXPModel.h"
#include "gui/crosspoint/tcXpContextMenu.h"
#include "gui/crosspoint/tcXpSalvoEditor.h"
#include "gui/crosspoint/tcXpTable.h"
#include "gui/widgets/tcFindWidget.h"
#include "gui/widgets/tcPrefManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

#include <map>
#include <set>

namespace {

// Pixels between the grid (or the find bar under it) and the status line.
constexpr int kStatusGap = 8;

const char* const kTitles[] = {"Crosspoint", "Floating Crosspoint", "Salvos"};

// The routed source of a destination record; records not yet filled have none.
uint32_t RoutedSource(const tcSigDbRec& destination)
{
    return destination.connectedSource == tcSigDbRec::kNoRow ? tcXPDlg::kNoSignal
                                                             : destination.connectedSource;
}

// The shown position of every source, for loops over all rows.
QHash<uint32_t, int> SourcePositions(const tcXPModel& sources)
{
    QHash<uint32_t, int> positions;
    positions.reserve(sources.Count());
    for (int column = 0; column < sources.Count(); ++column)
        positions.insert(sources.IdAt(column), column);
    return positions;
}

void SetUpHeader(tcXPHdrTbl& header, int labelWidth)
{
    header.setFrameShape(QFrame::NoFrame);
    header.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    header.setEditTriggers(QAbstractItemView::NoEditTriggers);
    header.setSelectionMode(QAbstractItemView::NoSelection);
    const bool sources = header.Axis() == tcXPHdrTbl::kSources;
    header.setSelectionBehavior(sources ? QAbstractItemView::SelectColumns
                                        : QAbstractItemView::SelectRows);
    header.setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* label = sources ? header.verticalHeader() : header.horizontalHeader();
    QHeaderView* cells = sources ? header.horizontalHeader() : header.verticalHeader();
    for (QHeaderView* section : {label, cells}) {
        section->setSectionResizeMode(QHeaderView::Fixed);
        section->setMinimumSectionSize(1);
    }
    label->setDefaultSectionSize(labelWidth);
    cells->setDefaultSectionSize(tcXPDlg::kCellPixels);
}

} // namespace

tcXPDlg::tcXPDlg(int mode, const tcPageContext& context, QWidget* parent)
    : tcXPDlg(mode, context, QList<uint32_t>(), parent)
{}

tcXPDlg::tcXPDlg(const tcXPDlg& mainCrosspoint, int mode, const tcPageContext& context,
                 QWidget* parent)
    : tcXPDlg(mode, context, mainCrosspoint.SrcHeader()->AesErrorIds(), parent)
{}

tcXPDlg::tcXPDlg(int mode, const tcPageContext& context, const QList<uint32_t>& srcAesErrors,
                 QWidget* parent)
    : tcK7TabDialog(parent), m_mode(mode), m_context(context)
{
    tcSigDbRec widest;
    widest.id = 0;
    widest.name = QStringLiteral("WWWWWWWW");
    widest.location = QStringLiteral("WWWWWWWW");
    widest.width = 8;
    const QString text = m_context.app.make_sig_label(widest, false, false, true) + " *";
    m_labelWidth =
        QFontMetrics(QFont(QStringLiteral("Verdana"), 7, QFont::Bold)).horizontalAdvance(text);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    ReadModeSettings();
    BuildForm(srcAesErrors);

    m_refreshTimer.setSingleShot(true);
    connect(&m_refreshTimer, &QTimer::timeout, this, &tcXPDlg::slot_internalUpdateXp);

    const tcXpLabelRow& label = XpLabelRow(m_gridLabel);
    for (tcXPModel* model : {DstModel(), SrcModel()}) {
        model->SetLabelParts(label.showId, label.showLocation, label.showWidth);
        connect(model, &QAbstractItemModel::modelReset, this, &tcXPDlg::ScheduleRefresh);
    }
    DstModel()->SetOrderBy(m_dstOrderBy);
    SrcModel()->SetOrderBy(m_srcOrderBy);
    UpdateTitles();
    DstModel()->SetView(m_viewName);
    SrcModel()->SetView(m_viewName);
    slot_pref_color_changed();
    BuildMenuAndSalvos();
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

void tcXPDlg::ReadModeSettings()
{
    const tcPrefManager* prefs = m_context.app.pref_manager();
    tcPrefManager::tcXpSettings settings;
    if (prefs != nullptr) {
        settings = m_mode == tcXpTable::kModeSalvo      ? prefs->m_salvoXp
                   : m_mode == tcXpTable::kModeFloating ? prefs->m_floatXp
                                                        : prefs->m_mainXp;
    }
    m_dstOrderBy = settings.dstOrderBy;
    m_srcOrderBy = settings.srcOrderBy;
    m_gridLabel = settings.gridLabel;
    m_viewName = settings.filter;
}

void tcXPDlg::BuildForm(const QList<uint32_t>& srcAesErrors)
{
    resize(823, 500);
    BuildSalvoBox();

    m_corner = new QLabel(this);
    m_corner->setObjectName(QStringLiteral("label_corner"));
    m_corner->setContextMenuPolicy(Qt::NoContextMenu);
    m_corner->setAlignment(Qt::AlignRight | Qt::AlignBottom);

    m_srcHeader = new tcXPHdrTbl(this);
    m_srcHeader->setObjectName(QStringLiteral("tableView_src"));
    m_srcHeader->Init(tcXPHdrTbl::kSources, srcAesErrors, m_context);
    SetUpHeader(*m_srcHeader, m_labelWidth);

    m_dstHeader = new tcXPHdrTbl(this);
    m_dstHeader->setObjectName(QStringLiteral("tableView_dst"));
    m_dstHeader->Init(tcXPHdrTbl::kDestinations, {}, m_context);
    SetUpHeader(*m_dstHeader, m_labelWidth);

    m_grid = new tcXpTable(this);
    m_grid->setObjectName(QStringLiteral("tableWidget_xp"));
    m_grid->Init(this, m_mode, m_context);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setShowGrid(false);
    m_grid->setFrameShape(QFrame::NoFrame);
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

    const auto couple = [this](QScrollBar* a, QScrollBar* b) {
        connect(a, &QScrollBar::valueChanged, b, &QScrollBar::setValue);
        connect(b, &QScrollBar::valueChanged, a, &QScrollBar::setValue);
    };
    couple(m_grid->verticalScrollBar(), m_dstHeader->verticalScrollBar());
    couple(m_grid->horizontalScrollBar(), m_srcHeader->horizontalScrollBar());
    connect(m_grid, &tcXpTable::sig_xp_clicked, this, &tcXPDlg::slot_xp_clicked);
    connect(m_srcHeader->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &tcXPDlg::slot_hdr_src_selectionChanged);
    connect(m_dstHeader->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &tcXPDlg::slot_hdr_dst_selectionChanged);
    for (tcXPHdrTbl* header : {m_srcHeader, m_dstHeader}) {
        connect(
            header, &QAbstractItemView::clicked, this, [this, header](const QModelIndex& index) {
                const bool source = header == m_srcHeader;
                const tcSigDbRec record = header->RecordAt(source ? index.column() : index.row());
                if (record.id != tcSigDbRec::kNoRow)
                    emit sig_show_details(source ? 0 : 1, record.id);
            });
    }
}

void tcXPDlg::BuildSalvoBox()
{
    m_salvoBox = new QGroupBox(QStringLiteral("Salvos"), this);
    m_salvoBox->setObjectName(QStringLiteral("groupBox_salvo"));
    auto* layout = new QGridLayout(m_salvoBox);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    m_salvoMessage = new QLabel;
    m_salvoMessage->setWordWrap(true);
    layout->addWidget(m_salvoMessage, 0, 0, 1, -1);
    auto* row = new QHBoxLayout;
    layout->addLayout(row, 1, 0);
    auto* salvos = new QComboBox;
    salvos->setObjectName(QStringLiteral("comboBox_Salvos"));
    salvos->setEditable(false);
    // Room for the longest item, "Salvo256 (empty)", whatever the route master reports later.
    salvos->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    salvos->setMinimumContentsLength(16);
    row->addWidget(salvos);
    m_salvoControls.append(salvos);
    const auto button = [&](const char* name, const char* text) {
        auto* tool = new QToolButton;
        tool->setObjectName(QLatin1String(name));
        tool->setText(QLatin1String(text));
        row->addWidget(tool);
        m_salvoControls.append(tool);
    };
    button("FireButton", "Fire");
    row->addStretch();
    button("NewButton", "New");
    button("RenameButton", "Rename");
    button("RemoveButton", "Remove");
    auto* line = new QFrame;
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->addWidget(line);
    auto* editable = new QCheckBox(QStringLiteral("Editable"));
    editable->setObjectName(QStringLiteral("checkBox_editable"));
    row->addWidget(editable);
    m_salvoControls.append(editable);
    m_salvoBox->resize(m_salvoBox->sizeHint());
    m_salvoBox->setVisible(m_mode == tcXpTable::kModeSalvo);
}

void tcXPDlg::CheckRouteMaster()
{
    QString message;
    const bool present = m_context.app.check_route_master_info(message);
    m_salvoMessage->setStyleSheet(QStringLiteral("QLabel { color : red; }"));
    m_salvoMessage->setText(message);
    for (QWidget* control : m_salvoControls)
        control->setEnabled(present);
    m_salvoMessage->setVisible(!present);
    // The message may be long: it wraps within the dialog's width rather than being cut.
    const int boxWidth = qMax(qMin(m_salvoBox->sizeHint().width(), width() - 20), 0);
    // Without the message nothing wraps, and the layout has no height for a width to give.
    QLayout* layout = m_salvoBox->layout();
    layout->activate();
    m_salvoBox->resize(boxWidth, layout->hasHeightForWidth() ? layout->totalHeightForWidth(boxWidth)
                                                             : m_salvoBox->sizeHint().height());
}

void tcXPDlg::slot_pref_color_changed()
{
    const tcXpColorScheme scheme = m_grid->ModeScheme(m_mode);
    const QImage logo = scheme.logoImage.isEmpty() ? QImage() : QImage(scheme.logoImage);
    m_corner->setMinimumSize(m_labelWidth, m_labelWidth);
    m_corner->setMaximumSize(m_labelWidth, m_labelWidth);
    m_corner->setPixmap(logo.isNull() ? QPixmap()
                                      : QPixmap::fromImage(logo.scaled(m_labelWidth, m_labelWidth,
                                                                       Qt::IgnoreAspectRatio,
                                                                       Qt::SmoothTransformation)));
    m_grid->slot_prefs_changed();
}

// ---- refresh --------------------------------------------------------------------------------

void tcXPDlg::ScheduleRefresh()
{
    m_refreshPending = true;
    if (m_refreshTimer.isActive())
        return;
    // Sizing the grid to thousands of rows and columns clears every cell: the chunks of a
    // start-up's signal lists resize it at most once per kAxesRefreshMs.
    const qint64 since =
        m_lastGridRefresh.isValid() ? m_lastGridRefresh.elapsed() : qint64(kAxesRefreshMs);
    m_refreshTimer.start(int(qMax<qint64>(0, kAxesRefreshMs - since)));
}

void tcXPDlg::ScheduleAxesRefresh()
{
    m_axesStale = true;
    m_refreshPending = true;
    if (m_refreshTimer.isActive())
        return;
    // Asking the database for a narrowed axis and rebuilding the grid costs milliseconds over
    // thousands of signals: a storm of statuses rebuilds at most once per kAxesRefreshMs.
    const qint64 since =
        m_lastAxesRefresh.isValid() ? m_lastAxesRefresh.elapsed() : qint64(kAxesRefreshMs);
    m_refreshTimer.start(int(qMax<qint64>(0, kAxesRefreshMs - since)));
}

void tcXPDlg::slot_internalUpdateXp()
{
    if (!m_refreshPending)
        return;
    if (m_axesStale) {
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
    Relayout();
    if (m_mode != tcXpTable::kModeSalvo) {
        const QHash<uint32_t, int> positions = SourcePositions(*SrcModel());
        for (int row = 0; row < rows; ++row) {
            tcCrossPointCell* cell = m_grid->CellAt(row);
            const tcSigDbRec destination = DstModel()->GetRecord(row);
            const uint32_t source = RoutedSource(destination);
            const int column = source == kNoSignal ? -1 : positions.value(source, -1);
            if (column < 0)
                cell->SetConnection(0, -1, kNoSignal);
            else
                cell->SetConnection(CellState(destination, SrcModel()->RecordById(source)), column,
                                    source);
        }
    }
    slot_update_assoc_connections();
    RefreshLioMarks();
    if (m_salvoEditor != nullptr)
        m_salvoEditor->ApplyCurrent();
    m_grid->viewport()->update();
}

void tcXPDlg::slot_update_assoc_connections()
{
    std::map<int, QList<int>> triggerColumns;
    std::set<int> disconnectTriggers;
    for (const tcAssociatedConnections& record :
         m_context.app.salvo_table().GetAssocConnections(false)) {
        const int row = DstModel()->PositionOf(record.triggerDstId);
        if (row < 0)
            continue;
        if (record.triggerSrcId == kNoSignal) {
            disconnectTriggers.insert(row);
        } else {
            const int column = SrcModel()->PositionOf(record.triggerSrcId);
            if (column >= 0)
                triggerColumns[row].append(column);
        }
    }
    for (int row = 0; row < m_grid->CellCount(); ++row) {
        tcCrossPointCell* cell = m_grid->CellAt(row);
        cell->ClearAssoc();
        const bool disconnect = disconnectTriggers.count(row) > 0;
        const auto columns = triggerColumns.find(row);
        if (disconnect || columns != triggerColumns.end())
            cell->SetAssoc(columns == triggerColumns.end() ? QList<int>() : columns->second,
                           disconnect);
    }
    m_grid->viewport()->update();
}

void tcXPDlg::RefreshAxes()
{
    m_refreshPending = true;
    slot_internalUpdateXp();
}

void tcXPDlg::RefreshHeaders()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_dstHeader->Reload();
    m_srcHeader->Reload();
    QApplication::restoreOverrideCursor();
}

int tcXPDlg::CellState(const tcSigDbRec& destination, const tcSigDbRec& source)
{
    if (destination.width == 0 || source.width == 0)
        return 9;
    if (destination.width == 1) {
        const bool sums = tcSigCapGui(false, destination.id, 1).HasFlag19Feature();
        if (source.width == 2)
            return sums ? 5 : 3;
        if (source.width == 1)
            return sums ? 6 : 4;
        return 2;
    }
    if (destination.width == 2) {
        if (source.width == 2)
            return 7;
        return source.width == 1 ? 8 : 2;
    }
    return 2;
}

void tcXPDlg::ApplyRowConnection(int row, const tcSigDbRec& destination)
{
    tcCrossPointCell* cell = m_grid->CellAt(row);
    if (cell == nullptr)
        return;
    const uint32_t source = RoutedSource(destination);
    const int column = source == kNoSignal ? -1 : SrcModel()->PositionOf(source);
    if (column < 0)
        cell->SetConnection(0, -1, kNoSignal);
    else
        cell->SetConnection(CellState(destination, SrcModel()->RecordById(source)), column, source);
}

void tcXPDlg::RefreshLioMarks()
{
    DstModel()->SetLioMark(kNoSignal, false);
    for (int row = 0; row < DstModel()->Count(); ++row) {
        const uint32_t dstId = DstModel()->IdAt(row);
        if (IsLioMarked(dstId))
            DstModel()->SetLioMark(dstId, true);
    }
}

bool tcXPDlg::IsLioMarked(uint32_t dstId) const
{
    // The logic of the routed source is controlled by another destination.
    const uint32_t source = RoutedSource(DstModel()->RecordById(dstId));
    if (source == kNoSignal || SrcModel()->PositionOf(source) < 0)
        return false;
    const uint32_t controller = SrcModel()->RecordById(source).lioControlDst;
    return controller != kNoSignal && controller != dstId;
}

// ---- layout ---------------------------------------------------------------------------------

void tcXPDlg::Relayout()
{
    if (m_mode == tcXpTable::kModeSalvo) {
        CheckRouteMaster();
        m_salvoBox->move(10, 10);
        m_salvoBox->show();
        m_corner->move(10, m_salvoBox->geometry().bottom() + 5);
    } else {
        m_salvoBox->hide();
        m_corner->move(10, 10);
    }
    const int w = m_srcHeader->horizontalHeader()->defaultSectionSize();
    const int h = m_dstHeader->verticalHeader()->defaultSectionSize();
    const int s = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int columns = m_grid->columnCount();
    const int rows = m_grid->rowCount();
    const int dstHeaderWidth = m_labelWidth;
    const bool findShown = !m_findBar->isHidden();

    const int fitColumns = qMax(0, (width() - dstHeaderWidth - s - 20) / w);
    const int shownColumns = qMin(fitColumns, columns);
    const int fitWidth = fitColumns * w;
    const bool horizontalBar = fitWidth < columns * w;
    // The rows take the whole height from the headers down to the find bar and the status line at
    // the page's bottom; a horizontal bar takes its part of it only when there is one. The status
    // line starts kStatusGap pixels below the last line of the grid or the find bar.
    const int gridTop = m_corner->geometry().bottom() + 1;
    const int below = (findShown ? m_findBar->height() : 0) + kStatusGap - 1 +
                      m_statusLabel->height() + (horizontalBar ? s : 0);
    const int fitRows = qMax(0, (height() - gridTop - below) / h);
    const int fitHeight = fitRows * h;
    const int shownRows = qMin(fitRows, rows);
    m_grid->SetVisibleCounts(shownRows, shownColumns);
    m_shownRows = shownRows;
    m_shownColumns = shownColumns;

    const bool verticalBar = fitHeight < rows * h;
    m_grid->setHorizontalScrollBarPolicy(horizontalBar ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff);
    m_grid->setVerticalScrollBarPolicy(verticalBar ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    const int gridWidth = (horizontalBar ? fitWidth : columns * w) + (verticalBar ? s : 0);
    const int gridHeight = (verticalBar ? fitHeight : rows * h) + (horizontalBar ? s : 0);

    const QRect corner = m_corner->geometry();
    m_srcHeader->setGeometry(corner.right() + 2, corner.top(), gridWidth - (verticalBar ? s : 0),
                             corner.height());
    m_dstHeader->setGeometry(corner.left(), corner.bottom() + 2, corner.width(),
                             gridHeight - (horizontalBar ? s : 0));
    m_grid->setGeometry(m_dstHeader->geometry().right() + 1, m_srcHeader->geometry().bottom() + 1,
                        gridWidth, gridHeight);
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
    if (row < 0 || column < 0)
        return;
    if (m_salvoEditor != nullptr) {
        m_salvoEditor->CellClicked(row, column);
        return;
    }
    tcCrossPointCell* cell = m_grid->CellAt(row);
    if (cell == nullptr)
        return;
    const tcSigDbRec destination = DstModel()->GetRecord(row);
    const tcSigDbRec source = SrcModel()->GetRecord(column);
    if (destination.id == tcSigDbRec::kNoRow || source.id == tcSigDbRec::kNoRow)
        return;
    if (destination.locked)
        return;
    uint32_t sourceId = source.id;
    int sourceColumn = column;
    if (cell->Kind() != 0 && cell->Column() == column) {
        sourceId = kNoSignal;
        sourceColumn = -1;
    }
    cell->SetConnection(1, sourceColumn, sourceId);
    emit sig_make_dst_connection_req(destination.id, sourceId);
}

void tcXPDlg::slot_update_signal(quint32 id, int kind)
{
    if (kind != 0 || m_mode == tcXpTable::kModeSalvo)
        return;
    // A pending rebuild sets every row anyway.
    if (m_refreshPending)
        return;
    const int row = DstModel()->PositionOf(id);
    if (row < 0)
        return;
    ApplyRowConnection(row, DstModel()->RecordById(id));
    // Only this destination's source changed, so only its mark can.
    DstModel()->SetLioMark(id, IsLioMarked(id));
    m_grid->viewport()->update();
}

int tcXPDlg::FailedIndex(uint32_t dst, uint32_t src) const
{
    for (size_t i = 0; i < m_failed.size(); ++i) {
        if (m_failed[i].first == dst && m_failed[i].second == src)
            return int(i);
    }
    return -1;
}

void tcXPDlg::SetDstStatus(uint32_t dst, uint32_t src, const QString& error, bool failed)
{
    if (DstModel()->PositionOf(dst) < 0)
        return;
    const int index = FailedIndex(dst, src);
    if (failed) {
        ScrollToCell(src, dst);
        if (index < 0) {
            m_failed.emplace_back(dst, src);
            m_failureTexts.append(error);
        } else {
            m_failureTexts[index] = error;
        }
    } else if (index >= 0) {
        m_failed.erase(m_failed.begin() + index);
        m_failureTexts.removeAt(index);
    }
    m_grid->viewport()->update();
}

void tcXPDlg::ScrollToCell(uint32_t src, uint32_t dst)
{
    const auto scroll = [](QScrollBar* bar, int target, int first, int visible) {
        if (target < first || target >= first + visible)
            bar->setValue(target);
    };
    const int row = dst == kNoSignal ? 0 : DstModel()->PositionOf(dst);
    if (row >= 0)
        scroll(m_grid->verticalScrollBar(), row, m_grid->FirstVisibleRow(), m_shownRows);
    const int column = src == kNoSignal ? 0 : SrcModel()->PositionOf(src);
    if (column >= 0)
        scroll(m_grid->horizontalScrollBar(), column, m_grid->FirstVisibleColumn(), m_shownColumns);
}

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

void tcXPDlg::RemoveSignal(uint32_t direction, uint32_t id)
{
    (direction == tcXPHdrTbl::kSources ? m_srcHeader : m_dstHeader)->RemoveSignal(id);
    RefreshAxes();
}

void tcXPDlg::DstStatusChanged(uint32_t dstId, uint32_t srcId, uint8_t locked, uint8_t alias)
{
    tcXPModel& destinations = *DstModel();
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
    RefreshLioMarks();
}

// ---- what the grid asks ---------------------------------------------------------------------

QSize tcXPDlg::CellSize() const
{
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
    return id != kNoSignal && m_srcHeader->IsAesError(id);
}

QString tcXPDlg::CellErrorText(int row, int column) const
{
    const int index = FailedIndex(DstModel()->IdAt(row), SrcModel()->IdAt(column));
    return index < 0 ? QString() : m_failureTexts.at(index);
}

std::vector<std::pair<int, int>> tcXPDlg::FailedCells() const
{
    std::vector<std::pair<int, int>> cells;
    cells.reserve(m_failed.size());
    for (const auto& pair : m_failed)
        cells.emplace_back(DstModel()->PositionOf(pair.first), SrcModel()->PositionOf(pair.second));
    return cells;
}

void tcXPDlg::HiliteHeaders(int row, int column, const QColor& colour)
{
    m_dstHeader->Hilite(row, colour);
    m_srcHeader->Hilite(column, colour);
}

void tcXPDlg::slot_src_aes_error(quint32 id, bool error)
{
    static_cast<void>(error);
    m_srcHeader->UpdateAesError(id);
    m_grid->viewport()->update();
}

// ---- view modes -----------------------------------------------------------------------------

void tcXPDlg::ResetViewModes()
{
    m_viewName = tcXPModel::kNoView;
    m_followSources = false;
    m_followDestinations = false;
    for (tcXPModel* model : {DstModel(), SrcModel()}) {
        model->SetView(tcXPModel::kNoView);
        model->SetConnectedOnly(false);
        model->SetFollowSources(false);
        model->SetFollowDestinations(false);
        model->ClearFollowed();
        model->ClearFollowHilite();
    }
    for (tcXPHdrTbl* header : {m_srcHeader, m_dstHeader})
        header->setSelectionMode(QAbstractItemView::SingleSelection);
}

void tcXPDlg::SelectView(const QString& name)
{
    ResetViewModes();
    m_viewName = name;
    DstModel()->SetView(name);
    SrcModel()->SetView(name);
    UpdateTitles();
    RefreshAxes();
}

void tcXPDlg::slot_filter_changed()
{
    if (m_viewName == tcXPModel::kNoView)
        return;
    DstModel()->SetView(m_viewName);
    SrcModel()->SetView(m_viewName);
    UpdateTitles();
    RefreshAxes();
}

void tcXPDlg::slot_rename_view(const QString& oldName, const QString& newName)
{
    if (m_viewName != oldName)
        return;
    m_viewName = newName;
    DstModel()->SetView(newName);
    SrcModel()->SetView(newName);
    UpdateTitles();
}

void tcXPDlg::ShowConnectedOnly(bool on)
{
    ResetViewModes();
    DstModel()->SetConnectedOnly(on);
    SrcModel()->SetConnectedOnly(on);
    UpdateTitles();
    RefreshAxes();
}

void tcXPDlg::FollowSources(uint32_t src, bool on)
{
    m_followSources = on;
    DstModel()->SetFollowSources(on);
    if (on) {
        DstModel()->AddFollowed(src);
        SrcModel()->AddFollowHilite(src);
        m_srcHeader->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        DstModel()->ClearFollowed();
        SrcModel()->ClearFollowHilite();
    }
    UpdateTitles();
    RefreshAxes();
}

void tcXPDlg::FollowDestinations(uint32_t dst, bool on)
{
    m_followDestinations = on;
    SrcModel()->SetFollowDestinations(on);
    if (on) {
        SrcModel()->AddFollowed(dst);
        DstModel()->AddFollowHilite(dst);
        m_dstHeader->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else {
        SrcModel()->ClearFollowed();
        DstModel()->ClearFollowHilite();
    }
    UpdateTitles();
    RefreshAxes();
}

void tcXPDlg::FollowSelection(tcXPHdrTbl& header, tcXPModel& followed)
{
    // Read before the clears: they reset the header's model, and its selection with it.
    QList<uint32_t> ids;
    for (const QModelIndex& index : header.selectionModel()->selectedIndexes())
        ids.append(index.data(tcXPModel::kSigIdRole).toUInt());
    tcXPModel& hilited = *header.Model();
    followed.ClearFollowed();
    hilited.ClearFollowHilite();
    for (const uint32_t id : ids) {
        followed.AddFollowed(id);
        hilited.AddFollowHilite(id);
    }
    UpdateTitles();
    RefreshAxes();
}

void tcXPDlg::slot_hdr_src_selectionChanged(const QItemSelection& selected,
                                            const QItemSelection& deselected)
{
    static_cast<void>(selected);
    static_cast<void>(deselected);
    if (m_followSources)
        FollowSelection(*m_srcHeader, *DstModel());
}

void tcXPDlg::slot_hdr_dst_selectionChanged(const QItemSelection& selected,
                                            const QItemSelection& deselected)
{
    static_cast<void>(selected);
    static_cast<void>(deselected);
    if (m_followDestinations)
        FollowSelection(*m_dstHeader, *SrcModel());
}

void tcXPDlg::UpdateTitles()
{
    const QString escape = QStringLiteral(" (Press Esc to return to full view)");
    QString title = QLatin1String(kTitles[qBound(0, m_mode, 2)]);
    QString status;
    if (m_viewName != tcXPModel::kNoView) {
        title += QStringLiteral(" - View: %1").arg(m_viewName);
        status = QStringLiteral("Showing View: %1").arg(m_viewName) + escape;
    } else if (m_followSources) {
        title += QStringLiteral(" - View Connected Destinations to Source");
    } else if (m_followDestinations) {
        title += QStringLiteral(" - View Connected Source to Destinations");
    } else if (DstModel()->ConnectedOnly()) {
        title += QStringLiteral(" - View Only signals involved in connections");
    }
    if (status.isEmpty()) {
        if (DstModel()->ConnectedOnly())
            status = QStringLiteral("Showing only signals involved in connections.") + escape;
        else if (m_followSources)
            status = QStringLiteral("Showing Connected Destinations to %1 Source(s)")
                         .arg(DstModel()->Followed().size()) +
                     escape;
        else if (m_followDestinations)
            status = QStringLiteral("Showing Connected Source to %1 Destination(s)")
                         .arg(SrcModel()->Followed().size()) +
                     escape;
    }
    setWindowTitle(title);
    m_statusLabel->setText(status);
}

// ---- keys and find --------------------------------------------------------------------------

void tcXPDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F && event->modifiers() == Qt::ControlModifier) {
        m_findBar->show();
        Relayout();
        return;
    }
    if (event->key() != Qt::Key_Escape) {
        tcK7TabDialog::keyPressEvent(event);
        return;
    }
    const uint32_t src = SrcModel()->IdAt(m_grid->FirstVisibleColumn());
    const uint32_t dst = DstModel()->IdAt(m_grid->FirstVisibleRow());
    ResetViewModes();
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
    const bool destinations = axis == 0;
    tcXPModel& model = destinations ? *DstModel() : *SrcModel();
    const QList<int> matches = model.FindAll(text);
    if (matches.isEmpty()) {
        emit sig_find_status(QStringLiteral("Not Found"));
        return;
    }
    const int first = destinations ? m_grid->FirstVisibleRow() : m_grid->FirstVisibleColumn();
    const int visible = destinations ? m_shownRows : m_shownColumns;
    const int start = mode == 4 ? first - 1 : model.FindPosition();
    int found = -1;
    if (mode == 2) {
        found = matches.last();
        for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
            if (*it < start) {
                found = *it;
                break;
            }
        }
    } else {
        found = matches.first();
        for (const int position : matches) {
            if (position > start) {
                found = position;
                break;
            }
        }
    }
    if (found < first || found >= first + visible) {
        QScrollBar* bar =
            destinations ? m_grid->verticalScrollBar() : m_grid->horizontalScrollBar();
        bar->setValue(found - visible / 2);
    }
    model.SetFindPosition(found);
    m_srcHeader->viewport()->update();
    m_dstHeader->viewport()->update();
    emit sig_find_status(
        QStringLiteral("%1 of %2 Matches").arg(matches.indexOf(found) + 1).arg(matches.size()));
}

// ---- the context menu and the salvo frame's editing ---------------------------------------------

void tcXPDlg::BuildMenuAndSalvos()
{
    m_contextMenu = new tcXpContextMenu(*this, m_context);
    connect(m_grid, &tcXpTable::sig_show_context_menu, this, &tcXPDlg::slot_show_context_menu);
    for (tcXPHdrTbl* header : {m_dstHeader, m_srcHeader}) {
        connect(header, &QWidget::customContextMenuRequested, this,
                [this, header](const QPoint& point) {
                    tcSigDbRec record = header->RecordAtPoint(point);
                    slot_show_context_menu(header->viewport()->mapToGlobal(point),
                                           header == m_dstHeader ? tcXpContextMenu::kDestination
                                                                 : tcXpContextMenu::kSource,
                                           &record, -1, -1);
                });
    }
    if (m_mode != tcXpTable::kModeSalvo)
        return;
    m_salvoEditor = new tcXpSalvoEditor(*this, *m_salvoBox, m_context.app.salvo_table());
    connect(m_salvoEditor, &tcXpSalvoEditor::sig_send_salvo_data, this,
            &tcXPDlg::sig_send_salvo_data);
    connect(m_salvoEditor, &tcXpSalvoEditor::sig_fire_salvo, this, &tcXPDlg::sig_fire_salvo);
    connect(m_salvoEditor, &tcXpSalvoEditor::sig_show_details, this, &tcXPDlg::sig_show_details);
}

bool tcXPDlg::IsEditable() const
{
    return m_salvoEditor == nullptr || m_salvoEditor->IsEditable();
}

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
    if (event->button() == Qt::RightButton && !m_grid->geometry().contains(event->pos())) {
        slot_show_context_menu(event->globalPos(), tcXpContextMenu::kElsewhere, nullptr, -1, -1);
        event->ignore();
    }
}

void tcXPDlg::ShowFindBar(int axis)
{
    if (axis == 0 || axis == 1)
        m_findBar->set_type(axis == 1);
    m_findBar->show();
    Relayout();
}

void tcXPDlg::StoreSettings()
{
    tcPrefManager* prefs = m_context.app.pref_manager();
    if (prefs == nullptr)
        return;
    tcPrefManager::tcXpSettings& settings = m_mode == tcXpTable::kModeSalvo      ? prefs->m_salvoXp
                                            : m_mode == tcXpTable::kModeFloating ? prefs->m_floatXp
                                                                                 : prefs->m_mainXp;
    settings.dstOrderBy = m_dstOrderBy;
    settings.srcOrderBy = m_srcOrderBy;
    settings.gridLabel = m_gridLabel;
    settings.filter = m_viewName;
    prefs->Save();
}

void tcXPDlg::SetDstOrderBy(int order)
{
    m_dstOrderBy = order;
    StoreSettings();
    DstModel()->SetOrderBy(order);
    RefreshAxes();
}

void tcXPDlg::SetSrcOrderBy(int order)
{
    m_srcOrderBy = order;
    StoreSettings();
    SrcModel()->SetOrderBy(order);
    RefreshAxes();
}

void tcXPDlg::SetGridLabel(int gridLabel)
{
    m_gridLabel = gridLabel;
    StoreSettings();
    const tcXpLabelRow& label = XpLabelRow(m_gridLabel);
    for (tcXPModel* model : {DstModel(), SrcModel()})
        model->SetLabelParts(label.showId, label.showLocation, label.showWidth);
}

void tcXPDlg::RefreshSalvoView()
{
    if (m_mode == tcXpTable::kModeSalvo)
        RefreshAxes();
}
