/*
 * Takes in what units report about logic I/O, salvos and wiring. The constructor enters one method
 * per message id in the hub's table; a method decodes the payload, stores the result in the
 * sender's state or in the system state, and then has the pages updated by a signal or a tab
 * refresh. Lists that arrive in several chunks build up in that stored state, so the chunks must
 * be applied in the order they arrive. Data is stored whether or not a page shows it; for several
 * messages only the signal depends on the page.
 */
#include "gui/comm/tcLioHandlers.h"

#include "common/core/DeviceMessages.h"
#include "common/core/LioMessages.h"
#include "common/core/MessageCatalogue.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/HandlerTable.h"
#include "gui/comm/tcHubView.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"

#include <QDebug>
#include <QString>

#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

QString BeginText(bool begin)
{
    return begin ? QStringLiteral("true") : QStringLiteral("false");
}

// "<log text with %2 and %3>" filled with the begin flag and the number of entries.
QString ChunkLine(const char* text, bool begin, size_t entries)
{
    // The two-argument form of arg fills the lowest-numbered markers first, so %2 takes the flag
    // and %3 the count although there is no %1: "begin=%2 entries: %3" with true and 4 gives
    // "begin=true entries: 4".
    return QString::fromLatin1(text).arg(BeginText(begin), QString::number(entries));
}

using tNameList = std::vector<std::string> tcSquareState::*;

// Messages 65 and 66: one list of processor names each, handled alike.
void HandleNames(tcSquareManager& hub, int trellId, const uint8_t* payload, int length,
                 tNameList member, const char* logText)
{
    // The unit is looked up before decoding, so names from an unknown unit leave no line in the
    // log.
    tcSquare* square = hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    const auto received = Decoded<tcIddK7Gui::tcApNameList>(payload, length);
    emit hub.sig_write_to_log(2, trellId,
                              ChunkLine(logText, received.begin, received.names.size()));
    std::vector<std::string>& names = square->State().*member;
    // Only the opening chunk empties the list. With 3 names stored, an opening chunk of 2 leaves
    // 2, and a following chunk of 4 makes 6.
    if (received.begin)
        names.clear();
    names.insert(names.end(), received.names.begin(), received.names.end());
    hub.RefreshSquareTab();
}

using tWireInfoMap = std::map<std::pair<uint8_t, uint16_t>, std::string> tcSquareState::*;
using tWireInfoSignal = void (tcSquareManager::*)(int);

// Messages 92 and 91: the wire texts of one direction, merged or replaced chunk by chunk; the
// pages hear of them once, at the closing chunk.
void HandleWireInfo(tcSquareManager& hub, int trellId, const uint8_t* payload, int length,
                    uint16_t msgId, tWireInfoMap member, tWireInfoSignal signal)
{
    const auto received = Decoded<tcIddK7Gui::tcWireInfo>(payload, length);
    // Logged before the unit is looked up, so a message from an unknown unit still shows here. The
    // numbers are filled into the second literal alone, before the two texts are joined, so a
    // percent sign in the message name cannot be taken for a marker.
    emit hub.sig_write_to_log(
        2, trellId,
        QStringLiteral("Received: %1").arg(MessageName(msgId).toQString()) +
            QStringLiteral(" - info for wires: begin: %1, replace: %2, end: %3, number: %4")
                .arg(int(received.firstChunk))
                .arg(int(received.replace))
                .arg(int(received.lastChunk))
                .arg(static_cast<int>(received.entries.size())));
    tcSquare* square = hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    auto& texts = square->State().*member;
    // Both marks are needed to empty the map. A first chunk without the replace mark is merged
    // into the texts already stored.
    if (received.firstChunk && received.replace)
        texts.clear();
    // Keyed by card and circuit, so a wire sent again overwrites its text: a second entry for card
    // 1, circuit 5 leaves one text, the later one.
    for (const tcIddK7Gui::tcWireInfoEntry& entry : received.entries)
        texts[{entry.card, entry.circuit}] = entry.text;
    // Earlier chunks only change the map. If the page is hidden at the closing chunk no signal
    // goes out, but the texts are in the unit's state by then.
    if (received.lastChunk && hub.SquarePageShown(tcHubView::kWireInfoPage))
        emit(hub.*signal)(trellId);
}

} // namespace

