/*
 * Runs the clip player of the current unit: fetches its playlist file over FTP, edits it as
 * m_playlist, uploads WAV files and writes the list back. Refresh binds the dialog to a unit, and
 * onPlayerStatusUpdated opens the controls and starts the first fetch once the player is ready.
 * FTP results arrive later as a bare command code, so m_changed, m_playlistUpload and
 * m_pendingUploads tell onFtpCommandComplete what to do next. m_listedBeforeFetch holds the old
 * list while a fetch is awaited, to bring it back on failure. Player commands and gains leave as
 * signals.
 */
#include "gui/pages/device/tcSqAudioPlayerDlg.h"

#include "common/core/SharedHelpers.h"
#include "gui/appbase/tcSigDbRec.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcTrellFtp.h"
#include "gui/db/tcDbController.h"
#include "gui/transfer/ClipPlaylist.h"
#include "gui/transfer/WavCheck.h"
#include "gui/widgets/ProgramImages.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSqAudioPlayerDlg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMovie>
#include <QProgressDialog>
#include <QScrollBar>

#include <climits>
#include <cmath>

namespace {

using Control = tcIddK7Gui::tcSDPlayCtl;

constexpr int kConnected = 1;
constexpr uint8_t kStateStopped = 2;
constexpr uint8_t kStatePlaying = 3;
constexpr uint8_t kStateError = 4;
// Hundredths of a dB per slider step.
constexpr int kGainStep = 50;
// In hundredths of a dB: 18 dB either way, which makes the slider run from -36 to 36.
constexpr int kGainRange = 1800;
constexpr uint32_t kSources = 1;
constexpr quint64 kMiB = 1048576;

const char kBlack[] = "black";
const char kGreen[] = "green";
const char kDarkRed[] = "darkred";

const QString kLoadError = QStringLiteral("Audio file load error");

QString Picture(const char* file)
{
    return ResourcePath(QLatin1String(file), QStringLiteral(":/Resources"));
}

// Turns decibels into slider steps of half a dB and drops the remainder toward zero: 3.75 dB gives
// 375 and then 7 steps, -3.75 dB gives -7.
int SliderOf(double decibels)
{
    return static_cast<int>(std::trunc(decibels * 100)) / kGainStep;
}

} // namespace

tcSqAudioPlayerDlg::tcSqAudioPlayerDlg(const tcPageContext& context, QWidget* parent,
                                       int responseTimeoutMs)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSqAudioPlayerDlgClass>()),
      m_context(context)
{
    InitProgramImages();
    m_ui->setupUi(this);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    m_ui->scrollArea->setContentsMargins(0, 0, 0, 0);

    m_ui->label_FaderMin->setText(QString::asprintf("%+1d", -kGainRange / 100));
    m_ui->label_FaderMax->setText(QString::asprintf("%+1d", kGainRange / 100));
    m_ui->label_FaderMid->setText(QString::asprintf("%1d", 0));
    m_ui->doubleSpinBox_gainLvl->setRange(-kGainRange / 100.0, kGainRange / 100.0);
    m_ui->doubleSpinBox_gainLvl->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_ui->doubleSpinBox_gainLvl->setAlignment(Qt::AlignCenter);
    m_ui->verticalSlider_gainLvl->setRange(-kGainRange / kGainStep, kGainRange / kGainStep);
    m_ui->verticalSlider_gainLvl->setSingleStep(1);
    m_ui->verticalSlider_gainLvl->setPageStep(1);

    connect(m_ui->pushButton_refresh, &QPushButton::clicked, this,
            &tcSqAudioPlayerDlg::onRefreshPlaylist);
    connect(m_ui->pushButton_add, &QPushButton::clicked, this, &tcSqAudioPlayerDlg::onAddSong);
    connect(m_ui->pushButton_remove, &QPushButton::clicked, this,
            &tcSqAudioPlayerDlg::onRemoveSong);
    connect(m_ui->pushButton_apply, &QPushButton::clicked, this, &tcSqAudioPlayerDlg::sendPlaylist);
    connect(m_ui->pushButton_up, &QPushButton::clicked, this, &tcSqAudioPlayerDlg::onUpPressed);
    connect(m_ui->pushButton_down, &QPushButton::clicked, this, &tcSqAudioPlayerDlg::onDownPressed);
    connect(m_ui->pushButton_play, &QPushButton::clicked, this, &tcSqAudioPlayerDlg::onPlayPressed);
    connect(m_ui->pushButton_stop, &QPushButton::clicked, this, &tcSqAudioPlayerDlg::onStopPressed);
    connect(m_ui->pushButton_duplicate, &QPushButton::clicked, this,
            &tcSqAudioPlayerDlg::onDuplicateSong);
    connect(m_ui->listWidget_playlist, &QListWidget::itemDoubleClicked, this,
            &tcSqAudioPlayerDlg::onListWidgetDoubleClicked);
    // clicked does not fire on setChecked, so Refresh can show the unit's setting without sending
    // a command back.
    connect(m_ui->checkBox_preserveState, &QCheckBox::clicked, this,
            &tcSqAudioPlayerDlg::slot_checkBox_preserveState_clicked);
    connect(m_ui->verticalSlider_gainLvl, &QSlider::sliderPressed, this,
            &tcSqAudioPlayerDlg::slot_sliderGain_pressed);
    connect(m_ui->verticalSlider_gainLvl, &QSlider::sliderReleased, this,
            &tcSqAudioPlayerDlg::slot_sliderGain_released);
    connect(m_ui->verticalSlider_gainLvl, &QSlider::valueChanged, this,
            &tcSqAudioPlayerDlg::slot_sliderGain_valueChanged);
    // The two gain controls drive one another: a slider move sets the spin box at once, while a
    // typed value moves the slider when the editing is finished.
    connect(m_ui->doubleSpinBox_gainLvl, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
            &tcSqAudioPlayerDlg::slot_spinGain_changed);
    connect(m_ui->doubleSpinBox_gainLvl, &QDoubleSpinBox::editingFinished, this,
            &tcSqAudioPlayerDlg::slot_spinGain_editingFinished);

    // Locked until onPlayerStatusUpdated sees a connected unit whose player is ready.
    m_ui->groupBox_control->setEnabled(false);
    m_ui->groupBox_modify->setEnabled(false);
    m_ui->groupBox_playlist->setEnabled(false);
    m_ui->pushButton_apply->setEnabled(false);

    m_ui->pushButton_stop->SetPixmaps(Picture("clipStop.png"), Picture("clipStopDis.png"),
                                      Picture("clipStop.png"));
    m_ui->pushButton_stop->setToolTip(tr("Stop clip player"));
    m_ui->pushButton_play->SetPixmaps(Picture("clipPlay.png"), Picture("clipNext.png"),
                                      Picture("clipPlay.png"));
    m_ui->pushButton_play->setToolTip(tr("Play currently selected song"));

    const QString animation = Picture("loading.gif");
    auto* movie = new QMovie(animation, QByteArray(), this);
    if (movie->isValid()) {
        m_ui->label_loading->setMovie(movie);
        movie->start();
    } else {
        qDebug("Error, unable to load animated gif %s", qPrintable(animation));
    }

    m_responseTimer.setInterval(responseTimeoutMs);
    connect(&m_responseTimer, &QTimer::timeout, this, &tcSqAudioPlayerDlg::onResponseTimeout);
}

