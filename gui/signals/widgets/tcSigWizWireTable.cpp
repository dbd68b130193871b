/*
 * Fills a two-column table with the groups of consecutive wires a signal can take on one unit, and
 * checks the chosen group for other signals. Fill builds the rows from Candidates, then
 * WriteAssignments fills the second column and marks used groups, then SelectRow picks the
 * starting row from those marks, so their order matters. Card, first circuit and the assigned mark
 * travel as item data in column 0; CurrentGroup and CheckConflict read them back for the current
 * row.
 */
#include "gui/signals/widgets/tcSigWizWireTable.h"

#include "common/core/CircuitNames.h"
#include "common/core/tcSigCap.h"
#include "common/core/tcTrellInfo.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcCircuitSigRec.h"
#include "gui/db/tcDbController.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/tcAsker.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QStringList>
#include <QTableWidget>

#include <memory>

namespace {

constexpr uint32_t kAllWires = 0xFFFF;
constexpr int kWireColumnWidth = 100;
constexpr int kAssignedColumnWidth = 150;

QString Tr(const char* text)
{
    return QCoreApplication::translate("tcSignalWizard", text);
}

// The `width` candidates from `index` on are consecutive circuits of one card.
bool IsWholeGroup(const std::vector<tcSigChannel>& candidates, size_t index, size_t width)
{
    // The caller keeps index below the size, so the subtraction cannot wrap. With width 2 and
    // circuits 0, 1, 2, 5, 6 on one card, Fill offers 0-1, skips 2 and offers 5-6.
    if (candidates.size() - index < width)
        return false;
    const tcSigChannel& first = candidates[index];
    for (size_t k = 1; k < width; ++k) {
        const tcSigChannel& wire = candidates[index + k];
        if (wire.card != first.card || size_t{wire.circuit} != size_t{first.circuit} + k)
            return false;
    }
    return true;
}

// Direction 1 means a source; any other value gives a destination record.
std::unique_ptr<tcSignal> NewRecord(int direction)
{
    if (direction == 1)
        return std::make_unique<tcSrcSignal>();
    return std::make_unique<tcDstSignal>();
}

} // namespace

tcSigWizWireTable::tcSigWizWireTable(QTableWidget& table, int direction, uint32_t unit,
                                     const tcHubReader& units, tcDbController& db)
    : m_table(table), m_direction(direction), m_unit(unit), m_units(units), m_db(db)
{}

void tcSigWizWireTable::Fill(const tcSignal& record, bool add, const tcSigCapGui& capabilities)
{
    m_table.clear();
    m_table.setRowCount(0);
    m_table.setColumnCount(2);
    m_table.setHorizontalHeaderLabels({Tr("Wire(s)"), Tr("Assigned")});
    m_table.setColumnWidth(0, kWireColumnWidth);
    m_table.setColumnWidth(1, kAssignedColumnWidth);
    m_table.horizontalHeader()->setStretchLastSection(true);
    m_table.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_table.verticalHeader()->setDefaultSectionSize(table_row_height(m_table));
    m_table.verticalHeader()->hide();
    m_table.setAutoScroll(false);
    // Kept for CheckConflict, which later walks the same number of wires. Width 0 leaves the
    // headers and no rows, and has to return here because the loop below would step by zero and
    // never end.
    m_width = record.width;
    if (m_width == 0)
        return;

    const std::vector<tcSigChannel> candidates = Candidates(record, capabilities);
    const auto width = static_cast<size_t>(m_width);
    size_t index = 0;
    while (index < candidates.size()) {
        // Finish stores the consecutive circuits from the first, so a group is offered only where
        // the candidates hold all of them: not past the unit's last wire, not across a jump of
        // its ranges. After a gap the groups start again at the next candidate.
        if (!IsWholeGroup(candidates, index, width)) {
            ++index;
            continue;
        }
        const uint32_t card = candidates[index].card;
        const uint32_t first = candidates[index].circuit;
        index += width;
        // Two or eight wires show their first and last, so circuit 8 with width 8 reads as the
        // names of 8 and 15; other widths show the first wire alone.
        QString label = WireName(card, first);
        if (m_width == 2)
            label += QStringLiteral(" - ") + WireName(card, first + 1);
        else if (m_width == 8)
            label += QStringLiteral(" - ") + WireName(card, first + 7);
        const int row = m_table.rowCount();
        m_table.insertRow(row);
        auto* item = new QTableWidgetItem(label);
        item->setData(kRoleCircuit, static_cast<int>(first));
        item->setData(kRoleCard, static_cast<int>(card));
        item->setData(kRoleAssigned, false);
        m_table.setItem(row, 0, item);
    }
    m_table.resizeColumnToContents(0);
    WriteAssignments(record, m_width);
    SelectRow(record, add);
    m_table.setEnabled(capabilities.IsTrellSet0or8or125());
}

std::vector<tcSigChannel> tcSigWizWireTable::Candidates(const tcSignal& record,
                                                        const tcSigCapGui& capabilities) const
{
    // An alias can only use the wires of its base signal, so the candidates are the base's
    // channels, cut to ChannelCount. An aliasBase of 0 or of the record's own id means it is no
    // alias. A base that is not found gives no rows.
    if (record.aliasBase != 0 && record.aliasBase != record.id) {
        std::unique_ptr<tcSignal> base = NewRecord(m_direction);
        if (!m_db.GetSignal(static_cast<uint32_t>(m_direction), record.aliasBase, *base))
            return {};
        return {base->channels.begin(),
                base->channels.begin() + static_cast<std::ptrdiff_t>(base->ChannelCount())};
    }
    tcTrellInfo info;
    if (!capabilities.GetTrellInfo(info))
        return {};
    return m_direction == 1 ? info.GetWireRanges(kAllWires) : info.GetWireRanges2(kAllWires);
}

