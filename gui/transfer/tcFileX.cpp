/*
 * Drives the common part of a block-wise file transfer: it holds the state, the request, the
 * countdown and the way a transfer ends. Both timers run from construction, but their slots return
 * at once while the state is idle. Entering the requested state sends the request through the
 * owner's callback; the derived engines take the answers and pass the unit's statuses to
 * HandleStatus. An ending sets m_finished, after which both timer slots and cancel do nothing.
 */
#include "gui/transfer/tcFileX.h"

#include <QTimer>

#include <algorithm>
#include <atomic>

namespace {

// The countdown is kept in ticks of this length. With 30 ticks it runs out after 29 to 30 seconds,
// because the timer is already running when the transfer leaves idle.
constexpr int kTickMs = 1000;
constexpr int kPollMs = 300;

// Engines are made in the GUI thread and in update workers: the ids come from one counter.
std::atomic<int> g_transferCounter{0};

QString Text(const char* text)
{
    return text != nullptr ? QString::fromLocal8Bit(text) : QString();
}

} // namespace

// Without an ack-request callback slot_flash_timer never polls the unit.
tcFileX::tcFileX(int mode, void* owner, int context, const char* localFile,
                 const char* remoteFolder, const char* remoteName, tcFileXReqCallback request,
                 tcFileXAckCallback ack, tcFileXDataCallback data, int ticks)
    : tcFileX(mode, owner, context, localFile, remoteFolder, remoteName, request, ack, data,
              nullptr, ticks)
{}

// The counter is raised before it is read, so the first id is 1. A tick count of 0 leaves the
// transfer without a watchdog, since slot_filex_timer returns on a zero countdown.
tcFileX::tcFileX(int mode, void* owner, int context, const char* localFile,
                 const char* remoteFolder, const char* remoteName, tcFileXReqCallback request,
                 tcFileXAckCallback ack, tcFileXDataCallback data, tcFileXAckReqCallback ackRequest,
                 int ticks)
    : m_tickTimer(new QTimer(this)), m_pollTimer(new QTimer(this)),
      m_transferId(++g_transferCounter), m_mode(mode), m_localFile(Text(localFile)),
      m_remoteFolder(Text(remoteFolder)), m_remoteName(Text(remoteName)), m_owner(owner),
      m_context(context), m_requestCallback(request), m_ackCallback(ack), m_dataCallback(data),
      m_ackRequestCallback(ackRequest), m_reloadTicks(ticks), m_countdown(ticks)
{
    connect(m_tickTimer, &QTimer::timeout, this, &tcFileX::slot_filex_timer);
    connect(m_pollTimer, &QTimer::timeout, this, &tcFileX::slot_flash_timer);
    m_tickTimer->start(kTickMs);
    m_pollTimer->start(kPollMs);
}

tcFileX::~tcFileX() = default;

void tcFileX::SetTimerIntervals(int tickMs, int pollMs)
{
    m_tickTimer->setInterval(tickMs);
    m_pollTimer->setInterval(pollMs);
}

int tcFileX::on_ack(const tcIddK7Gui::tcFileXAck&)
{
    return -1;
}

int tcFileX::on_data(const tcIddK7Gui::tcFileXData&)
{
    return -1;
}

// Entering the current state again does nothing, so a repeated call cannot send a second request.
// The state is set before the request goes out, so an answer handled inside the callback already
// finds it.
int tcFileX::enter_state(int n)
{
    if (n == m_state)
        return 0;
    m_state = n;
    if (n == kStateRequested)
        SendRequest();
    return 0;
}

void tcFileX::SendRequest()
{
    if (m_requestCallback == nullptr) {
        Fail(QStringLiteral("Internal error"));
        return;
    }
    tcIddK7Gui::tcFileXReq request;
    request.element136 = static_cast<uint8_t>(m_mode);
    request.element137 = m_remoteFolder.toLocal8Bit().toStdString();
    request.element138 = m_remoteName.toLocal8Bit().toStdString();
    request.element139 = static_cast<uint32_t>(m_transferId);
    m_requestCallback(m_owner, m_context, &request);
}

