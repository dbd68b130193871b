/*
 * Turns a card and circuit number into a display name. Fixed tables, indexed by teCircuitTable,
 * are assembled together on the first lookup from small name generators and then stay unchanged.
 * The Format functions choose a table, by unit type, by direction or outright, and pass it to
 * FormatCircuitName, which searches it. A circuit without a row still gets a readable "Circuit
 * card.circuit", while "N/A" stands for a missing card or circuit, or a unit that offers no names
 * of the requested kind.
 */
#include "common/core/CircuitNames.h"

#include "common/core/TextHelpers.h"
#include "common/core/tcTrellInfo.h"

#include <array>
#include <optional>
#include <utility>

namespace {

using tlNames = std::vector<std::string>;

// Both sentinels are tested before a table or circuit count is consulted, so a row carrying one of
// these numbers could never be shown.
constexpr uint8_t kNoCard = 255;
constexpr uint16_t kNoCircuit = 0xFFFF;
constexpr const char* kNotAvailable = "N/A";

constexpr uint16_t kHeadphoneCircuit = 2048;
// Also 3328 + 14, the number of "UMix-1 In 8 LT" in the mixer input table: a circuit number has a
// meaning only together with its table.
constexpr uint16_t kClipPlayerCircuit = 3342;
constexpr uint16_t kProcessorCircuit = 3584;
constexpr uint16_t kMixerCircuit = 3328;
constexpr uint16_t kBncCircuit = 3648;
constexpr uint16_t kSecondBankCircuit = 3072;
// The range is inclusive and holds 512 circuits, 256 to 767.
constexpr uint16_t kFirstSoftLioCircuit = 256;
constexpr uint16_t kLastSoftLioCircuit = 767;

// The unit models are types 1 to 22.
constexpr uint32_t kFirstModelType = 1;
// Inclusive. FormatSoftLioName gives no pin names above it, so a new model needs this raised as
// well as its own row in kModelTables.
constexpr uint32_t kLastModelType = 22;
// The model whose names follow from its circuit counts instead of a table.
constexpr uint32_t kCountedCircuitsType = 19;
// A model without panel LIO pins (besides the counted-circuits model).
constexpr uint32_t kSixteenInputType = 11;

// "<prefix> <n>" for n from first to last.
tlNames Numbered(const std::string& prefix, int first, int last)
{
    // Both ends are included; a first above last yields an empty list.
    tlNames names;
    for (int n = first; n <= last; ++n)
        names.push_back(FormatStd("%s %d", prefix.c_str(), n));
    return names;
}

// "<prefix><x><suffix>" for the capital letters x from first to last.
tlNames Lettered(const std::string& prefix, char first, char last, const std::string& suffix = "")
{
    tlNames names;
    for (char x = first; x <= last; ++x)
        names.push_back(prefix + x + suffix);
    return names;
}

// Each name as a stereo pair, "<name> LT" on the even circuit and "<name> RT" on the odd one.
tlNames Stereo(const tlNames& names)
{
    // The result is twice as long as the input, and name i lands on offsets 2i and 2i + 1 from the
    // start circuit.
    tlNames rows;
    for (const std::string& name : names) {
        rows.push_back(name + " LT");
        rows.push_back(name + " RT");
    }
    return rows;
}

// Pairs whose side comes before the number: "<prefix> LT <n>", "<prefix> RT <n>".
tlNames StereoSideFirst(const std::string& prefix, int first, int last)
{
    tlNames rows;
    for (int n = first; n <= last; ++n) {
        rows.push_back(FormatStd("%s LT %d", prefix.c_str(), n));
        rows.push_back(FormatStd("%s RT %d", prefix.c_str(), n));
    }
    return rows;
}

// Sixteen stereo pairs of a translator; the units number the first and ninth pair with the right
// channel on the even circuit.
tlNames TranslatorBlock(const std::string& prefix)
{
    // Pairs 0 and 8 are rows 0/1 and 16/17. With the block added at circuit 16, circuits 16 and 17
    // become "1 RT" and "1 LT", and circuits 32 and 33 become "9 RT" and "9 LT".
    tlNames rows = Stereo(Numbered(prefix, 1, 16));
    for (size_t pair : {0, 8})
        std::swap(rows[2 * pair], rows[2 * pair + 1]);
    return rows;
}

// The processors and USB ports of a model are named after the model on its panel; ours stay
// neutral.
tlNames ProcessorNames()
{
    return Lettered("Processor ", 'A', 'D');
}

tlNames UsbPortNames()
{
    return Stereo(Lettered("USB ", 'A', 'D'));
}

// Collects the rows of one table through chained calls. Overlapping ranges are not detected; since
// the lookup stops at the first match, the range added earlier would win.
class tcTableBuilder
{
public:
    // One row per name on consecutive circuits from `circuit` on; every row is on card 0.
    tcTableBuilder& Add(uint16_t circuit, const tlNames& names)
    {
        for (const std::string& name : names)
            m_rows.push_back({0, circuit++, name});
        return *this;
    }
    tcTableBuilder& Headphones() { return Add(kHeadphoneCircuit, Stereo({"HDPN"})); }
    tcTableBuilder& ClipPlayer() { return Add(kClipPlayerCircuit, Stereo({"Clip Player 1"})); }