tcSqAudioPlayerDlg::~tcSqAudioPlayerDlg() = default;

QString tcSqAudioPlayerDlg::MediaFolder()
{
    return QStringLiteral("/home/square/media/player");
}

QString tcSqAudioPlayerDlg::PlaylistPath()
{
    return QStringLiteral("%1/playlist.lst").arg(MediaFolder());
}

// Looks the unit up by its id at each call and keeps no pointer. The result is null when no unit
// is bound, so callers must test it.
const tcSquare* tcSqAudioPlayerDlg::Unit() const
{
    return m_unitId < 0 ? nullptr : m_context.units.GetSquare(m_unitId);
}

bool tcSqAudioPlayerDlg::IsPlaying() const
{
    const tcSquare* unit = Unit();
    return unit != nullptr && unit->State().clipPlayerStatus.state == kStatePlaying;
}

// The fetch writes this file and ReadFetchedPlaylist reads it, so both have to get the same path.
// Without preferences the temporary folder is used.
QString tcSqAudioPlayerDlg::LocalPlaylistPath() const
{
    const QString folder =
        m_context.prefs != nullptr ? m_context.prefs->GetDataFolder() : QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("playlist.lst"));
}

// Binds the dialog to the current unit and shows its state. Called again for the same unit it
// keeps the list; for a different one ResetForTrell clears it first.
void tcSqAudioPlayerDlg::Refresh()
{
    const tcSquare* unit = m_context.units.GetCurrentSquare();
    m_unitId = unit != nullptr ? unit->TrellId() : -1;
    if (unit == nullptr)
        return;
    // Refresh runs repeatedly for one unit. Without UniqueConnection each run would add a
    // connection, and one finished transfer would then be handled several times.
    connect(unit, &tcSquare::ftpDataTransferProgress, this,
            &tcSqAudioPlayerDlg::onFtpDataTransferProgress, Qt::UniqueConnection);
    connect(unit, &tcSquare::ftpCommandComplete, this, &tcSqAudioPlayerDlg::onFtpCommandComplete,
            Qt::UniqueConnection);
    connect(unit, &tcSquare::ftpCommandError, this, &tcSqAudioPlayerDlg::onFtpCommandError,
            Qt::UniqueConnection);
    // Must come before onPlayerStatusUpdated: the reset clears m_firstFetch, which is what makes
    // the status update fetch the new unit's list.
    if (unit->TrellId() != m_shownTrellId)
        ResetForTrell(unit->TrellId());

    const tcIddK7Gui::tcClipPlayerStatus& status = unit->State().clipPlayerStatus;
    m_ui->checkBox_preserveState->setChecked(status.preserveState);
    onPlayerStatusUpdated(unit->TrellId());

    if (unit->ConnectionState() != kConnected) {
        UpdateCapacity(0, 0);
        ShowGain(0);
        return;
    }
    UpdateCapacity(status.capacity, status.freeSpace);
    tcSigDbRec signal;
    // A unit without this signal leaves kNoRow, with which SendGain sends nothing.
    m_gainSignalId = m_context.db.GetSignalByCircuit(kSources, static_cast<uint32_t>(m_unitId),
                                                     kPlayerCard, kPlayerCircuit, signal)
                         ? signal.id
                         : tcSigDbRec::kNoRow;
    // Levels are in hundredths of a dB. With none cached the gain controls keep what they show.
    const auto cached = unit->InputLevels().constFind(m_gainSignalId);
    if (cached != unit->InputLevels().constEnd())
        ShowGain(cached->level);
}

