/*
 * Builds the HTML description of one source or destination signal for display. GetSignalDetailHtml
 * clears m_html, reads the signal's record and lets the Write methods append their sections to
 * that shared buffer, so their order is the order on the page. WriteIdentity opens a paragraph
 * that its caller extends and closes. Names and hints are escaped as they are appended. Unit, LIO
 * and clock details come from the square manager, the other records from the database, and the
 * form of ids from the application's preferences. Translator destinations take a shorter path of
 * their own.
 */
#include "gui/details/tcDbSignalPage.h"

#include "common/core/MeterChannels.h"
#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcSigCap.h"
#include "gui/appbase/HtmlText.h"
#include "gui/appbase/StreamFieldText.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/db/tcDbListener.h"

#include <algorithm>

namespace {

// Peripheral devices sit on the cards from 48 on, device n on card 48 + n.
constexpr int kFirstDeviceCard = 48;
// Inclusive: cards 48 to 68 are devices 0 to 20.
constexpr int kLastDeviceCard = 68;
// Compared both with a stream's own reference clock and with the system's clock type, see
// WriteClock.
constexpr uint8_t kPtpClock = 1;

// For texts the records hold as std::string; texts that are already QString go to HtmlEscaped
// directly.
QString Esc(const std::string& text)
{
    return HtmlEscaped(QString::fromStdString(text));
}

QString Dotted(uint32_t id)
{
    return QString::fromStdString(SigIdToDotted(id));
}

QString YesNo(bool yes)
{
    return yes ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString Ipv4(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

// The circuit of channel 8, or of the highest channel below it that has one, marked "+".
QString LastCircuitText(const tcSignal& signal)
{
    // The plus says that channel 8 itself has no circuit. If the sixth channel has circuit 6 and
    // the two after it have none, the text is "6+". The signal's channel array must have at least
    // eight entries.
    const auto& channels = signal.channels;
    if (channels[7].circuit != kSigNoCircuit)
        return QString::number(channels[7].circuit);
    // The decrement inside the test makes the scan run from index 6 down to 0 and stop there,
    // which a plain "channel >= 0" could not do with an unsigned counter.
    for (size_t channel = 7; channel-- > 0;) {
        if (channels[channel].circuit != kSigNoCircuit)
            return QStringLiteral("%1+").arg(channels[channel].circuit);
    }
    // Without a circuit on any channel the kSigNoCircuit value itself is shown.
    return QStringLiteral("%1+").arg(kSigNoCircuit);
}

} // namespace

tcDbSignalPage::tcDbSignalPage(tcDbController& db, const tcSquareManager& hub, tcAppGlobalBase& app)
    : m_db(db), m_hub(hub), m_app(app)
{}

// Any direction other than kDbDirSource is taken as a destination. The result is empty when the
// signal has no row. Because the page is built in the member m_html, a second call must not start
// while one is running.
tcString tcDbSignalPage::GetSignalDetailHtml(uint32_t direction, uint32_t id)
{
    m_html.clear();
    if (direction == kDbDirSource) {
        tcSrcSignal source;
        if (!m_db.GetSignal(kDbDirSource, id, source))
            return {};
        WriteSource(source);
    } else {
        // Translator destinations are looked up in the translator table, not through GetSignal, so
        // they have to be split off before the ordinary lookup.
        if (SigIdDeviceType(id) == kSigDevTranslator) {
            if (!WriteTranslatorDestination(id))
                return {};
            return tcString(m_html);
        }
        tcDstSignal destination;
        if (!m_db.GetSignal(kDbDirDestination, id, destination))
            return {};
        WriteDestination(destination);
    }
    return tcString(m_html);
}

tcString tcDbSignalPage::SigIdPairText(uint32_t id) const
{
    return tcString(PairText(id));
}

// Returns the meter stream line alone, without touching m_html, so a page held there is not
// disturbed.
tcString tcDbSignalPage::SrcMeterStreamHtml(const tcSrcSignal& signal)
{
    return tcString(MeterStreamHtml(signal, true));
}

tcString tcDbSignalPage::DstMeterStreamHtml(const tcDstSignal& signal)
{
    return tcString(MeterStreamHtml(signal, false));
}

// Returns the line instead of appending it, because both the page and the two public methods above
// use it.
QString tcDbSignalPage::MeterStreamHtml(const tcSignal& signal, bool source)
{
    // Width 0 is an LIO-only signal, which gets no meter stream line.
    if (signal.width == 0)
        return {};
    tcSigLocation location;
    location.direction = source ? tcSigLocation::kSource : tcSigLocation::kDestination;
    location.id = signal.id;
    // Stays 0 for a signal that is neither an alias nor the base of aliases.
    location.effectiveId = signal.aliasBase;
    location.card = signal.channels[0].card;
    location.circuits[0] = signal.channels[0].circuit;
    location.circuits[1] = signal.channels[1].circuit;
    // Signals whose device type is above kSigDevPcDriver get an asterisk after the label.
    const bool marked = SigIdDeviceType(signal.id) > kSigDevPcDriver;
    return QStringLiteral("<br>Meter Stream%1: %2")
        .arg(marked ? QStringLiteral("*") : QString(),
             tcSigLocation::MeterStreamText(location).toQString());
}

// The paragraph that WriteIdentity leaves open takes the AES line, so it is closed only after that
// line and before the first section with a heading of its own.
void tcDbSignalPage::WriteSource(const tcSrcSignal& source)
{
    WriteIdentity(kDbDirSource, source);
    if (ShowsAesErrorDetection(source)) {
        m_html += QStringLiteral("<br>AES Error Detection: ");
        m_html += source.aesDetect ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
    }
    m_html += QStringLiteral("</p>\n");
    // There may be no listener; the empty text then makes WriteUserInfo leave out its section.
    const tcDbListener* notes = m_db.XpNotifier().Listener();
    WriteUserInfo(notes != nullptr ? notes->GetSrcUserInfo(source.id) : QString());
    WriteConnectedDestinations(source);
    // kNoSignal means that no destination has LIO control, and the whole section is left out.
    if (source.lioControlDst != kNoSignal)
        WriteLioControlDestination(source.lioControlDst);
    WriteLios(source);
    // An LIO-only source gets no stream section at all, whereas one with a width but no streams
    // gets the section with "None".
    if (source.width != 0)
        WriteStreams(source.id, source.GetStreams());
}

// Same frame as WriteSource: the lock and silence lines go into the paragraph WriteIdentity left
// open, before it is closed.
void tcDbSignalPage::WriteDestination(const tcDstSignal& destination)
{
    WriteIdentity(kDbDirDestination, destination);
    m_html += QStringLiteral("<br>Locked: ") + YesNo(destination.locked);
    m_html += QStringLiteral("<br>Silence Detect: ") + YesNo(destination.silence != 0);
    m_html += QStringLiteral("</p>\n");
    const tcDbListener* notes = m_db.XpNotifier().Listener();
    WriteUserInfo(notes != nullptr ? notes->GetDstUserInfo(destination.id) : QString());
    WriteConnectedSource(destination);
    WriteLios(destination);
    // Passing kNoSignal as the source id tells WriteStreams that the list belongs to a
    // destination.
    if (destination.width != 0)
        WriteStreams(kNoSignal, destination.streams);
}

// Returns false before anything is appended, so the caller can answer with an empty page.
bool tcDbSignalPage::WriteTranslatorDestination(uint32_t id)
{
    // The translators are a few per unit: their whole table is read.
    const std::vector<tcTransDstRow> rows = m_db.GetTransDstRows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [id](const tcTransDstRow& row) { return row.id == id; });
    if (found == rows.end())
        return false;
    m_html += QStringLiteral("<p id=\"head1\">Destination Signal:</p>\n");
    m_html += QStringLiteral("<p id=\"detail\">ID: ") + PairText(id);
    m_html += QStringLiteral("<br>Name: ") + HtmlEscaped(found->name);
    m_html += QStringLiteral("<br>Stream Translator</p>\n");
    // This record is not read from the database. It only carries the two ids to
    // WriteConnectedSource, which can then serve translators and ordinary destinations alike.
    tcDstSignal destination;
    destination.id = id;
    destination.connectedSource = found->srcId;
    WriteConnectedSource(destination);
    return true;
}

// Leaves the "detail" paragraph open: the caller may add lines and must then write the closing
// tag.
void tcDbSignalPage::WriteIdentity(uint32_t direction, const tcSignal& signal)
{
    const bool source = direction == kDbDirSource;
    m_html += source ? QStringLiteral("<p id=\"head1\">Source Signal:</p>\n")
                     : QStringLiteral("<p id=\"head1\">Destination Signal:</p>\n");
    m_html += QStringLiteral("<p id=\"detail\">ID: ") + PairText(signal.id);
    m_html += QStringLiteral("<br>Name: ") + Esc(signal.GetName());
    m_html += QStringLiteral("<br>Location: ") + Esc(signal.GetLocation());
    const std::string hint = signal.GetDescription();
    if (!hint.empty())
        m_html += QStringLiteral("<br>Hint: ") + Esc(hint);
    WriteWidth(signal);
    m_html += MeterStreamHtml(signal, source);
    m_html += m_db.IsAes67Visible(direction, signal.id)
                  ? QStringLiteral("<br>Visible to AES67: Yes\n")
                  : QStringLiteral("<br>Visible to AES67: No\n");
    // An alias base of 0 means the signal takes no part in aliasing, so WriteAliases can rely on a
    // real id.
    if (signal.aliasBase != 0)
        WriteAliases(direction, signal);
}

// Widths other than 0, 1, 2 and 8 add no line. AES67 devices have their 2 and 8 channel signals
// named by channel count instead of stereo or surround.
void tcDbSignalPage::WriteWidth(const tcSignal& signal)
{
    const bool aes67Device = SigIdDeviceType(signal.id) == kSigDevAes67;
    const tcSigChannel& first = signal.channels[0];
    switch (signal.width) {
    case 0:
        m_html += QStringLiteral("<br>Width: LIO Only\n");
        break;
    case 1:
        m_html += QStringLiteral("<br>Width: Mono\n");
        m_html += QStringLiteral("<br>Card: %1 Circuit: %2").arg(first.card).arg(first.circuit);
        break;
    case 2:
        m_html += aes67Device ? QStringLiteral("<br>Width: 2 channels")
                              : QStringLiteral("<br>Width: Stereo\n");
        m_html += QStringLiteral("<br>Card: %1 Circuits: %2, %3")
                      .arg(first.card)
                      .arg(first.circuit)
                      .arg(signal.channels[1].circuit);
        break;
    case 8:
        m_html += aes67Device ? QStringLiteral("<br>Width: 8 channels\n")
                              : QStringLiteral("<br>Width: Surround 5.1\n");
        // The range runs from the first channel's circuit to the text of LastCircuitText: circuits
        // 1 to 6 on the first six channels and none after them read "1 - 6+".
        m_html += QStringLiteral("<br>Card: %1 Circuits: %2 - %3")
                      .arg(first.card)
                      .arg(first.circuit)
                      .arg(LastCircuitText(signal));
        break;
    default:
        break;
    }
}

// A signal whose alias base is another id is an alias and shows only that base. One whose alias
// base is its own id is the base and lists its aliases.
void tcDbSignalPage::WriteAliases(uint32_t direction, const tcSignal& signal)
{
    if (signal.aliasBase != signal.id) {
        m_html += QStringLiteral("<br>Alias Base: ") +
                  NameAndId(m_db.GetSignalName(direction, signal.aliasBase), signal.aliasBase);
        return;
    }
    m_html += QStringLiteral("<br>Base signal for aliases:");
    for (const tcSigDbRec& alias : m_db.GetSignalItems(
             direction, tcDbCondition::Equals(teDbColumn::AliasBase, signal.aliasBase))) {
        // The base's own row meets the condition too and is skipped. For base 100 with aliases 101
        // and 102 the query yields all three ids, and the last two are listed.
        if (alias.id != signal.id)
            m_html +=
                QStringLiteral("<br>&nbsp;&nbsp;&nbsp;&nbsp;") + NameAndId(alias.name, alias.id);
    }
}

// The order of the tests matters: GetTrellInfo has to succeed and fill `info` before its software
// version can be asked. A unit without that information hides the line.
bool tcDbSignalPage::ShowsAesErrorDetection(const tcSrcSignal& source)
{
    const tcSigCapGui capability(source);
    tcTrellInfo info;
    return capability.GetTrellInfo(info) && info.IsSwAtLeast_1_8_39() &&
           capability.IsCircuitInRange();
}

// An empty text leaves out the heading as well, so callers need no test of their own.
void tcDbSignalPage::WriteUserInfo(const QString& text)
{
    if (text.isEmpty())
        return;
    m_html += QStringLiteral("<p id=\"head2\">User Info:</p>\n<p id=\"detail\">");
    m_html += HtmlEscapedLines(text);
    m_html += QStringLiteral("</p>\n");
}

// The heading is finished according to the count: none gives "Destinations:" with "None", one
// gives "Destination:", more give "Destinations:".
void tcDbSignalPage::WriteConnectedDestinations(const tcSrcSignal& source)
{
    const std::vector<tcSigDbRec> items = m_db.GetConnectedDstItems(source.id);
    m_html += QStringLiteral("<p id=\"head2\">Connected to Destination");
    if (items.empty())
        m_html += QStringLiteral("s:</p><p id=\"detail\">None</p>\n");
    else
        m_html += items.size() == 1 ? QStringLiteral(":</p>\n") : QStringLiteral("s:</p>\n");
    for (size_t index = 0; index < items.size(); ++index) {
        const tcSigDbRec& item = items[index];
        // The rule goes before every entry but the first, so three destinations are parted by two
        // rules.
        if (index != 0)
            m_html += QStringLiteral("<p id=\"detail\"><hr></p>\n");
        m_html += QStringLiteral("<p id=\"detail\">\nID: ") + PairText(item.id);
        m_html += QStringLiteral("<br>Name: ") + HtmlEscaped(item.name);
        m_html += QStringLiteral("<br>Location: ") + HtmlEscaped(item.location);
        if (!item.hint.isEmpty())
            m_html += QStringLiteral("<br>Hint: ") + HtmlEscaped(item.hint);
        m_html += QStringLiteral("<br>Width: ") + tcDbController::GetWidthName(item);
        m_html += QStringLiteral("</p>\n");
    }
}

// Expects a real destination id; WriteSource tests for kNoSignal first. Only the id is known here,
// so name, location and width are each asked from the database.
void tcDbSignalPage::WriteLioControlDestination(uint32_t dstId)
{
    m_html += QStringLiteral("<p id=\"head2\">Destination which has LIO control:</p>\n");
    m_html += QStringLiteral("<p id=\"detail\">\nID: ") + PairText(dstId);
    m_html +=
        QStringLiteral("<br>Name: ") + HtmlEscaped(m_db.GetSignalName(kDbDirDestination, dstId));
    m_html += QStringLiteral("<br>Location: ") +
              HtmlEscaped(m_db.GetSignalLocation(kDbDirDestination, dstId));
    m_html += QStringLiteral("<br>Width: ") + m_db.GetSignalWidthText(kDbDirDestination, dstId);
    m_html += QStringLiteral("</p>\n");
}

// Reads only the id, connectedSource and streams of the destination, which is why a record with
// little more than the two ids is enough for a translator.
void tcDbSignalPage::WriteConnectedSource(const tcDstSignal& destination)
{
    m_html += QStringLiteral("<p id=\"head2\">Connected to Source:</p><p id=\"detail\">\n");
    const uint32_t srcId = destination.connectedSource;
    if (srcId == kNoSignal) {
        m_html += QStringLiteral("None\n");
    } else {
        // A source without a row shows the defaults of a fresh record.
        tcSrcSignal source;
        static_cast<void>(m_db.GetSignal(kDbDirSource, srcId, source));
        m_html += QStringLiteral("ID: ") + PairText(srcId);
        m_html += QStringLiteral("<br>Name: ") + Esc(source.GetName());
        m_html += QStringLiteral("<br>Location: ") + Esc(source.GetLocation());
        m_html += QStringLiteral("<br>Width: ") + m_db.GetSignalWidthText(kDbDirSource, srcId);
        // LIO control is recorded at the source, so the line appears only when the source names
        // this very destination, not merely because the two are connected.
        if (source.lioControlDst == destination.id)
            m_html += QStringLiteral("<br>Destination has LIO Control");
        const std::vector<tcSrcStream> streams = source.GetStreams();
        for (size_t index = 0; index < streams.size(); ++index) {
            const tcSrcStream& stream = streams[index];
            if (index != 0)
                m_html += QStringLiteral("<p id=\"detail\"><hr></p>");
            m_html +=
                QStringLiteral("<p id=\"detail\">Multicast Address: ") + Ipv4(stream.streamAddress);
            // Marks the streams whose packet time this destination also receives.
            const bool samePacketTime =
                std::any_of(destination.streams.begin(), destination.streams.end(),
                            [&](const tcSrcStream& own) { return own.samples == stream.samples; });
            // If the source sends streams of 48 and 12 samples and the destination has one stream
            // of 12, only the second address gets the asterisk. A destination without streams
            // marks none.
            if (samePacketTime)
                m_html += QStringLiteral(" *");
            m_html += QStringLiteral("<br>Stream Offset: %1").arg(stream.streamOffset);
            m_html += QStringLiteral("<br>Stream Width: ") +
                      tcAppGlobalBase::width_text(stream.streamWidth);
            m_html += QStringLiteral("<br>Packet Rate: ") + PacketTimeName(stream.samples);
            m_html += QStringLiteral("</p>");
        }
    }
    m_html += QStringLiteral("</p>\n");
}

// Goes through all kLioCount places and skips the unused ones; "None" is written only after the
// whole loop has found nothing in use.
void tcDbSignalPage::WriteLios(const tcSignal& signal)
{
    m_html += QStringLiteral("<p id=\"head2\">LIOs used:</p>");
    bool anyInUse = false;
    for (size_t index = 0; index < tcSignal::kLioCount; ++index) {
        if (signal.lio[index].inUse == 0)
            continue;
        anyInUse = true;
        // The unit part of the signal's id is the owner, needed for circuits that name no remote
        // unit. The index is the place in the signal, not a count of the circuits written.
        WriteLio(SigIdUnit(signal.id), index, signal.lio[index]);
    }
    if (!anyInUse)
        m_html += QStringLiteral("<p id=\"detail\">\nNone\n</p>\n");
}

void tcDbSignalPage::WriteLio(uint32_t owner, size_t index, const tcSigLio& lio)
{
    // A remote unit of 0 means that the circuit is on the signal's own unit.
    const uint32_t unit = lio.remoteUnit != 0 ? lio.remoteUnit : owner;
    // The rule goes by the circuit's place in the signal, so a signal whose first circuits are
    // unused starts with one.
    if (index != 0)
        m_html += QStringLiteral("<p id=\"detail\"><hr></p>\n");
    m_html += QStringLiteral("<p id=\"detail\">\nTrell: ") +
              HtmlEscaped(m_hub.GetSquareName(static_cast<int>(unit)));
    // When the hub has no such unit, the entry ends after the Trell line, as everything below is
    // read from the unit's state.
    if (const tcSquare* square = m_hub.GetSquare(static_cast<int>(unit))) {
        // The card is checked before the subtraction, so the device index stays within 0 to 20;
        // card 50, for example, asks for device 2.
        if (lio.card >= kFirstDeviceCard && lio.card <= kLastDeviceCard) {
            const tcPeripheralInfo device =
                square->GetPeripheralDevice(lio.card - kFirstDeviceCard);
            m_html += QStringLiteral("<br>%1: %2")
                          .arg(device.product.empty() ? QStringLiteral("Unknown product")
                                                      : Esc(device.product),
                               Esc(device.name));
        }
        // Both parts must be set; a card without a circuit, or the reverse, shows no address line.
        if (lio.card != kSigNoCard && lio.circuit != kSigNoCircuit)
            m_html += QStringLiteral("<br>Card: %1 Circuit: %2").arg(lio.card).arg(lio.circuit);
        const std::string wire = square->GetLio(lio.card, lio.circuit).name;
        // "N/A" counts as having no wire name, and the line is left out.
        if (wire != "N/A")
            m_html += QStringLiteral("<br>Wire: ") + Esc(wire);
        m_html += QStringLiteral("<br>Invert: ") + YesNo(lio.invert);
        m_html += lio.input ? QStringLiteral("<br>Direction: Input")
                            : QStringLiteral("<br>Direction: Output");
        const std::string function = m_hub.SystemState().lioFunctions.GetName(lio.function);
        m_html += QStringLiteral("<br>Function: ") + Esc(function);
        const std::string hint = lio.GetHint();
        // A hint that only repeats the function name is not shown a second time.
        if (!hint.empty() && hint != function)
            m_html += QStringLiteral("<br>Hint: ") + Esc(hint);
    }
    m_html += QStringLiteral("</p>\n");
}

// Serves both directions: a real source id adds the address, offset, width and translator lines,
// while kNoSignal limits each entry to port, payload type, packet rate, encoding and clock.
void tcDbSignalPage::WriteStreams(uint32_t sourceId, const std::vector<tcSrcStream>& streams)
{
    const bool source = sourceId != kNoSignal;
    m_html += QStringLiteral("<p id=\"head2\">Streams:</p><p id=\"detail\">");
    if (streams.empty())
        m_html += QStringLiteral("None");
    for (size_t index = 0; index < streams.size(); ++index) {
        const tcSrcStream& stream = streams[index];
        if (index != 0)
            m_html += QStringLiteral("<p id=\"detail\"><hr></p>\n");
        m_html += QStringLiteral("<p id=\"detail\">\n");
        if (source) {
            m_html += QStringLiteral("Multicast Address: ") + Ipv4(stream.streamAddress);
            // The second and later streams leave the unit through a translator destination.
            if (index != 0)
                WriteTranslation(sourceId, stream);
            m_html += QStringLiteral("<br>Stream Offset: %1").arg(stream.streamOffset);
            m_html += QStringLiteral("<br>Stream Width: ") +
                      tcAppGlobalBase::width_text(stream.streamWidth);
            // Ends the source-only lines so that the port starts on a new line; for a destination
            // the port is the first line of the entry and needs no break.
            m_html += QStringLiteral("<br>");
        }
        // Port 0 and payload type 255 stand for no fixed value and are shown as "Any".
        m_html += stream.port == 0 ? QStringLiteral("Port: Any")
                                   : QStringLiteral("Port: %1").arg(stream.port);
        m_html += stream.payloadType == 255
                      ? QStringLiteral("<br>Payload Type: Any")
                      : QStringLiteral("<br>Payload Type: %1").arg(stream.payloadType);
        m_html += QStringLiteral("<br>Packet Rate: ") + PacketTimeName(stream.samples);
        m_html += QStringLiteral("<br>Encoding Type: ") + EncodingName(stream.encodingType);
        WriteClock(stream);
        m_html += QStringLiteral("</p>\n");
    }
    m_html += QStringLiteral("</p>\n");
}

// Has three outcomes: no translator destination found for the source, one on a connected unit, or
// one whose unit is not connected. The last shows the id in dotted form only, followed by "Not
// Online!".
void tcDbSignalPage::WriteTranslation(uint32_t sourceId, const tcSrcStream& stream)
{
    // A stream of 12 samples is labelled 1/4ms, and any other count 1ms.
    const QString label =
        stream.samples == 12 ? QStringLiteral("<br>1/4ms") : QStringLiteral("<br>1ms");
    const uint32_t translator = m_db.GetTransDstBySrc(sourceId);
    if (translator == kNoSignal)
        m_html += QStringLiteral("%1 Signal Not Found!").arg(label);
    else if (m_hub.IsSquareConnected(static_cast<int>(SigIdUnit(translator))))
        m_html += QStringLiteral("%1 Sig Id: %2").arg(label, PairText(translator));
    else
        m_html += QStringLiteral("%1 Sig Id: %2 Not Online!").arg(label, Dotted(translator));
}

// A stream that refers to PTP itself shows its own GMID and domain. For any other reference the
// system's clock state is shown, so the text can change without a change to the stream.
void tcDbSignalPage::WriteClock(const tcSrcStream& stream)
{
    if (stream.refClock == kPtpClock) {
        m_html += QStringLiteral("<br>Clock Type: Precision Time Protocol");
        m_html += QStringLiteral("<br>GMID: ") + QString::fromStdString(stream.GmidText());
        m_html += QStringLiteral("<br>Domain: %1").arg(stream.domain);
        return;
    }
    // The stream follows the system clock.
    const tcIddK7Gui::tcClockInfo& clock = m_hub.SystemState().clockInfo;
    m_html += QStringLiteral("<br>TLNX Clock Type: ") + ClockTypeName(clock.element260);
    // Only a system clock of the PTP type has these two lines. The GMID comes from the master
    // status and the domain from the clock info, two separate parts of the system state.
    if (clock.element260 == kPtpClock) {
        const tcIddK7Gui::tcClockMasterStatus& master = m_hub.SystemState().clockMasterStatus;
        m_html += QStringLiteral("<br>GMID: ") +
                  QString::fromStdString(Mac8ToStr(master.clockIdentity.data()));
        m_html += QStringLiteral("<br>Domain: %1").arg(clock.element262);
    }
}

// Gives both forms of the id, with the preferred one first and the other in brackets, so an id can
// be recognised whichever form the reader knows.
QString tcDbSignalPage::PairText(uint32_t id) const
{
    const QString hex = QString::fromStdString(HexU32ToStr(id));
    return m_app.sig_dotted() ? QStringLiteral("%1 (%2)").arg(Dotted(id), hex)
                              : QStringLiteral("%1 (%2)").arg(hex, Dotted(id));
}

// One form only, for places where the id already stands in brackets after a name.
QString tcDbSignalPage::PreferredId(uint32_t id) const
{
    return m_app.sig_id_text(id);
}

// Takes the name unescaped and escapes it here, so callers must not do it first. Both values go
// into a single arg() call: with two chained calls, a "%2" inside a name would be replaced by the
// id.
QString tcDbSignalPage::NameAndId(const QString& name, uint32_t id) const
{
    return QStringLiteral("%1 (%2)").arg(HtmlEscaped(name), PreferredId(id));
}