tcLioHandlers::tcLioHandlers(tcSquareManager& hub) : m_hub(hub)
{
    InstallHandlers<tcLioHandlers>(
        hub, *this,
        {
            {kMsgLioData, &tcLioHandlers::process_LioData},
            {kMsgSalvoData, &tcLioHandlers::process_SalvoData},
            {kMsgGpioPinConfig, &tcLioHandlers::process_GpioPinConfig},
            {kMsgSurfacePinConfig, &tcLioHandlers::process_SurfBtnConfig},
            {kMsgLioWires, &tcLioHandlers::process_LioWires},
            {kMsgAudioWires, &tcLioHandlers::process_AudioWires},
            {kMsgApInputNames, &tcLioHandlers::process_ProcessorInputList},
            {kMsgApPresetNames, &tcLioHandlers::process_ProcessorPresetList},
            {kMsgWireInfoDst, &tcLioHandlers::process_WireInfoDst},
            {kMsgWireInfoSrc, &tcLioHandlers::process_WireInfoSrc},
        });
}

// The user LIO functions belong to the whole system, so any unit's list is applied.
void tcLioHandlers::process_LioData(int, const uint8_t* payload, int length)
{
    const auto received = Decoded<tcIddK7Gui::tcLioData>(payload, length);
    tcLioFuncCatalog& catalogue = m_hub.SystemState().lioFunctions;
    // Must run before the loop, or it would act on the entries just set. Later chunks skip it and
    // add to the same catalogue.
    if (received.firstChunk)
        catalogue.Refresh();
    for (const tcIddK7Gui::tcLioDataEntry& entry : received.entries)
        catalogue.SetUserName(entry.code, entry.name, entry.unconnectedState, entry.shared);
    // Either of two pages can show these functions. One signal serves both, and it is sent after
    // each chunk, not just the last.
    if (m_hub.SystemPageShown(tcHubView::kLioPropertiesPage) ||
        m_hub.SquarePageShown(tcHubView::kLioInfoPage))
        emit m_hub.sig_square_lio_data();
}

// The salvos belong to the whole system, so any unit's list is applied.
void tcLioHandlers::process_SalvoData(int, const uint8_t* payload, int length)
{
    const auto received = Decoded<tcIddK7Gui::tcSalvoData>(payload, length);
    qDebug("Recv %d salvos", static_cast<int>(received.salvos.size()));
    tcSalvoTable& table = m_hub.SystemState().salvos;
    // A new series starts from the default salvos. The associated connections are not part of
    // it: only their own list (message 50) replaces them, so they survive a salvo series.
    if (received.firstChunk)
        table.ResetSalvos();
    // Follows the reset, so the received salvos go on top of the defaults. The signal below is
    // sent for each chunk without asking which page is shown.
    table.CopyFrom(received.salvos);
    emit m_hub.sig_square_salvo_data();
}

void tcLioHandlers::process_GpioPinConfig(int trellId, const uint8_t* payload, int length)
{
    // Decode is called directly because its result matters here: a result other than 0 is treated
    // as a message without a card. The unit is still checked first, so a message that fails on
    // both counts is logged as an unknown unit and not reported as a bad message.
    tcIddK7Gui::tcGpioPinConfig received;
    const bool hasCard = received.Decode(payload, static_cast<size_t>(length)) == 0;
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr) {
        qCWarning(lcComm, "process_GpioPinConfig Do not have a valid trell id: %d", trellId);
        return;
    }
    // Without its card the pins belong nowhere; filing them under "no card" would show them as
    // pins of a card the unit does not have.
    if (!hasCard) {
        m_hub.ReportBadMessage(trellId, kMsgGpioPinConfig, QStringLiteral("no card: pins dropped"));
        return;
    }
    // The index operator creates an empty list for a card seen for the first time. The reference
    // then limits the clearing to that card: an opening chunk for card 2 leaves the pins of card 1
    // alone.
    std::list<tcIddK7Gui::tcPinEntry>& pins = square->State().gpioPinConfig[received.card];
    if (received.firstChunk)
        pins.clear();
    pins.insert(pins.end(), received.pins.begin(), received.pins.end());
    if (m_hub.SquarePageShown(tcHubView::kLioInfoPage))
        emit m_hub.sig_square_gpio_pin_config();
}

