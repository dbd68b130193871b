/*
 * Keeps a bounded list of failed connection requests and shows it in a pane that folds away under
 * the main pages. AddError stamps a failure with the time, puts its text on the handle and passes
 * it through the widget to the model, which drops an equal older row and any surplus before
 * appending. Clearing emits sig_show_dst_status for a row while its record is still listed, then
 * removes it; an emptied list resets the handle's text. The model owns the records through m_rows
 * and m_listed merely points at them, so the two must change together.
 */
#include "gui/mainwindow/tcErrorSplitter.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/db/SignalLabels.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSplitterHandle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kNoErrors = QStringLiteral("No Errors: System in good health");

} // namespace

// ---- model ----------------------------------------------------------------------------------

tcErrorModel::tcErrorModel(const tcAppGlobalBase& app, tcDbController& db, QObject* parent)
    : QAbstractTableModel(parent), m_app(app), m_db(db)
{}

tcErrorModel::~tcErrorModel()
{
    qDeleteAll(m_rows);
}

int tcErrorModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : m_rows.size();
}

int tcErrorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant tcErrorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const tcErrorRecord& record = *m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case kClearColumn:
            return QStringLiteral("X");
        case kTimeColumn:
            return record.time.toString(QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz"));
        case kDstColumn:
            return SigLabelById(m_app, m_db, false, record.dst);
        case kSrcColumn:
            return SigLabelById(m_app, m_db, true, record.src);
        case kErrorColumn:
            return record.text;
        default:
            return {};
        }
    // The three custom roles give the raw values whichever column is asked, so a caller needs no
    // particular cell of the row.
    case kRoleDst:
        return record.dst;
    case kRoleSrc:
        return record.src;
    case kRoleText:
        return record.text;
    default:
        return {};
    }
}

QVariant tcErrorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString::number(section);
    static const char* const kHeaders[] = {"", "Date/Time", "Destination", "Source", "Error"};
    return section >= 0 && section < kColumns ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

bool tcErrorModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || count <= 0 || row < 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // Each takeAt moves the following rows up, so the index stays the same: removing 3 rows from
    // row 2 announces rows 2 to 4 and takes index 2 three times. The key is built from the record,
    // so the hash entry has to go before the delete.
    for (int i = 0; i < count; ++i) {
        tcErrorRecord* record = m_rows.takeAt(row);
        m_listed.remove(KeyOf(*record));
        delete record;
    }
    endRemoveRows();
    return true;
}

void tcErrorModel::Add(const tcErrorRecord& record)
{
    // The record passed in must not be one of the model's own, because the equal row is deleted
    // before the copy is made. The search by pointer through m_rows runs just for a failure that
    // is already listed.
    const auto listed = m_listed.constFind(KeyOf(record));
    if (listed != m_listed.constEnd())
        removeRows(m_rows.indexOf(listed.value()), 1);
    // Makes room for one more: at 1000 rows it removes 1000 - 1000 + 1 = 1, the oldest. As an
    // equal row has gone by now, a repeated failure in a full list costs no other row its place.
    if (m_rows.size() >= kMaxRows)
        removeRows(0, m_rows.size() - kMaxRows + 1);
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
    auto* copy = new tcErrorRecord(record);
    m_rows.append(copy);
    m_listed.insert(KeyOf(*copy), copy);
    endInsertRows();
}

// ---- Clear button ---------------------------------------------------------------------------

tcErrorClearDelegate::~tcErrorClearDelegate() = default;

void tcErrorClearDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    if (index.column() != tcErrorModel::kClearColumn)
        return QStyledItemDelegate::paint(painter, option, index);
    // The base class is not called for this column, so the highlight of a selected row has to be
    // filled in here or the cell would stand out from its row.
    if (m_view->selectionModel() != nullptr &&
        m_view->selectionModel()->isRowSelected(index.row(), {})) {
        const QPalette::ColorGroup group =
            option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
        painter->fillRect(option.rect, m_view->palette().brush(group, QPalette::Highlight));
    }
    QStyleOptionButton button;
    button.rect = option.rect;
    button.text = QStringLiteral("Clear");
    button.state = QStyle::State_Enabled;
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
}

