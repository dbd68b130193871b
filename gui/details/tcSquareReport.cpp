/*
 * Writes the sections of one unit's detail page from the state its proxy holds and, for signals
 * and circuits, from the system database. The sections do not depend on each other and may be
 * asked for in any order; each builds its own text and stores nothing. Texts the unit reported are
 * escaped on the way in, while numbers and addresses are formatted directly. The circuit counts
 * take two steps: CollectWireGroups sorts the used circuits into groups, then AppendWireGroups
 * adds names and capacities from tcSquareWireGroups.
 */
#include "gui/details/tcSquareReport.h"

#include "common/core/TextHelpers.h"
#include "common/core/tcDevIdentText.h"
#include "gui/comm/tcSquare.h"
#include "gui/db/tcDbController.h"
#include "gui/details/tcSquareWireGroups.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Separates the entries of one list.
constexpr const char* kRule = "<p id=\"detail\"><hr></p>";
constexpr const char* kDetail = "<p id=\"detail\">";
constexpr const char* kEnd = "</p>\n";

using tcWireGroupMap = std::map<tcWireGroupKey, std::set<uint16_t>>;

// A text as the unit reported it: it may hold markup characters.
void AppendText(tcString& html, const std::string& text)
{
    html.Append(XmlEscape(text.c_str()));
}

void AppendLabelled(tcString& html, const char* label, const tcString& text)
{
    html.Append(label).Append(XmlEscapedCopy(text));
}

// The distinct circuits of every audio channel in use, by group.
template <class tSignal>
tcWireGroupMap CollectWireGroups(const std::vector<tSignal>& records,
                                 tcWireGroupKey (*groupOf)(uint8_t, uint16_t))
{
    // A set per group keeps a circuit once however many signals use it: a stereo source on
    // circuits 4 and 5 of card 0 and a mono source on 5 give group {0, 0} the set {4, 5}, a count
    // of 2. The grouping function is a parameter because some circuits belong to different groups
    // as source and as destination.
    tcWireGroupMap groups;
    for (const tSignal& signal : records) {
        for (size_t channel = 0; channel < signal.ChannelCount(); ++channel) {
            const tcSigChannel& where = signal.channels[channel];
            // A channel without a card or circuit has no place on the unit; counted, it would
            // create a group out of the marker values.
            if (where.card != kSigNoCard && where.circuit != kSigNoCircuit)
                groups[groupOf(where.card, where.circuit)].insert(where.circuit);
        }
    }
    return groups;
}

// Joins the groups in the key order of the map, by card and then by base. An empty map adds
// nothing, so the caller's heading then stands over an empty paragraph.
void AppendWireGroups(tcString& html, const tcSquareWireGroups& rules, uint32_t direction,
                      const tcWireGroupMap& groups)
{
    bool first = true;
    for (const auto& [key, circuits] : groups) {
        if (!first)
            html.Append("<br>");
        first = false;
        AppendText(html, rules.GetWireGroupName(key));
        const int count = static_cast<int>(circuits.size());
        html.Append(FormatStd(": %d", count));
        const int capacity = rules.GetCapacity(direction, key, circuits);
        // The capacity follows a slash only where it differs from the count: 12 local circuits in
        // use out of 16 give "Local: 12/16", all 16 give "Local: 16".
        if (capacity != count)
            html.Append(FormatStd("/%d", capacity));
    }
}

} // namespace

