#include "emulator/tcEmulatedTrellContent.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "common/core/SignalId.h"
#include "common/core/TextHelpers.h"

#include <QtGlobal>

#include <algorithm>
#include <iterator>
#include <memory>
#include <type_traits>

namespace {

constexpr uint32_t kLoopbackMask = 0xFF000000;
// A host of the loopback net, so that the unit's settings pass the checks of an operator's Apply.
constexpr uint32_t kLoopbackGateway = 0x7F0000FE;
constexpr uint16_t kPortBase = 50000;
constexpr uint16_t kAltPortBase = 56000;
// Signal numbers 1 to 511 fit one set; a longer list goes on in the next set.
constexpr uint32_t kSignalsPerSet = 511;
constexpr uint8_t kSignalCard = 0;
constexpr uint16_t kFirstLioCircuit = 3648;
constexpr uint16_t kLioFunctionTally = 4;

// Beyond the circuits its signals use, a unit has this many free for new signals.
constexpr uint16_t kSpareCircuits = 8;

// The circuits that `count` signals made by MakeSignals take: alternately mono and stereo with
// each stereo pair on an even circuit, a pair of signals takes four.
uint16_t UsedCircuits(uint16_t count)
{
    return static_cast<uint16_t>(count / 2 * 4 + count % 2);
}

// The circuits of `count` signals made by MakeSignals and the spare.
uint16_t CircuitCount(uint16_t count)
{
    return static_cast<uint16_t>(UsedCircuits(count) + kSpareCircuits);
}

// Puts the signal's channels on card 0 from `circuit` on, which moves past them. Units pair their
// stereo wires from an even circuit on.
void PlaceChannels(tcSignal& signal, uint16_t& circuit)
{
    if (signal.width == 2 && circuit % 2 != 0)
        ++circuit;
    for (size_t c = 0; c < signal.ChannelCount(); ++c)
        signal.channels[c] = tcSigChannel{kSignalCard, circuit++};
}

template <class Signal, class List>
List MakeSignals(uint16_t unitId, uint16_t count, const char* namePrefix,
                 std::vector<uint32_t>& ids)
{
    List list;
    uint16_t circuit = 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto signal = std::make_unique<Signal>();
        signal->id = MakeSigId(unitId, kSigDevTrell, i / kSignalsPerSet, i % kSignalsPerSet + 1);
        signal->SetName(namePrefix + std::to_string(i + 1));
        signal->SetLocation("Studio");
        signal->width = i % 2 == 0 ? 1 : 2;
        PlaceChannels(*signal, circuit);
        // Some signals carry a logic circuit, and some sources AES67 streams, as real ones do.
        if (i % 4 == 0) {
            tcSigLio& lio = signal->lio[0];
            lio.inUse = 1;
            // 0: a circuit of the signal's own unit.
            lio.remoteUnit = 0;
            lio.card = kSignalCard;
            lio.circuit = static_cast<uint16_t>(kFirstLioCircuit + i);
            lio.function = kLioFunctionTally;
            lio.SetHint("tally");
        }
        if constexpr (std::is_same_v<Signal, tcSrcSignal>) {
            if (i % 5 == 0) {
                std::vector<tcSrcStream> streams(2);
                streams[0].streamAddress = 0xEF010000u + i;
                streams[1].streamAddress = 0xEF020000u + i;
                streams[1].streamOffset = 2;
                signal->SetStreams(streams);
                // One NMOS pair per stream, both identifiers absent.
                signal->SetBlobPairs(std::vector<tcOptBlob16Pair>(streams.size()));
            }
        }
        ids.push_back(signal->id);
        list.list.emplace_back(std::move(signal));
    }
    return list;
}

