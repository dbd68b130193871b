#pragma once

#include "common/core/tcDynArray.h"
#include "common/core/tcString.h"

class tcTerminal;

// The "dbg" command: shows and changes which console messages a terminal receives (its filter:
// the lowest level in bits 0 and 1, the enabled categories above) and its asynchlock flag. It
// touches only its own terminal's settings.
class tcCommandDbg
{
public:
    // "dbg" shows the filter; "dbg <setting> <value> [q]" changes it and, without the "q", shows
    // it. The settings are "asynchlock", "lvl" and a category name.
    static int run(tcTerminal& terminal, const tcDynArray<tcString>& args);

    // How to set the level and the categories, listing the categories the terminal may enable.
    [[nodiscard]] static tcString filter_help(const tcTerminal& terminal);
};
