#pragma once

#include "gui/meters/tcTrellMeterRec.h"

#include <QString>

// What the main window asks of a page of its tab sets, beside tcK7TabDialog. The hub sends a
// page's signals only while the page is shown, so the window reloads a page each time it becomes
// the shown one, and while it is shown when what it shows changed; a page that is not shown is
// never reloaded. The empty pages of areas not built yet do not implement it. GUI thread only.
class tcK7Page
{
public:
    virtual ~tcK7Page() = default;

    // Reads everything it shows again from the hub's face and the database.
    virtual void Reload() = 0;
    // The tree or an alarm points at one of the page's rows: a unit (`id`) and its device or
    // destination (`subId`, -1 for none), whether or not the page's set is shown. A page without
    // rows ignores it.
    virtual void Select(int id, int subId)
    {
        static_cast<void>(id);
        static_cast<void>(subId);
    }
    // The same for a row known by a text (a card by its location).
    virtual void SelectKey(int id, const QString& key)
    {
        static_cast<void>(id);
        static_cast<void>(key);
    }

    // The meter feed: every meter tick while the page is the Trell set's current page, shown or
    // not, and at once when the current unit's link comes up, each time from a fresh copy of the
    // current unit's meter record that lives only for the call. A page without meters or status
    // ignores both.
    //
    // A signals page's levels: the unit's level block for the page's direction, of which the
    // unit meters the first `count` entries.
    virtual void UpdateMeters(const tcTrellMeterRec::tLevelWords& levels, int count)
    {
        static_cast<void>(levels);
        static_cast<void>(count);
    }
    // The LIO, silence and utility mixer pages take their part of the record.
    virtual void UpdateStatus(const tcTrellMeterRec& record) { static_cast<void>(record); }
};