// Drops the list, the flags and the gain signal of the unit shown before, so that they are not
// applied to the new one. The groups are locked again until a ready status opens them.
void tcSqAudioPlayerDlg::ResetForTrell(int trellId)
{
    m_playlist.clear();
    m_listedBeforeFetch.reset();
    m_changed = false;
    m_playlistUpload = false;
    m_refreshing = false;
    m_firstFetch = false;
    m_gainArmed = false;
    m_gainSignalId = kNoGainSignal;
    m_capacity = 0;
    m_free = 0;
    m_shownTrellId = trellId;
    m_ui->groupBox_control->setEnabled(false);
    m_ui->groupBox_modify->setEnabled(false);
    m_ui->groupBox_playlist->setEnabled(false);
    ShowStatusText(tr("Please wait..."), kBlack);
    m_ui->label_numSongs->clear();
    m_ui->listWidget_playlist->clear();
    m_ui->label_track->clear();
}

void tcSqAudioPlayerDlg::ShowStatusText(const QString& text, const char* colour)
{
    m_ui->label_status->setStyleSheet(
        QStringLiteral("QLabel { color : %1; }").arg(QLatin1String(colour)));
    m_ui->label_status->setText(text);
}

// Shows a status of the bound unit and ignores one of another unit. Refresh calls it as well, so
// it also runs when nothing has changed.
void tcSqAudioPlayerDlg::onPlayerStatusUpdated(int trellId)
{
    const tcSquare* unit = Unit();
    if (unit == nullptr || trellId != m_unitId)
        return;
    const tcIddK7Gui::tcClipPlayerStatus& status = unit->State().clipPlayerStatus;
    const bool connected = unit->ConnectionState() == kConnected;
    const bool ready = status.initialised && status.capacity != 0;
    m_ui->label_loading->setVisible(!ready);
    const bool enable = ready && connected;
    m_ui->groupBox_control->setEnabled(enable);
    m_ui->groupBox_modify->setEnabled(enable);
    m_ui->groupBox_playlist->setEnabled(enable);

    if (!connected) {
        // Forgetting the first fetch makes the list be read again once the unit is connected and
        // ready.
        m_firstFetch = false;
        UpdateCapacity(0, 0);
        ShowStatusText(tr("Trell is not connected."), kDarkRed);
        m_ui->label_numSongs->clear();
        return;
    }
    if (!ready) {
        m_firstFetch = false;
        ShowStatusText(tr("Please wait, Player is initializing..."), kBlack);
        m_ui->label_numSongs->clear();
        return;
    }
    if (!m_firstFetch) {
        // Set before the call, so that later status updates do not fetch again and replace a list
        // being edited.
        m_firstFetch = true;
        onRefreshPlaylist();
    }
    UpdateCapacity(status.capacity, status.freeSpace);
    m_ui->pushButton_stop->setChecked(false);
    switch (status.state) {
    case kStateStopped:
        ShowStatusText(tr("Stopped"), kBlack);
        // The buttons mirror each other: play is checked while stopped and unchecked while
        // playing. PlaySelected checks it again where it sends nothing, because the click may have
        // changed it.
        m_ui->pushButton_play->setChecked(true);
        m_ui->pushButton_play->setToolTip(tr("Play currently selected song"));
        m_ui->pushButton_stop->setChecked(false);
        break;
    case kStatePlaying:
        ShowStatusText(tr("Playing"), kGreen);
        m_ui->pushButton_play->setChecked(false);
        m_ui->pushButton_play->setToolTip(tr("Play next song in playlist"));
        m_ui->pushButton_stop->setChecked(true);
        break;
    case kStateError:
        ShowStatusText(tr("Error Encountered"), kDarkRed);
        break;
    default:
        // A state not listed above leaves the status text and the marked track as they were.
        return;
    }
    ShowCurrentTrack();
}

// Shows the card's size and free space in bytes. Capacity 0 means not known yet: the free space
// then counts as 0 too, and adding and removing are off. UploadNext also calls it with its own
// estimate of the free space.
void tcSqAudioPlayerDlg::UpdateCapacity(uint32_t capacity, uint32_t freeSpace)
{
    m_ui->capacityBar->setEnabled(capacity != 0);
    if (capacity == 0)
        freeSpace = 0;
    // Compared before the members are overwritten, so that a repeated status does not redraw the
    // bar.
    const bool changed = capacity != m_capacity || freeSpace != m_free;
    m_capacity = capacity;
    m_free = freeSpace;
    // Reads m_capacity, so it has to follow the assignment above.
    EnableAddRemove();
    if (capacity == 0) {
        m_ui->label_Capacity->setText(tr("Please wait, capacity not yet available..."));
        m_ui->capacityBar->setValue(0);
        m_ui->label_initializeWarn->setText(tr("Please wait for Add/Remove"));
        return;
    }
    m_ui->label_initializeWarn->clear();
    if (!changed)
        return;
    // In MiB: a progress bar counts in int, which a card of 2 GiB or more would overflow.
    const quint64 used = capacity >= freeSpace ? capacity - freeSpace : 0;
    // With a capacity of 3221225472 bytes and 1073741824 free, the bar runs to 3072 and stands at
    // 2048. Free space above the capacity counts as nothing used, where a plain subtraction would
    // wrap.
    m_ui->capacityBar->setMaximum(static_cast<int>(capacity / kMiB));
    m_ui->capacityBar->setValue(static_cast<int>(used / kMiB));
    m_ui->label_Capacity->setText(tr("Available Space: %1 MiB Free").arg(freeSpace / kMiB));
}

