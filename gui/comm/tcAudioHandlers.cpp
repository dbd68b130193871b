/*
 * Takes the units' gain, silence, phantom power and mixer messages from the hub, keeps what they
 * report and tells the pages. The constructor enters the handlers in the hub's dispatch table; a
 * gain, phantom power or mixer handler then decodes the body, finds the sending unit's proxy,
 * updates its state and, mixer logic control apart, emits a hub signal if a page showing the data
 * is open. State is updated with the pages closed too, so a page opened later can read it. Silence
 * settings go to the database instead, and manual silence messages are only passed on.
 */
#include "gui/comm/tcAudioHandlers.h"

#include "common/core/AudioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/CommLogLevel.h"
#include "gui/comm/HandlerTable.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace {

// Direction numbers as the gain table and the gain signals take them; DirectionText and the level
// handlers treat anything but 1 as output.
constexpr int kInput = 1;
constexpr int kOutput = 0;

// Decodes into `record`; false for a mixer message without its mixer, which means nothing and is
// reported.
template <class tRecord>
bool DecodeMixer(tcSquareManager& hub, int trellId, teMsgId msgId, tRecord& record,
                 const uint8_t* payload, int length)
{
    // A negative length counts as an empty body; cast directly, -1 would become the largest
    // size_t. Decode returns 0 on success, and `record` is to be used only then.
    if (record.Decode(payload, static_cast<size_t>(std::max(length, 0))) == 0)
        return true;
    hub.ReportBadMessage(trellId, msgId, QStringLiteral("no mixer number: dropped"));
    return false;
}

QString DirectionText(int direction)
{
    return direction == kInput ? QStringLiteral("Input") : QStringLiteral("Output");
}

// The engine a mixer message addresses; null for a mixer the units do not have.
tcSqMixerEngine* Engine(tcSquare& square, uint8_t mixer)
{
    // The number comes from the message, so it is checked against the array before it becomes an
    // index. The pointer refers into the proxy's own state, not to a copy.
    auto& engines = square.State().mixerEngines;
    return mixer < engines.size() ? &engines[mixer] : nullptr;
}

} // namespace

tcAudioHandlers::tcAudioHandlers(tcSquareManager& hub) : m_hub(hub)
{
    using tDirected = void (tcAudioHandlers::*)(int, const uint8_t*, int, int);
    InstallHandlers<tcAudioHandlers>(
        hub, *this,
        {
            {kMsgSilenceConfig, &tcAudioHandlers::process_SilenceConfig},
            {kMsgSilenceManual, &tcAudioHandlers::process_SilenceManual},
            {kMsgOutputUMix, &tcAudioHandlers::process_OutputVMix},
            {kMsgSetupUMix, &tcAudioHandlers::process_SetupVMix},
            {kMsgInputUMix, &tcAudioHandlers::process_InputVMix},
            {kMsgInputUMixBus, &tcAudioHandlers::process_InputVMixBus},
            {kMsgPhantomPowerInfo, &tcAudioHandlers::process_PhantomPower},
            {kMsgUMixLioConfig, &tcAudioHandlers::process_VMixLioConfig},
            {kMsgInputUMixDuck, &tcAudioHandlers::process_InputVMixDuck},
        });
    // The input and output messages of a control share their handler.
    const std::tuple<teMsgId, tDirected, int> directed[] = {
        {kMsgInputGainInfo, &tcAudioHandlers::process_GainInfo, kInput},
        {kMsgOutputGainInfo, &tcAudioHandlers::process_GainInfo, kOutput},
        {kMsgInputGainLevel, &tcAudioHandlers::process_GainLevel, kInput},
        {kMsgOutputGainLevel, &tcAudioHandlers::process_GainLevel, kOutput},
        {kMsgInputGainLevel2, &tcAudioHandlers::process_GainLevel2, kInput},
        {kMsgOutputGainLevel2, &tcAudioHandlers::process_GainLevel2, kOutput},
    };
    // The closures copy the member pointer and direction, as `directed` is gone when the
    // constructor returns. They keep `this`, so the object must stay in place as long as the hub
    // can dispatch to it.
    for (const auto& [id, handler, direction] : directed) {
        hub.SetHandler(id, [this, handler = handler, direction = direction](
                               int trellId, const uint8_t* payload, int length) {
            (this->*handler)(trellId, payload, length, direction);
        });
    }
}