bool tcErrorClearDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                       const QStyleOptionViewItem& option, const QModelIndex& index)
{
    static_cast<void>(model);
    static_cast<void>(option);
    // A release of any mouse button counts. Returning false leaves the event unhandled, so the
    // view goes on with its own processing of it.
    if (event->type() == QEvent::MouseButtonRelease)
        emit sig_clear_btn(index);
    return false;
}

// ---- list -----------------------------------------------------------------------------------

tcErrorWidget::tcErrorWidget(const tcAppGlobalBase& app, tcDbController& db, QWidget* parent)
    : QWidget(parent), m_model(new tcErrorModel(app, db, this)), m_view(new QTableView(this))
{
    m_view->setModel(m_model);
    // The widths were chosen for a smaller system font: where the button's text or a whole time
    // stamp needs more, the column grows rather than eliding it.
    QStyleOptionButton button;
    const QSize clearText =
        m_view->fontMetrics().size(Qt::TextShowMnemonic, QStringLiteral("Clear"));
    const int clearWidth = m_view->style()
                               ->sizeFromContents(QStyle::CT_PushButton, &button, clearText, m_view)
                               .width();
    // The sample has the shape of the time format in data(), so the two must change together. If
    // it measures 160 pixels the column gets 172; if it measures 130, the 142 gives way to the
    // minimum of 150.
    const int timeWidth =
        m_view->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:00.000")) + 12;
    const int widths[] = {std::max(40, clearWidth), std::max(150, timeWidth), 150, 150};
    for (int column = 0; column < 4; ++column)
        m_view->setColumnWidth(column, widths[column]);
    // The fifth column, the error text, is given no width above and takes whatever room is left.
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setDefaultSectionSize(20);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // A view does not take ownership of its delegates, so this one is held by the widget.
    m_delegate = std::make_unique<tcErrorClearDelegate>(m_view);
    m_view->setItemDelegateForColumn(tcErrorModel::kClearColumn, m_delegate.get());
    connect(m_delegate.get(), &tcErrorClearDelegate::sig_clear_btn, this,
            &tcErrorWidget::slot_clear_btn);
    connect(m_view, &QAbstractItemView::doubleClicked, this, &tcErrorWidget::slot_doubleClicked);
}

tcErrorWidget::~tcErrorWidget()
{
    // m_delegate is destroyed with the members, before the base class deletes the child view; the
    // view has to let go of it first or it would hold a pointer to a dead delegate.
    m_view->setItemDelegateForColumn(tcErrorModel::kClearColumn, nullptr);
}

void tcErrorWidget::add_error(const tcErrorRecord& record)
{
    m_model->Add(record);
}

void tcErrorWidget::slot_doubleClicked(const QModelIndex& index)
{
    // Record() takes the row as it is, so an invalid index, whose row is -1, must stop here.
    if (!index.isValid())
        return;
    const tcErrorRecord& record = m_model->Record(index.row());
    emit sig_show_dst_status(record.dst, record.src, record.text, true);
}

void tcErrorWidget::slot_clear_btn(const QModelIndex& index)
{
    // The release arrives inside the view's own event handling; removing the row there would pull
    // the row from under the view, so the removal waits for the next turn of the event loop.
    const QPersistentModelIndex row(index);
    // The persistent index follows its row through changes made in the meantime: if row 5 was
    // released and a new failure pushes out row 0, row 4 is cleared. It turns invalid when the row
    // has gone, for instance through Clear All. With this widget as context, the call is dropped
    // if the widget is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this, row] {
            if (row.isValid())
                ClearRow(row.row());
        },
        Qt::QueuedConnection);
}

void tcErrorWidget::ClearRow(int row)
{
    // A copy, so that the values sent do not depend on the record staying in the list.
    const tcErrorRecord record = m_model->Record(row);
    emit sig_show_dst_status(record.dst, record.src, QString(), false);
    static_cast<void>(m_model->removeRows(row, 1));
    if (m_model->rowCount() == 0)
        emit sig_no_errors();
}

// Sends every row's signal first and then removes the rows in one block, as the records are read
// from the list itself. sig_no_errors follows even when the list was empty to begin with.
void tcErrorWidget::clear_all()
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const tcErrorRecord& record = m_model->Record(row);
        emit sig_show_dst_status(record.dst, record.src, QString(), false);
    }
    if (m_model->rowCount() > 0)
        static_cast<void>(m_model->removeRows(0, m_model->rowCount()));
    emit sig_no_errors();
}