// Marks the unit's current track in the list. Tracks count from 1 and 0 is none, so track 3 is
// m_playlist entry 2. A track beyond the list, as while a fetch has emptied it, clears the label.
void tcSqAudioPlayerDlg::ShowCurrentTrack()
{
    const tcSquare* unit = Unit();
    if (unit == nullptr)
        return;
    const int track = unit->State().clipPlayerStatus.track;
    if (track == 0 || m_playlist.size() < track) {
        m_ui->label_track->clear();
        return;
    }
    const QString& name = m_playlist.at(track - 1);
    m_ui->label_track->setText(QStringLiteral("[%1] %2").arg(track).arg(name));
    QListWidget& list = *m_ui->listWidget_playlist;
    QListWidgetItem* row = list.item(track - 1);
    // m_playlist can be longer than the shown list, since UploadNext appends names before the rows
    // are rebuilt. An earlier row with the same name then takes the mark.
    if (row == nullptr) {
        const auto matches = list.findItems(name, Qt::MatchExactly);
        row = matches.isEmpty() ? nullptr : matches.first();
    }
    if (row == nullptr)
        return;
    // The previous track's row still carries the icon, so the rows are cleared before one is
    // marked.
    for (int i = 0; i < list.count(); ++i)
        list.item(i)->setIcon(QIcon());
    row->setIcon(QIcon(Picture("clipPlay.png")));
    list.scrollToItem(row);
}

// Makes the shown rows match m_playlist. Clearing the widget loses the current row, so callers
// that need one must set it afterwards.
void tcSqAudioPlayerDlg::rebuildPlaylist()
{
    m_ui->listWidget_playlist->clear();
    m_ui->listWidget_playlist->addItems(m_playlist);
    const int count = m_playlist.size();
    m_ui->label_numSongs->setText(
        tr("%1 Track%2 Loaded").arg(count).arg(count == 1 ? QString() : QStringLiteral("s")));
    ShowCurrentTrack();
}

// Starts fetching the playlist; the result arrives in onFtpCommandComplete or onFtpCommandError.
// m_refreshing turns further requests away until a get completes, the response timer fires or
// another unit is shown. Meanwhile m_playlist is empty and its former content waits in
// m_listedBeforeFetch.
void tcSqAudioPlayerDlg::onRefreshPlaylist()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_responseTimer.start();
    m_ui->pushButton_apply->setEnabled(false);
    m_ui->listWidget_playlist->clear();
    m_ui->listWidget_playlist->addItem(tr("Please wait, playlist updating..."));
    // A refresh while an earlier fetch is still awaited keeps what was shown before that one.
    if (!m_listedBeforeFetch)
        m_listedBeforeFetch = m_playlist;
    m_playlist.clear();
    EnableAddRemove();
    const tcSquare* unit = Unit();
    if (unit == nullptr)
        return;
    const QString local = LocalPlaylistPath();
    // The local folder must exist for the get to write its file. When the get cannot start, no
    // result will follow, so the old list is put back right here.
    if (!QDir().mkpath(QFileInfo(local).path()) ||
        !unit->Ftp().SendGetFile(local, PlaylistPath(), kClipPlaylistMaxBytes)) {
        qDebug("No playlist on trell");
        PutBackListed();
    }
    SendControl(Control::kRefresh, 0);
}

// Merely allows another refresh. The list held in m_listedBeforeFetch stays, and a get that
// completes late is still read.
void tcSqAudioPlayerDlg::onResponseTimeout()
{
    m_refreshing = false;
}

// Replaces the list with the fetched file's entries. An unreadable or over-long file brings the
// earlier list back instead, so a failed fetch loses no entries.
void tcSqAudioPlayerDlg::ReadFetchedPlaylist()
{
    QStringList entries;
    teClipPlaylistLimit over = teClipPlaylistLimit::kNone;
    if (!ReadClipPlaylistFile(LocalPlaylistPath(), entries, over)) {
        qDebug("No playlist on trell");
        PutBackListed();
        return;
    }
    if (over != teClipPlaylistLimit::kNone) {
        // Put back before the warning, so the list is complete again while the box waits for its
        // answer.
        PutBackListed();
        ShowOverLong(over);
        return;
    }
    // Must be reset before EnableAddRemove, which takes a held list as a sign that a fetch is
    // awaited.
    m_listedBeforeFetch.reset();
    m_playlist = entries;
    rebuildPlaylist();
    EnableAddRemove();
}

// Does nothing when no list is held, so a second failure report for one fetch cannot replace the
// present list.
void tcSqAudioPlayerDlg::PutBackListed()
{
    if (!m_listedBeforeFetch)
        return;
    m_playlist = *m_listedBeforeFetch;
    m_listedBeforeFetch.reset();
    rebuildPlaylist();
    EnableAddRemove();
}