// The signals of one direction of a hosted AES67 device, in id order; `letter` names the
// direction. Stream addresses are 239.69.<device>.<number>.
template <class Signal, class List>
void AddDeviceSignals(List& list, uint16_t unitId, const tcEmulatedAes67Device& device,
                      uint16_t count, char letter, std::vector<uint32_t>& ids)
{
    const uint8_t number = device.info.deviceNumber;
    for (uint32_t offset = 1; offset <= count; ++offset) {
        auto signal = std::make_unique<Signal>();
        signal->id = MakeSigId(unitId, kSigDevAes67, number, offset);
        signal->SetName(FormatStd("A%u-%u%c%02u", unsigned(unitId), unsigned(number), letter,
                                  unsigned(offset)));
        signal->SetLocation(device.info.name);
        signal->width = 2;
        tcSrcStream stream;
        stream.streamAddress = 0xEF450000u | uint32_t(number) << 8 | offset;
        stream.refClock = 1;
        stream.samples = 48;
        if constexpr (std::is_same_v<Signal, tcSrcSignal>)
            signal->SetStreams({stream});
        else
            signal->streams = {stream};
        ids.push_back(signal->id);
        list.list.emplace_back(std::move(signal));
    }
}

// Marks the watched destinations of `list` and lists the secondary of each after them: the
// destination with the same number in the secondary set, as wide as its primary and in the same
// place, on output circuits of its own from `circuit` on (which moves past them) and without logic
// circuits. It is named "Sec <number>": a name holds 8 characters, too few for the primary's name
// and a mark. A unit that watches destinations has too few of its own to reach that set, so the
// list stays in id order.
void AddSecondaries(tlDstPList& list, const std::vector<tcIddK7Gui::tcSilenceEntry>& entries,
                    uint16_t& circuit, std::vector<uint32_t>& ids)
{
    std::vector<std::unique_ptr<tcDstSignal>> secondaries;
    for (auto& primary : list.list) {
        if (std::none_of(entries.begin(), entries.end(),
                         [&](const tcIddK7Gui::tcSilenceEntry& entry) {
                             return entry.dstId == primary->id;
                         }))
            continue;
        primary->silence = 1;
        auto secondary = std::make_unique<tcDstSignal>();
        secondary->id = SilenceSecondaryId(primary->id);
        secondary->SetName("Sec " + std::to_string(SigIdNumber(primary->id)));
        secondary->SetLocation(primary->GetLocation());
        secondary->width = primary->width;
        PlaceChannels(*secondary, circuit);
        ids.push_back(secondary->id);
        secondaries.push_back(std::move(secondary));
    }
    for (auto& secondary : secondaries)
        list.list.emplace_back(std::move(secondary));
}

// The sources of `config.sourceWidths` on the unit's input wires in order.
tlSrcPList MakeWiredSources(const tcEmulatedTrellConfig& config, const tcTrellInfo& info,
                            std::vector<uint32_t>& ids)
{
    const std::vector<tcSigChannel> wires = info.GetWireRanges(0xFFFF);
    tlSrcPList list;
    size_t wire = 0;
    for (uint32_t i = 0; i < config.sourceWidths.size(); ++i) {
        auto signal = std::make_unique<tcSrcSignal>();
        signal->id =
            MakeSigId(config.unitId, kSigDevTrell, i / kSignalsPerSet, i % kSignalsPerSet + 1);
        signal->SetName("In " + std::to_string(i + 1));
        signal->SetLocation("Studio");
        signal->width = config.sourceWidths[i];
        for (size_t c = 0; c < signal->width && c < signal->channels.size() && wire < wires.size();
             ++c)
            signal->channels[c] = wires[wire++];
        ids.push_back(signal->id);
        list.list.emplace_back(std::move(signal));
    }
    return list;
}

} // namespace