    // Moves the rows out, so it has to be the last call on a builder.
    tcCircuitNameTable Take() { return std::move(m_rows); }

private:
    tcCircuitNameTable m_rows;
};

// Lays out one table. Each start circuit must leave room for the rows before it: eight stereo
// names, for instance, take 16 circuits. A value without a case yields an empty table, whose
// circuits then all show the fallback text.
tcCircuitNameTable BuildTable(teCircuitTable which)
{
    tcTableBuilder table;
    switch (which) {
    case teCircuitTable::Inputs8:
        table.Add(0, Stereo(Numbered("Input", 1, 8))).ClipPlayer();
        break;
    case teCircuitTable::Inputs16:
        // The second eight inputs do not follow at circuit 16 but start at 3712, so circuit 3715
        // is "Input 10 RT".
        table.Add(0, Stereo(Numbered("Input", 1, 8)))
            .Add(3712, Stereo(Numbered("Input", 9, 16)))
            .ClipPlayer();
        break;
    case teCircuitTable::Outputs8:
        table.Add(0, Stereo(Numbered("Output", 1, 8))).Headphones().ClipPlayer();
        break;
    case teCircuitTable::Madi:
        // The 64 MADI rows cover 3648 to 3711. Model 8 uses this table in both directions.
        table.Headphones().ClipPlayer().Add(3648, Stereo(Numbered("MADI", 1, 32)));
        break;
    case teCircuitTable::Bnc:
        table.ClipPlayer();
        for (char x = 'A'; x <= 'D'; ++x) {
            for (char y = 'A'; y <= 'B'; ++y) {
                // Each letter spans 8 circuits and each group 4, so BNC C Group B starts at 3648 +
                // 16 + 4 = 3668.
                const uint16_t first = kBncCircuit + 8 * (x - 'A') + 4 * (y - 'A');
                // The explicit std::string is needed: adding a char to a bare literal would move
                // the pointer instead of appending the letter.
                table.Add(first, Numbered(std::string("BNC ") + x + " Group " + y, 1, 4));
            }
        }
        break;
    case teCircuitTable::Mic8:
        table.Add(0, Numbered("Mic Input", 1, 8));
        break;
    case teCircuitTable::ConsoleOutputs:
        // The eight named pairs fill circuits 0 to 15, which is why the numbered outputs begin
        // with 9 at circuit 16.
        table
            .Add(0, Stereo({"HDPN", "CUE", "Studio", "CR", "Program A", "Program B", "Program C",
                            "Program D"}))
            .Add(16, StereoSideFirst("Output", 9, 16))
            .Headphones()
            .ClipPlayer();
        break;
    case teCircuitTable::MixerInputs:
        table.Add(kMixerCircuit, Stereo(Numbered("UMix-1 In", 1, 8)))
            .Add(kMixerCircuit + 16, Stereo(Numbered("UMix-2 In", 1, 8)));
        break;
    case teCircuitTable::MixerOutputs:
        table.Add(kMixerCircuit, Stereo(Lettered("UMix-1 Out ", 'A', 'B')))
            .Add(kMixerCircuit + 4, Stereo(Lettered("UMix-2 Out ", 'A', 'B')));
        break;
    case teCircuitTable::LioPins:
        // Six pins per connector, so circuit 5 is "LIO 1 Pin 7" and circuit 6 is "LIO 2 Pin 2".
        table.Add(0, Numbered("LIO 1 Pin", 2, 7)).Add(6, Numbered("LIO 2 Pin", 2, 7));
        break;
    case teCircuitTable::Streams:
        table.Add(0, Stereo(Numbered("Stream", 1, 24)));
        break;
    case teCircuitTable::Processor4:
        table.Add(kProcessorCircuit, ProcessorNames());
        break;
    case teCircuitTable::ProcessorUsb:
        table.ClipPlayer().Add(kProcessorCircuit, ProcessorNames()).Add(8, UsbPortNames());
        break;
    case teCircuitTable::ProcessorInputs:
        table.Add(kProcessorCircuit, Stereo(Lettered("Audio Processor ", 'A', 'H', " Input")));
        break;
    case teCircuitTable::ProcessorOutputs:
        for (char x = 'A'; x <= 'H'; ++x) {
            // Outputs are spaced 8 circuits apart with only the first two named: B is 3592 and
            // 3593, while 3586 to 3591 have no row. The inputs above are packed without gaps.
            const uint16_t first = kProcessorCircuit + 8 * (x - 'A');
            table.Add(first, Stereo({std::string("Audio Processor ") + x + " Output"}));
        }
        break;
    case teCircuitTable::TranslatorInputs:
        // The ranges abut: 16 input rows, then 32 rows per translator block, giving 16 to 47 and
        // 48 to 79. The output table holds its two delay blocks in the opposite order.
        table.Add(0, Stereo(Numbered("Input", 1, 8)))
            .Add(16, TranslatorBlock("1ms TX"))
            .Add(48, TranslatorBlock("1/4ms TX"));
        break;
    case teCircuitTable::TranslatorOutputs:
        table.Add(0, Stereo(Numbered("Output", 1, 8)))
            .Headphones()
            .Add(16, TranslatorBlock("1/4ms RX"))
            .Add(48, TranslatorBlock("1ms RX"));
        break;
    case teCircuitTable::Mic32:
        // The 32 microphone circuits are mono and take the space of 16 pairs, so the stereo inputs
        // continue with 17 at circuit 32.
        table.Add(0, Numbered("Mic Input", 1, 32)).Add(32, Stereo(Numbered("Input", 17, 24)));
        break;
    case teCircuitTable::Outputs16:
        table.Add(0, Stereo(Numbered("Output", 1, 16)));
        break;
    }
    return table.Take();
}

// The tables a unit model's panel uses; no destination table means its destinations have no
// panel names.
struct tcModelTablesRow
{
    uint32_t unitType;
    teCircuitTable source;
    std::optional<teCircuitTable> destination;
};

// Type 19 has no row because FormatLioPinName handles it before looking here. Row order does not
// matter as long as each type appears once.
constexpr tcModelTablesRow kModelTables[] = {
    {1, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {2, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {3, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {4, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {5, teCircuitTable::Mic8, teCircuitTable::Outputs8},
    {6, teCircuitTable::Inputs8, teCircuitTable::ConsoleOutputs},
    {7, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {8, teCircuitTable::Madi, teCircuitTable::Madi},
    {9, teCircuitTable::Inputs8, teCircuitTable::ConsoleOutputs},
    {10, teCircuitTable::Processor4, teCircuitTable::Outputs8},
    {11, teCircuitTable::Inputs16, teCircuitTable::ConsoleOutputs},
    {12, teCircuitTable::ProcessorUsb, teCircuitTable::Outputs8},
    {13, teCircuitTable::Bnc, std::nullopt},
    {14, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {15, teCircuitTable::TranslatorInputs, teCircuitTable::TranslatorOutputs},
    {16, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {17, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {18, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {20, teCircuitTable::Inputs8, teCircuitTable::ConsoleOutputs},
    {21, teCircuitTable::Mic32, teCircuitTable::Outputs16},
    {22, teCircuitTable::Inputs8, teCircuitTable::Outputs8},
    {kTrellTypeStreams, teCircuitTable::Streams, teCircuitTable::Streams},
};

// Empty means either an unknown unit type or, for a destination, a model without a destination
// table; callers cannot tell the two apart.
std::optional<teCircuitTable> ModelTable(uint32_t unitType, bool source)
{
    for (const tcModelTablesRow& row : kModelTables) {
        if (row.unitType == unitType)
            return source ? row.source : row.destination;
    }
    return std::nullopt;
}

std::string CircuitFallback(uint8_t card, uint16_t circuit)
{
    return FormatStd("Circuit %d.%d", card, circuit);
}

// Card 0 carries the unit's own circuits, numbered by pair from 0 as "Input 0 LT".
std::string CountedCircuitName(const tcTrellInfo& info, uint8_t card, uint16_t circuit, bool source)
{
    // For example, source circuit 5 on card 0 is "Input 2 RT" when the unit has at least 6 input
    // circuits, and "Circuit 0.5" when it has fewer.
    if (card == kNoCard || circuit == kNoCircuit)
        return kNotAvailable;
    const uint16_t count = source ? info.inputCircuits : info.outputCircuits;
    if (card != 0 || circuit >= count)
        return CircuitFallback(card, circuit);
    return FormatStd("%s %d %s", source ? "Input" : "Output", circuit / 2,
                     circuit % 2 == 0 ? "LT" : "RT");
}

} // namespace

const tcCircuitNameTable& GetCircuitNameTable(teCircuitTable which)
{
    // A function-local static is initialised once even when threads race here, and is not modified
    // afterwards, so the returned reference can be kept and read from any thread. The index is not
    // range-checked: values must lie below kCircuitTableCount.
    static const std::array<tcCircuitNameTable, kCircuitTableCount> tables = [] {
        std::array<tcCircuitNameTable, kCircuitTableCount> built;
        for (size_t i = 0; i < kCircuitTableCount; ++i)
            built[i] = BuildTable(static_cast<teCircuitTable>(i));
        return built;
    }();
    return tables[static_cast<size_t>(which)];
}

// A linear search that returns the first row matching both numbers. A null table is allowed and
// leads straight to the fallback text.
std::string FormatCircuitName(uint8_t card, uint16_t circuit, const tcCircuitNameTable* table)
{
    if (card == kNoCard || circuit == kNoCircuit)
        return kNotAvailable;
    if (table) {
        for (const tcCircuitNameRow& row : *table) {
            if (row.card == card && row.circuit == circuit)
                return row.name;
        }
    }
    return CircuitFallback(card, circuit);
}

// Names a unit's audio circuits from its model's source or destination table; the LIO pin table is
// not used here. Only a flag of exactly 1 means source, and any other value means destination.
std::string FormatLioPinName(const tcTrellInfo* info, uint8_t card, uint16_t circuit,
                             int sourceFlag)
{
    if (!info)
        return kNotAvailable;
    const bool source = sourceFlag == 1;
    // Must come before the table lookup, which would find no row for this type and give "N/A".
    if (info->unitType == kCountedCircuitsType)
        return CountedCircuitName(*info, card, circuit, source);
    const std::optional<teCircuitTable> table = ModelTable(info->unitType, source);
    if (!table)
        return kNotAvailable;
    return FormatCircuitName(card, circuit, &GetCircuitNameTable(*table));
}

// Maps second-bank circuits back to the first bank, then marks the name. On a type 1 source, 3075
// becomes 3 and gives "Input 2 RT (B)". The suffix is added to "N/A" and fallback texts too, but a
// null unit gives an empty string.
std::string FormatLioPinNameB(const tcTrellInfo* info, uint8_t card, uint16_t circuit,
                              int sourceFlag)
{
    if (!info)
        return "";
    // 0xFFFF stays "no circuit" rather than becoming a second-bank number.
    const bool secondBank = circuit >= kSecondBankCircuit && circuit != kNoCircuit;
    const uint16_t bankCircuit = secondBank ? circuit - kSecondBankCircuit : circuit;
    return FormatLioPinName(info, card, bankCircuit, sourceFlag) + " (B)";
}

std::string FormatSoftLioName(const tcTrellInfo* info, uint8_t card, uint16_t circuit)
{
    if (!info)
        return kNotAvailable;
    // Tested before the unit type, so soft LIOs are named on models without panel pins as well.
    // Circuit 260 has index 4 and is "Soft LIO 5" if the unit has at least 5, otherwise "N/A".
    if (card == 0 && circuit >= kFirstSoftLioCircuit && circuit <= kLastSoftLioCircuit) {
        const int index = circuit - kFirstSoftLioCircuit;
        return index < info->softLioCount ? FormatStd("Soft LIO %d", index + 1) : kNotAvailable;
    }
    const uint32_t type = info->unitType;
    const bool hasPanelPins = type >= kFirstModelType && type <= kLastModelType &&
                              type != kSixteenInputType && type != kCountedCircuitsType;
    if (!hasPanelPins)
        return kNotAvailable;
    return FormatCircuitName(card, circuit, &GetCircuitNameTable(teCircuitTable::LioPins));
}

// The two mixer tables share circuit numbers, so the flag decides the name: 3330 is "UMix-1 Out B
// LT" with flag 1 and "UMix-1 In 2 LT" with any other value.
std::string FormatCircuitNameByDir(uint8_t card, uint16_t circuit, int sourceFlag)
{
    const teCircuitTable table =
        sourceFlag == 1 ? teCircuitTable::MixerOutputs : teCircuitTable::MixerInputs;
    return FormatCircuitName(card, circuit, &GetCircuitNameTable(table));
}

// Only 3584 to 3587 on card 0 have names here, "Processor A" to "Processor D".
std::string FormatCircuitNameFixed(uint8_t card, uint16_t circuit)
{
    return FormatCircuitName(card, circuit, &GetCircuitNameTable(teCircuitTable::Processor4));
}

// The input and output layouts differ, so one number can name different processors: 3592 is "Audio
// Processor E Input LT" with flag 1 and "Audio Processor B Output LT" otherwise.
std::string FormatCircuitNameByDir2(uint8_t card, uint16_t circuit, int sourceFlag)
{
    const teCircuitTable table =
        sourceFlag == 1 ? teCircuitTable::ProcessorInputs : teCircuitTable::ProcessorOutputs;
    return FormatCircuitName(card, circuit, &GetCircuitNameTable(table));
}