void tcSqAudioPlayerDlg::EnableAddRemove()
{
    // While a fetch is awaited the list holds no entries: a remove would write that empty list to
    // the unit, and uploads a list of their own clips only.
    const bool listed = m_capacity != 0 && !m_listedBeforeFetch;
    m_ui->pushButton_add->setEnabled(listed && m_pendingUploads.isEmpty());
    m_ui->pushButton_remove->setEnabled(listed);
}

void tcSqAudioPlayerDlg::ShowOverLong(teClipPlaylistLimit limit)
{
    static_cast<void>(Asker().Box(tcAsker::teBox::Warning, this, tr("Audio Player"),
                                  tr("The playlist on the Trell is over-long and was not loaded: "
                                     "%1.\n\nThe list shown before is kept.")
                                      .arg(LimitText(limit))));
}

QString tcSqAudioPlayerDlg::LimitText(teClipPlaylistLimit limit)
{
    switch (limit) {
    case teClipPlaylistLimit::kBytes:
        return tr("a playlist file holds at most %1 MiB (%2 bytes)")
            .arg(kClipPlaylistMaxBytes / kMiB)
            .arg(kClipPlaylistMaxBytes);
    case teClipPlaylistLimit::kLine:
        return tr("a playlist line holds at most %1 bytes").arg(kClipPlaylistMaxLine);
    case teClipPlaylistLimit::kEntries:
        return tr("a playlist holds at most %1 entries").arg(kClipPlaylistMaxEntries);
    case teClipPlaylistLimit::kNone:
        break;
    }
    return QString();
}

QString tcSqAudioPlayerDlg::NameRuleText()
{
    return tr("the unit's clip names are 1 to %1 ASCII characters (letters, digits, spaces and "
              "punctuation), without \"/\" or \"\\\"")
        .arg(kClipPlaylistMaxLine);
}

// Continues the work that a finished transfer belongs to. For uploads a.wav and b.wav the first
// put removes a.wav from the queue and starts b.wav; the second empties the queue, and EndUploads
// clears m_changed and writes the playlist. The put of that playlist finds m_changed false and
// m_playlistUpload true, so it ends with a refresh.
void tcSqAudioPlayerDlg::onFtpCommandComplete(int command)
{
    qDebug("onFtpCommandComplete: %d", command);
    switch (command) {
    case tcTrellFtp::kCodeGet:
        m_refreshing = false;
        m_responseTimer.stop();
        ReadFetchedPlaylist();
        return;
    case tcTrellFtp::kCodePut:
        if (m_changed) {
            if (!m_pendingUploads.isEmpty())
                m_pendingUploads.removeFirst();
            // A queue that ends here has written the playlist, whose own put comes next.
            if (m_pendingUploads.isEmpty() || !UploadNext()) {
                EndUploads();
                return;
            }
        } else {
            m_ui->pushButton_add->setEnabled(true);
            if (m_progress != nullptr)
                m_progress->hide();
        }
        if (m_playlistUpload) {
            m_playlistUpload = false;
            // The refresh command below goes out at once, while the dialog's own fetch waits for
            // the delay.
            QTimer::singleShot(kRefreshAfterPutMs, this, &tcSqAudioPlayerDlg::onRefreshPlaylist);
            qDebug("Send SD Player Refresh Command");
            SendControl(Control::kRefresh, 0);
        }
        return;
    case tcTrellFtp::kCodeRemove:
        // Set by onRemoveSong: the playlist is written after the unit reports the file deleted,
        // and the rows disappear at the same moment.
        if (m_changed) {
            m_changed = false;
            rebuildPlaylist();
            sendPlaylist();
        }
        return;
    default:
        return;
    }
}

void tcSqAudioPlayerDlg::onFtpCommandError(int command, int reason)
{
    if (command == tcTrellFtp::kCodeGet) {
        // The list comes back for whatever reason the get failed; a file over the size limit is
        // explained as well, in the words ReadFetchedPlaylist uses.
        PutBackListed();
        if (reason == tcTrellFtp::kErrorTooLarge)
            ShowOverLong(teClipPlaylistLimit::kBytes);
        return;
    }
    if (command == tcTrellFtp::kCodePut)
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, this, tr("Audio Player"),
                                      tr("File transfer failed!")));
}

// Writes the whole of m_playlist to the unit, replacing its playlist file. An empty list is
// written too, which is why EnableAddRemove blocks removing during a fetch.
void tcSqAudioPlayerDlg::sendPlaylist()
{
    const tcSquare* unit = Unit();
    if (unit == nullptr)
        return;
    // Set before the put starts, so its completion finds the flag, and taken back when the put
    // could not start.
    m_playlistUpload = true;
    if (!unit->Ftp().SendPutBytes(PlaylistPath(), WriteClipPlaylist(m_playlist)))
        m_playlistUpload = false;
}

// Moves the selected entry up in the local list; the unit gets the new order with Apply. In a, b,
// c with c selected the list becomes a, c, b and row 1 is current, so repeated clicks carry the
// same entry on.
void tcSqAudioPlayerDlg::onUpPressed()
{
    QListWidget& list = *m_ui->listWidget_playlist;
    const int row = list.currentRow();
    // The size test also catches the "Please wait" row, which is shown while m_playlist is empty.
    if (list.selectedItems().isEmpty() || row < 0 || row >= m_playlist.size())
        return;
    if (row == 0) {
        list.setCurrentRow(0);
        return;
    }
    m_playlist.swapItemsAt(row, row - 1);
    m_ui->pushButton_apply->setEnabled(true);
    rebuildPlaylist();
    list.setCurrentRow(row - 1);
}

