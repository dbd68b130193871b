#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct tcTrellInfo;

// The name printed on a unit's panel for one (card, circuit) pair of a signal channel.
struct tcCircuitNameRow
{
    uint8_t card = 0;
    uint16_t circuit = 0;
    std::string name;
};
// Where rows share a card and circuit, the first one names it.
using tcCircuitNameTable = std::vector<tcCircuitNameRow>;

// One name table per panel layout.
enum class teCircuitTable {
    Inputs8,
    Inputs16,
    Outputs8,
    Madi,
    Bnc,
    Mic8,
    ConsoleOutputs,
    MixerInputs,
    MixerOutputs,
    LioPins,
    Streams,
    Processor4,
    ProcessorUsb,
    ProcessorInputs,
    ProcessorOutputs,
    TranslatorInputs,
    TranslatorOutputs,
    Mic32,
    Outputs16,
};
constexpr size_t kCircuitTableCount = 19;

// Built on first use, safely from any thread, and kept until the program ends.
const tcCircuitNameTable& GetCircuitNameTable(teCircuitTable which);

// In the functions below a source flag of 1 means a source; any other value a destination. A null
// unit info means the unit is not known.

// "N/A" for card 255 or circuit 0xFFFF; otherwise the table's name for the pair, or
// "Circuit <card>.<circuit>" when the table (or a null table) has none.
std::string FormatCircuitName(uint8_t card, uint16_t circuit, const tcCircuitNameTable* table);

// The panel name on the unit's own model: "N/A" when the model has no table for the direction.
std::string FormatLioPinName(const tcTrellInfo* info, uint8_t card, uint16_t circuit,
                             int sourceFlag);

// The name of a circuit of the second bank (3072 and up, or already reduced to the first bank's
// number), marked " (B)"; empty without unit info.
std::string FormatLioPinNameB(const tcTrellInfo* info, uint8_t card, uint16_t circuit,
                              int sourceFlag);

// "Soft LIO <n>" for the unit's soft LIOs (card 0, circuits 256 to 767), else the LIO pin name.
std::string FormatSoftLioName(const tcTrellInfo* info, uint8_t card, uint16_t circuit);

// Mixer outputs name sources and mixer inputs destinations.
std::string FormatCircuitNameByDir(uint8_t card, uint16_t circuit, int sourceFlag);

std::string FormatCircuitNameFixed(uint8_t card, uint16_t circuit);

// Processor inputs name sources and processor outputs destinations.
std::string FormatCircuitNameByDir2(uint8_t card, uint16_t circuit, int sourceFlag);
