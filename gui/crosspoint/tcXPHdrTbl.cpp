/*
 * Shows one axis of a routing grid as a strip of labels, sources as columns with upright text or
 * destinations as rows. Signal lists are turned into plain records and merged into the model,
 * which the delegate reads back through the item roles when it paints. Init creates the model and
 * must run before the calls that change it; only Count and RecordAt, which RecordAtPoint uses,
 * allow for its absence. Alongside the model, a source table keeps a list of ids in AES error, and
 * a left drag hands the pressed signal to a mime factory.
 */
#include "gui/crosspoint/tcXPHdrTbl.h"

#include "gui/crosspoint/tcXPModel.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcPageContext.h"

#include <QApplication>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <map>

namespace {

// Works for both signal types because they share these members. The fields that only one type has
// keep their defaults until the matching RecordOf fills them.
template <class tSignal>
tcSigDbRec CommonRecord(const tSignal& signal, uint32_t direction)
{
    tcSigDbRec record;
    record.id = signal.id;
    record.direction = direction;
    record.width = signal.width;
    record.name = QString::fromStdString(signal.GetName());
    record.location = QString::fromStdString(signal.GetLocation());
    record.hint = QString::fromStdString(signal.GetDescription());
    record.alias = signal.alias;
    record.aliasBase = signal.aliasBase;
    return record;
}

} // namespace

// Colours and font come from the model's roles, with the option's palette and font standing in
// where the model gives none.
void tcSrcDstAbstractItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QColor colour =
        foreground.isValid() ? foreground.value<QBrush>().color() : option.palette.text().color();
    const QBrush background = index.data(Qt::BackgroundRole).value<QBrush>();
    const QVariant font = index.data(Qt::FontRole);
    const QRect rect = option.rect;

    // The source branch moves and turns the coordinate system, so without save and restore the
    // next cells would be drawn displaced.
    painter->save();
    painter->fillRect(rect, background);
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(colour, 2, Qt::DotLine));
        // Inset by one pixel so that the two pixel wide pen stays inside the cell.
        painter->drawRect(QRect(QPoint(rect.left() + 1, rect.top() + 1),
                                QPoint(rect.right() - 1, rect.bottom() - 1)));
    }
    painter->setFont(font.isValid() ? font.value<QFont>() : option.font);
    painter->setPen(QPen(colour));
    if (m_axis == tcXPHdrTbl::kSources) {
        // Upwards from 8 pixels above the bottom, the baseline 4 pixels left of the right edge.
        painter->translate(rect.right(), rect.bottom());
        painter->rotate(-90);
        painter->drawText(QPoint(8, -4), text);
    } else {
        painter->drawText(QRect(rect.left() + 4, rect.top(), rect.width(), rect.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter->restore();
}

QSize tcSrcDstAbstractItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
    static_cast<void>(option);
    static_cast<void>(index);
    return m_axis == tcXPHdrTbl::kSources ? QSize(20, 100) : QSize(100, 20);
}

tcXPHdrTbl::tcXPHdrTbl(QWidget* parent) : QTableView(parent) {}

tcXPHdrTbl::~tcXPHdrTbl()
{
    // The view must not keep the delegate that goes with this table.
    setItemDelegate(nullptr);
}

void tcXPHdrTbl::Init(uint8_t axis, const QList<uint32_t>& aesErrorIds,
                      const tcPageContext& context)
{
    m_axis = axis;
    m_aesErrorIds = aesErrorIds;
    m_meters = context.meters;
    m_model = new tcXPModel(axis, context, this);
    setModel(m_model);
    // Turning sorting on already sorts by the header's current indicator; the explicit call after
    // it fixes column 0, ascending.
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
    setShowGrid(true);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    m_delegate = std::make_unique<tcSrcDstAbstractItemDelegate>(axis);
    // The view does not take ownership of a delegate, so m_delegate keeps it alive.
    setItemDelegate(m_delegate.get());
}

void tcXPHdrTbl::SetUpSections(int labelWidth, int cellPixels)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    const bool sources = m_axis == kSources;
    setSelectionBehavior(sources ? QAbstractItemView::SelectColumns
                                 : QAbstractItemView::SelectRows);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The vertical header sets row heights and the horizontal one column widths, so the two swap
    // roles with the axis. With a label width of 164 and 20 cell pixels, sources get one 164 pixel
    // high row of 20 pixel wide columns, destinations 164 pixel wide rows 20 pixels high.
    QHeaderView* label = sources ? verticalHeader() : horizontalHeader();
    QHeaderView* cells = sources ? horizontalHeader() : verticalHeader();
    for (QHeaderView* section : {label, cells}) {
        section->setSectionResizeMode(QHeaderView::Fixed);
        // Otherwise the style's own minimum could keep the sections wider than the cells asked
        // for.
        section->setMinimumSectionSize(1);
    }
    label->setDefaultSectionSize(labelWidth);
    cells->setDefaultSectionSize(cellPixels);
}

int tcXPHdrTbl::Count() const
{
    return m_model != nullptr ? m_model->Count() : 0;
}