// The counterpart of onUpPressed. The last entry stays where it is and remains selected, and Apply
// is not enabled for it.
void tcSqAudioPlayerDlg::onDownPressed()
{
    QListWidget& list = *m_ui->listWidget_playlist;
    const int row = list.currentRow();
    if (list.selectedItems().isEmpty() || row < 0 || row >= m_playlist.size())
        return;
    if (row + 1 >= m_playlist.size()) {
        list.setCurrentRow(row);
        return;
    }
    m_ui->pushButton_apply->setEnabled(true);
    m_playlist.swapItemsAt(row, row + 1);
    rebuildPlaylist();
    list.setCurrentRow(row + 1);
}

// Repeats a line of the playlist; the clip on the card is not copied. The name must be plain and
// the longer list must stay within the playlist limits, or nothing changes.
void tcSqAudioPlayerDlg::onDuplicateSong()
{
    QListWidget& list = *m_ui->listWidget_playlist;
    const int row = list.currentRow();
    if (list.selectedItems().isEmpty() || row < 0 || row >= m_playlist.size())
        return;
    const QString name = list.currentItem()->text();
    if (!IsPlainClipName(name)) {
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Critical, this, tr("Unable to Duplicate"),
                        tr("\"%1\" cannot be duplicated: %2.").arg(name, NameRuleText())));
        return;
    }
    const teClipPlaylistLimit over = ClipPlaylistLimitAdding(m_playlist, name);
    if (over != teClipPlaylistLimit::kNone) {
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Critical, this, tr("Unable to Duplicate"),
                        tr("The playlist cannot take another entry: %1.").arg(LimitText(over))));
        return;
    }
    m_changed = true;
    // The copy goes in before the selected row: a, b with b selected becomes a, b, b, and row 2,
    // the original, is current.
    m_playlist.insert(row, name);
    m_ui->pushButton_apply->setEnabled(true);
    rebuildPlaylist();
    list.setCurrentRow(row + 1);
}

// Takes a clip out of the playlist and deletes its file on the unit. Playlist lines naming that
// file would have nothing left to play, so all its copies go together. Nothing happens while a
// fetch is awaited.
void tcSqAudioPlayerDlg::onRemoveSong()
{
    QListWidget& list = *m_ui->listWidget_playlist;
    const QList<QListWidgetItem*> selected = list.selectedItems();
    if (selected.isEmpty() || m_listedBeforeFetch)
        return;
    const QString name = selected.first()->text();
    const tcSquare* unit = Unit();
    if (unit != nullptr && IsPlaying()) {
        // Every copy of the playing file goes with it, so any of them counts.
        const int track = unit->State().clipPlayerStatus.track;
        // Rows count from 0 and tracks from 1. With a, b, a listed and track 3 playing, row 0
        // fails this test but is still refused below, because the name matches.
        const bool playingRow = track == list.currentRow() + 1;
        const bool playingName =
            track >= 1 && track <= m_playlist.size() && m_playlist.at(track - 1) == name;
        if (playingRow || playingName) {
            static_cast<void>(Asker().Box(tcAsker::teBox::Critical, this, tr("Unable to Remove"),
                                          tr("You cannot remove the currently playing file.")));
            return;
        }
    }
    m_playlist.removeAll(name);
    if (!IsPlainClipName(name)) {
        // A line that names no plain file of the media folder: the list loses it, no file goes.
        rebuildPlaylist();
        // Written at once, since no delete is sent whose completion would do it.
        sendPlaylist();
        static_cast<void>(Asker().Box(
            tcAsker::teBox::Warning, this, tr("Audio Player"),
            tr("\"%1\" was taken out of the playlist; its file was left on the card: %2.")
                .arg(name, NameRuleText())));
        return;
    }
    if (unit != nullptr)
        unit->Ftp().SendDeleteFile(QStringLiteral("%1/%2").arg(MediaFolder(), name));
    // Tells the delete's completion to rebuild the rows and write the shortened list. Until then
    // the widget still shows the removed entry.
    m_changed = true;
}

// The preserve setting travels with each command, as the box shows it at that moment.
void tcSqAudioPlayerDlg::SendControl(teControl control, uint16_t track)
{
    emit sig_send_sd_player_cmd(control, track, m_ui->checkBox_preserveState->isChecked());
}

// While a clip plays the button means next and the selection plays no part; otherwise it plays the
// selected entry. Before the player is initialised it does nothing.
void tcSqAudioPlayerDlg::onPlayPressed()
{
    const tcSquare* unit = Unit();
    if (unit == nullptr || !unit->State().clipPlayerStatus.initialised)
        return;
    if (IsPlaying())
        SendControl(Control::kPlayNext, 0);
    else
        PlaySelected();
}