// ---- splitter -------------------------------------------------------------------------------

tcErrorSplitter::tcErrorSplitter(QWidget* upper, const tcAppGlobalBase& app, tcDbController& db,
                                 QWidget* parent)
    : QSplitter(parent), m_errors(new tcErrorWidget(app, db))
{
    // The split used when the list is first opened: 80 pixels for the list, until the user drags
    // the handle.
    m_savedSizes = {upper->height(), 80};
    setOrientation(Qt::Vertical);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    addWidget(upper);
    addWidget(m_errors);
    setHandleWidth(kHandle);
    // The pages cannot be dragged down to nothing. The list can, and slot_splitterMoved takes that
    // as closing it.
    setCollapsible(0, false);

    // Handle 1 lies between the two widgets and exists only once both have been added.
    auto* layout = new QHBoxLayout(handle(1));
    layout->setContentsMargins(0, 0, 0, 0);
    m_up = new QToolButton;
    m_up->setArrowType(Qt::UpArrow);
    m_up->setFixedSize(20, 20);
    m_down = new QToolButton;
    m_down->setArrowType(Qt::DownArrow);
    m_down->setFixedSize(20, 20);
    m_status = new QLabel(kNoErrors);
    m_clearAll = new QPushButton(QStringLiteral("Clear All"));
    m_clearAll->setFixedSize(80, 20);
    // Children inherit the handle's resize cursor unless they set their own; the label keeps it,
    // as the handle can be dragged there.
    for (QWidget* widget : {static_cast<QWidget*>(m_up), static_cast<QWidget*>(m_down),
                            static_cast<QWidget*>(m_clearAll)})
        widget->setCursor(Qt::ArrowCursor);
    layout->addWidget(m_up);
    layout->addWidget(m_down);
    layout->addWidget(m_status);
    layout->addWidget(m_clearAll);

    connect(m_clearAll, &QPushButton::clicked, this, &tcErrorSplitter::slot_clear_all);
    connect(m_up, &QToolButton::clicked, this, &tcErrorSplitter::slot_splitter_up);
    connect(m_down, &QToolButton::clicked, this, &tcErrorSplitter::slot_splitter_down);
    connect(this, &QSplitter::splitterMoved, this, &tcErrorSplitter::slot_splitterMoved);
    connect(m_errors, &tcErrorWidget::sig_no_errors, this, &tcErrorSplitter::slot_no_errors);
    // Starts with the list closed, which also settles which of the buttons show.
    slot_splitter_down();
}

tcErrorSplitter::~tcErrorSplitter() = default;

// Does not open the list; while it is closed, the text on the handle is what tells of the failure.
void tcErrorSplitter::AddError(uint32_t dst, uint32_t failedSrc, const QString& text)
{
    m_status->setText(text);
    m_errors->add_error({QDateTime::currentDateTime(), dst, failedSrc, text});
}

void tcErrorSplitter::slot_clear_all()
{
    m_errors->clear_all();
}

void tcErrorSplitter::slot_splitter_up()
{
    m_clearAll->show();
    m_down->show();
    m_up->hide();
    setSizes(m_savedSizes);
}

void tcErrorSplitter::slot_splitter_down()
{
    m_clearAll->hide();
    m_down->hide();
    m_up->show();
    // All the height but the handle's goes to the pages: 600 gives 580 and 0. m_savedSizes is left
    // alone, so the up button brings back the last open split.
    setSizes({height() - kHandle, 0});
}

void tcErrorSplitter::slot_splitterMoved(int pos, int index)
{
    static_cast<void>(pos);
    static_cast<void>(index);
    // The list was dragged shut. Leaving before the sizes are saved keeps a zero height out of
    // m_savedSizes, with which the up button would open nothing.
    if (sizes().value(1) == 0) {
        slot_splitter_down();
        return;
    }
    m_savedSizes = sizes();
    m_clearAll->show();
    m_down->show();
    m_up->hide();
    // setSizes does not emit splitterMoved, so this does not call the slot again.
    setSizes(m_savedSizes);
}

void tcErrorSplitter::slot_no_errors()
{
    m_status->setText(kNoErrors);
}