void tcAudioHandlers::process_GainInfo(int trellId, const uint8_t* payload, int length,
                                       int direction)
{
    tcSquare* square = GainSquare("process_GainInfo", trellId);
    if (square == nullptr)
        return;
    Log(trellId, QStringLiteral("Received: %1 Gain Info").arg(DirectionText(direction)));
    // A circuit reported before keeps its entry, level included.
    for (const auto& entry : Decoded<tcIddK7Gui::tcGainInfo>(payload, length).entries)
        square->GainTable().AddEntry(direction, entry);
    // Sent once, after the whole message is in the table, so that a page reading the table on this
    // signal finds every entry.
    if (GainPageShown())
        emit m_hub.sig_square_gain_info(trellId, direction);
}

void tcAudioHandlers::process_GainLevel(int trellId, const uint8_t* payload, int length,
                                        int direction)
{
    tcSquare* square = GainSquare("process_GainLevel", trellId);
    if (square == nullptr)
        return;
    Log(trellId, QStringLiteral("Received: %1 Gain Level").arg(DirectionText(direction)));
    tcSqGainTable& table = square->GainTable();
    for (const auto& entry : Decoded<tcIddK7Gui::tcGainLevel>(payload, length).entries) {
        // The stored level decides whether there is news: a repeated level causes neither a write
        // nor a signal. A level beyond the circuit's range differs from its clamped stored value,
        // so it goes to the pages each time it is reported.
        const int16_t current = direction == kInput
                                    ? table.GetInputLevel(entry.card, entry.circuit)
                                    : table.GetOutputLevel(entry.card, entry.circuit);
        if (current == entry.level)
            continue;
        if (direction == kInput)
            table.SetInputLevel(entry.card, entry.circuit, entry.level);
        else
            table.SetOutputLevel(entry.card, entry.circuit, entry.level);
        // The pages get the level as reported; the table holds it clamped to the circuit's range.
        if (GainPageShown())
            emit m_hub.sig_square_gain_level(trellId, direction, entry.card, entry.circuit,
                                             entry.level);
    }
}

void tcAudioHandlers::process_GainLevel2(int trellId, const uint8_t* payload, int length,
                                         int direction)
{
    tcSquare* square = GainSquare("process_GainLevel2", trellId);
    if (square == nullptr)
        return;
    Log(trellId, QStringLiteral("Received: %1 Gain Level2").arg(DirectionText(direction)));
    QHash<uint32_t, tcSqLevel>& levels =
        direction == kInput ? square->InputLevels() : square->OutputLevels();
    for (const auto& entry : Decoded<tcIddK7Gui::tcGainLevel2>(payload, length).entries) {
        // A signal the unit's lists have not brought yet is taken in without a word.
        const auto known = levels.constFind(entry.signalId);
        // Levels here are keyed by signal id instead of card and circuit, and a difference in
        // either gain or balance is a change.
        const bool changed = known != levels.constEnd() &&
                             (known->level != entry.gain || known->balance != entry.secondGain);
        if (changed && GainPageShown())
            emit m_hub.sig_square_gain_level2(trellId, direction, static_cast<int>(entry.signalId),
                                              entry.gain, entry.secondGain);
        // Stored last: `known` points into this hash and insert can invalidate it, so the
        // comparison has to come first. A slot that runs directly on the signal still finds the
        // old values in the hash and must use the arguments.
        levels.insert(entry.signalId, tcSqLevel{entry.signalId, entry.gain, entry.secondGain});
    }
}

void tcAudioHandlers::process_SilenceConfig(int, const uint8_t* payload, int length)
{
    // Asked once for the whole message; the database write below depends neither on it nor on the
    // sending unit's proxy being held.
    const bool shown = m_hub.SquarePageShown(tcHubView::kSilenceDetectPage);
    for (const auto& entry : Decoded<tcIddK7Gui::tcSilenceConfig>(payload, length).entries) {
        // A failed write is reported by the database; the page reloads what the table holds.
        (void)m_hub.Database().SetSilenceDetect(entry);
        if (shown)
            emit m_hub.sig_square_silence_config(static_cast<int>(entry.dstId));
    }
}

