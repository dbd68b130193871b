#pragma once

class tcHubReader;
class tcK7TabSets;
class tcMeterMgr;

// Hands the current unit's latest meters and status to the page the Trell set has current,
// whether or not the set is shown: the Sources and Destinations pages their level block, the LIO,
// silence and utility mixer pages the record. Nothing is fed without a current unit, its proxy,
// a link that is up, or a record of its meters, nor to a page that is not built or does not take
// the feed. The window calls it on each meter tick and when a unit's link changes state. GUI
// thread only; the hub's face, the meter manager (may be null: nothing is fed) and the tab sets
// outlive it.
class tcMeterFeed
{
public:
    tcMeterFeed(const tcHubReader& units, tcMeterMgr* meters, const tcK7TabSets& tabs);

    void feed() const;
    // A unit's link changed state: the current unit's pages are fed at once rather than at the
    // next tick.
    void connection_changed(int trellId) const;

private:
    const tcHubReader& m_units;
    tcMeterMgr* const m_meters;
    const tcK7TabSets& m_tabs;
};
