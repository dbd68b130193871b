#pragma once

#include <QString>

// What the main window asks of a page of its tab sets, beside tcK7TabDialog. The hub sends a
// page's signals only while the page is shown, so a page that becomes the shown one reads
// everything anew; the window and the tree navigation call these on the shown page only. A page
// whose area is not built yet does not implement it. GUI thread only.
class tcK7Page
{
public:
    virtual ~tcK7Page() = default;

    // The page is shown, or what it shows changed: it reads it again from the hub and the
    // database.
    virtual void Reload() = 0;
    // The tree or an alarm points at one of the page's rows (a unit's device, a destination);
    // `subId` is -1 where the row needs no second number. A page without rows ignores it.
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
};
