#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One logic I/O function: its name and the two properties that units keep per function.
struct tcLioFuncEntry
{
    std::string name;
    // What the logic line reads while nothing drives it: 0 low, 1 high, 2 last state.
    uint32_t unconnectedState = 0;
    bool shared = false;

    bool operator==(const tcLioFuncEntry& other) const
    {
        return name == other.name && unconnectedState == other.unconnectedState &&
               shared == other.shared;
    }
    bool operator!=(const tcLioFuncEntry& other) const { return !(*this == other); }
};

// Names and properties of the logic I/O function codes: the fixed built-in functions (codes below
// 1000) and 500 user functions (codes 1000 to 1499) whose names and properties the units may
// change. Remembers which user functions differ from their defaults, so that a fresh function
// list from a unit can first put those back. Not thread-safe: used on the GUI thread only.
class tcLioFuncCatalog
{
public:
    static constexpr uint16_t kFirstUserCode = 1000;
    static constexpr uint16_t kLastUserCode = 1499;

    tcLioFuncCatalog();

    // Codes 1000 to 1499, the functions whose names and properties the units may change.
    static bool IsUserCode(uint16_t code);

    // The codes of the built-in functions in the order the function choosers list them, which is
    // not the order of the codes.
    static std::vector<uint16_t> BuiltInCodes();

    // The name a code has when nobody changed it; also names codes that have no function.
    static std::string NameOf(uint16_t code);

    // The current entry, or null when the catalogue holds none for the code.
    const tcLioFuncEntry* Lookup(uint16_t code) const;

    // The current entry, added empty (empty name, state 0, not shared) when missing.
    tcLioFuncEntry& Find(uint16_t code);

    // The current name, or the default name when the code has no entry or an empty name.
    std::string GetName(uint16_t code) const;

    // Sets a user function's name and properties; codes outside the user range change nothing,
    // since built-in functions keep their names.
    void SetUserName(uint16_t code, const std::string& name, uint32_t unconnectedState,
                     bool shared);

    // Puts every changed user function back to its default, ahead of applying a unit's new list.
    void Refresh();

private:
    std::map<uint16_t, tcLioFuncEntry> m_current;
    // User functions whose current entry differs from the default.
    std::map<uint16_t, tcLioFuncEntry> m_overrides;
    std::map<uint16_t, std::string> m_defaultNames;
};
