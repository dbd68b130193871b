#pragma once

#include "common/core/SettingsMessages.h"
#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>

#include <cstdint>
#include <vector>

// The settings a unit takes from the hub and reports back: its Net Info (message 9) and its
// receiver buffering (message 97). Each one received replaces the unit's and is answered with the
// unit's new state, as a unit tells its host what it now has; a new link hears the Net Info among
// the first messages. Frames are handled on the emulator's thread; the settings may be read from
// any thread.
class tcEmulatedNetSettings
{
public:
    explicit tcEmulatedNetSettings(const tcIddK7Gui::tcNetInfo& start);

    // Handles messages 9 and 97, appending the answer; false for any other message.
    bool OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                 std::vector<tcEmulatedFrame>& replies);

    // A change that came another way (the locator); the hub hears it on its next link.
    void SetNetInfo(const tcIddK7Gui::tcNetInfo& netInfo);
    // Back to what the unit started with.
    void Reset();

    tcIddK7Gui::tcNetInfo NetInfo() const;
    uint16_t RxBuffering() const;
    // Message 9 of the unit's Net Info now.
    tcEmulatedFrame NetInfoFrame() const;

private:
    const tcIddK7Gui::tcNetInfo m_start;
    mutable QMutex m_mutex;
    tcIddK7Gui::tcNetInfo m_netInfo;
    tcIddK7Gui::tcRxBuffering m_rxBuffering;
};
