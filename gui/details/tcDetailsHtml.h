#pragma once

#include "common/core/AnnounceMessages.h"

#include <QString>

#include <map>

class tcAppGlobalBase;
class tcDbController;
class tcHubView;
class tcSquareManager;

// The HTML of the details pane for one selected item: the pane's six paragraph styles, then the
// description of the item's kind from the detail pages, or the inactive Trell's record, or the
// error line. Every text from a unit is escaped. GUI thread only.
class tcDetailsHtml
{
public:
    enum teKind : int {
        kSource = 0,
        kDestination = 1,
        kTrell = 2,
        kSystem = 3,
        kSalvo = 4,
        // Shown as a Trell.
        kTrellToo = 5,
        kAes67Device = 6,
        kInactiveTrell = 7,
    };

    // The ping calls of the units that went inactive, by unit id; read, never added to.
    using tcInactiveMap = std::map<int, tcIddK7Gui::tcPingCall>;

    // What the window adds to the item: its system id and whether the salvo page exists (a salvo
    // is described only then).
    struct tcContext
    {
        int systemId = 0;
        bool salvoPageExists = false;
    };

    tcDetailsHtml(const tcSquareManager& hub, const tcHubView& view, tcDbController& db,
                  tcAppGlobalBase& app, const tcInactiveMap& inactive);

    [[nodiscard]] QString Html(int kind, int id, int subId, const tcContext& context) const;

    // The six style blocks the pages' paragraph ids refer to.
    [[nodiscard]] static QString Styles();

private:
    [[nodiscard]] QString InactiveTrellHtml(int id) const;

    const tcSquareManager& m_hub;
    const tcHubView& m_view;
    tcDbController& m_db;
    tcAppGlobalBase& m_app;
    const tcInactiveMap& m_inactive;
};
