/*
 * Runs the player as a small status record that play, stop, next and refresh commands change under
 * one mutex. OnFrame encodes the status before and after a command and reports it only when the
 * bytes differ. The playlist and card figures come from ReadCardLocked, which LinkFrames runs and
 * a refresh repeats; until one of them has run the list is empty and a play command is refused.
 * The Locked helpers expect the caller to hold the mutex.
 */
#include "emulator/tcEmulatedClipPlayer.h"

#include "common/core/MessageCatalogue.h"
#include "common/core/tcTrellInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

const char* const kPlaylistName = "playlist.lst";

} // namespace

tcEmulatedClipPlayer::tcEmulatedClipPlayer(const tcEmulatedTrellConfig& config)
    : m_present((config.featureFlags & tcTrellInfo::kFeatureClipPlayer) != 0),
      m_folder(config.clipFolder), m_capacity(config.clipCardCapacity)
{
    m_status.state = kStateStopped;
}

bool tcEmulatedClipPlayer::OnFrame(uint16_t msgId, const std::vector<uint8_t>& body,
                                   std::vector<tcEmulatedFrame>& replies)
{
    if (!m_present || msgId != kMsgSdPlayCtl)
        return false;
    tcIddK7Gui::tcSDPlayCtl command;
    if (command.Decode(body.data(), body.size()) < 0)
        return true;
    QMutexLocker lock(&m_mutex);
    const tcEmulatedFrame before = EmulatedFrameOf(kMsgClipPlayerStatus, m_status);
    const auto count = uint16_t(m_playlist.size());
    switch (command.command) {
    case tcIddK7Gui::tcSDPlayCtl::kPlayTrack:
        if (command.track == 0)
            PlayLocked(m_status.track != 0 ? m_status.track : 1);
        else
            PlayLocked(command.track);
        break;
    case tcIddK7Gui::tcSDPlayCtl::kStop:
        // Track 0 passes this test even with an empty list, so a plain stop still works; a number
        // past the list leaves both state and track alone.
        if (command.track <= count) {
            m_status.state = kStateStopped;
            if (command.track != 0)
                m_status.track = command.track;
        }
        break;
    case tcIddK7Gui::tcSDPlayCtl::kPlayNext:
        // With three tracks, current track 1 leads to 2 and 3 leads back to 1; with no current
        // track, 0 + 1 gives the first.
        PlayLocked(m_status.track < count ? uint16_t(m_status.track + 1) : 1);
        break;
    case tcIddK7Gui::tcSDPlayCtl::kRefresh:
        ReadCardLocked();
        break;
    default:
        return true;
    }
    // Refused plays and stops get here too, so a changed flag alone is enough to send a status.
    m_status.preserveState = command.preserveState;
    tcEmulatedFrame after = EmulatedFrameOf(kMsgClipPlayerStatus, m_status);
    if (after.body != before.body)
        replies.push_back(std::move(after));
    return true;
}

std::vector<tcEmulatedFrame> tcEmulatedClipPlayer::LinkFrames()
{
    if (!m_present)
        return {};
    QMutexLocker lock(&m_mutex);
    ReadCardLocked();
    return {EmulatedFrameOf(kMsgClipPlayerStatus, m_status)};
}

// A track outside the list changes nothing; one whose file is gone from the card is an error.
// The line's bytes are the file's name, as on a unit's card: no encoding stands between them, so
// a line names the file the program's FTP paths of the same bytes reach.
void tcEmulatedClipPlayer::PlayLocked(uint16_t track)
{
    if (track == 0 || track > m_playlist.size())
        return;
    // With the error code overload a failed lookup returns false instead of throwing, and the
    // player goes to the error state.
    std::error_code error;
    const bool found = std::filesystem::is_regular_file(
        std::filesystem::path(m_folder) / m_playlist[track - 1u], error);
    m_status.track = track;
    m_status.state = found ? kStatePlaying : kStateError;
}

void tcEmulatedClipPlayer::ReadCardLocked()
{
    const QDir card(QString::fromStdString(m_folder));
    m_playlist.clear();
    if (m_folder.empty() || !card.exists()) {
        m_status.initialised = false;
        m_status.capacity = 0;
        m_status.freeSpace = 0;
    } else {
        QFile playlist(card.filePath(QLatin1String(kPlaylistName)));
        if (playlist.open(QIODevice::ReadOnly)) {
            for (QByteArray line : playlist.readAll().split('\n')) {
                if (line.endsWith('\r'))
                    line.chop(1);
                // Track numbers are 16-bit: the lines past the last number are never played.
                if (!line.isEmpty() && m_playlist.size() < UINT16_MAX)
                    m_playlist.push_back(line.toStdString());
            }
        }
        quint64 used = 0;
        // Hidden files and the playlist itself count as used, subfolders do not; at or above the
        // capacity the free space is 0 rather than a wrapped difference.
        for (const QFileInfo& file : card.entryInfoList(QDir::Files | QDir::Hidden))
            used += quint64(file.size());
        m_status.initialised = true;
        m_status.capacity = m_capacity;
        m_status.freeSpace = used < m_capacity ? uint32_t(m_capacity - used) : 0;
    }
    // The list was cleared above, so a missing card also drops the current track. Only the number
    // is compared: with track 5 current, a list cut to 4 lines stops the player, while one of 5
    // lines does not, whatever they now name.
    if (m_status.track > m_playlist.size()) {
        m_status.track = 0;
        m_status.state = kStateStopped;
    }
}

tcIddK7Gui::tcClipPlayerStatus tcEmulatedClipPlayer::Status() const
{
    QMutexLocker lock(&m_mutex);
    return m_status;
}

std::vector<std::string> tcEmulatedClipPlayer::Playlist() const
{
    QMutexLocker lock(&m_mutex);
    return m_playlist;
}
