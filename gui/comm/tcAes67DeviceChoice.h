#pragma once

#include "common/core/DeviceMessages.h"

// The AES67 device that the main window's AES67 tab set stands for, as the operator chose it in
// the system tree. The pages of that set and the signal wizards ask it each time they need the
// device, so they never show a choice the window has since changed. GUI thread only.
class tcAes67DeviceChoice
{
public:
    virtual ~tcAes67DeviceChoice() = default;

    // The host unit (-1 while none is chosen) and, when that unit still announces the device, its
    // record (number, address, name); `device` is left as it was otherwise.
    virtual void current_aes67_device(int& trellId, tcIddK7Gui::tcAES67Info& device) const = 0;
};
