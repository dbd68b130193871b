/*
 * Shows the cards found in the units' states in one table, behind a sort and filter proxy. Updates
 * copy a unit's card list into the source model, while lookups and removals address that model
 * directly by unit id and location, so they do not depend on how the table is sorted.
 */
#include "gui/monitoring/tcSysTabRQXCard.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/monitoring/DeviceTableView.h"
#include "gui/monitoring/tcRQXCardModel.h"

#include <QTableView>

tcSysTabRQXCard::tcSysTabRQXCard(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_context(context),
      m_model(new tcRQXCardModel(context.units, context.prefs, this)),
      m_proxy(new tcRQXCardSortFilterProxyModel(this)), m_table(new QTableView(this))
{
    setObjectName(QStringLiteral("tcSysTabRQXCardClass"));
    setWindowTitle(QStringLiteral("RQX Cards"));
    PlaceAlone(*this, *m_table);
    SetupDeviceTable(*m_table, *m_proxy, *m_model);
    // The table does not take ownership of a column delegate, so the page is given as parent to
    // each of the three.
    for (const int column :
         {tcRQXCardModel::kColStatus, tcRQXCardModel::kColStatus1, tcRQXCardModel::kColStatus2})
        m_table->setItemDelegateForColumn(column, new tcRQXStatusViewDelegate(this));
    // The one device table that does not start in arrival order.
    m_table->sortByColumn(tcRQXCardModel::kColTrell, Qt::DescendingOrder);
}

void tcSysTabRQXCard::UpdateTrellCards(int trellId)
{
    const tcSquare* square = m_context.units.GetSquare(trellId);
    if (square == nullptr)
        return;
    // This pass removes nothing: a card gone from the unit's state keeps its row until
    // RemoveCard() or RemoveTrellCards() is called.
    for (const auto& card : square->State().cards)
        m_model->Update({trellId, card.second});
    m_table->resizeColumnsToContents();
}

int tcSysTabRQXCard::FindCard(int trellId, const std::string& location) const
{
    return m_model->Find(trellId, location);
}

void tcSysTabRQXCard::RemoveCard(int trellId, const std::string& location)
{
    m_model->Remove(trellId, location);
}

void tcSysTabRQXCard::RemoveTrellCards(int trellId)
{
    m_model->RemoveIf([trellId](const tcRQXCardRow& row) { return row.trellId == trellId; });
}

void tcSysTabRQXCard::SelectCard(int trellId, const std::string& location)
{
    // FindCard() gives a row of the source model, not of the sorted table, or -1 for a card
    // without a row.
    SelectModelRow(*m_table, FindCard(trellId, location));
}

void tcSysTabRQXCard::LinkChanged(int trellId)
{
    m_model->LinkChanged(trellId);
}

void tcSysTabRQXCard::Reload()
{
    for (const int trellId : m_context.units.SquareIds())
        UpdateTrellCards(trellId);
}
