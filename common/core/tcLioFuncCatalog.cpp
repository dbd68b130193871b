/*
 * Expands a table of code runs into one entry per logic I/O function and tracks which user
 * functions differ from their defaults. The constructor fills the current entries and the default
 * names; NameOf works out the same names without an instance. Changes made through SetUserName
 * also keep the override map in step, and Refresh restores exactly the codes listed there.
 * Built-in and user entries share one map, so Lookup, Find and GetName need no case for either
 * kind.
 */
#include "common/core/tcLioFuncCatalog.h"

#include <cstddef>

namespace {

// A run of built-in functions with consecutive codes. Where the name holds "%u", that stands for
// the function's number, counted up from `firstNumber` along the run.
struct tcBuiltInRow
{
    uint16_t firstCode;
    uint16_t count;
    const char* name;
    uint16_t firstNumber;
    bool shared;
};

// Row order is the order BuiltInCodes returns, which is why the run at 238 sits right behind the
// run at 20: presets 11 and 12 then follow presets 1 to 10. Codes that fall between runs, such as
// 3 or 18, have no row. Runs must not overlap, because FindBuiltIn stops at the first match.
constexpr tcBuiltInRow kBuiltIns[] = {
    {0, 1, "Machine Start", 0, false},
    {1, 1, "Machine Stop", 0, false},
    {2, 1, "Ready LED", 0, false},
    {4, 1, "On Tally", 0, false},
    {5, 1, "Off Tally", 0, false},
    {6, 1, "Remote On", 0, false},
    {7, 1, "Remote Off", 0, false},
    {8, 1, "Cough", 0, false},
    {9, 1, "Talk Back", 0, false},
    {10, 1, "Start Timer", 0, false},
    {11, 1, "Stop Timer", 0, false},
    {12, 1, "Reset Timer", 0, false},
    {13, 1, "Hold Timer", 0, false},
    {14, 1, "SDet Failure", 0, false},
    {15, 1, "SDet Mux Pos", 0, false},
    {16, 1, "SDet Force Pri", 0, false},
    {17, 1, "SDet Force Sec", 0, false},
    {20, 10, "Take Preset %u", 1, true},
    {238, 2, "Take Preset %u", 11, true},
    {30, 1, "Audio Overload", 0, true},
    {31, 1, "Audio Mute", 0, true},
    {32, 1, "CPU Primary", 0, false},
    {33, 1, "CPU Secondary", 0, false},
    {34, 1, "CPU Spare", 0, false},
    {35, 1, "Duck A", 0, false},
    {36, 1, "Duck B", 0, false},
    {37, 1, "Duck A Tally", 0, false},
    {38, 1, "Duck B Tally", 0, false},
    {100, 12, "Studio %u In-Use", 1, false},
    {112, 1, "Conf Feed Enab All", 0, false},
    {113, 1, "Conf Feed LED All", 0, false},
    {114, 18, "Conf Feed Enab %u", 1, false},
    {146, 18, "Conf Feed LED %u", 1, false},
    {180, 18, "Switch %u", 1, false},
    {204, 18, "Switch LED %u", 1, false},
    {228, 1, "Cue", 0, false},
    {229, 1, "On Toggle", 0, false},
    {230, 8, "AES Error %u", 1, false},
    {240, 8, "AES Error %u", 9, false},
};

constexpr size_t BuiltInCount()
{
    size_t count = 0;
    for (const tcBuiltInRow& row : kBuiltIns) {
        count += row.count;
    }
    return count;
}

// Adding or dropping a row, or changing a count, must change this number too; a wrong code within
// a row goes unnoticed here.
static_assert(BuiltInCount() == 142, "the built-in table lists 142 functions");

// The code must lie within the row. For code 239 in the run that starts at 238 with number 11, the
// result is 11 + (239 - 238), so "Take Preset 12". A name without the mark comes back unchanged.
std::string RowName(const tcBuiltInRow& row, uint16_t code)
{
    std::string name = row.name;
    const size_t mark = name.find("%u");
    if (mark != std::string::npos) {
        name.replace(mark, 2, std::to_string(row.firstNumber + (code - row.firstCode)));
    }
    return name;
}

const tcBuiltInRow* FindBuiltIn(uint16_t code)
{
    for (const tcBuiltInRow& row : kBuiltIns) {
        // The first test keeps the difference from going negative. Code 239 gives 1, which is
        // below the count of 2; code 240 gives 2 and moves on to a later row.
        if (code >= row.firstCode && code - row.firstCode < row.count) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

bool tcLioFuncCatalog::IsUserCode(uint16_t code)
{
    return code >= kFirstUserCode && code <= kLastUserCode;
}

std::vector<uint16_t> tcLioFuncCatalog::BuiltInCodes()
{
    std::vector<uint16_t> codes;
    codes.reserve(BuiltInCount());
    for (const tcBuiltInRow& row : kBuiltIns) {
        for (uint16_t i = 0; i < row.count; ++i) {
            codes.push_back(static_cast<uint16_t>(row.firstCode + i));
        }
    }
    return codes;
}

tcLioFuncCatalog::tcLioFuncCatalog()
{
    for (const tcBuiltInRow& row : kBuiltIns) {
        for (uint16_t i = 0; i < row.count; ++i) {
            const uint16_t code = static_cast<uint16_t>(row.firstCode + i);
            const std::string name = RowName(row, code);
            m_current[code] = tcLioFuncEntry{name, 0, row.shared};
            m_defaultNames[code] = name;
        }
    }
    for (uint16_t code = kFirstUserCode; code <= kLastUserCode; ++code) {
        const std::string name = NameOf(code);
        m_current[code] = tcLioFuncEntry{name, 0, false};
        m_defaultNames[code] = name;
    }
}

std::string tcLioFuncCatalog::NameOf(uint16_t code)
{
    if (code > kLastUserCode) {
        return "???? " + std::to_string(code);
    }
    if (code >= kFirstUserCode) {
        // Shown numbers start at 1: code 1000 gives "User 1" and code 1499 gives "User 500".
        return "User " + std::to_string(code - (kFirstUserCode - 1));
    }
    const tcBuiltInRow* row = FindBuiltIn(code);
    if (row == nullptr) {
        // The shown number is one above the code, so code 3 reads "Reserved 4".
        return "Reserved " + std::to_string(code + 1);
    }
    return RowName(*row, code);
}

const tcLioFuncEntry* tcLioFuncCatalog::Lookup(uint16_t code) const
{
    const auto it = m_current.find(code);
    return it == m_current.end() ? nullptr : &it->second;
}

tcLioFuncEntry& tcLioFuncCatalog::Find(uint16_t code)
{
    // The reference stays good while other codes are added, since map nodes do not move. Edits
    // made through it do not enter m_overrides.
    return m_current[code];
}

std::string tcLioFuncCatalog::GetName(uint16_t code) const
{
    const tcLioFuncEntry* entry = Lookup(code);
    if (entry == nullptr || entry->name.empty()) {
        return NameOf(code);
    }
    return entry->name;
}

void tcLioFuncCatalog::SetUserName(uint16_t code, const std::string& name,
                                   uint32_t unconnectedState, bool shared)
{
    if (!IsUserCode(code)) {
        return;
    }
    const tcLioFuncEntry wanted{name, unconnectedState, shared};
    m_current[code] = wanted;
    // The whole entry is compared, so a default name with state 1 still counts as a change. The
    // constructor has stored a default name for every user code, so this index finds one.
    if (wanted != tcLioFuncEntry{m_defaultNames[code], 0, false}) {
        m_overrides[code] = wanted;
    } else {
        // Setting a function back to its defaults by hand takes it off the list that Refresh works
        // through.
        m_overrides.erase(code);
    }
}

void tcLioFuncCatalog::Refresh()
{
    for (const auto& changed : m_overrides) {
        m_current[changed.first] = tcLioFuncEntry{NameOf(changed.first), 0, false};
    }
    // Cleared only after the loop, which is still walking this map.
    m_overrides.clear();
}
