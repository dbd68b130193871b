/*
 * Shows one unit's wires in a sorted table and writes the same rows as CSV. SetDirection must run
 * first, because it stores the services and chains the model through a sort proxy to the view.
 * Fill then reads the unit's wire ranges, its reported details and the database's signal
 * assignments, has the model class join them into rows, and adjusts the columns. WriteCsv goes to
 * the model directly, so neither the proxy's sort order nor a hidden column affects the output.
 */
#include "gui/widgets/tcWireInfoTableView.h"

#include "common/core/TextHelpers.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcModelWireInfo.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcWireSortFilterProxyModel.h"

#include <QByteArrayList>
#include <QHeaderView>
#include <QIODevice>
#include <QStringList>

#include <vector>

namespace {

// Wire ranges of both kinds: the circuits and the wires.
constexpr uint32_t kAllWires = 0xFFFF;

// One line of the file, every field made safe.
QByteArray CsvLine(const QStringList& fields)
{
    QByteArrayList cells;
    for (const QString& field : fields)
        cells << QByteArray::fromStdString(CsvField(CsvInertCell(field.toStdString())));
    return cells.join(',') + '\n';
}

} // namespace

tcWireInfoTableView::tcWireInfoTableView(QWidget* parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(true);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(table_row_height(*this));
}

// The view is the parent of both new objects, so Qt deletes them with it. The sort column is set
// last because sorting acts on the model the view holds at that moment.
void tcWireInfoTableView::SetDirection(const tcPageContext& context, int direction)
{
    m_direction = direction;
    m_units = &context.units;
    m_db = &context.db;
    m_model = new tcModelWireInfo(context.units, context.app, direction, this);
    m_proxy = new tcWireSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    setModel(m_proxy);
    // The proxy sorts again by itself when its source changes, which is why Fill never asks for a
    // sort.
    m_proxy->setDynamicSortFilter(true);
    sortByColumn(tcModelWireInfo::kColCircuit, Qt::AscendingOrder);
}

void tcWireInfoTableView::Fill()
{
    const int trellId = m_units->CurrentSquareId();
    const tcSquare* square = m_units->GetSquare(trellId);
    if (square == nullptr) {
        m_model->SetRows(trellId, {}, false);
        return;
    }
    const bool sources = m_direction == tcModelWireInfo::kSources;
    const std::vector<tcSigChannel> wires = sources ? square->TrellInfo().GetWireRanges(kAllWires)
                                                    : square->TrellInfo().GetWireRanges2(kAllWires);
    // The same direction picks both the wire ranges and the details; mixing them would pair source
    // wires with destination reports.
    const tcModelWireInfo::tDetails& details =
        sources ? square->State().srcWireInfo : square->State().dstWireInfo;
    std::vector<tcCircuitSigRec> assignments;
    m_db->GetSquareSignalsByCircuit(uint32_t(trellId), uint32_t(m_direction), assignments);
    m_model->SetRows(trellId, tcModelWireInfo::BuildRows(wires, details, assignments),
                     !details.empty());

    // This has to follow SetRows, which hands the model the flag read here. Column widths come
    // after that, since they are measured from the new rows.
    setColumnHidden(tcModelWireInfo::kColDetails, !m_model->ShowDetails());
    resizeColumnsToContents();
    horizontalHeader()->setStretchLastSection(true);
    scrollToTop();
}

bool tcWireInfoTableView::WriteCsv(QIODevice& out, bool withHeader, int trellId,
                                   const QString& trellName) const
{
    if (m_model == nullptr)
        return false;
    QByteArray text;
    if (withHeader) {
        QStringList header = {QStringLiteral("Trell Id"), QStringLiteral("Trell Name"),
                              QStringLiteral("Type")};
        // Header and rows run over the same column range after three leading fields, so a new
        // model column appears in both without a change here.
        for (int column = 0; column < tcModelWireInfo::kColumnCount; ++column)
            header << m_model->headerData(column, Qt::Horizontal).toString();
        text += CsvLine(header);
    }
    const QString type = m_direction != tcModelWireInfo::kDestinations ? QStringLiteral("Src")
                                                                       : QStringLiteral("Dst");
    for (const tcWireInfoRow& row : m_model->Rows()) {
        QStringList fields = {QString::number(trellId), trellName, type};
        for (int column = 0; column < tcModelWireInfo::kColumnCount; ++column)
            fields << m_model->DisplayText(row, column);
        text += CsvLine(fields);
    }
    // The whole text goes out in one write. An error returns -1 and a short write a smaller count,
    // so both give false; with no rows and no header, writing 0 bytes counts as success.
    return out.write(text) == text.size();
}
