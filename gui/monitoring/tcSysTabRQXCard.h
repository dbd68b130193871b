#pragma once

#include "gui/monitoring/tcStatusDotDelegate.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <string>

class QTableView;
class tcRQXCardModel;
class tcRQXCardSortFilterProxyModel;

// A card's flag green when set, red when clear.
class tcRQXStatusViewDelegate : public tcStatusDotDelegate
{
public:
    explicit tcRQXStatusViewDelegate(QObject* parent) : tcStatusDotDelegate(OnlineColour, parent) {}
};

// The "RQX Cards" page of the Devices tab set: the RQX cards in the units, read-only, one row per
// (unit, location), first sorted by unit name. A unit that leaves keeps its rows, shown red and
// under "<id> <unknown>". GUI thread only.
class tcSysTabRQXCard : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    explicit tcSysTabRQXCard(const tcPageContext& context, QWidget* parent = nullptr);

    // Adds or updates a row for every card of the unit's proxy, in location order; nothing for
    // an unknown unit.
    void UpdateTrellCards(int trellId);
    // The first row of the unit with exactly that location; -1 when there is none.
    int FindCard(int trellId, const std::string& location) const;
    void RemoveCard(int trellId, const std::string& location);
    void RemoveTrellCards(int trellId);
    // Selects the card's row; none when it has no row.
    void SelectCard(int trellId, const std::string& location);
    // The unit's link came up or went down: its cards' status follows.
    void LinkChanged(int trellId);

    // tcK7Page: every known unit's cards again; a tree click selects by location.
    void Reload() override;
    void SelectKey(int id, const QString& key) override { SelectCard(id, key.toStdString()); }

    const tcRQXCardModel& Model() const { return *m_model; }
    QTableView& Table() const { return *m_table; }

private:
    const tcPageContext m_context;
    tcRQXCardModel* m_model;
    tcRQXCardSortFilterProxyModel* m_proxy;
    QTableView* m_table;
};
