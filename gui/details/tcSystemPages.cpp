/*
 * Builds the page of the whole system and the page of one unit. The system page takes one list of
 * proxies from the hub, walks it in CountProxies and hands the totals to the functions that write
 * the sections; signal and latency figures come from the database instead. The unit page writes
 * the identity lines itself and takes the rest from a tcSquareReport made for that call. Neither
 * page keeps anything between calls.
 */
#include "gui/details/tcSystemPages.h"

#include "common/core/TextHelpers.h"
#include "gui/appbase/HtmlText.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/details/tcHubReport.h"
#include "gui/details/tcSquareReport.h"

#include <array>
#include <map>
#include <set>
#include <string>

namespace {

constexpr const char* kParagraphEnd = "</p>\n";
constexpr int kConnected = 1;
// The device type of signals that AES67 devices bring into the system.
constexpr uint32_t kAes67DeviceType = 4;
// The translator sets of the 1 ms and the 1/4 ms latency.
constexpr uint32_t kTranslatorSet1ms = 1;
constexpr uint32_t kTranslatorSetQuarterMs = 0;

// Units fall into the first category whose keyword their software version text holds; units with
// feature bit 28 have a category of their own whatever their text, and a text without any keyword
// counts as of unknown revision. Listed in the order of the page.
struct tcRevisionCategory
{
    const char* format;
    std::array<const char*, 2> keywords;
};

// Index of the Embedded row in kRevisions. That row has no keywords, so the feature bit is the
// sole way into it; moving rows means changing this number.
constexpr size_t kFeature28Category = 3;
constexpr std::array<tcRevisionCategory, 9> kRevisions = {{
    {"Emulated: %d\n", {"EMULATED", nullptr}},
    {"Rev 1: %d\n", {"REV1", nullptr}},
    {"Rev 2: %d\n", {"REV2", nullptr}},
    {"Embedded: %d\n", {nullptr, nullptr}},
    {"PC Drivers: %d\n", {"PC DRIVER", "PC DRV"}},
    {"Model A: %d\n", {"MODEL-A", nullptr}},
    {"Model B: %d\n", {"MODEL-B", nullptr}},
    {"Model C: %d\n", {"MODEL-C", nullptr}},
    {"Linux Drivers: %d\n", {"LINUX/ALSA", nullptr}},
}};
// One past the last row, which is why the array of revision counts has one element more than the
// table.
constexpr size_t kUnknownRevision = kRevisions.size();

size_t RevisionOf(const tcSquare& square)
{
    // Tested before the text, so a unit with the bit whose text holds REV1 still counts as
    // Embedded.
    if (square.TrellInfo().featureFlags & tcTrellInfo::kFeatureBit28)
        return kFeature28Category;
    const std::string& text = square.State().swVersionText;
    for (size_t category = 0; category < kRevisions.size(); ++category) {
        for (const char* keyword : kRevisions[category].keywords) {
            // The search is case-sensitive and the first matching row wins: a text with both
            // EMULATED and REV1 counts as Emulated, so the order of the rows matters beyond the
            // layout of the page. Unused keyword places are null, which must not reach find.
            if (keyword != nullptr && text.find(keyword) != std::string::npos)
                return category;
        }
    }
    return kUnknownRevision;
}

// What one pass over the proxies finds.
struct tcSystemCounts
{
    int online = 0;
    std::map<uint32_t, int> types;
    std::array<int, kRevisions.size() + 1> revisions{};
    int surfaces = 0;
    int peripherals = 0;
    int connectedPeripherals = 0;
    // A set, so that several connections from one address count as one device: three connections
    // from two addresses give 2 devices and 3 connections.
    std::set<uint32_t> orqAddresses;
    int orqConnections = 0;
    int aes67Devices = 0;
};

int CountSurfaces(const tcSquare& square)
{
    const tcSquareState& state = square.State();
    if (state.surfaceAddressText != QLatin1String("0.0.0.0"))
        return 1;
    int count = 0;
    for (const tcSurfaceInfo& surface : state.surfaces) {
        if (surface.ipAddress != 0)
            ++count;
    }
    return count;
}

// A unit that is not connected still adds its type, its revision and the devices its state lists;
// of the unit totals only online depends on the connection state.
tcSystemCounts CountProxies(const QList<tcSquare*>& squares)
{
    tcSystemCounts counts;
    for (const tcSquare* square : squares) {
        const tcSquareState& state = square->State();
        if (square->ConnectionState() == kConnected)
            ++counts.online;
        // The map creates a type seen for the first time with a count of 0, so no lookup is needed
        // before the increment.
        ++counts.types[square->TrellInfo().unitType];
        ++counts.revisions[RevisionOf(*square)];
        counts.surfaces += CountSurfaces(*square);
        counts.peripherals += static_cast<int>(state.peripherals.size());
        counts.connectedPeripherals += square->CountConnectedPeripherals();
        for (const tcOrqConn& connection : state.orqConnections)
            counts.orqAddresses.insert(connection.ipAddress);
        counts.orqConnections += static_cast<int>(state.orqConnections.size());
        counts.aes67Devices += static_cast<int>(state.aes67Devices.size());
    }
    return counts;
}

void AppendMasters(tcString& html, const tcSquareManager& hub, const QList<tcSquare*>& squares)
{
    html.Append("<p id=\"head2\">Masters:</p>\n<p id=\"detail\">\n");
    bool written = false;
    for (const tcSquare* square : squares) {
        // The loop goes on after a hit, so if several units carry the flag they are all shown.
        if (!square->RouteMasterFlag())
            continue;
        if (written)
            html.Append("<br>");
        written = true;
        html.Append(FormatStd("Route Master: %d - ", square->TrellId()))
            .Append(HtmlEscaped(square->GetName()))
            .Append("\n");
    }
    const int clockMaster = hub.ClockMasterId();
    if (clockMaster > 0) {
        // The break is needed only after a route master line; the flag carries that over from the
        // loop.
        if (written)
            html.Append("<br>");
        html.Append(FormatStd("Clock Master: %d - ", clockMaster))
            .Append(HtmlEscaped(hub.GetSquareName(clockMaster)))
            .Append("\n");
    }
    html.Append(kParagraphEnd);
}

void AppendUnits(tcString& html, const tcSystemCounts& counts, int total)
{
    html.Append("<p id=\"head2\">Trells:</p>\n<p id=\"detail\">\n");
    html.Append(FormatStd("Total: %d\n", total));
    // The total counts the hub's unit ids, while online counts connected proxies. When they agree
    // the two further lines are left out; with 10 ids and 8 connected units the page adds Online:
    // 8 and Offline: 2.
    if (total != counts.online) {
        html.Append(FormatStd("<br>Online: %d\n", counts.online));
        html.Append(FormatStd("<br>Offline: %d\n", total - counts.online));
    }
    html.Append(kParagraphEnd);
}

// Types appear in ascending order of the type number, the key of the map, and not by name.
void AppendTypes(tcString& html, const tcSystemCounts& counts, const tcHubView& view)
{
    html.Append("<p id=\"head3\">Types:</p>\n<p id=\"detail2\">\n");
    bool first = true;
    for (const auto& [type, count] : counts.types) {
        if (!first)
            html.Append("<br>");
        first = false;
        html.Append(view.trell_model_name(type)).Append(FormatStd(": %d\n", count));
    }
    html.Append(kParagraphEnd);
}

void AppendRevisions(tcString& html, const tcSystemCounts& counts)
{
    html.Append("<p id=\"head3\">Revisions:</p>\n<p id=\"detail2\">\n");
    bool written = false;
    for (size_t category = 0; category < kRevisions.size(); ++category) {
        const int count = counts.revisions[category];
        if (count == 0)
            continue;
        // The flag, not the index, decides on the break, because rows without units are skipped
        // and the first line written need not be the first row.
        if (written)
            html.Append("<br>");
        written = true;
        html.Append(FormatStd(kRevisions[category].format, count));
    }
    if (counts.revisions[kUnknownRevision] != 0)
        html.Append(FormatStd("<br>Unknown Rev: %d\n", counts.revisions[kUnknownRevision]));
    html.Append(kParagraphEnd);
}

void AppendSignals(tcString& html, tcDbController& db)
{
    html.Append("<p id=\"head2\">Signals:</p>\n<p id=\"detail\">\n");
    html.Append(FormatStd("Crosspoint Connections: %d\n", db.GetTotalNumSignalsConnected(0)));
    html.Append("<br>");
    html.Append(FormatStd("Sources Connected: %d\n", db.GetTotalNumSignalsConnected(1)));
    html.Append("</p>");
    const tcDbCondition aes67 = tcDbCondition::Equals(teDbColumn::SigGrp, kAes67DeviceType);
    for (const auto& [label, direction] :
         {std::pair{"Sources", kDbDirSource}, std::pair{"Destinations", kDbDirDestination}}) {
        // The summary does not query this figure itself. It is the number of ids the database
        // returns for the AES67 device type in this direction.
        const int aes67Count = static_cast<int>(db.GetSignalIds(direction, aes67).size());
        html.Append(tcHubReport::GetSignalSummaryHtml(db, label, static_cast<uint8_t>(direction),
                                                      aes67Count));
    }
}

// Surfaces and peripherals are given even when they are 0; the other lines appear only when there
// is something to count.
void AppendDevices(tcString& html, const tcSystemCounts& counts)
{
    html.Append("<p id=\"head2\">Devices:</p>\n<p id=\"detail\">\n");
    html.Append(FormatStd("Surfaces: %d\n", counts.surfaces));
    html.Append("<br>");
    html.Append(FormatStd("Peripheral Devices: %d\n", counts.peripherals));
    if (counts.connectedPeripherals != 0)
        html.Append(FormatStd("<br>Peripheral Connected: %d\n", counts.connectedPeripherals));
    // One test serves both lines: without connections there are no addresses either, since
    // CountProxies takes both from the same lists.
    if (counts.orqConnections != 0) {
        html.Append("<br>");
        html.Append(FormatStd("ORQ Devices: %d\n", static_cast<int>(counts.orqAddresses.size())));
        html.Append("<br>");
        html.Append(FormatStd("ORQ Connections: %d\n", counts.orqConnections));
    }
    if (counts.aes67Devices != 0)
        html.Append(FormatStd("<br>AES67 Devices: %d\n", counts.aes67Devices));
    html.Append(kParagraphEnd);
}

void AppendLatencyResources(tcString& html, tcDbController& db)
{
    constexpr uint32_t kAllUnits = 0;
    const int available1ms = db.GetTranslatedDstSigNumAvailable(kTranslatorSet1ms, kAllUnits);
    const int used1ms = db.GetTranslatedDstSigNumUsed(kTranslatorSet1ms, kAllUnits);
    // The 1 ms figures alone decide whether the section is written; the 1/4 ms figures are queried
    // only after this test.
    if (available1ms == 0 && used1ms == 0)
        return;
    html.Append("<p id=\"head2\">AES67 Alternate Latency Resources:</p>\n<p id=\"detail\">\n");
    html.Append(FormatStd("Available at 1ms: %d\n", available1ms));
    html.Append("<br>");
    html.Append(FormatStd("Used at 1ms: %d\n", used1ms));
    html.Append("<br><br>");
    html.Append(FormatStd("Available at 1/4ms: %d\n",
                          db.GetTranslatedDstSigNumAvailable(kTranslatorSetQuarterMs, kAllUnits)));
    html.Append("<br>");
    html.Append(FormatStd("Used at 1/4ms: %d\n",
                          db.GetTranslatedDstSigNumUsed(kTranslatorSetQuarterMs, kAllUnits)));
    html.Append("<br>");
    html.Append(kParagraphEnd);
}

} // namespace

