#pragma once

#include "common/core/tcString.h"

class tcDbController;
class tcSquare;

// The pieces of a unit's detail page that come from its proxy: connections, proxy state, attached
// devices, cards, and signal counts with wire groups. Each piece is HTML for the details pane
// (paragraph ids head2 and detail), empty where the unit has nothing of that kind; every text the
// unit reported is escaped. Reads the proxy and the system database, which must outlive the
// report. GUI thread only.
class tcSquareReport
{
public:
    tcSquareReport(const tcSquare& square, tcDbController& db) : m_square(square), m_db(db) {}

    tcString GetConnectionsHtml() const;
    tcString GetProxyClientHtml() const;
    tcString GetProxyConnectionsHtml() const;
    tcString GetPeripheralsHtml() const;
    tcString GetSurfacesHtml() const;
    tcString GetCardsHtml() const;
    tcString GetAes67DevicesHtml() const;
    tcString GetSignalsAndWiresHtml() const;

private:
    const tcSquare& m_square;
    tcDbController& m_db;
};
