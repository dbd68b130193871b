/*
 * Edits the list of processor presets a logic pin takes, one table row per preset. The entry is
 * copied into the table at the start; adding, editing and removing change only the table, and OK
 * rebuilds the entry's list from the rows. Each cell shows a name but carries the number behind
 * it, and only the numbers are read back. The choice of a single preset is left to
 * tcLIOAddPresetDlg.
 */
#include "gui/pages/device/tcLIOCfgPresetDlg.h"

#include "common/core/LioMessages.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/pages/device/tcLIOAddPresetDlg.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPageContext.h"
#include "ui_tcLIOCfgPresetDlg.h"

#include <QHeaderView>
#include <QTableWidget>

namespace {

enum teColumn : int {
    kColTrell,
    kColInput,
    kColPreset,
    kColumns
};

constexpr int kColumnWidth = 120;

// The name at `index`, or the placeholder with the index when the list has none there.
QString NameAt(const tcSquare* square, std::vector<std::string> tcSquareState::*names,
               uint16_t index, const QString& placeholder)
{
    // The member pointer picks the input or the preset list, so one check serves both. With three
    // names, index 5 yields the placeholder, such as "<input 5>".
    if (square != nullptr && index < (square->State().*names).size())
        return QString::fromStdString((square->State().*names)[index]);
    return placeholder.arg(index);
}

QTableWidgetItem* Cell(const QString& text, uint16_t value)
{
    auto* item = new QTableWidgetItem(text);
    // The number is kept beside the text because a name may be shared or be a placeholder and
    // could not be turned back into it.
    item->setData(Qt::UserRole, uint32_t(value));
    return item;
}

uint16_t CellValue(const QTableWidget& table, int row, int column)
{
    const QTableWidgetItem* item = table.item(row, column);
    return item != nullptr ? uint16_t(item->data(Qt::UserRole).toUInt()) : 0;
}

} // namespace

tcLIOCfgPresetDlg::tcLIOCfgPresetDlg(const tcPageContext& context, tcIddK7Gui::tcPinEntry& entry,
                                     QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcLIOCfgPresetDlgClass>()), m_context(context),
      m_entry(entry)
{
    m_ui->setupUi(this);
    m_ui->groupBox_preset->setChecked(!entry.presets.empty());

    QTableWidget& table = *m_ui->tableWidget_preset;
    table.setColumnCount(kColumns);
    table.setHorizontalHeaderLabels({tr("Trell"), tr("Input"), tr("Preset")});
    for (int column = 0; column < kColumns; ++column)
        table.setColumnWidth(column, kColumnWidth);
    QHeaderView& header = *table.horizontalHeader();
    header.setDefaultAlignment(Qt::AlignCenter);
    header.setStretchLastSection(true);
    table.verticalHeader()->setDefaultSectionSize(table_row_height(table));
    // Sorted only by a click on a header: OK takes the rows in the order shown, so the pin's own
    // order stays until the operator chooses another, and a row written later stays where it is.
    header.setSortIndicator(-1, Qt::AscendingOrder);
    header.setSortIndicatorShown(true);
    header.setSectionsClickable(true);
    // sortItems sorts once per click. Lasting sorting through setSortingEnabled could move a row
    // between the setItem calls of SetRow and spread one preset over two rows.
    connect(&header, &QHeaderView::sortIndicatorChanged, &table, &QTableWidget::sortItems);
    FillTable();
    // Both buttons act on the current row, so they wait for slot_tableSelectChanged to find one.
    m_ui->pushButton_editPreset->setEnabled(false);
    m_ui->pushButton_removePreset->setEnabled(false);

    connect(m_ui->pushButton_OK, &QPushButton::clicked, this, &tcLIOCfgPresetDlg::slot_OK_clicked);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcLIOCfgPresetDlg::slot_Cancel_clicked);
    connect(m_ui->pushButton_addPreset, &QPushButton::clicked, this,
            &tcLIOCfgPresetDlg::slot_addPreset);
    connect(m_ui->pushButton_editPreset, &QPushButton::clicked, this,
            &tcLIOCfgPresetDlg::slot_editPreset);
    connect(m_ui->pushButton_removePreset, &QPushButton::clicked, this,
            &tcLIOCfgPresetDlg::slot_removePreset);
    connect(&table, &QTableWidget::itemSelectionChanged, this,
            &tcLIOCfgPresetDlg::slot_tableSelectChanged);
}

