#pragma once

#include <QList>

// The units the main window's system tree knows, for dialogs that offer a unit id: a new unit must
// take an unused id, a replacement the id of a unit that is listed but inactive. GUI thread only.
class tcTrellRoster
{
public:
    virtual ~tcTrellRoster() = default;

    // Every id in use: the ping-called ones in ascending order, then the hub's others.
    virtual void export_trell_list(QList<int>& ids) const = 0;
    // The ping-called ids in ascending order that have no proxy.
    virtual void export_trell_map(QList<int>& ids) const = 0;
};