// Reads the unit's assignments once and describes each group wire by wire. For width 2 from
// circuit 4, with A and B on 4 and nothing on 5, the cell shows A and B joined by a comma, then a
// bar and the free mark.
void tcSigWizWireTable::WriteAssignments(const tcSignal& record, int width)
{
    std::vector<tcCircuitSigRec> used;
    m_db.GetSquareSignalsByCircuit(m_unit, static_cast<uint32_t>(m_direction), used);
    for (int row = 0; row < m_table.rowCount(); ++row) {
        QTableWidgetItem* group = m_table.item(row, 0);
        const auto card = static_cast<uint32_t>(group->data(kRoleCard).toInt());
        const auto first = static_cast<uint32_t>(group->data(kRoleCircuit).toInt());
        QStringList pieces;
        for (uint32_t wire = first; wire < first + static_cast<uint32_t>(width); ++wire) {
            QStringList names;
            for (const tcCircuitSigRec& entry : used) {
                if (entry.card != card || entry.circuit != wire)
                    continue;
                // By id: another signal of the unit may carry the same name.
                names << (entry.id == record.id ? QStringLiteral("<current>") : entry.name);
                // Also set when the only signal there is the record itself; CheckConflict sorts
                // that case out by id.
                group->setData(kRoleAssigned, true);
            }
            pieces << (names.isEmpty() ? QStringLiteral("<free>")
                                       : names.join(QStringLiteral(" , ")));
        }
        m_table.setItem(row, 1, new QTableWidgetItem(pieces.join(QStringLiteral(" | "))));
    }
}

void tcSigWizWireTable::SelectRow(const tcSignal& record, bool add)
{
    // Row 0 stands when nothing matches. Adding takes the first group without a signal; editing
    // takes the group that starts at the record's first channel.
    int chosen = 0;
    for (int row = 0; row < m_table.rowCount(); ++row) {
        const QTableWidgetItem* group = m_table.item(row, 0);
        const bool match =
            add ? !group->data(kRoleAssigned).toBool()
                : group->data(kRoleCard).toInt() == record.channels[0].card &&
                      group->data(kRoleCircuit).toInt() == record.channels[0].circuit;
        if (match) {
            chosen = row;
            break;
        }
    }
    if (m_table.rowCount() == 0)
        return;
    m_table.setCurrentCell(chosen, 1);
    m_table.scrollToItem(m_table.item(chosen, 1));
}

QString tcSigWizWireTable::WireName(uint32_t card, uint32_t circuit) const
{
    const tcSquare* square = m_units.GetSquare(static_cast<int>(m_unit));
    if (square == nullptr)
        return {};
    return QString::fromStdString(FormatLioPinName(&square->TrellInfo(), static_cast<uint8_t>(card),
                                                   static_cast<uint16_t>(circuit), m_direction));
}

bool tcSigWizWireTable::CurrentGroup(uint32_t& card, uint32_t& circuit) const
{
    // With no current row the row is -1 and item returns null; card and circuit are then left
    // untouched.
    const QTableWidgetItem* group = m_table.item(m_table.currentRow(), 0);
    if (group == nullptr)
        return false;
    card = static_cast<uint32_t>(group->data(kRoleCard).toInt());
    circuit = static_cast<uint32_t>(group->data(kRoleCircuit).toInt());
    return true;
}

// Returns true when the group is not to be taken. No current group or an unknown unit gives true
// without a box; a group not marked assigned gives false without asking the database. The box
// appears only when another signal holds a wire.
bool tcSigWizWireTable::CheckConflict(uint32_t newId, QWidget* parent) const
{
    const QTableWidgetItem* group = m_table.item(m_table.currentRow(), 0);
    if (group == nullptr)
        return true;
    if (!group->data(kRoleAssigned).toBool())
        return false;
    if (m_units.GetSquare(static_cast<int>(m_unit)) == nullptr)
        return true;

    std::vector<tcCircuitSigRec> used;
    m_db.GetSquareSignalsByCircuit(m_unit, static_cast<uint32_t>(m_direction), used);
    const auto card = static_cast<uint32_t>(group->data(kRoleCard).toInt());
    const auto first = static_cast<uint32_t>(group->data(kRoleCircuit).toInt());
    bool conflict = false;
    // Stops at the first wire in conflict. If wire 4 lists B and then newId, the conflict is set
    // and cleared again, and the walk goes on to wire 5; C alone there sets it and ends the loop.
    for (uint32_t wire = first; wire < first + static_cast<uint32_t>(m_width) && !conflict;
         ++wire) {
        for (const tcCircuitSigRec& entry : used) {
            if (entry.card != card || entry.circuit != wire)
                continue;
            // The signal itself on the wire settles it, whoever else was listed before.
            if (entry.id == newId) {
                conflict = false;
                break;
            }
            conflict = true;
        }
    }
    if (!conflict)
        return false;
    static_cast<void>(Asker().Box(
        tcAsker::teBox::Warning, parent, Tr("Signal Wizard"),
        Tr("A wire assignment already exists for wires in this range.\n") + group->text() +
            Tr("\n\nConsider adding an alias signal if this is what you want.")));
    return true;
}
