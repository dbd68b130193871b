/*
 * Keeps a private working copy of one signal's streams in a table model. The constructor turns the
 * list passed in into rows, the slots change those rows, and GetStreams turns them back into a
 * list. Add and Edit run a modal editor on one stream and touch the model only when it is
 * accepted; Delete asks first.
 */
#include "gui/widgets/tcAES67StreamDlg.h"

#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcAES67StreamAddDlg.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcStreamModel.h"

#include "ui_tcAES67StreamDlg.h"

#include <QApplication>
#include <QHeaderView>

namespace {

constexpr int kSourceDirection = 1;
// The clock of a stream the operator adds: PTP rather than the system default.
constexpr uint32_t kAddedStreamClock = 1;
constexpr int kNewRow = -1;

} // namespace

// m_cap is built from m_source, so m_source must stay declared before it: members are initialised
// in declaration order. The model has the dialog as its parent and is deleted with it.
tcAES67StreamDlg::tcAES67StreamDlg(int direction, const tcSignal& record,
                                   std::vector<tcSrcStream> streams, const tcPageContext& context,
                                   QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcAES67StreamDlgClass>()), m_context(context),
      m_source(direction == kSourceDirection), m_record(record),
      m_cap(m_source, record.id, record.width), m_model(new tcStreamModel(false, context, this))
{
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowIcon(QApplication::windowIcon());
    if (streams.empty())
        streams.emplace_back();

    // Only an AES67 device destination gains or loses streams here. Edit is offered more widely,
    // so a source can change the streams it has but not their number.
    const bool addsStreams = m_cap.IsAES67DeviceDst();
    m_ui->pushButton_streamAdd->setVisible(addsStreams);
    m_ui->pushButton_streamDelete->setVisible(addsStreams);
    m_ui->pushButton_streamEdit->setVisible(m_cap.IsSrcOrAES67Device());
    SetUpTable();

    std::vector<tcStreamRow> rows;
    for (size_t i = 0; i < streams.size(); ++i)
        rows.push_back(MakeRow(static_cast<int>(i), streams[i]));
    m_model->AppendRows(rows);
    // Selecting the first row also makes it the current one, which Edit and Delete act on, so both
    // work before the operator clicks in the table. The rows must be in the model by then.
    m_ui->tableView_stream->selectRow(0);
    m_ui->tableView_stream->resizeColumnsToContents();

    connect(m_ui->pushButton_streamAdd, &QPushButton::clicked, this,
            &tcAES67StreamDlg::slot_stream_add);
    connect(m_ui->pushButton_streamEdit, &QPushButton::clicked, this,
            &tcAES67StreamDlg::slot_stream_edit);
    connect(m_ui->pushButton_streamDelete, &QPushButton::clicked, this,
            &tcAES67StreamDlg::slot_stream_delete);
}

// Defined here, where the generated Ui class is complete: unique_ptr needs the full type to delete
// it.
tcAES67StreamDlg::~tcAES67StreamDlg() = default;

// The model is set first because the header takes its columns from it, and only an existing column
// can be hidden. The loops run from one column constant to another, so a column inserted between
// the two is hidden with them.
void tcAES67StreamDlg::SetUpTable()
{
    QTableView* table = m_ui->tableView_stream;
    table->setModel(m_model);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A row's position is the stream number that Edit passes on, so sorting must not reorder the
    // rows.
    table->setSortingEnabled(false);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(table_row_height(*table));
    table->verticalHeader()->hide();

    for (int column = tcStreamModel::kColType; column <= tcStreamModel::kColIndex; ++column)
        table->hideColumn(column);
    if (!m_cap.IsAES67Device()) {
        for (int column = tcStreamModel::kColClockType; column <= tcStreamModel::kColDomain;
             ++column)
            table->hideColumn(column);
    }
    if (!m_source) {
        for (int column = tcStreamModel::kColMulticast; column <= tcStreamModel::kColWidth;
             ++column)
            table->hideColumn(column);
    }
}

tcStreamRow tcAES67StreamDlg::MakeRow(int index, const tcSrcStream& stream) const
{
    tcStreamRow row;
    row.id = m_record.id;
    row.type = m_source ? kSourceDirection : 0;
    row.name = QString::fromStdString(m_record.GetName());
    row.location = QString::fromStdString(m_record.GetLocation());
    row.streamIndex = index;
    row.stream = stream;
    return row;
}

std::vector<tcSrcStream> tcAES67StreamDlg::GetStreams() const
{
    std::vector<tcSrcStream> streams;
    for (int row = 0; row < m_model->rowCount(); ++row)
        streams.push_back(m_model->GetRow(row).stream);
    return streams;
}

QTableView* tcAES67StreamDlg::Table() const
{
    return m_ui->tableView_stream;
}

void tcAES67StreamDlg::slot_stream_add()
{
    tcSrcStream stream;
    stream.refClock = kAddedStreamClock;
    tcAES67StreamAddDlg editor(kNewRow, m_cap, stream, m_context, this);
    // The new row takes the next position: with rows 0 and 1 present it gets index 2. A cancelled
    // editor leaves the model as it was.
    if (Asker().Exec(editor) == QDialog::Accepted)
        m_model->AddRow(MakeRow(m_model->rowCount(), editor.GetStream()));
    m_ui->tableView_stream->resizeColumnsToContents();
}

void tcAES67StreamDlg::slot_stream_edit()
{
    const QModelIndex current = m_ui->tableView_stream->currentIndex();
    if (!current.isValid() || current.row() >= m_model->rowCount())
        return;
    const int row = current.row();
    tcAES67StreamAddDlg editor(row, m_cap, m_model->GetRow(row).stream, m_context, this);
    if (Asker().Exec(editor) != QDialog::Accepted)
        return;
    m_model->ReplaceRow(row, editor.GetStream());
    m_ui->tableView_stream->viewport()->update();
}

void tcAES67StreamDlg::slot_stream_delete()
{
    // A signal keeps at least one stream.
    if (m_model->rowCount() < 2)
        return;
    const QModelIndex current = m_ui->tableView_stream->currentIndex();
    if (!current.isValid())
        return;
    const QMessageBox::StandardButton answer = Asker().Box(
        tcAsker::teBox::Question, this, QStringLiteral("Remove Stream"),
        QStringLiteral("Are you sure?"), QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    // Anything but Yes keeps the stream, and No is the default button, so a stray Enter removes
    // nothing.
    if (answer != QMessageBox::Yes)
        return;
    m_model->RemoveRow(current.row());
    m_ui->tableView_stream->viewport()->update();
}