void tcFileX::SendAck(int status, const QString& text, qint64 block, qint64 total)
{
    if (m_ackCallback == nullptr)
        return;
    tcIddK7Gui::tcFileXAck ack;
    ack.element139 = static_cast<uint32_t>(m_transferId);
    ack.element140 = static_cast<uint32_t>(m_peerId);
    ack.element141 = static_cast<uint8_t>(status);
    ack.element142 = text.toLocal8Bit().toStdString();
    ack.element143 = static_cast<uint32_t>(block);
    ack.element144 = static_cast<uint32_t>(total);
    m_ackCallback(m_owner, m_context, &ack);
}

// With 3 ticks the countdown goes 2, 1, 0 and the third tick ends the transfer, unless Reload
// restores the full count in between.
void tcFileX::slot_filex_timer()
{
    if (m_state == kStateIdle || m_countdown == 0 || m_finished)
        return;
    if (--m_countdown == 0)
        OnCountdownExpired();
}

void tcFileX::OnCountdownExpired()
{
    // The tick timer may go on firing, as m_finished makes its slot return. The flag is set before
    // the signal, so a connected slot sees finished() as true.
    m_pollTimer->stop();
    m_finished = true;
    emit sig_filex_timeout();
}

// Polling does not reload the countdown, so a unit that stops answering during the install still
// runs into the time-out.
void tcFileX::slot_flash_timer()
{
    if (m_state != kStateInstalling || m_ackRequestCallback == nullptr || m_finished)
        return;
    tcIddK7Gui::tcFileXAckReq request;
    request.element139 = static_cast<uint32_t>(m_transferId);
    request.element140 = static_cast<uint32_t>(m_peerId);
    m_ackRequestCallback(m_owner, m_context, &request);
}

void tcFileX::StopTimers()
{
    m_tickTimer->stop();
    m_pollTimer->stop();
}

void tcFileX::Fail(const QString& text)
{
    StopTimers();
    m_finished = true;
    m_statusText = text;
    emit sig_filex_status(kStatusError, text);
}

void tcFileX::cancel()
{
    if (m_finished)
        return;
    StopTimers();
    m_finished = true;
    // In the idle state no request has gone out, so there is nothing to tell the unit.
    if (m_state != kStateIdle)
        SendAck(kStatusError, QStringLiteral("Cancelled"), m_currentBlock, m_totalBlocks);
}

// Install progress fills the second half of the bar. For a file of 40 blocks, 50 percent gives 40
// + 20 = 60 of 80. The status is emitted only when the text changes, since polling brings the same
// text again and again.
void tcFileX::InstallDisplay(qint64 percent, const QString& text)
{
    if (text != m_statusText) {
        m_statusText = text;
        emit sig_filex_status(kStatusInfo, text);
    }
    // A unit's report is a percentage; anything beyond 100 would run past the bar.
    const qint64 n = ScaleBlocks();
    const qint64 clamped = std::clamp<qint64>(percent, 0, 100);
    emit sig_filex_progress(int(n + n * clamped / 100), int(2 * n));
}

void tcFileX::HandleStatus(qint64 block, qint64 total, int status, const QString& text)
{
    const bool matches = block == m_currentBlock && total == m_totalBlocks;
    const bool install = m_mode == kModeInstall;
    switch (status) {
    case kStatusProgress:
    case kStatusInstall:
        // A progress ack must name the current block and total, which drops late ones. An install
        // report is exempt because its block field carries a percentage.
        if (status == kStatusProgress && !matches)
            return;
        if (install && m_state == kStateInstalling) {
            InstallDisplay(block, text);
        } else {
            m_statusText = text;
            // While an install file is being sent the maximum is twice its blocks, so block 40 of
            // 40 shows as 40 of 80 and leaves the other half to InstallDisplay.
            if (install)
                emit sig_filex_progress(int(block), 2 * ScaleBlocks());
            else
                emit sig_filex_progress(int(block), int(total));
        }
        return;
    case kStatusDone:
        // An install counts in its own units, so its end is told by block equal to total, such as
        // 100 of 100, and need not match the file's blocks.
        if (matches || (install && block == total)) {
            StopTimers();
            m_finished = true;
            // One of one fills the bar whatever scale it had before.
            emit sig_filex_progress(1, 1);
            m_statusText = text;
            emit sig_filex_status(kStatusDone, text);
        }
        return;
    case kStatusInfo:
        m_statusText = text;
        emit sig_filex_status(kStatusInfo, text);
        return;
    case kStatusError:
        Fail(text);
        return;
    default:
        return;
    }
}