// The message has no chunk marks, so each one stands for the whole list.
void tcLioHandlers::process_SurfBtnConfig(int trellId, const uint8_t* payload, int length)
{
    // Not const, unlike the other decoded messages, so that the pins can be moved into the unit's
    // state below.
    auto received = Decoded<tcIddK7Gui::tcSurfPinConfig>(payload, length);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr) {
        qCWarning(lcComm, "process_SurfBtnConfig Do not have a valid square id: %d", trellId);
        return;
    }
    // Assignment drops the earlier list, so a message with no pins leaves the unit with none.
    square->State().surfaceButtonConfig = std::move(received.pins);
    if (m_hub.SquarePageShown(tcHubView::kLioInfoPage))
        emit m_hub.sig_square_surf_btn_config();
}

void tcLioHandlers::process_LioWires(int trellId, const uint8_t* payload, int length)
{
    tcSquare* square = m_hub.GetSquare(trellId);
    if (square == nullptr)
        return;
    const auto received = Decoded<tcIddK7Gui::tcWireList>(payload, length);
    emit m_hub.sig_write_to_log(2, trellId,
                                ChunkLine("Received: LioWires: begin=%2 entries: %3",
                                          received.begin, received.wires.size()));
    std::vector<tcWireEntry>& wires = square->State().lioWires;
    // Same chunk rule as for the names: an opening chunk starts the list over, any other is
    // appended. The refresh below follows each chunk, so a list sent in three chunks asks for
    // three refreshes.
    if (received.begin)
        wires.clear();
    wires.insert(wires.end(), received.wires.begin(), received.wires.end());
    m_hub.RefreshSquareTab();
}

// Audio wires are not kept; the page shown reloads.
void tcLioHandlers::process_AudioWires(int trellId, const uint8_t*, int)
{
    if (m_hub.GetSquare(trellId) != nullptr)
        m_hub.RefreshSquareTab();
}

void tcLioHandlers::process_ProcessorInputList(int trellId, const uint8_t* payload, int length)
{
    // The pointer to member picks the list to fill. Inputs and presets share the decoding and
    // chunk rule, so a change in HandleNames affects both messages.
    HandleNames(m_hub, trellId, payload, length, &tcSquareState::processorInputNames,
                "Received: ProcessorInputList: begin=%2 entries: %3");
}

void tcLioHandlers::process_ProcessorPresetList(int trellId, const uint8_t* payload, int length)
{
    HandleNames(m_hub, trellId, payload, length, &tcSquareState::processorPresetNames,
                "Received: ProcessorPresetList: begin=%2 entries: %3");
}

void tcLioHandlers::process_WireInfoDst(int trellId, const uint8_t* payload, int length)
{
    HandleWireInfo(m_hub, trellId, payload, length, kMsgWireInfoDst, &tcSquareState::dstWireInfo,
                   &tcSquareManager::sig_square_update_wire_info_dst);
}

void tcLioHandlers::process_WireInfoSrc(int trellId, const uint8_t* payload, int length)
{
    // The message id, the map and the signal must belong to the same direction; a mixed set would
    // store source texts under destinations or notify for the wrong one.
    HandleWireInfo(m_hub, trellId, payload, length, kMsgWireInfoSrc, &tcSquareState::srcWireInfo,
                   &tcSquareManager::sig_square_update_wire_info_src);
}
