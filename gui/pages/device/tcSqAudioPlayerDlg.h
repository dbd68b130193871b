#pragma once

#include "common/core/DeviceMessages.h"
#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"

#include <QStringList>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>

namespace Ui {
class tcSqAudioPlayerDlgClass;
}
class QListWidgetItem;
class QProgressDialog;
class tcSquare;
enum class teClipPlaylistLimit;

// The Audio Player page of the Trell tab set: the current unit's clip player, its state, track,
// track count and card space from the unit's player status; play, stop, next and refresh commands
// and the gain of the player's source signal through the senders; the playlist on the card, read,
// reordered, duplicated, pruned and written back, and WAV files uploaded to the card, all through
// the unit proxy's FTP client.
//
// The page keeps the shown unit by id and looks its proxy up at each use, so a unit the hub drops
// leaves no dangling pointer. Playlist lines come from the unit: only plain base names
// (IsPlainClipName: ASCII) are ever deleted, played, duplicated or uploaded; other lines are shown
// and written back as the unit wrote them, and the operator is told why when one is refused; a
// removed one leaves the playlist and its file stays on the card. A playlist past the limits of
// ClipPlaylist.h is refused whole and the operator told which limit; the list shown before a
// fetch comes back when the fetch fails or is refused, and no edit or upload makes a list past
// those limits, so every entry has a track number. GUI thread only.
class tcSqAudioPlayerDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    using teControl = tcIddK7Gui::tcSDPlayCtl::teSDPlayBackControl;

    static constexpr int kResponseTimeoutMs = 30000;
    static constexpr int kRefreshAfterPutMs = 100;
    // The player's source signal on the unit.
    static constexpr uint32_t kPlayerCard = 0;
    static constexpr uint32_t kPlayerCircuit = 3342;
    static constexpr uint32_t kNoGainSignal = 0xFFFF;

    // The FTP client's reply timer is long; tests pass a short one.
    explicit tcSqAudioPlayerDlg(const tcPageContext& context, QWidget* parent = nullptr,
                                int responseTimeoutMs = kResponseTimeoutMs);
    ~tcSqAudioPlayerDlg() override;

    // Takes the hub's current unit and shows it.
    void Refresh();

    // tcK7Page.
    void Reload() override { Refresh(); }

    // The media folder on the unit and its playlist file.
    static QString MediaFolder();
    static QString PlaylistPath();

    const QStringList& Playlist() const { return m_playlist; }

signals:
    void sig_send_sd_player_cmd(tcIddK7Gui::tcSDPlayCtl::teSDPlayBackControl control,
                                uint16_t track, bool preserveState);
    // Level in hundredths of a dB.
    void sig_send_audio_player_gain(int sigId, int level);

public slots:
    // The unit's clip player status changed; only the shown unit's counts.
    void onPlayerStatusUpdated(int trellId);
    void onRefreshPlaylist();
    void onAddSong();
    void onRemoveSong();
    void onDuplicateSong();
    void onUpPressed();
    void onDownPressed();
    void onPlayPressed();
    void onStopPressed();
    void sendPlaylist();
    void rebuildPlaylist();
    void onFtpCommandComplete(int command);
    // `reason` is tcTrellFtp::kErrorTransfer or kErrorTooLarge.
    void onFtpCommandError(int command, int reason);
    void onFtpDataTransferProgress(qint64 done, qint64 total);
    void onDialogCancel();
    void onResponseTimeout();
    void onListWidgetDoubleClicked(QListWidgetItem* item);
    void slot_checkBox_preserveState_clicked();
    void slot_sliderGain_pressed();
    void slot_sliderGain_released();
    void slot_sliderGain_valueChanged(int value);
    void slot_spinGain_changed(double value);
    void slot_spinGain_editingFinished();

private:
    // The proxy of the shown unit; null when the current unit has none.
    const tcSquare* Unit() const;
    bool IsPlaying() const;
    void ResetForTrell(int trellId);
    void UpdateCapacity(uint32_t capacity, uint32_t freeSpace);
    // Add and Remove, while the card's space is known and no playlist fetch is awaited.
    void EnableAddRemove();
    void ShowStatusText(const QString& text, const char* colour);
    void ShowGain(int level);
    void SendGain();
    void PlaySelected();
    void ShowCurrentTrack();
    void SendControl(teControl control, uint16_t track);
    // Sends the first of the pending uploads that passes the checks; files refused on the way
    // (name, WAV check) are dropped and the queue goes on. False when nothing was sent: the queue
    // is empty, or was dropped at a file the card has no space for (the playlist then goes to the
    // unit at once) or the playlist no room for (EndUploads then writes it, when it changed).
    bool UploadNext();
    // The upload queue is over: the add button back, the progress hidden and, when the playlist
    // changed, the list written to the unit.
    void EndUploads();
    // Empty when the file may go to the card; else the text of the refusal.
    QString CheckUpload(const QString& path, quint64& size) const;
    void ReadFetchedPlaylist();
    // The fetch awaited has brought nothing: the list shown before it comes back.
    void PutBackListed();
    void ShowOverLong(teClipPlaylistLimit limit);
    // The limit as the operator reads it after a colon.
    static QString LimitText(teClipPlaylistLimit limit);
    // Which names the page uses as files on the unit, as the operator reads it after a colon.
    static QString NameRuleText();
    QString LocalPlaylistPath() const;

    std::unique_ptr<Ui::tcSqAudioPlayerDlgClass> m_ui;
    const tcPageContext m_context;
    // -1 while the current unit has no proxy.
    int m_unitId = -1;
    int m_shownTrellId = 0;
    QStringList m_playlist;
    // The entries shown when a fetch started, until it brings the list that replaces them.
    std::optional<QStringList> m_listedBeforeFetch;
    QStringList m_pendingUploads;
    bool m_changed = false;
    bool m_playlistUpload = false;
    bool m_refreshing = false;
    bool m_firstFetch = false;
    QProgressDialog* m_progress = nullptr;
    QTimer m_responseTimer;
    uint32_t m_gainSignalId = kNoGainSignal;
    bool m_gainArmed = false;
    bool m_sliderMoving = false;
    uint32_t m_capacity = 0;
    uint32_t m_free = 0;
};