tcEmulatedTrellContent::tcEmulatedTrellContent(const tcEmulatedTrellConfig& config)
    : m_config(config),
      m_name(config.name.empty() ? "Unit " + std::to_string(config.unitId) : config.name),
      // The system page counts units whose version text says so as emulated.
      m_swVersion(!config.versionText.empty()
                      ? config.versionText
                      : std::to_string(config.swMajor) + "." + std::to_string(config.swMinor) +
                            "." + std::to_string(config.swBuild) + " EMULATED")
{
    uint16_t inputCircuits = CircuitCount(config.sourceCount);
    if (!config.sourceWidths.empty()) {
        m_config.sourceCount = static_cast<uint16_t>(config.sourceWidths.size());
        inputCircuits = 0;
        for (const uint8_t width : config.sourceWidths)
            inputCircuits = static_cast<uint16_t>(inputCircuits + width);
    }
    tcIddK7Gui::tcTrellAnnounce announce;
    // A locally administered address, unique per unit id.
    announce.mac = {0x02,
                    0x00,
                    0x00,
                    0x00,
                    static_cast<uint8_t>(config.unitId >> 8),
                    static_cast<uint8_t>(config.unitId)};
    announce.unitId = config.unitId;
    announce.name = m_name;
    announce.ipAddress = config.address;
    announce.routeMaster = config.routeMaster;
    announce.clockMaster = config.clockMaster;
    announce.element60 = config.surfaceAddress;
    announce.info.unitType = config.unitType;
    announce.info.swMajor = config.swMajor;
    announce.info.swMinor = config.swMinor;
    announce.info.swBuild = config.swBuild;
    announce.info.featureFlags = config.featureFlags;
    announce.info.featureFlags2 = config.featureFlags2;
    announce.info.sourceCount = m_config.sourceCount;
    announce.info.destinationCount = config.destinationCount;
    announce.info.inputCircuits = inputCircuits;
    announce.info.softLioCount = config.softLioCount;
    announce.info.outputCircuits = AddSignalLists(announce.info);
    announce.Encode(m_announceBody);

    tcIddK7Gui::tcVersion version;
    version.swVersion = m_swVersion;
    version.hwVersion = kHwVersion;
    m_greeting.push_back(EmulatedFrameOf(kMsgVersion, version));

    m_netInfo.name = m_name;
    m_netInfo.ipAddress = config.address;
    m_netInfo.subnetMask = kLoopbackMask;
    m_netInfo.gateway = kLoopbackGateway;

    AddAes67Devices();
    m_reports.insert(m_reports.end(), config.reports.begin(), config.reports.end());
}

// Device type 4 sorts after the unit's own signals (type 0), so the lists stay in id order.
void tcEmulatedTrellContent::AddAes67Devices()
{
    for (const tcEmulatedAes67Device& device : m_config.aes67Devices) {
        AddDeviceSignals<tcSrcSignal>(m_sources, m_config.unitId, device, device.sourceCount, 'S',
                                      m_sourceIds);
        AddDeviceSignals<tcDstSignal>(m_destinations, m_config.unitId, device,
                                      device.destinationCount, 'D', m_destinationIds);
        m_reports.push_back(EmulatedFrameOf(kMsgAes67Info, device.info));
    }
}

uint16_t tcEmulatedTrellContent::AddSignalLists(const tcTrellInfo& info)
{
    if (m_config.sourceWidths.empty())
        m_sources = MakeSignals<tcSrcSignal, tlSrcPList>(m_config.unitId, m_config.sourceCount,
                                                         "In ", m_sourceIds);
    else
        m_sources = MakeWiredSources(m_config, info, m_sourceIds);
    for (auto& source : m_sources.list)
        source->gainType = m_config.sourceGainType;
    m_destinations = MakeSignals<tcDstSignal, tlDstPList>(
        m_config.unitId, m_config.destinationCount, "Out ", m_destinationIds);
    uint16_t circuit = UsedCircuits(m_config.destinationCount);
    AddSecondaries(m_destinations, m_config.silenceEntries, circuit, m_destinationIds);
    return static_cast<uint16_t>(circuit + kSpareCircuits);
}

uint16_t tcEmulatedTrellContent::Port() const
{
    const bool alternative = (m_config.featureFlags2 & tcTrellInfo::kFeature2AltTcpPort) != 0;
    return static_cast<uint16_t>((alternative ? kAltPortBase : kPortBase) + m_config.unitId);
}

tcIddK7Gui::tcTrellAnnounce tcEmulatedTrellContent::Announcement() const
{
    tcIddK7Gui::tcTrellAnnounce announce;
    announce.Decode(m_announceBody.data(), m_announceBody.size());
    return announce;
}

std::vector<uint8_t> tcEmulatedTrellContent::AnnounceDatagram() const
{
    return BuildAnnounce(
        tcAnnounceHeader::For(kAnnTrellAnnounce, m_config.systemId, 0, kAnnWord8Unit),
        m_announceBody);
}
