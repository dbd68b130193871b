/*
 * Translates between unit type codes and model names by linear search over two constant tables.
 * Code to name uses only the current names; name to code tries those first and then the further
 * names. An older name therefore does not come back unchanged: one listed for type 7 reads as 7,
 * and 7 shows the current name.
 */
#include "gui/appbase/TrellTypeNames.h"

#include <array>
#include <cstddef>

namespace {

struct tcModel
{
    // Never 0 in either table, because TypeOf returns 0 for no match.
    int type;
    const char* name;
};

// The current name of every type, in code order.
constexpr std::array<tcModel, 25> kModels = {{
    {1, "Trell A8"},
    {2, "Trell D8"},
    {3, "Trell M4"},
    {4, "Trell M8"},
    {5, "Trell A16"},
    {6, "Trell D16"},
    {7, "Trell MX64"},
    {8, "Trell L32"},
    {9, "Trell Engine"},
    {10, "Trell Desk 8"},
    {11, "Trell Desk 16"},
    {12, "Trell Mixer"},
    {13, "Trell Router 64"},
    {14, "Trell Router 128"},
    {15, "Trell HP4"},
    {16, "Trell Line 2"},
    {17, "Trell Codec"},
    {18, "Trell Talkback"},
    {19, "Trell Monitor"},
    {20, "Trell Node"},
    {21, "Trell Video"},
    {22, "Trell Studio Hub"},
    {23, "Trell Compact"},
    {kTrellTypeBridge, "Trell Bridge"},
    {kTrellTypePcDriver, "PC Audio Driver"},
}};

// Further names read back to a type: the node's two variants and older names.
constexpr std::array<tcModel, 7> kOtherNames = {{
    {20, "Trell Node Mini"},
    {20, "Trell Node XL"},
    {7, "Trell MADI"},
    {1, "Analog 8 Trell"},
    {2, "Digital 8 Trell"},
    {3, "Mic 4 Trell"},
    {4, "Mic 8 Trell"},
}};

template <std::size_t N>
int TypeOf(const std::array<tcModel, N>& table, const QString& name)
{
    for (const tcModel& model : table) {
        if (name == QLatin1String(model.name))
            return model.type;
    }
    return 0;
}

} // namespace

QString trell_model_name(int type)
{
    for (const tcModel& model : kModels) {
        if (model.type == type)
            return QLatin1String(model.name);
    }
    return QStringLiteral("Unknown");
}

int trell_type_from_model_name(const QString& name)
{
    const int current = TypeOf(kModels, name);
    // Only a 0 from the current names leads to the second table, so a current name would win over
    // the same text there.
    return current != 0 ? current : TypeOf(kOtherNames, name);
}