tcSigDbRec tcXPHdrTbl::RecordAt(int index) const
{
    if (m_model == nullptr)
        return {};
    return m_model->GetRecord(index);
}

tcSigDbRec tcXPHdrTbl::RecordAtPoint(const QPoint& point) const
{
    // Qt returns -1 where the point hits no section, and that index goes on to the model
    // unchanged.
    return RecordAt(m_axis == kSources ? columnAt(point.x()) : rowAt(point.y()));
}

void tcXPHdrTbl::Hilite(int index, const QColor& colour)
{
    m_model->SetHoverHilite(index, colour);
    viewport()->update();
}

void tcXPHdrTbl::SetLioMark(uint32_t id, bool on)
{
    m_model->SetLioMark(id, on);
}

void tcXPHdrTbl::Reload()
{
    m_model->Reload();
    viewport()->update();
}

void tcXPHdrTbl::UpdateRecord(const tcSigDbRec& record)
{
    m_model->UpdateRecord(record);
    viewport()->update();
}

void tcXPHdrTbl::RemoveSignal(uint32_t id)
{
    m_model->RemoveSignal(id);
    viewport()->update();
}

tcSigDbRec tcXPHdrTbl::RecordOf(const tcSrcSignal& signal)
{
    tcSigDbRec record = CommonRecord(signal, kSources);
    record.lioControlDst = signal.lioControlDst;
    record.aesDetect = signal.aesDetect;
    return record;
}

tcSigDbRec tcXPHdrTbl::RecordOf(const tcDstSignal& signal)
{
    tcSigDbRec record = CommonRecord(signal, kDestinations);
    record.connectedSource = signal.connectedSource;
    record.locked = signal.locked;
    record.silence = signal.silence;
    return record;
}

void tcXPHdrTbl::SetSrcSignals(tlSrcPList list)
{
    // Keyed by id, so when a list names a signal twice the last entry wins.
    std::map<uint32_t, tcSigDbRec> records;
    for (const auto& holder : list.list) {
        const tcSigDbRec record = RecordOf(*holder);
        records[record.id] = record;
        // The rule reads the fresh record, not the model, so it can run before the merge.
        if (m_axis == kSources)
            ApplyAesRule(record);
    }
    m_model->MergeRecords(records);
    viewport()->update();
}

void tcXPHdrTbl::SetDstSignals(tlDstPList list)
{
    std::map<uint32_t, tcSigDbRec> records;
    for (const auto& holder : list.list) {
        const tcSigDbRec record = RecordOf(*holder);
        records[record.id] = record;
    }
    m_model->MergeRecords(records);
    viewport()->update();
}

void tcXPHdrTbl::UpdateAesError(uint32_t srcId)
{
    if (m_axis != kSources)
        return;
    tcSigDbRec record = m_model->RecordById(srcId);
    // Set again so that the rule acts on srcId whatever record the model hands back.
    record.id = srcId;
    ApplyAesRule(record);
}

// An id is listed, once at most, while its record has aesDetect set and the meters report an
// error. Anything else removes it, including a table without meters, so ids passed to Init can
// also drop out here.
void tcXPHdrTbl::ApplyAesRule(const tcSigDbRec& record)
{
    if (record.aesDetect && m_meters != nullptr && m_meters->IsSrcAesError(record.id)) {
        if (!m_aesErrorIds.contains(record.id))
            m_aesErrorIds.append(record.id);
    } else {
        m_aesErrorIds.removeAll(record.id);
    }
}

void tcXPHdrTbl::mousePressEvent(QMouseEvent* event)
{
    if (!m_dragArmed && event->button() == Qt::LeftButton) {
        m_dragArmed = true;
        m_pressPosition = event->pos();
    }
    QTableView::mousePressEvent(event);
}

void tcXPHdrTbl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragArmed = false;
    QTableView::mouseReleaseEvent(event);
}

void tcXPHdrTbl::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both offsets: with a start distance of 10, a press at (5, 5) and
    // a move to (11, 9) gives 6 + 4 and starts the drag.
    if ((event->buttons() & Qt::LeftButton) && m_dragArmed &&
        (event->pos() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()) {
        // Disarmed before the drag because exec runs its own event loop and the release may never
        // reach this table. Each press thus gets one attempt, even if no mime data results.
        m_dragArmed = false;
        // Taken from the press position, since the pointer may have crossed into a neighbouring
        // cell by now.
        const tcSigDbRec record = RecordAtPoint(m_pressPosition);
        QMimeData* mime =
            record.id != tcSigDbRec::kNoRow && record.direction == m_axis && m_mimeFactory
                ? m_mimeFactory(record)
                : nullptr;
        if (mime != nullptr)
            RunDrag(mime);
    }
    QTableView::mouseMoveEvent(event);
}

void tcXPHdrTbl::RunDrag(QMimeData* mime)
{
    auto* drag = new QDrag(this);
    // The drag takes ownership of the mime data, and Qt deletes the drag object itself when it is
    // done.
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
}
