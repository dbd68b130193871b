/*
 * Fetches the current unit's meter record and hands the part that fits to the Trell set's current
 * page. The page number picks the call, and on the level pages the unit type picks the block. It
 * keeps no state between calls, so each feed tests the unit, its link and the page afresh.
 */
#include "gui/mainwindow/tcMeterFeed.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/mainwindow/tcK7TabSets.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/widgets/tcK7Page.h"

namespace {

// These units meter their signals in the second level blocks: type 8 both directions, type 13
// its sources, of which it has 32.
constexpr uint32_t kTypeL32 = 8;
constexpr uint32_t kTypeRouter64 = 13;
constexpr int kRouter64SourceLevels = 32;

} // namespace

tcMeterFeed::tcMeterFeed(const tcHubReader& units, tcMeterMgr* meters, const tcK7TabSets& tabs)
    : m_units(units), m_meters(meters), m_tabs(tabs)
{}

void tcMeterFeed::feed() const
{
    const int trellId = m_units.CurrentSquareId();
    if (m_meters == nullptr || !m_units.IsSquareConnected(trellId))
        return;
    const int pageNumber = m_tabs.current_square_page();
    if (pageNumber < 0 || pageNumber >= tcK7TabSets::kTrellPageCount)
        return;
    tcK7Page* page = m_tabs.page_interface(tcK7TabSets::kTrellSet, pageNumber);
    tcTrellMeterRec record;
    // A result other than 0 means that the record was not filled and must not be passed on.
    if (page == nullptr || m_meters->GetSquareMeters(trellId, record) != 0)
        return;
    // The proxy is used without a null test of its own, relying on the link test above for the
    // same id.
    const uint32_t unitType = m_units.GetSquare(trellId)->TrellInfo().unitType;
    switch (pageNumber) {
    case tcK7TabSets::kSourcesPage: {
        // Type 13 gets levels16 with 32 entries, type 8 the same block with kLevelEntries, and
        // other types levels3 with kLevelEntries.
        const bool second = unitType == kTypeL32 || unitType == kTypeRouter64;
        page->UpdateMeters(LevelWords(second ? record.levels16 : record.levels3),
                           unitType == kTypeRouter64 ? kRouter64SourceLevels
                                                     : tcTrellMeterRec::kLevelEntries);
        break;
    }
    case tcK7TabSets::kDestinationsPage:
        // Only type 8 switches block here; type 13 stays with levels4 like the rest.
        page->UpdateMeters(LevelWords(unitType == kTypeL32 ? record.levels17 : record.levels4),
                           tcTrellMeterRec::kLevelEntries);
        break;
    case tcK7TabSets::kLioInfoPage:
    case tcK7TabSets::kSilenceDetectPage:
    case tcK7TabSets::kUtilityMixerPage:
        page->UpdateStatus(record);
        break;
    default:
        break;
    }
}

void tcMeterFeed::connection_changed(int trellId) const
{
    // Changes of other units are ignored. When the current unit's link went down, feed() finds it
    // not connected and leaves the page as it is.
    if (trellId == m_units.CurrentSquareId())
        feed();
}