tcString tcSystemPages::GetSystemInfoHtml(int systemId) const
{
    const QList<tcSquare*> squares = m_hub.GetSquareList();
    tcString html("<p id=\"head1\">System:</p>\n<p id=\"detail\">\n");
    html.Append(FormatStd("ID: %d", systemId)).Append(kParagraphEnd);
    AppendMasters(html, m_hub, squares);
    // Must precede the sections on units, types, revisions and devices. They share this one
    // result, so a unit is counted in the same state in all of them.
    const tcSystemCounts counts = CountProxies(squares);
    AppendUnits(html, counts, m_hub.SquareIds().size());
    AppendTypes(html, counts, m_view);
    AppendRevisions(html, counts);
    AppendSignals(html, m_hub.Database());
    AppendDevices(html, counts);
    AppendLatencyResources(html, m_hub.Database());
    return html;
}

tcString tcSystemPages::GetSquareInfoHtml(int trellId) const
{
    tcString html("<p id=\"head1\">Trell:</p>\n<p id=\"detail\">\n");
    const tcSquare* square = m_hub.GetSquare(trellId);
    // A unit without a proxy gives the heading over an empty paragraph.
    if (square == nullptr)
        return html.Append(kParagraphEnd);

    const tcSquareState& state = square->State();
    const tcTrellInfo& info = square->TrellInfo();
    html.Append("Name: ").Append(HtmlEscaped(square->GetName()));
    html.Append(FormatStd("<br>ID: %d", trellId));
    html.Append("<br>Type: ").Append(m_view.trell_model_name(info.unitType));
    html.Append("<br>Status: ")
        .Append(square->ConnectionState() == kConnected ? "Connected" : "Disconnected");
    html.Append("<br>MAC Address: ").Append(state.macText);
    // A role of 0 leaves out all four lines on the active and the spare CPU.
    if (state.cpuRole != 0) {
        html.Append("<br>Active CPU: ").Append(square->GetCpuRoleString());
        html.Append("<br>Spare CPU: ").Append(square->GetBackupCpuStateString());
        html.Append("<br>Inactive IP Address: ").Append(square->GetBackupCpuAddressText());
        html.Append("<br>Inactive MAC Address: ").Append(square->GetCPUInactiveMacString());
    }
    // One non-zero dimension is enough, so a size such as 0 x 8 is shown too.
    if (info.GetMixerWidth() != 0 || info.GetMixerHeight() != 0) {
        html.Append(
            FormatStd("<br>Mixer Size: %d x %d", info.GetMixerWidth(), info.GetMixerHeight()));
    }

    const tcSquareReport report(*square, m_hub.Database());
    // Units with this bit get only their connections and the state of their upstream proxy. The
    // sections on surfaces, peripherals, AES67 devices, signals, cards and proxy clients belong to
    // the other units.
    if (info.featureFlags2 & tcTrellInfo::kFeature2Bit12) {
        html.Append(report.GetConnectionsHtml()).Append(report.GetProxyClientHtml());
    } else {
        html.Append(report.GetSurfacesHtml())
            .Append(report.GetPeripheralsHtml())
            .Append(report.GetAes67DevicesHtml())
            .Append(report.GetSignalsAndWiresHtml())
            .Append(report.GetCardsHtml())
            .Append(report.GetConnectionsHtml());
        // A server port of 0 leaves out the section on proxy clients, heading included.
        if (state.proxyServerPort != 0)
            html.Append(report.GetProxyConnectionsHtml());
    }
    return html.Append(kParagraphEnd);
}
