#pragma once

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
};