// Gives up to two sections, each left out when its list is empty. The GUI addresses share one
// paragraph with breaks between them, while an ORQ connection has a paragraph of its own, with a
// rule before all but the first.
tcString tcSquareReport::GetConnectionsHtml() const
{
    const tcSquareState& state = m_square.State();
    tcString html;
    const std::vector<uint32_t>& addresses = state.guiConnectionAddresses;
    if (!addresses.empty()) {
        html.Append(FormatStd("<p id=\"head2\">GUI Connections: %d</p>",
                              static_cast<int>(addresses.size())));
        html.Append(kDetail);
        for (size_t i = 0; i < addresses.size(); ++i) {
            if (i > 0)
                html.Append("<br>");
            html.Append("IP Addr: ").Append(Ipv4ToStr(addresses[i]));
        }
        html.Append(kEnd);
    }
    const std::vector<tcOrqConn>& connections = state.orqConnections;
    if (!connections.empty()) {
        html.Append(FormatStd("<p id=\"head2\">ORQ Connections: %d</p>",
                              static_cast<int>(connections.size())));
        for (size_t i = 0; i < connections.size(); ++i) {
            const tcOrqConn& connection = connections[i];
            if (i > 0)
                html.Append(kRule);
            html.Append(kDetail);
            html.Append(FormatStd("Id: %u", connection.id));
            html.Append("<br>IP Address: ").Append(Ipv4ToStr(connection.ipAddress));
            html.Append(FormatStd("<br>Subscriptions: %d", connection.subscriptions));
            // A new object for each connection, so that a field missing from this name cannot show
            // the value of the previous connection.
            tcDevIdentText identity;
            // The reported name packs several identity fields into one text. It is parsed as it
            // came and the fields are escaped afterwards, so that escaping cannot disturb the
            // parsing.
            identity.Parse(connection.name.c_str());
            AppendLabelled(html, "<br>Vendor: ", identity.vendor);
            AppendLabelled(html, "<br>Product: ", identity.product);
            AppendLabelled(html, "<br>Name: ", identity.name);
            AppendLabelled(html, "<br>MAC Address: ", identity.macaddr);
            AppendLabelled(html, "<br>SW Version: ", identity.swver);
            AppendLabelled(html, "<br>FW Version: ", identity.fwver);
            AppendLabelled(html, "<br>QJD Version: ", identity.qjdver);
            AppendLabelled(html, "<br>Text: ", identity.text);
            html.Append(kEnd);
        }
    }
    return html;
}

// Written even when the unit is not connected: the upstream id, address and port then still stand
// under the heading "Not Connected".
tcString tcSquareReport::GetProxyClientHtml() const
{
    const tcSquareState& state = m_square.State();
    tcString html;
    html.Append(FormatStd("<p id=\"head2\">Proxy Info: %sConnected</p>",
                          state.proxyClientConnected ? "" : "Not "));
    html.Append(kDetail);
    html.Append(FormatStd("Trell Id: %d", state.upstreamTrellId));
    html.Append("<br>IP Address: ").Append(Ipv4ToStr(state.upstreamAddress));
    html.Append(FormatStd("<br>Port: %d", state.upstreamPort));
    html.Append(kEnd);
    return html;
}

// The port comes first, so each client address can start with a break and the paragraph has
// content even without clients. The port is not tested here; tcSystemPages asks for this section
// only when it is not 0.
tcString tcSquareReport::GetProxyConnectionsHtml() const
{
    const tcSquareState& state = m_square.State();
    tcString html;
    html.Append(FormatStd("<p id=\"head2\">Proxy Connections: %d</p>",
                          static_cast<int>(state.proxyClientAddresses.size())));
    html.Append(kDetail);
    html.Append(FormatStd("Port: %d", state.proxyServerPort));
    for (const uint32_t address : state.proxyClientAddresses)
        html.Append("<br>IP Addr: ").Append(Ipv4ToStr(address));
    html.Append(kEnd);
    return html;
}

tcString tcSquareReport::GetPeripheralsHtml() const
{
    tcString html;
    // A latency class of 0 drops the whole section, even if peripherals are listed. In other
    // classes an empty list is reported as None, so the two cases look different on the page.
    if (m_square.TrellInfo().GetLatencyClass() == 0)
        return html;
    html.Append("<p id=\"head2\">Peripheral Device Info:</p>");
    const std::vector<tcPeripheralInfo>& peripherals = m_square.State().peripherals;
    if (peripherals.empty())
        return html.Append("<p id=\"detail\">None</p>\n");
    for (size_t i = 0; i < peripherals.size(); ++i) {
        const tcPeripheralInfo& device = peripherals[i];
        if (i > 0)
            html.Append(kRule);
        html.Append(kDetail);
        html.Append("Vendor: ");
        AppendText(html, device.vendor);
        html.Append("<br>Product: ");
        AppendText(html, device.product);
        html.Append("<br>Name: ");
        AppendText(html, device.name);
        html.Append(FormatStd("<br>Device ID: %d", device.deviceNumber));
        html.Append("<br>IP Address: ").Append(Ipv4ToStr(device.ipAddress));
        html.Append(FormatStd("<br>Port: %d", device.port));
        html.Append("<br>Status: ").Append(device.connected ? "Connected" : "Disconnected");
        html.Append(kEnd);
    }
    return html;
}