tcLIOCfgPresetDlg::~tcLIOCfgPresetDlg() = default;

void tcLIOCfgPresetDlg::FillTable()
{
    for (const tcIddK7Gui::tcPinPreset& preset : m_entry.presets)
        AddRow(preset);
}

void tcLIOCfgPresetDlg::AddRow(const tcIddK7Gui::tcPinPreset& preset)
{
    QTableWidget& table = *m_ui->tableWidget_preset;
    // The count before the insertion is the index of the new last row, so presets keep the entry's
    // order and an added one goes to the end.
    const int row = table.rowCount();
    table.insertRow(row);
    SetRow(row, preset);
}

void tcLIOCfgPresetDlg::SetRow(int row, const tcIddK7Gui::tcPinPreset& preset)
{
    QTableWidget& table = *m_ui->tableWidget_preset;
    // For a unit that is not there, all three cells show placeholders but keep their numbers, so
    // OK writes such a preset back unchanged.
    const tcSquare* square = m_context.units.GetSquare(preset.unitId);
    const QString unitName =
        square != nullptr ? square->GetName() : tr("<Trell %1>").arg(preset.unitId);
    // setItem hands the cell to the table and deletes the one it replaces, so the same code fills
    // a new row and overwrites an edited one.
    table.setItem(row, kColTrell, Cell(unitName, preset.unitId));
    table.setItem(row, kColInput,
                  Cell(NameAt(square, &tcSquareState::processorInputNames, preset.processorInput,
                              tr("<input %1>")),
                       preset.processorInput));
    table.setItem(
        row, kColPreset,
        Cell(NameAt(square, &tcSquareState::processorPresetNames, preset.preset, tr("<preset %1>")),
             preset.preset));
}

tcIddK7Gui::tcPinPreset tcLIOCfgPresetDlg::GetRow(int row) const
{
    const QTableWidget& table = *m_ui->tableWidget_preset;
    tcIddK7Gui::tcPinPreset preset;
    preset.unitId = CellValue(table, row, kColTrell);
    preset.processorInput = CellValue(table, row, kColInput);
    preset.preset = CellValue(table, row, kColPreset);
    return preset;
}

void tcLIOCfgPresetDlg::slot_OK_clicked()
{
    // Emptied first, so with the group unticked the pin ends up with no presets, even if rows are
    // still in the table.
    m_entry.presets.clear();
    if (m_ui->groupBox_preset->isChecked()) {
        // Row order becomes preset order, including any sorting the operator chose.
        for (int row = 0; row < m_ui->tableWidget_preset->rowCount(); ++row)
            m_entry.presets.push_back(GetRow(row));
    }
    done(1);
}

void tcLIOCfgPresetDlg::slot_Cancel_clicked()
{
    done(0);
}

void tcLIOCfgPresetDlg::slot_addPreset()
{
    tcLIOAddPresetDlg dialog(m_context, tcIddK7Gui::tcPinPreset{}, this);
    // Any result other than 1 adds no row.
    if (Asker().Exec(dialog) == 1)
        AddRow(dialog.GetEntry());
}

void tcLIOCfgPresetDlg::slot_editPreset()
{
    const int row = m_ui->tableWidget_preset->currentRow();
    if (row < 0)
        return;
    // The dialog gets a copy of the row's numbers, so cancelling leaves the row as it was. The new
    // choice goes back into the same row and keeps its place in the order.
    tcLIOAddPresetDlg dialog(m_context, GetRow(row), this);
    if (Asker().Exec(dialog) == 1)
        SetRow(row, dialog.GetEntry());
}

void tcLIOCfgPresetDlg::slot_removePreset()
{
    const int row = m_ui->tableWidget_preset->currentRow();
    // Without a current row the index is -1 and nothing is removed. The pin's entry still holds
    // the preset until OK.
    if (row >= 0)
        m_ui->tableWidget_preset->removeRow(row);
}

void tcLIOCfgPresetDlg::slot_tableSelectChanged()
{
    // Tests the current row, not the selection, because that is what edit and remove use.
    const bool current = m_ui->tableWidget_preset->currentRow() >= 0;
    m_ui->pushButton_editPreset->setEnabled(current);
    m_ui->pushButton_removePreset->setEnabled(current);
}
