#pragma once

#include "common/core/tcSigCap.h"

// Installs a look-up for the capability rules while it lives, so that a failing test leaves none
// behind. Header only, so that the test support library needs no link to the core library.
class tcScopedSigCapLookup
{
public:
    explicit tcScopedSigCapLookup(const tcSigCapLookup& lookup) { tcSigCapGui::SetLookup(&lookup); }
    ~tcScopedSigCapLookup() { tcSigCapGui::SetLookup(nullptr); }

    tcScopedSigCapLookup(const tcScopedSigCapLookup&) = delete;
    tcScopedSigCapLookup& operator=(const tcScopedSigCapLookup&) = delete;
};
