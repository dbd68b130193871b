#include "gui/transfer/dialogs/tcSysVerMgrDlg.h"

#include "common/core/tcTrellInfo.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/TrellForeground.h"

#include "ui_tcSysVerMgrDlg.h"

#include <QHeaderView>
#include <QLayout>
#include <QTableWidget>
#include <QThread>

#include <algorithm>

namespace {

// Column 0 carries the unit id under this role.
constexpr int kVerMgrIdRole = Qt::UserRole;
constexpr int kVerMgrColumns = 3;
// The "not available" tables show this many rows before they scroll.
constexpr int kVerMgrShownRows = 5;
constexpr int kVerMgrThreadsMax = 100;
constexpr int kVerMgrThreadsWithoutCount = 2;
constexpr uint8_t kSpareNotOn = 0;

int IdOfRow(const QTableWidget& table, int row)
{
    const QTableWidgetItem* item = table.item(row, 0);
    return item != nullptr ? item->data(kVerMgrIdRole).toInt() : -1;
}

void SetCell(QTableWidget& table, int row, int column, const QString& text)
{
    QTableWidgetItem* item = table.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        table.setItem(row, column, item);
    }
    item->setText(text);
    item->setToolTip(plain_tool_tip(text));
}

// The three cells of a unit: its name, software version and FPGA version.
QStringList RowTexts(const tcSquare& square)
{
    return {square.GetName(), QString::fromStdString(square.State().swVersionText),
            QString::fromStdString(square.State().hwVersionText)};
}

// Rows move while a sorted table is filled: the table sorts only once the row is whole.
class tcSortPause
{
public:
    explicit tcSortPause(QTableWidget& table) : m_table(table), m_sorted(table.isSortingEnabled())
    {
        m_table.setSortingEnabled(false);
    }
    ~tcSortPause() { m_table.setSortingEnabled(m_sorted); }
    tcSortPause(const tcSortPause&) = delete;
    tcSortPause& operator=(const tcSortPause&) = delete;

private:
    QTableWidget& m_table;
    const bool m_sorted;
};

} // namespace

tcSysVerMgrDlg::tcSysVerMgrDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysVerMgrDlgClass>()), m_context(context),
      m_toolFolder(context.app.archive_tool_folder())
{
    m_ui->setupUi(this);
    const int threads = QThread::idealThreadCount();
    m_ui->spinBox_numThreads->setRange(1, kVerMgrThreadsMax);
    m_ui->spinBox_numThreads->setValue(threads > 0 ? threads : kVerMgrThreadsWithoutCount);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);

    for (QTableWidget* table : {m_ui->tableWidget_trells, m_ui->tableWidget_trellsUnavail_cpuNotOn,
                                m_ui->tableWidget_trellsUnavail}) {
        table->setSortingEnabled(true);
        table->setRowCount(0);
        table->setColumnCount(kVerMgrColumns);
        table->setHorizontalHeaderLabels({QStringLiteral("Update"),
                                          QStringLiteral("Software Version"),
                                          QStringLiteral("FPGA Version")});
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->setDefaultSectionSize(table_row_height(*table));
        table->verticalHeader()->hide();
    }

    connect(m_ui->pushButton_selectAll, &QPushButton::clicked, this,
            &tcSysVerMgrDlg::slot_pushButtonSelectAll);
    connect(m_ui->pushButton_clearAll, &QPushButton::clicked, this,
            &tcSysVerMgrDlg::slot_pushButtonClearAll);
    connect(m_ui->tableWidget_trells, &QTableWidget::itemClicked, this,
            &tcSysVerMgrDlg::slot_tableWidget_trells_itemClicked);
    connect(m_ui->tableWidget_trellsUnavail_cpuNotOn, &QTableWidget::itemClicked, this,
            &tcSysVerMgrDlg::slot_tableWidget_unavail_cpuNotOn_itemClicked);
    connect(m_ui->tableWidget_trellsUnavail, &QTableWidget::itemClicked, this,
            &tcSysVerMgrDlg::slot_tableWidget_unavail_itemClicked);
    m_ui->textEdit_log->hide();
}

tcSysVerMgrDlg::~tcSysVerMgrDlg() = default;

QTableWidget& tcSysVerMgrDlg::TableOf(const tcSquare& square) const
{
    if (square.HasBackupCpu() && square.GetBackupCpuState() == kSpareNotOn)
        return *m_ui->tableWidget_trellsUnavail_cpuNotOn;
    const uint32_t type = square.TrellInfo().unitType;
    if (type == kTrellTypeStreams || type == kTrellTypeSpecial)
        return *m_ui->tableWidget_trellsUnavail;
    return *m_ui->tableWidget_trells;
}

