/*
 * Keeps the hub's list of units, each a tcSquare proxy with its own TCP link, and carries messages
 * between those links and the program. AddSquare lists a unit, starts its link and queues its id;
 * a pacer bounds how many connect at once, and a closed link rejoins the queue. Incoming frames
 * arrive through queued signals, are checked, and go to the handler set for their message id.
 * SendMsg may run in worker threads, so m_squareListMutex guards the proxies it uses. m_squares
 * and m_squareIds must name the same units, and comparing the latter's size with m_configuredIds
 * drives the progress reports.
 */
#include "gui/comm/tcSquareManager.h"

#include "common/core/CircuitNames.h"
#include "common/core/MessageCatalogue.h"
#include "common/core/SettingsMessages.h"
#include "common/core/Tlv.h"
#include "common/core/tcFrameHeader.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/comm/CommLogLevel.h"
#include "gui/comm/tcHubView.h"
#include "gui/db/tcDbController.h"
#include "gui/discovery/tcK7LocatorClient.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <memory>

namespace {

// The unit's id is added to one of these bases: unit 12 is reached at port 50012, or at 56012 when
// its features ask for the alternative range.
constexpr uint16_t kPortBase = 50000;
constexpr uint16_t kAltPortBase = 56000;
// The locator's component text of a dual-processor unit's spare processor.
constexpr const char* kBackupCpuComponent = "Backup CPU";

// Frequent messages that would flood the log.
bool IsQuietSend(uint16_t msgId)
{
    return msgId == kMsgHeartbeat || msgId == kMsgFileTransferAck ||
           msgId == kMsgFileTransferData || msgId == kMsgFileTransferAckReq;
}

bool IsQuietReceive(uint16_t msgId)
{
    // Differs from the send list: a received kMsgFileTransferAckReq is logged, while status
    // messages such as kMsgRqxInfo are quiet in this direction only.
    switch (msgId) {
    case kMsgHeartbeat:
    case kMsgFileTransferAck:
    case kMsgFileTransferData:
    case kMsgClipPlayerStatus:
    case kMsgRouteMasterInfo:
    case kMsgRqxInfo:
    case kMsgRqxDelete:
    case kMsgCpuActive:
    case kMsgCpuSpare:
    case kMsgWireInfoDst:
    case kMsgWireInfoSrc:
        return true;
    default:
        return false;
    }
}

// Whether the body's elements all fit it. Every body is a sequence of elements but the console
// text's. Only the outer sequence is walked: the decoders know which elements nest and use what
// fits inside them.
bool ElementsFit(uint16_t msgId, const uint8_t* payload, int length)
{
    // Console text is not built of elements, so walking it would read characters as element
    // headers and could reject a good message.
    if (msgId == kMsgConsoleString)
        return true;
    const auto fits = [](const tcTlvElement&) { return true; };
    // A negative length would become a huge size_t and send the walk far past the buffer, so it is
    // clamped to an empty body first.
    return !TlvWalk(payload, static_cast<size_t>(std::max(length, 0)), fits).truncated;
}

int Percent(int configured, int total)
{
    // Integer division rounds down, and the floor of 1 on the total avoids dividing by zero when
    // no unit is listed: 0 of 0 gives 0.
    const int percent = configured * 100 / std::max(total, 1);
    // Nearly done counts as done: 19 of 20 is 95 and shows as 100, while 18 of 20 stays at 90.
    return percent >= 95 ? 100 : percent;
}

QString ProgressText(const QString& name, int configured, int total)
{
    return QStringLiteral("Adding Trell: %1 [%2 of %3]").arg(name).arg(configured).arg(total);
}

} // namespace

int tcSquareManager::DefaultMaxConnecting()
{
    // Leaves one processor thread free of connecting work: 8 threads allow 7 attempts at a time,
    // and a single one still allows 1.
    return std::max(QThread::idealThreadCount() - 1, 1);
}

