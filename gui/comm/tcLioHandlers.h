#pragma once

#include <cstdint>

class tcSquareManager;

// The receive handlers of what the units report about logic I/O and wiring: the user LIO
// functions and the salvos, which belong to the whole system and go into the application's
// catalogue and salvo table, and the pin configurations, wire lists, processor names and wire
// texts, which go into the unit's proxy. Chunked lists are applied chunk by chunk: a chunk with the
// opening mark empties what was stored, any other chunk adds to it. GUI thread; the payload belongs
// to the hub.
class tcLioHandlers
{
public:
    // Installs the ten handlers in the hub's dispatch table.
    explicit tcLioHandlers(tcSquareManager& hub);

    void process_LioData(int trellId, const uint8_t* payload, int length);
    void process_SalvoData(int trellId, const uint8_t* payload, int length);
    void process_GpioPinConfig(int trellId, const uint8_t* payload, int length);
    void process_SurfBtnConfig(int trellId, const uint8_t* payload, int length);
    void process_LioWires(int trellId, const uint8_t* payload, int length);
    void process_AudioWires(int trellId, const uint8_t* payload, int length);
    void process_ProcessorInputList(int trellId, const uint8_t* payload, int length);
    void process_ProcessorPresetList(int trellId, const uint8_t* payload, int length);
    void process_WireInfoDst(int trellId, const uint8_t* payload, int length);
    void process_WireInfoSrc(int trellId, const uint8_t* payload, int length);

private:
    tcSquareManager& m_hub;
};