tcString tcSquareReport::GetSurfacesHtml() const
{
    tcString html;
    const std::vector<tcSurfaceInfo>& surfaces = m_square.State().surfaces;
    if (surfaces.empty())
        return html;
    html.Append("<p id=\"head2\">Surface Info:</p>");
    for (size_t i = 0; i < surfaces.size(); ++i) {
        const tcSurfaceInfo& surface = surfaces[i];
        if (i > 0)
            html.Append(kRule);
        html.Append(kDetail);
        html.Append(FormatStd("Surface ID: %u", surface.surfaceId));
        html.Append("<br>IP Address: ").Append(Ipv4ToStr(surface.ipAddress));
        // The pairs refer to the strings in the proxy's state without copying them, so they are
        // good only while that surface exists. An empty text loses its label too, while the id,
        // the address and the two counts are written regardless.
        const std::pair<const char*, const std::string&> optional[] = {
            {"<br>Name: ", surface.name},
            {"<br>Type: ", surface.type},
            {"<br>Software Ver: ", surface.swVersion},
            {"<br>Hardware Ver: ", surface.hwVersion},
        };
        for (const auto& [label, text] : optional) {
            if (!text.empty()) {
                html.Append(label);
                AppendText(html, text);
            }
        }
        html.Append(FormatStd("<br>Num Spares: %d", surface.spares));
        html.Append(FormatStd("<br>Num Faders: %d", surface.faders));
        html.Append(kEnd);
    }
    return html;
}

tcString tcSquareReport::GetCardsHtml() const
{
    tcString html;
    const auto& cards = m_square.State().cards;
    if (cards.empty())
        return html;
    html.Append("<p id=\"head2\">RQX Card Info:</p>");
    for (const auto& [location, card] : cards) {
        html.Append(kDetail);
        html.Append("Location: ");
        AppendText(html, location);
        html.Append("<br>IP Address: ").Append(Ipv4ToStr(card.ipAddress));
        html.Append("<br>MAC Address: ").Append(MacToStr(card.mac.data()));
        html.Append("<br>HW Version: ");
        AppendText(html, card.hwVersion);
        html.Append(FormatStd("<br>IGMP Rate: %d seconds", card.igmpRate));
        html.Append("<br>Status: ").Append(card.statusOn ? "On" : "Off");
        html.Append("<br>State: ");
        AppendText(html, card.state);
        html.Append(kEnd);
    }
    return html;
}

tcString tcSquareReport::GetAes67DevicesHtml() const
{
    tcString html("<p id=\"head2\">AES67 Device Info:</p>");
    const auto& devices = m_square.State().aes67Devices;
    // Unlike surfaces and cards, an empty list keeps its heading and says None.
    if (devices.empty())
        return html.Append("<p id=\"detail\">None</p>\n");
    for (const auto& [deviceId, device] : devices) {
        html.Append(kDetail);
        html.Append("Name: ");
        AppendText(html, device.name);
        // The number is the key of the table, not the deviceNumber field that the page of a single
        // device shows.
        html.Append(FormatStd("<br>Device Id: %d", deviceId));
        html.Append("<br>IP Address: ").Append(Ipv4ToStr(device.ipAddress));
        html.Append(kEnd);
    }
    return html;
}

// Counts signals and circuits apart: a signal with no circuit in use still adds 1 to Sources or
// Destinations but nothing to the wire groups. Each direction is loaded once, and the same records
// serve the total and the groups.
tcString tcSquareReport::GetSignalsAndWiresHtml() const
{
    const tcDbCondition ofUnit =
        tcDbCondition::Equals(teDbColumn::SquareId, static_cast<uint32_t>(m_square.TrellId()));
    const std::vector<tcSrcSignal> sources = m_db.GetSrcSignals(ofUnit);
    const std::vector<tcDstSignal> destinations = m_db.GetDstSignals(ofUnit);
    const tcSquareWireGroups rules(m_square);

    tcString html("<p id=\"head2\">Signals:</p>");
    html.Append(FormatStd("<p id=\"detail\">Sources: %d", static_cast<int>(sources.size())));
    html.Append(FormatStd("<br>Destinations: %d", static_cast<int>(destinations.size())));
    html.Append("</p>");
    html.Append("<p id=\"head2\">Source Wires:</p>").Append(kDetail);
    // The direction and the grouping function must match, because the direction also selects the
    // unit's input or output circuit count as the capacity of the local group.
    AppendWireGroups(html, rules, kDbDirSource,
                     CollectWireGroups(sources, &tcSquareWireGroups::GetSrcWireGroup));
    html.Append("</p>");
    html.Append("<p id=\"head2\">Destination Wires:</p>").Append(kDetail);
    AppendWireGroups(html, rules, kDbDirDestination,
                     CollectWireGroups(destinations, &tcSquareWireGroups::GetDstWireGroup));
    html.Append(kEnd);
    return html;
}
