#pragma once

#include "common/core/DeviceMessages.h"

#include <QList>

#include <cstdint>
#include <map>
#include <vector>

// What an Apply of the AES67 visibility page sends: per unit, in ascending unit id, the listed
// signals to hide that the units report visible (in the stored order), then the checked signals
// they do not (in tree order). A stored id that the tree does not list is left as it is: the
// operator could not have unchecked it. Hash look-ups, so a system of tens of thousands of signals
// takes milliseconds.
using tAes67Changes = std::map<uint32_t, std::vector<tcIddK7Gui::tcAES67VisEntry>>;

tAes67Changes Aes67VisibilityChanges(const std::vector<uint32_t>& stored,
                                     const QList<uint32_t>& checked,
                                     const QList<uint32_t>& unchecked);