void tcSysVerMgrDlg::RefreshTrells()
{
    QTableWidget* const tables[] = {m_ui->tableWidget_trells,
                                    m_ui->tableWidget_trellsUnavail_cpuNotOn,
                                    m_ui->tableWidget_trellsUnavail};
    for (QTableWidget* table : tables) {
        table->setRowCount(0);
        table->setSortingEnabled(false);
    }
    for (const int id : m_context.units.SquareIds()) {
        if (const tcSquare* square = m_context.units.GetSquare(id))
            AddTrellRow(TableOf(*square), *square);
    }
    QTableWidget& trells = *m_ui->tableWidget_trells;
    trells.resizeColumnsToContents();
    trells.horizontalHeader()->setStretchLastSection(true);
    trells.setSortingEnabled(true);
    FitUnavailable(*m_ui->tableWidget_trellsUnavail_cpuNotOn);
    FitUnavailable(*m_ui->tableWidget_trellsUnavail);
}

void tcSysVerMgrDlg::FitUnavailable(QTableWidget& table)
{
    QWidget& group = *table.parentWidget();
    if (table.rowCount() == 0) {
        group.hide();
        return;
    }
    group.show();
    table.resizeColumnsToContents();
    table.horizontalHeader()->setStretchLastSection(true);
    table.setSortingEnabled(true);
    // The header's height before it was ever laid out is its size hint.
    const QHeaderView& header = *table.horizontalHeader();
    const int headerHeight =
        header.isVisible() ? header.geometry().height() : header.sizeHint().height();
    const int height = std::min(table.rowCount(), kVerMgrShownRows) *
                           table.verticalHeader()->defaultSectionSize() +
                       headerHeight - 1 + 13;
    table.setFixedHeight(height);
    // The group box's own margins hold its title: without them the table's last rows are cut.
    const QLayout& layout = *group.layout();
    const QMargins margins = layout.contentsMargins() + group.contentsMargins();
    group.setFixedHeight(height + margins.top() + margins.bottom() + 2 * layout.spacing());
}

void tcSysVerMgrDlg::AddTrellRow(QTableWidget& table, const tcSquare& square)
{
    const tcSortPause pause(table);
    const int row = table.rowCount();
    table.insertRow(row);
    const QStringList texts = RowTexts(square);
    const QVariant colour = TrellForeground(m_context.prefs, square.TrellId());
    for (int column = 0; column < kVerMgrColumns; ++column) {
        SetCell(table, row, column, texts.at(column));
        table.item(row, column)->setData(Qt::ForegroundRole, colour);
    }
    QTableWidgetItem& first = *table.item(row, 0);
    first.setData(kVerMgrIdRole, square.TrellId());
    if (&table == m_ui->tableWidget_trells)
        first.setCheckState(Qt::Unchecked);
}

void tcSysVerMgrDlg::slot_square_configured(int trellId)
{
    const tcSquare* square = m_context.units.GetSquare(trellId);
    if (square == nullptr)
        return;
    QTableWidget& table = TableOf(*square);
    for (int row = 0; row < table.rowCount(); ++row) {
        if (IdOfRow(table, row) != trellId)
            continue;
        const tcSortPause pause(table);
        const QStringList texts = RowTexts(*square);
        for (int column = 0; column < kVerMgrColumns; ++column)
            SetCell(table, row, column, texts.at(column));
        return;
    }
    AddTrellRow(table, *square);
}

void tcSysVerMgrDlg::SetAllTicked(bool ticked)
{
    QTableWidget& table = *m_ui->tableWidget_trells;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (QTableWidgetItem* item = table.item(row, 0))
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void tcSysVerMgrDlg::slot_pushButtonSelectAll()
{
    SetAllTicked(true);
}

void tcSysVerMgrDlg::slot_pushButtonClearAll()
{
    SetAllTicked(false);
}

void tcSysVerMgrDlg::ShowCurrentDetails(const QTableWidget& table)
{
    const int row = table.currentRow();
    if (row < 0)
        return;
    const int id = IdOfRow(table, row);
    if (id >= 0)
        emit sig_show_details(2, quint32(id));
}

void tcSysVerMgrDlg::slot_tableWidget_trells_itemClicked(QTableWidgetItem* item)
{
    static_cast<void>(item);
    ShowCurrentDetails(*m_ui->tableWidget_trells);
}

void tcSysVerMgrDlg::slot_tableWidget_unavail_cpuNotOn_itemClicked(QTableWidgetItem* item)
{
    static_cast<void>(item);
    ShowCurrentDetails(*m_ui->tableWidget_trellsUnavail_cpuNotOn);
}

void tcSysVerMgrDlg::slot_tableWidget_unavail_itemClicked(QTableWidgetItem* item)
{
    static_cast<void>(item);
    ShowCurrentDetails(*m_ui->tableWidget_trellsUnavail);
}