void tcSqAudioPlayerDlg::PlaySelected()
{
    QListWidget& list = *m_ui->listWidget_playlist;
    if (list.count() == 0 || m_playlist.isEmpty()) {
        m_ui->pushButton_play->setChecked(true);
        return;
    }
    const int row = list.currentRow();
    // With no current row the command carries track 0, which names no entry of the list.
    if (row < 0) {
        SendControl(Control::kPlayTrack, 0);
        return;
    }
    // Past the most entries the track number would wrap to none or to another entry.
    static_assert(kClipPlaylistMaxEntries <= UINT16_MAX, "a track number is 16 bits");
    if (row >= m_playlist.size() || row >= kClipPlaylistMaxEntries) {
        m_ui->pushButton_play->setChecked(true);
        return;
    }
    if (!IsPlainClipName(m_playlist.at(row))) {
        m_ui->pushButton_play->setChecked(true);
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Critical, this, tr("Unable to Play"),
                        tr("\"%1\" is not played: %2.").arg(m_playlist.at(row), NameRuleText())));
        return;
    }
    // Rows count from 0 and tracks from 1, so row 4 is sent as track 5.
    SendControl(Control::kPlayTrack, static_cast<uint16_t>(row + 1));
}

void tcSqAudioPlayerDlg::onListWidgetDoubleClicked(QListWidgetItem* item)
{
    static_cast<void>(item);
    // Unlike the play button, a double click goes to the chosen entry even while another one
    // plays.
    PlaySelected();
}

void tcSqAudioPlayerDlg::onStopPressed()
{
    SendControl(Control::kStop, 0);
}

void tcSqAudioPlayerDlg::slot_checkBox_preserveState_clicked()
{
    const tcSquare* unit = Unit();
    if (unit == nullptr)
        return;
    const tcIddK7Gui::tcClipPlayerStatus& status = unit->State().clipPlayerStatus;
    // The setting is sent along with a command that repeats the present state: the current track
    // when playing, a stop in other states.
    SendControl(status.state == kStatePlaying ? Control::kPlayTrack : Control::kStop, status.track);
}

// Shows a level given in hundredths of a dB: 250 sets the spin box to 2.5 and the slider to 5.
// Sending is disarmed first, as setting the widgets runs the same slots as an edit.
void tcSqAudioPlayerDlg::ShowGain(int level)
{
    m_gainArmed = false;
    m_ui->doubleSpinBox_gainLvl->setValue(level / 100.0);
    m_ui->verticalSlider_gainLvl->setValue(SliderOf(level / 100.0));
}

void tcSqAudioPlayerDlg::slot_sliderGain_pressed()
{
    m_sliderMoving = true;
}

void tcSqAudioPlayerDlg::slot_sliderGain_released()
{
    m_sliderMoving = false;
}

void tcSqAudioPlayerDlg::slot_sliderGain_valueChanged(int value)
{
    // Keys and the wheel move the slider without sliderPressed, so the flag is set here too,
    // before the spin box's slot reads it.
    m_sliderMoving = true;
    // Step 7 becomes 3.5 dB.
    m_ui->doubleSpinBox_gainLvl->setValue(value * kGainStep / 100.0);
}

void tcSqAudioPlayerDlg::slot_spinGain_changed(double value)
{
    static_cast<void>(value);
    // The first change after ShowGain or ResetForTrell cleared the flag merely sets it and sends
    // nothing.
    if (!m_gainArmed) {
        m_gainArmed = true;
        return;
    }
    // Slider moves are sent as they happen. While the operator types, the box has the focus and
    // the gain waits for editingFinished, so half-typed numbers are not sent.
    if (m_sliderMoving && !m_ui->doubleSpinBox_gainLvl->hasFocus())
        SendGain();
}

void tcSqAudioPlayerDlg::slot_spinGain_editingFinished()
{
    m_ui->verticalSlider_gainLvl->setValue(SliderOf(m_ui->doubleSpinBox_gainLvl->value()));
    SendGain();
}

void tcSqAudioPlayerDlg::SendGain()
{
    // Without the player's source signal a gain would go to signal 0xFFFF or to none at all.
    if (Unit() == nullptr || m_gainSignalId == kNoGainSignal ||
        m_gainSignalId == tcSigDbRec::kNoRow)
        return;
    // The signal carries hundredths of a dB, so 2.5 dB goes out as 250.
    const int level = static_cast<int>(std::trunc(m_ui->doubleSpinBox_gainLvl->value() * 100));
    emit sig_send_audio_player_gain(static_cast<int>(m_gainSignalId), level);
}

// Queues the chosen files and starts the first one that passes the checks; onFtpCommandComplete
// starts the rest. When none could be started, EndUploads restores the button. Cancelling the file
// choice changes nothing.
void tcSqAudioPlayerDlg::onAddSong()
{
    if (m_listedBeforeFetch)
        return;
    const QStringList chosen =
        Asker().Files(this, tr("Upload WAV file(s)"), QString(), tr("WAV Files (*.wav)"));
    m_pendingUploads += chosen;
    if (!m_pendingUploads.isEmpty() && !UploadNext())
        EndUploads();
}

// Returns the text to show when the file is refused, or an empty string when it may be uploaded.
// The size comes from CheckWavFile and is not set for a refused name.
QString tcSqAudioPlayerDlg::CheckUpload(const QString& path, quint64& size) const
{
    // The name becomes a playlist line and a path on the unit.
    const QString name = QFileInfo(path).fileName();
    if (!IsPlainClipName(name))
        return tr("The file name cannot be used on the unit: %1.\n\nFile: %2")
            .arg(NameRuleText(), path);
    return CheckWavFile(path, size);
}

