#pragma once

#include "common/core/DeviceMessages.h"
#include "emulator/tcEmulatedTrellContent.h"

#include <QMutex>

#include <cstdint>
#include <string>
#include <vector>

// The clip player of a unit whose capabilities have bit 27: it plays the WAV files of its card
// folder in the order of the folder's "playlist.lst". The card changes behind its back (the
// program puts and removes files over FTP), so, as a unit does, it reads the playlist and works
// out the free space again only when a link is accepted and when told to refresh (control 4).
//
// Control (message 51): 1 plays the given track, or the current one (the first when there is
// none) for track 0; 2 stops, keeping the current track, or taking the given one; 3 plays the
// track after the current one, the first after the last; 4 reads the card again, stopping the
// player when its track is no longer in the list. A track past the list is refused. A track whose
// file is not on the card puts the player in error. A line names the file whose name has its bytes
// (read as one byte a character, as the program reads the playlist). The preserve flag of every
// command is kept.
//
// Its status (message 59) goes out on every accepted link and after each command that changes
// it. Frames are handled on the emulator's thread; the status may be read from any thread.
class tcEmulatedClipPlayer
{
public:
    static constexpr uint8_t kStateStopped = 2;
    static constexpr uint8_t kStatePlaying = 3;
    static constexpr uint8_t kStateError = 4;

    // A unit without the clip player takes no message and reports nothing.
    explicit tcEmulatedClipPlayer(const tcEmulatedTrellConfig& config);

    // Handles message 51, appending the status when it changed; false for any other message or
    // without a clip player. A frame that does not decode is taken without an answer.
    bool OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                 std::vector<tcEmulatedFrame>& replies);
    // Reads the card and gives the status to report on a new link; none without a clip player.
    std::vector<tcEmulatedFrame> LinkFrames();

    tcIddK7Gui::tcClipPlayerStatus Status() const;
    // The entries of the playlist as last read.
    std::vector<std::string> Playlist() const;

private:
    void ReadCardLocked();
    void PlayLocked(uint16_t track);

    const bool m_present;
    const std::string m_folder;
    const uint32_t m_capacity;

    mutable QMutex m_mutex;
    tcIddK7Gui::tcClipPlayerStatus m_status;
    std::vector<std::string> m_playlist;
};