void tcAudioHandlers::process_SilenceManual(int, const uint8_t* payload, int length)
{
    // Nothing is stored: with the page closed the message has no effect.
    const auto manual = Decoded<tcIddK7Gui::tcSilenceManual>(payload, length);
    if (m_hub.SquarePageShown(tcHubView::kSilenceDetectPage))
        emit m_hub.sig_square_silence_manual(static_cast<int>(manual.dstId), manual.mux);
}

void tcAudioHandlers::process_PhantomPower(int trellId, const uint8_t* payload, int length)
{
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    auto& list = square->State().phantomPower;
    for (const auto& entry : Decoded<tcIddK7Gui::tcPhantomPower>(payload, length).entries) {
        // Card and circuit together identify an entry. A known one only has its switch state
        // changed, a new one is appended, and circuits the message does not name keep theirs.
        const auto known = std::find_if(list.begin(), list.end(), [&](const auto& stored) {
            return stored.card == entry.card && stored.circuit == entry.circuit;
        });
        if (known != list.end())
            known->on = entry.on;
        else
            list.push_back(entry);
    }
    if (m_hub.SquarePageShown(tcHubView::kSourcesPage))
        emit m_hub.sig_square_phantom_power();
}

void tcAudioHandlers::process_SetupVMix(int trellId, const uint8_t* payload, int length)
{
    // Decoded before the proxy is looked up, so a message without a mixer number is reported, and
    // a good one logged, even when the unit is not held. The bus and duck handlers look up the
    // proxy first and drop such messages silently.
    tcIddK7Gui::tcVMixSetup setup;
    if (!DecodeMixer(m_hub, trellId, kMsgSetupUMix, setup, payload, length))
        return;
    Log(trellId, QStringLiteral("Received: SetupVMix %1 %2 %3 %4")
                     .arg(setup.mixer)
                     .arg(setup.enabled ? 1 : 0)
                     .arg(setup.element201)
                     .arg(QString::fromStdString(setup.name)));
    tcSquare* square = m_hub.GetSquare(trellId);
    tcSqMixerEngine* engine = square != nullptr ? Engine(*square, setup.mixer) : nullptr;
    if (engine == nullptr)
        return;
    // Enabled state and name are compared separately: a message that changes both gives two
    // signals, one that repeats both gives none. Each field is stored before its signal, so a page
    // reading back sees the new value.
    if (engine->enabled != setup.enabled) {
        engine->enabled = setup.enabled;
        if (MixerPageShown())
            emit m_hub.sig_square_enable_vmix(setup.mixer);
    }
    if (engine->name != setup.name) {
        engine->name = setup.name;
        if (MixerPageShown())
            emit m_hub.sig_square_vmix_name(setup.mixer, QString::fromStdString(setup.name));
    }
}

void tcAudioHandlers::process_InputVMix(int trellId, const uint8_t* payload, int length)
{
    tcIddK7Gui::tcVMixInput input;
    if (!DecodeMixer(m_hub, trellId, kMsgInputUMix, input, payload, length))
        return;
    tcSquare* square = m_hub.GetSquare(trellId);
    tcSqMixerEngine* engine = square != nullptr ? Engine(*square, input.mixer) : nullptr;
    if (engine == nullptr)
        return;
    // An input beyond the engine's range is skipped alone; the other entries still count. The page
    // signal follows even when nothing differed.
    for (const auto& entry : input.entries) {
        if (entry.input < engine->inputs.size())
            engine->inputs[entry.input] = {entry.input, entry.on};
    }
    if (MixerPageShown())
        emit m_hub.sig_square_input_vmix(input.mixer);
}

