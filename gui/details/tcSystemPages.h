#pragma once

#include "common/core/tcString.h"

class tcHubView;
class tcSquareManager;

// The details pane's pages of the system item and of a Trell in the system tree: HTML with the
// paragraph ids head1, head2, head3, detail and detail2, every text a unit reported escaped. Reads
// the hub, its proxies and the system database; the main window supplies the unit type names.
// GUI thread only.
class tcSystemPages
{
public:
    tcSystemPages(const tcSquareManager& hub, const tcHubView& view) : m_hub(hub), m_view(view) {}

    tcString GetSystemInfoHtml(int systemId) const;
    // A unit without a proxy gives the heading and an empty paragraph.
    tcString GetSquareInfoHtml(int trellId) const;

private:
    const tcSquareManager& m_hub;
    const tcHubView& m_view;
};