tcSquareManager::tcSquareManager(tcSystemState& system, tcDbController& db,
                                 const tcHubTimings& timings, int maxConnecting)
    : m_timings(timings), m_db(db), m_maxConnecting(std::max(maxConnecting, 1)),
      m_systemState(system)
{
    // The file-transfer records travel by value in queued connections too.
    qRegisterMetaType<tcIddK7Gui::tcFileXAck>();
    qRegisterMetaType<tcIddK7Gui::tcFileXData>();
    // Single shot because slot_connect_pacer starts the timer again itself, and only while ids are
    // still waiting. The limit is held at 1 or more above, as with 0 no id would ever leave the
    // queue.
    m_connectPacer.setSingleShot(true);
    connect(&m_connectPacer, &QTimer::timeout, this, &tcSquareManager::slot_connect_pacer);
}

tcSquareManager::~tcSquareManager()
{
    // The program removes every unit before it ends; whatever is left goes without reports.
    m_closing = true;
    for (auto& [id, link] : m_links)
        link->RequestStop();
    for (auto& [id, link] : m_links)
        link->disconnect(this);
    m_links.clear();
    // The links' threads have ended, but frames they posted may still wait in the queue: deleting
    // this object would drop those events and leak the blocks they carry, so they are delivered
    // (and freed unread, as the hub is closing).
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool tcSquareManager::SystemPageShown(int page) const
{
    return m_view != nullptr && m_view->current_system_tab() == page;
}

bool tcSquareManager::SquarePageShown(int page) const
{
    return m_view != nullptr && m_view->current_square_id() == page;
}

void tcSquareManager::RefreshSquareTab()
{
    if (m_view != nullptr)
        m_view->refresh_square_tab();
}

// ---- look-ups ---------------------------------------------------------------------------------

tcSquare* tcSquareManager::GetSquare(int trellId) const
{
    // StartSquare and SendMsg call this while already holding the lock, so the mutex has to be
    // recursive. The lock ends with the return: a worker thread must hold it itself for as long as
    // it uses the pointer.
    QMutexLocker lock(&m_squareListMutex);
    for (const auto& square : m_squares) {
        if (square->TrellId() == trellId)
            return square.get();
    }
    return nullptr;
}

tcSquare* tcSquareManager::GetSquareByName(const QString& name) const
{
    QMutexLocker lock(&m_squareListMutex);
    // Names need not be unique; the first match in the current display order is returned.
    for (const auto& square : m_squares) {
        if (square->GetName() == name)
            return square.get();
    }
    return nullptr;
}

QList<tcSquare*> tcSquareManager::GetSquareList() const
{
    QList<tcSquare*> list;
    for (const auto& square : m_squares)
        list.append(square.get());
    return list;
}

QList<int> tcSquareManager::DisplayOrder() const
{
    // Reads m_squares and not m_squareIds, because sorting by name reorders only the former.
    QMutexLocker lock(&m_squareListMutex);
    QList<int> ids;
    for (const auto& square : m_squares)
        ids.append(square->TrellId());
    return ids;
}

// ---- spare processor ------------------------------------------------------------------------

bool tcSquareManager::FindBackupCpuMac(uint32_t address, QString& macText) const
{
    if (m_locator == nullptr)
        return false;
    bool found = false;
    const IddTlnxLocator::tcDevInfo record =
        m_locator->get_dev_info_by_ip_component(address, tcString(kBackupCpuComponent), &found);
    // macText is written only on a match, so the caller's text stays unchanged when false is
    // returned.
    if (found)
        macText = record.GetMacText().toQString();
    return found;
}

void tcSquareManager::RebootBackupCpu(const tcSquare& square)
{
    const tcSquareState& state = square.State();
    // A request without a locator, or for a unit whose state shows no CPU role or no spare
    // address, is dropped silently.
    if (m_locator == nullptr || state.cpuRole == 0 || state.backupCpuAddress == 0)
        return;
    IddTlnxLocator::tcDevInfo record;
    record.SetReboot(1);
    record.SetIp(IddTlnxLocator::kIpAddr, state.backupCpuAddress);
    // A set message that did not go out is not retried; the user may ask again.
    static_cast<void>(m_locator->send_ip(state.backupCpuAddress, 0, record));
}

// ---- registry -----------------------------------------------------------------------------------

tcSquare* tcSquareManager::AddSquare(const tcIddK7Gui::tcTrellAnnounce& announce)
{
    const tcBackupCpuLookup* lookup = this;
    auto square = std::make_unique<tcSquare>(announce, m_timings.square, lookup, &m_prefs);
    // The flags and signal connections are set before StartSquare, which can request the
    // connection at once.
    square->SetRouteMasterFlag(announce.routeMaster);
    square->SetClockMasterFlag(announce.clockMaster);
    connect(square.get(), &tcSquare::sig_trell_has_become_orphaned, this,
            &tcSquareManager::slot_trell_has_become_orphaned);
    // The proxies' log lines reach the log window through the hub's own.
    connect(square.get(), &tcSquare::sig_write_to_log, this, &tcSquareManager::sig_write_to_log);
    (void)StartSquare(square.release());
    // Looked up again instead of keeping the released pointer: for an id that is already listed,
    // StartSquare deletes the new proxy, and the caller gets the existing one.
    return GetSquare(announce.unitId);
}

bool tcSquareManager::StartSquare(tcSquare* square)
{
    // Takes ownership at once, so a duplicate is deleted on the early return. True is returned in
    // that case too and does not tell whether the unit was new.
    std::unique_ptr<tcSquare> owned(square);
    {
        QMutexLocker lock(&m_squareListMutex);
        if (GetSquare(owned->TrellId()) != nullptr)
            return true;
        // From here the list owns the proxy and owned is empty, so the code below goes on with the
        // raw pointer.
        m_squares.push_back(std::move(owned));
        m_squareIds.append(square->TrellId());
        // Has to follow the insertion: ConnectTrell may run the pacer immediately, and the pacer
        // finds the proxy through GetSquare. An unlisted unit would take a connecting place
        // without any connect request.
        ConnectTrell(square);
    }
    // A unit not yet configured reopens the count, so the heartbeat timer can announce completion
    // again. With one unit configured, adding a second reports 1 of 2, or 50 percent.
    if (m_squareIds.size() != m_configuredIds.size())
        m_allConfigured = false;
    emit sig_splash_message(
        ProgressText(square->GetName(), m_configuredIds.size(), std::max(m_squareIds.size(), 1)),
        Percent(m_configuredIds.size(), m_squareIds.size()));
    SortSquares();
    return true;
}

void tcSquareManager::SetSquareName(int trellId, const QString& name)
{
    tcSquare* square = GetSquare(trellId);
    if (square == nullptr)
        return;
    square->SetName(name);
    // A new name can change the unit's place when the list is sorted by name.
    SortSquares();
}

void tcSquareManager::SortSquares()
{
    QMutexLocker lock(&m_squareListMutex);
    const int sortBy = m_prefs.TrellsSortBy();
    // Preference 0 sorts by id and 1 by name; with another value the existing order stays and new
    // units remain at the end.
    if (sortBy == 0) {
        std::sort(m_squareIds.begin(), m_squareIds.end());
        // The proxies follow the positions of their ids in the list just sorted: ids 12, 3, 7
        // become 3, 7, 12 and the proxies line up with them.
        std::stable_sort(m_squares.begin(), m_squares.end(), [this](const auto& a, const auto& b) {
            return m_squareIds.indexOf(a->TrellId()) < m_squareIds.indexOf(b->TrellId());
        });
    } else if (sortBy == 1) {
        // Names compare character by character, so "Unit 10" comes before "Unit 2". For equal
        // names the higher id comes first, which keeps the order definite.
        std::sort(m_squares.begin(), m_squares.end(), [](const auto& a, const auto& b) {
            if (a->GetName() != b->GetName())
                return a->GetName() < b->GetName();
            return a->TrellId() > b->TrellId();
        });
    }
}

void tcSquareManager::RemoveSquare(int trellId)
{
    qDebug("tcSquareManager::RemoveSquare %d", trellId);
    // An id that is not listed ends here, so the view is asked to drop a row only for a unit that
    // was really removed.
    if (GetSquare(trellId) == nullptr)
        return;
    Remove(trellId);
    if (m_view != nullptr)
        m_view->RemoveSquareFromSystemTable(trellId);
}

void tcSquareManager::Remove(int trellId)
{
    // Declared outside the locked block so the proxy outlives its list entry. Once it is erased,
    // SendMsg can no longer find it, and a send already in progress has finished because it held
    // the lock; only then may the link be closed and destroyed.
    std::unique_ptr<tcSquare> square;
    {
        QMutexLocker lock(&m_squareListMutex);
        const auto it = std::find_if(m_squares.begin(), m_squares.end(),
                                     [trellId](const auto& s) { return s->TrellId() == trellId; });
        if (it == m_squares.end())
            return;
        square = std::move(*it);
        m_squares.erase(it);
    }
    const auto link = m_links.find(trellId);
    if (link != m_links.end()) {
        // The close's report is already queued; with the connections gone it never arrives.
        link->second->Close();
        link->second->disconnect(this);
        m_links.erase(link);
    }
    // The proxy holds only a plain pointer to the link that m_links owned. It lives on until its
    // deferred deletion, so the pointer is cleared now that the link is gone.
    square->SetClient(nullptr);
    // Neither its orphan report nor its log lines may reach the hub any more; the proxy itself
    // may be inside its own timer slot now, so it goes when control is back in the event loop
    // (or with the hub).
    square->disconnect(this);
    square->setParent(this);
    square.release()->deleteLater();
    m_squareIds.removeAll(trellId);
    m_configuredIds.removeAll(trellId);
    // Without this a unit removed while connecting would keep one of the m_maxConnecting places
    // for good.
    Dequeue(trellId);
}

void tcSquareManager::RemoveAllSquares()
{
    // Every link winds down at once; each deletion then only waits for its own thread's end.
    for (auto& [id, link] : m_links)
        link->RequestStop();
    // Ends because Remove takes each id out of m_squareIds. This relies on every listed id having
    // a proxy: for one without, RemoveSquare returns early and the first id would never change.
    while (!m_squareIds.isEmpty())
        RemoveSquare(m_squareIds.first());
    m_squareIds.clear();
    m_configuredIds.clear();
    m_waitingIds.clear();
    m_connectingIds.clear();
}

void tcSquareManager::SetSquareConfigured(int trellId, const QString& reason)
{
    // A unit can report itself configured more than once; counting it once keeps the total
    // comparable with m_squareIds.
    if (!m_configuredIds.contains(trellId))
        m_configuredIds.append(trellId);
    if (m_view != nullptr) {
        if (m_view->current_system_tab() != tcHubView::kVersionManagerPage)
            m_view->refresh_system_tab();
        m_view->refresh_square_tab();
    }
    emit sig_square_configured(trellId);
    tcAppGlobalBase::DebugTrace(QStringLiteral("Trell Id %1 [%2 of %3] configured... %4")
                                    .arg(trellId)
                                    .arg(m_configuredIds.size())
                                    .arg(m_squareIds.size())
                                    .arg(reason));
    const tcSquare* square = GetSquare(trellId);
    emit sig_splash_message(ProgressText(square != nullptr ? square->GetName() : QString(),
                                         m_configuredIds.size(), std::max(m_squareIds.size(), 1)),
                            Percent(m_configuredIds.size(), m_squareIds.size()));
}

// ---- links and messages -------------------------------------------------------------------------

void tcSquareManager::ConnectTrell(tcSquare* square)
{
    const int trellId = square->TrellId();
    const bool altPort =
        (square->TrellInfo().featureFlags2 & tcTrellInfo::kFeature2AltTcpPort) != 0;
    const int port = (altPort ? kAltPortBase : kPortBase) + trellId;
    qDebug("Connect Trell: %d, Port %d", trellId, port);
    auto link = std::make_unique<tcQTcpClient>(square->AddressText().toLocal8Bit().constData(),
                                               port, trellId, m_timings.link);
    // Queued connections make both slots run later from the manager's event loop, not inside the
    // link's thread. They are made before Start so that no early report is missed.
    connect(link.get(), &tcQTcpClient::sig_tcp_connect, this, &tcSquareManager::slot_tcp_connect,
            Qt::QueuedConnection);
    connect(link.get(), &tcQTcpClient::sig_tcp_have_msg, this, &tcSquareManager::slot_tcp_have_msg,
            Qt::QueuedConnection);
    link->Start();
    {
        // SendMsg reads the proxy's link and state from worker threads, under this lock.
        QMutexLocker lock(&m_squareListMutex);
        square->SetClient(link.get());
    }
    // Moving the owner does not move the link itself, so the pointer given to the proxy stays
    // valid. StartSquare's duplicate check keeps this from replacing a link still in use.
    m_links[trellId] = std::move(link);
    m_waitingIds.append(trellId);
    // With the timer already running, the new id waits for its next tick along with the others.
    if (!m_connectPacer.isActive())
        slot_connect_pacer();
}

void tcSquareManager::slot_connect_pacer()
{
    // With a limit of 3 and five ids waiting, three start now and two stay queued. A place is
    // released by Dequeue when a unit connects, closes, shuts down or is removed.
    while (!m_waitingIds.isEmpty() && m_connectingIds.size() < m_maxConnecting) {
        const int trellId = m_waitingIds.takeFirst();
        m_connectingIds.append(trellId);
        tcSquare* square = GetSquare(trellId);
        if (square != nullptr && square->Client() != nullptr) {
            qDebug("Slot connect pacer: start connect trell %d [waiting count: %d]", trellId,
                   static_cast<int>(m_connectingIds.size()));
            square->Client()->RequestConnect();
        }
    }
    if (!m_waitingIds.isEmpty())
        m_connectPacer.start(m_timings.pacerRetryMs);
}

void tcSquareManager::Dequeue(int trellId)
{
    m_waitingIds.removeAll(trellId);
    m_connectingIds.removeAll(trellId);
}

void tcSquareManager::slot_tcp_connect(int trellId, int state)
{
    if (m_closing)
        return;
    tcSquare* square = GetSquare(trellId);
    if (square != nullptr) {
        // Compared before the new state overwrites the old one, so only the loss of a working
        // connection is logged as a disconnect, not a failed attempt.
        if (square->ConnectionState() == tcQTcpClient::Connected && state == tcQTcpClient::Closed)
            Log(trellId, QStringLiteral("Disconnected"));
        {
            QMutexLocker lock(&m_squareListMutex);
            square->SetConnectionState(state);
        }
        const QString id = QString::number(trellId);
        switch (state) {
        case tcQTcpClient::Closed:
            tcAppGlobalBase::DebugTrace(QStringLiteral(": DISCONNECTED %1").arg(id));
            emit sig_trell_player_status(trellId);
            Dequeue(trellId);
            // Joins the end of the queue, so units already waiting get their turn first. The retry
            // goes through the timer rather than at once, which keeps an unreachable unit from
            // being tried in a tight loop.
            m_waitingIds.append(trellId);
            if (!m_connectPacer.isActive())
                m_connectPacer.start(m_timings.pacerRetryMs);
            break;
        case tcQTcpClient::Connected:
            Log(trellId, QStringLiteral("Connected"));
            // What the unit held before is sent again on this connection.
            m_db.RemoveSquare(static_cast<uint32_t>(trellId));
            tcAppGlobalBase::DebugTrace(QStringLiteral(": CONNECTED %1").arg(id));
            Dequeue(trellId);
            // The place just released is given to the next waiting unit without waiting for the
            // timer.
            slot_connect_pacer();
            break;
        // Keeps its connecting place until a later state settles the attempt.
        case tcQTcpClient::Connecting:
            tcAppGlobalBase::DebugTrace(QStringLiteral(": CONNECTING %1").arg(id));
            break;
        case tcQTcpClient::ShutDown:
            tcAppGlobalBase::DebugTrace(QStringLiteral(": TCP SHUTDOWN %1").arg(id));
            // Unlike Closed, a shut-down link is not queued again, so no further attempt follows
            // from here.
            Dequeue(trellId);
            break;
        default:
            break;
        }
    }
    emit sig_connection_status(trellId, state);
}

void tcSquareManager::SendMsg(uint16_t trellId, const std::vector<uint8_t>& body, uint16_t msgId,
                              uint16_t tag)
{
    std::vector<uint8_t> frame;
    if (!BuildFrame(msgId, tag, body, frame)) {
        // A longer body cannot be told in the header's 16-bit length.
        qCWarning(lcComm, "Send: %s of %zu bytes refused: a frame carries at most %u",
                  MessageName(msgId).c_str(), body.size(), unsigned(kFrameMaxPayload));
        return;
    }
    {
        // Transfers call this from worker threads: the proxy and its link are used only while the
        // list lock keeps the orphan timer from removing them.
        QMutexLocker lock(&m_squareListMutex);
        const tcSquare* square = GetSquare(trellId);
        if (square == nullptr) {
            qCWarning(lcComm, "Cannot find trell");
            return;
        }
        if (square->Client() == nullptr) {
            qCWarning(lcComm, "Trell connection = NULL");
            return;
        }
        // This is the state last delivered to slot_tcp_connect through the event loop, so it can
        // lag slightly behind the link itself.
        if (square->ConnectionState() != tcQTcpClient::Connected) {
            qCWarning(lcComm, "Trell not connected");
            return;
        }
        // A failed or partial write closes the link, which reports it.
        (void)square->Client()->Send(reinterpret_cast<const char*>(frame.data()),
                                     static_cast<int>(frame.size()));
    }
    // Logged after the lock is released, so receivers of the log signal do not run while other
    // threads wait for the list.
    if (!IsQuietSend(msgId))
        Log(trellId, QStringLiteral("Send: %1").arg(MessageName(msgId).toQString()));
}

void tcSquareManager::slot_tcp_have_msg(int trellId, int msgId, const QByteArray& body)
{
    if (m_closing)
        return;
    // The payload pointer reaches into body and is valid only during this call; a handler that
    // needs the data later must copy it.
    ProcessMsg(static_cast<uint16_t>(msgId), reinterpret_cast<const uint8_t*>(body.constData()),
               body.size(), trellId);
}

void tcSquareManager::ProcessMsg(uint16_t msgId, const uint8_t* payload, int length, int trellId)
{
    tcSquare* square = GetSquare(trellId);
    if (square == nullptr)
        return;
    // Comes before the body is checked, so even a message that is then dropped resets the unit's
    // timers.
    square->ResetTimers();
    if (!IsQuietReceive(msgId))
        Log(trellId, QStringLiteral("Received: %1").arg(MessageName(msgId).toQString()));
    if (!ElementsFit(msgId, payload, length)) {
        // Nothing of such a body is taken: its handler would fill what is missing with defaults
        // (a device without number or name, a list cut short).
        ReportBadMessage(trellId, msgId,
                         QStringLiteral("an element runs past the end of the %1-byte body: dropped")
                             .arg(std::max(length, 0)));
        return;
    }
    CallHandler(msgId, payload, length, trellId);
}

void tcSquareManager::ReportBadMessage(int trellId, uint16_t msgId, const QString& reason)
{
    m_badMessages.Report(trellId, msgId, reason);
}

void tcSquareManager::CallHandler(uint16_t msgId, const uint8_t* payload, int length, int trellId)
{
    const auto handler = m_handlers.find(msgId);
    // A message id without a handler is ignored here, though its arrival has already reset the
    // timers and, unless quiet, been logged.
    if (handler != m_handlers.end())
        handler->second(trellId, payload, length);
}

void tcSquareManager::SetHandler(uint16_t msgId, tcHandler handler)
{
    // One handler per message id: setting another replaces the first.
    m_handlers[msgId] = std::move(handler);
}

void tcSquareManager::StartHeartbeat()
{
    m_heartbeatTimer = std::make_unique<QTimer>();
    connect(m_heartbeatTimer.get(), &QTimer::timeout, this, &tcSquareManager::slot_heartbeat_timer);
    m_heartbeatTimer->start(m_timings.heartbeatMs);
}

void tcSquareManager::slot_heartbeat_timer()
{
    std::vector<uint8_t> body;
    tcIddK7Gui::tcHeartbeat().Encode(body);
    // Loops over a copy, because slots run by the signals SendMsg emits could change m_squareIds
    // during the loop. Unconnected units are skipped here, which spares a warning from SendMsg on
    // each tick.
    for (int trellId : QList<int>(m_squareIds)) {
        if (IsSquareConnected(trellId))
            SendMsg(static_cast<uint16_t>(trellId), body, kMsgHeartbeat, 0);
    }
    // Completion is noticed on a heartbeat tick, not at the moment the last unit is configured.
    // The flag limits it to one announcement until StartSquare clears it.
    if (!m_allConfigured && m_configuredIds.size() == m_squareIds.size()) {
        m_allConfigured = true;
        emit sig_splash_message(QStringLiteral("All Squares configured"), 100);
    }
}

void tcSquareManager::slot_trell_has_become_orphaned(int trellId)
{
    RemoveSquare(trellId);
}

void tcSquareManager::Log(int trellId, const QString& text)
{
    emit sig_write_to_log(kCommLogLevel, trellId, text);
}