// Starts the upload of the first acceptable file in the queue and returns true, or returns false
// when none was started. A started file stays at the head until its put completes. Refused files
// are reported and dropped, and the next one is tried; a full playlist or card empties the queue
// instead.
bool tcSqAudioPlayerDlg::UploadNext()
{
    const tcSquare* unit = Unit();
    while (!m_pendingUploads.isEmpty()) {
        const QString path = m_pendingUploads.first();
        quint64 size = 0;
        const QString refusal = CheckUpload(path, size);
        if (!refusal.isEmpty()) {
            static_cast<void>(Asker().Box(tcAsker::teBox::Critical, this, kLoadError, refusal));
            m_pendingUploads.removeFirst();
            continue;
        }
        const QString name = QFileInfo(path).fileName();
        const teClipPlaylistLimit over = ClipPlaylistLimitAdding(m_playlist, name);
        if (over != teClipPlaylistLimit::kNone) {
            // The files after it would find the playlist as full: the queue ends here.
            static_cast<void>(
                Asker().Box(tcAsker::teBox::Critical, this, kLoadError,
                            tr("The playlist cannot take another entry: %1.\n\nFile: %2")
                                .arg(LimitText(over), path)));
            m_pendingUploads.clear();
            return false;
        }
        // The file's size is taken off right away, so the next one is checked against what
        // remains: with 50 MiB free, a first file of 30 MiB leaves 20, and a second of 30 is
        // refused. With an unknown capacity the upload goes ahead unchecked.
        if (m_free >= size) {
            UpdateCapacity(m_capacity, static_cast<uint32_t>(m_free - size));
        } else if (m_capacity != 0) {
            static_cast<void>(
                Asker().Box(tcAsker::teBox::Critical, this, kLoadError,
                            tr("Insufficient free space available for this file: %1").arg(path)));
            m_pendingUploads.clear();
            // Closing a QProgressDialog emits canceled, which runs onDialogCancel with its abort,
            // so this must come before the playlist is sent.
            if (m_progress != nullptr)
                m_progress->close();
            m_ui->pushButton_add->setEnabled(true);
            // Cleared because the list of the files uploaded so far is written right here; the
            // caller's EndUploads then does not write it a second time.
            m_changed = false;
            rebuildPlaylist();
            sendPlaylist();
            return false;
        }
        if (unit == nullptr ||
            !unit->Ftp().SendPutFile(QStringLiteral("%1/%2").arg(MediaFolder(), name), path)) {
            m_pendingUploads.removeFirst();
            continue;
        }
        m_changed = true;
        // Added when the put starts, so the limit check for the next file already counts this one.
        // The playlist itself is written after the queue ends.
        m_playlist.append(name);
        // Created at the first upload and reused afterwards. Auto reset and auto close are off, so
        // the dialog stays open from one file to the next.
        if (m_progress == nullptr) {
            m_progress = new QProgressDialog(this);
            m_progress->setObjectName(QStringLiteral("uploadProgress"));
            m_progress->setWindowTitle(tr("Upload Audio File Progress"));
            m_progress->setWindowModality(Qt::WindowModal);
            m_progress->setAutoReset(false);
            connect(m_progress, &QProgressDialog::canceled, this,
                    &tcSqAudioPlayerDlg::onDialogCancel);
            Asker().Progress(*m_progress);
        }
        m_progress->setLabelText(tr("Uploading %1...").arg(path));
        m_ui->pushButton_add->setEnabled(false);
        m_progress->setAutoClose(false);
        m_progress->show();
        return true;
    }
    return false;
}

// Ends the queue: frees the add button, hides the progress and writes the playlist if the list was
// changed. Without a change, as when every chosen file was refused, nothing is sent.
void tcSqAudioPlayerDlg::EndUploads()
{
    m_ui->pushButton_add->setEnabled(m_capacity != 0);
    // Hidden and not closed, because a close would emit canceled and abort the transfer.
    if (m_progress != nullptr)
        m_progress->hide();
    if (!m_changed)
        return;
    // Cleared before sending, so that the playlist's own put is not taken for another clip and
    // written again.
    m_changed = false;
    qDebug("Send SD Player Playlist");
    rebuildPlaylist();
    sendPlaylist();
}

void tcSqAudioPlayerDlg::onFtpDataTransferProgress(qint64 done, qint64 total)
{
    if (m_progress == nullptr)
        return;
    // A progress dialog counts in int; a file of 2 GiB or more is shown in coarser steps.
    const qint64 step = total > INT_MAX ? total / INT_MAX + 1 : 1;
    // For 3000000000 bytes the step is 2 and the maximum 1500000000. Both numbers are divided by
    // the same step, so the shown share stays right.
    m_progress->setMaximum(static_cast<int>(total / step));
    m_progress->setValue(static_cast<int>(done / step));
}

void tcSqAudioPlayerDlg::onDialogCancel()
{
    m_ui->pushButton_add->setEnabled(true);
    // Emptied before the abort, so that a result the abort brings about finds no further file to
    // start.
    m_pendingUploads.clear();
    if (const tcSquare* unit = Unit())
        unit->Ftp().abort();
    if (m_progress != nullptr)
        m_progress->close();
}