void tcAudioHandlers::process_InputVMixBus(int trellId, const uint8_t* payload, int length)
{
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    tcIddK7Gui::tcVMixInputBus input;
    if (!DecodeMixer(m_hub, trellId, kMsgInputUMixBus, input, payload, length))
        return;
    tcSqMixerEngine* engine = Engine(*square, input.mixer);
    if (engine == nullptr)
        return;
    for (const auto& entry : input.entries) {
        if (entry.input >= tcSqMixerEngine::kChannels || entry.bus >= tcSqMixerEngine::kBuses)
            continue;
        // Indexed bus first, then input, the reverse of `ducks`: input 1 on bus 0 is buses[0][1]
        // but ducks[1][0].
        engine->buses[entry.bus][entry.input] = {entry.input,       entry.bus,    entry.level,
                                                 entry.secondLevel, entry.rampUp, entry.rampDown};
    }
    if (MixerPageShown())
        emit m_hub.sig_square_input_vmix_bus(input.mixer);
}

void tcAudioHandlers::process_InputVMixDuck(int trellId, const uint8_t* payload, int length)
{
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    tcIddK7Gui::tcVMixInputDuck duck;
    if (!DecodeMixer(m_hub, trellId, kMsgInputUMixDuck, duck, payload, length))
        return;
    // One line per series: the units send the ducking of every channel and bus in turn.
    if (duck.input == 0 && duck.bus == 0)
        Log(trellId, QStringLiteral("Received: InputVMixDuck engine: %1 channel: %2 bus: %3")
                         .arg(duck.mixer)
                         .arg(duck.input)
                         .arg(duck.bus));
    tcSqMixerEngine* engine = Engine(*square, duck.mixer);
    // A duck message carries a single channel and bus, so one out of range drops the message
    // without a page signal, where the handlers with entry lists skip only the entry.
    if (engine == nullptr || duck.input >= tcSqMixerEngine::kChannels ||
        duck.bus >= tcSqMixerEngine::kBuses)
        return;
    engine->ducks[duck.input][duck.bus] = {duck.input, duck.bus, duck.duckOn};
    if (MixerPageShown())
        emit m_hub.sig_square_input_vmix_duck(duck.mixer);
}

void tcAudioHandlers::process_OutputVMix(int trellId, const uint8_t* payload, int length)
{
    tcIddK7Gui::tcVMixOutput output;
    if (!DecodeMixer(m_hub, trellId, kMsgOutputUMix, output, payload, length))
        return;
    tcSquare* square = m_hub.GetSquare(trellId);
    tcSqMixerEngine* engine = square != nullptr ? Engine(*square, output.mixer) : nullptr;
    if (engine == nullptr)
        return;
    // Outputs the message leaves out keep their earlier level and switch state.
    for (const auto& entry : output.entries) {
        if (entry.output < engine->outputs.size())
            engine->outputs[entry.output] = {entry.output, entry.level, entry.on};
    }
    if (MixerPageShown())
        emit m_hub.sig_square_output_vmix(output.mixer);
}

void tcAudioHandlers::process_VMixLioConfig(int trellId, const uint8_t* payload, int length)
{
    tcIddK7Gui::tcVMixLioConfig config;
    if (!DecodeMixer(m_hub, trellId, kMsgUMixLioConfig, config, payload, length))
        return;
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    // The last message for a mixer replaces its whole record. No signal is emitted here, so
    // readers must look the record up when they need it.
    auto& controls = square->State().mixerLogicControl;
    if (config.mixer < controls.size())
        controls[config.mixer] = config;
}

tcSquare* tcAudioHandlers::GainSquare(const char* handler, int trellId) const
{
    tcSquare* square = m_hub.GetSquare(trellId);
    // The gain handlers look up through here and so leave a warning; the phantom power and mixer
    // handlers return without one.
    if (square == nullptr)
        qCWarning(lcComm, "%s Do not have a valid trell id: %d", handler, trellId);
    return square;
}

bool tcAudioHandlers::GainPageShown() const
{
    // Either page will do, since the gain messages of both directions share this test; an open
    // page may thus get signals for the other direction.
    return m_hub.SquarePageShown(tcHubView::kSourcesPage) ||
           m_hub.SquarePageShown(tcHubView::kDestinationsPage);
}

bool tcAudioHandlers::MixerPageShown() const
{
    return m_hub.SquarePageShown(tcHubView::kUtilityMixerPage);
}

void tcAudioHandlers::Log(int trellId, const QString& text)
{
    // The text leaves as a hub signal with the unit's id, at one level for all lines of these
    // handlers.
    emit m_hub.sig_write_to_log(kCommLogLevel, trellId, text);
}
