/*
 * Turns what units announce into tree items, hub squares and an inactive list. A status
 * announcement adds an unknown unit or updates a known one, a ping call from a unit without a
 * square is counted until the unit is listed as inactive, and a delete record is queued and
 * carried out by a timer. Records that fail to decode are dropped first, and announcements and
 * ping calls must also pass a check that logs a refused unit once. Link changes arrive separately
 * and affect only units with both an item and a square.
 */
#include "gui/mainwindow/tcUnitPresence.h"

#include "common/core/TextHelpers.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/AnnouncedTrellCheck.h"
#include "gui/comm/tcQTcpClient.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/mainwindow/tcDetachedTrells.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/mainwindow/tcSystemTreeHost.h"
#include "gui/mainwindow/tcTreeDeviceItems.h"
#include "gui/widgets/tcAsker.h"

#include <QDebug>
#include <QTreeWidgetItem>

namespace {

// Log page source of the announcement receiver.
constexpr int kAnnouncerSource = 3;

} // namespace

tcUnitPresence::tcUnitPresence(tcSystemTree& tree, tcTreeDeviceItems& devices,
                               tcDetachedTrells& detached, tcSquareManager& hub, tcDbController& db,
                               tcSystemTreeHost& host, tcDetailsHtml::tcInactiveMap& inactive,
                               int removeDelayMs, QObject* parent)
    : QObject(parent), m_tree(tree), m_devices(devices), m_detached(detached), m_hub(hub), m_db(db),
      m_host(host), m_inactive(inactive)
{
    // Each delete record restarts this timer, so the queue is emptied once, removeDelayMs after
    // the last record: with a delay of 500 ms, records at 0 and 300 ms are handled together at 800
    // ms.
    m_removalTimer.setSingleShot(true);
    m_removalTimer.setInterval(removeDelayMs);
    connect(&m_removalTimer, &QTimer::timeout, this, &tcUnitPresence::slot_timeout_removeTrells);
}

bool tcUnitPresence::accept(int unitId, const std::string& name)
{
    QString reason;
    // traced takes reason by reference, so it reads the text left by the check whatever order the
    // arguments are evaluated in.
    return traced(unitId, CheckAnnouncedTrell(unitId, name, reason), reason);
}

bool tcUnitPresence::accept_id(int unitId)
{
    QString reason;
    return traced(unitId, CheckAnnouncedTrellId(unitId, reason), reason);
}

bool tcUnitPresence::traced(int unitId, bool accepted, const QString& reason)
{
    if (accepted)
        return true;
    // A refused id is logged the first time and silently dropped afterwards, even if the reason
    // changes, so a repeating unit cannot flood the log.
    if (!m_traced.contains(unitId)) {
        m_traced.insert(unitId);
        qCWarning(lcComm).noquote()
            << QStringLiteral("Announcement of unit %1 dropped: %2").arg(unitId).arg(reason);
    }
    return false;
}

// ---- status announcements -----------------------------------------------------------------------

void tcUnitPresence::process_trell_announce(const uint8_t* data, int length)
{
    tcIddK7Gui::tcTrellAnnounce announce;
    // The sign is tested before the cast, since a length of -1 would become a huge size_t.
    if (length < 0 || announce.Decode(data, size_t(length)) != 0)
        return;
    if (!accept(announce.unitId, announce.name))
        return;
    tcSquare* square = m_hub.GetSquare(announce.unitId);
    if (square == nullptr) {
        add_new_trell(announce);
        // Looked up again because AddSquare can fail, which leaves the pointer null and ends the
        // announcement here.
        square = m_hub.GetSquare(announce.unitId);
    } else if (!update_known_trell(*square, announce)) {
        // The unit has been dropped, so square must not be used any more.
        return;
    }
    if (square != nullptr)
        follow_ptp_lock(*square, announce);
}

void tcUnitPresence::add_new_trell(const tcIddK7Gui::tcTrellAnnounce& announce)
{
    const int id = announce.unitId;
    tcSquare* square = m_hub.AddSquare(announce);
    if (square == nullptr)
        return;
    // The item is made before the signal goes out, so receivers can already find the unit in the
    // tree.
    add_trell_item(*square);
    emit sig_trell_added(id, square->GetName());
    if (announce.routeMaster)
        m_tree.update_master_marks();
    if (announce.clockMaster && m_hub.ClockMasterId() != id)
        m_tree.set_clock_master(id);
    store_gui_connections(*square, announce);
    square->State().infoEntries = announce.infoEntries;
    square->State().element360 = announce.element360;
    if (!announce.infoEntries.empty())
        emit sig_trell_alarms(id);
}

bool tcUnitPresence::update_known_trell(tcSquare& square,
                                        const tcIddK7Gui::tcTrellAnnounce& announce)
{
    const int id = announce.unitId;
    tcSquareState& state = square.State();
    // A changed address or port is not patched in: the unit is dropped, and a later announcement
    // adds it again from scratch. The false result tells the caller that the square is gone.
    if (announce.ipAddress != state.ipAddress) {
        qDebug("Ping Reply: IPAddr has changed, Remove trid: %d", id);
        drop_trell(id);
        return false;
    }
    tcTrellInfo info;
    info.Set(announce.info);
    const tcTrellInfo& old = square.TrellInfo();
    // XOR leaves a bit set only where the old and new flags differ: 1 and 1 give 0, 1 and 0 give
    // 1.
    if (((info.featureFlags2 ^ old.featureFlags2) & tcTrellInfo::kFeature2AltTcpPort) != 0 ||
        info.BrandTestA() != old.BrandTestA() || info.BrandTestB() != old.BrandTestB()) {
        qDebug("Ping Reply: GUI port has changed, Remove trid: %d", id);
        drop_trell(id);
        return false;
    }
    state.uptime = announce.element32;
    QTreeWidgetItem* item = m_tree.find_unit_item(id, SystemGroup);

    // Old and new must be compared before SetTrellInfo below replaces the stored info; afterwards
    // there would be no change to see.
    const bool hadSurface = (old.featureFlags & kConfiguredSurfaceBit) != 0;
    const bool hasSurface = (info.featureFlags & kConfiguredSurfaceBit) != 0;
    if ((info.featureFlags2 & kNoSurfaceHandlingBit) == 0 && hasSurface != hadSurface) {
        if (hasSurface && item != nullptr)
            m_devices.add_configured_surface_item(item, square);
        else if (!hasSurface)
            delete m_tree.find_child_by_kind(item, SurfaceItem, -1);
    }
    square.SetTrellInfo(announce.info);

    if (trell_has_configured_surface(square.TrellInfo())) {
        const QString address = QString::fromStdString(Ipv4ToStr(announce.element60));
        if (address != state.surfaceAddressText) {
            state.surfaceAddressText = address;
            m_devices.show_configured_surface(item, announce.element60);
        }
    }

    // A claim moves the clock master mark, but a unit that stops claiming it only has its own flag
    // cleared here; the mark waits for another unit's claim.
    if (announce.clockMaster && m_hub.ClockMasterId() != id)
        m_tree.set_clock_master(id);
    square.SetClockMasterFlag(announce.clockMaster);

    if (announce.routeMaster != square.RouteMasterFlag()) {
        const QString line = QStringLiteral("Detect master state change for trell %1. Master "
                                            "state is: %2")
                                 .arg(id)
                                 .arg(int(announce.routeMaster));
        m_host.write_log(0, id, line);
        qDebug().noquote() << line;
        square.SetRouteMasterFlag(announce.routeMaster);
        m_tree.update_master_marks();
    }

    // element360 decides whether the entries are taken over: 7 after 7 changes nothing, 8 after 7
    // replaces them and reports the alarms.
    if (announce.element360 != state.element360) {
        state.infoEntries = announce.infoEntries;
        state.element360 = announce.element360;
        emit sig_trell_alarms(id);
    }

    const QString name = QString::fromStdString(announce.name);
    if (name != square.GetName()) {
        // The hub gets the name first because rename_trell_item is given only the id.
        m_hub.SetSquareName(id, name);
        m_tree.rename_trell_item(id);
    }
    store_gui_connections(square, announce);
    square.ResetTimers();
    return true;
}

void tcUnitPresence::store_gui_connections(tcSquare& square,
                                           const tcIddK7Gui::tcTrellAnnounce& announce)
{
    square.SetGuiConnections(announce.element229, announce.element230, announce.element231);
}

void tcUnitPresence::follow_ptp_lock(tcSquare& square, const tcIddK7Gui::tcTrellAnnounce& announce)
{
    uint8_t& lost = square.State().ptpLockLost;
    // Reacts to changes only: starting from 0, element217 values of 0, 3, 3, 0 emit 1 at the
    // second announcement and 0 at the fourth.
    if (announce.element217 != 0 && lost == 0) {
        lost = 1;
        if (announce.clockMaster)
            m_tree.set_ptp_lock_lost(square.TrellId(), false);
        emit sig_ptp_lock_lost(1);
    } else if (announce.element217 == 0 && lost == 1) {
        lost = 0;
        // Not limited to the clock master, because the role may have moved since the loss was
        // marked.
        m_tree.set_ptp_lock_lost(square.TrellId(), true);
        emit sig_ptp_lock_lost(0);
    }
}

void tcUnitPresence::add_trell_item(const tcSquare& square)
{
    QTreeWidgetItem* item = m_tree.add_trell_item(square);
    if (item != nullptr && trell_has_configured_surface(square.TrellInfo()))
        m_devices.add_configured_surface_item(item, square);
    // A unit that now has a square must leave the inactive and detached lists, or it could be
    // listed twice.
    RemoveSquareFromOrphanList(square.TrellId());
    m_detached.RemoveSquareFromDetachedList(square.State().macText);
}

void tcUnitPresence::drop_trell(int trellId)
{
    m_hub.RemoveSquare(trellId);
    m_db.RemoveSquare(uint32_t(trellId));
    m_host.refresh_after_removal();
    emit sig_trell_alarms(trellId);
}

// ---- ping calls and deletes ---------------------------------------------------------------------

void tcUnitPresence::process_ping_call(const uint8_t* data, int length, uint16_t unitId)
{
    tcIddK7Gui::tcPingCall call;
    if (length < 0 || call.Decode(data, size_t(length)) != 0)
        return;
    const int id = unitId;
    if (m_inactive.count(id) != 0 || m_hub.GetSquare(id) != nullptr)
        return;
    if (!accept_id(id))
        return;
    // The first call stores 0, so the limit counts the calls after it. With a limit of 3, calls
    // one to four leave the count at 0, 1, 2 and 3, and the fifth makes the unit inactive.
    const auto counted = m_pingCallCount.find(unitId);
    if (counted == m_pingCallCount.end()) {
        m_pingCallCount.emplace(unitId, 0);
    } else if (counted->second < kPingCallsBeforeInactive) {
        ++counted->second;
    } else {
        call.unitId = unitId;
        m_inactive[id] = call;
        m_tree.add_inactive_item(call);
    }
}

void tcUnitPresence::process_trell_delete(const uint8_t* data, int length)
{
    tcIddK7Gui::tcTrellDelete record;
    if (length < 0 || record.Decode(data, size_t(length)) != 0)
        return;
    m_host.write_log(kAnnouncerSource, 0,
                     QStringLiteral("Received: Delete Trell %1").arg(record.unitId));
    m_removalQueue.append(record.unitId);
    m_removalTimer.start();
}

void tcUnitPresence::slot_timeout_removeTrells()
{
    // Each id leaves the queue before its signal is emitted, so an id appended meanwhile is
    // handled in this same run.
    while (!m_removalQueue.isEmpty()) {
        const int id = m_removalQueue.takeFirst();
        m_hub.RemoveSquare(id);
        m_db.RemoveSquare(uint32_t(id));
        delete m_tree.find_unit_item(id, SystemGroup);
        RemoveSquareFromOrphanList(id);
        emit sig_trell_alarms(id);
    }
    m_host.refresh_after_removal();
}

void tcUnitPresence::RemoveSquareFromOrphanList(int trellId)
{
    qDebug("RemoveSquareFromOrphanList %d", trellId);
    // Both maps are cleared so that the unit's next ping call starts counting from 0 again; a key
    // that is absent is no error.
    m_inactive.erase(trellId);
    m_pingCallCount.erase(uint16_t(trellId));
    m_tree.remove_inactive_item(trellId);
}

void tcUnitPresence::remove_inactive_trells(int trellId)
{
    const QString title = trellId == -1 ? QStringLiteral("Remove All Inactive Trells")
                                        : QStringLiteral("Remove Inactive Trell");
    const auto ask = [this, &title](const QString& text) {
        return Asker().Box(tcAsker::teBox::Question, &m_tree.widget(), title, text,
                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    QList<int> ids;
    if (trellId != -1) {
        if (!ask(tr("Are you sure you wish to remove this inactive trell from the system?")))
            return;
        ids.append(trellId);
    } else {
        if (!ask(tr("Are you sure you wish to remove all inactive trells from the system?")) ||
            !ask(tr("Are you VERY sure you wish to remove all inactive trells from the system?")))
            return;
        // Ids are collected before anything is removed, because RemoveSquareFromOrphanList changes
        // the very group being read.
        const QTreeWidgetItem* group = m_tree.find_top_item(InactiveGroup);
        for (int i = 0; group != nullptr && i < group->childCount(); ++i)
            ids.append(group->child(i)->data(0, kRoleId).toInt());
    }
    for (const int id : ids) {
        emit sig_send_remove_square(id);
        RemoveSquareFromOrphanList(id);
    }
}

void tcUnitPresence::export_trell_list(QList<int>& ids) const
{
    // Counted units come first, and squares follow if not already counted: counts for 5 and 9 with
    // squares 9 and 12 append 5, 9, 12. The list is not cleared first.
    for (const auto& counted : m_pingCallCount)
        ids.append(counted.first);
    for (const int id : m_hub.SquareIds()) {
        if (m_pingCallCount.count(uint16_t(id)) == 0)
            ids.append(id);
    }
}

void tcUnitPresence::export_trell_map(QList<int>& ids) const
{
    // With the same counts and squares this appends only 5, the unit that has called but has no
    // square.
    for (const auto& counted : m_pingCallCount) {
        if (!m_hub.SquareIds().contains(counted.first))
            ids.append(counted.first);
    }
}

// ---- link state ---------------------------------------------------------------------------------

void tcUnitPresence::slot_connection_status(int trellId, int state)
{
    QTreeWidgetItem* item = m_tree.find_unit_item(trellId, SystemGroup);
    tcSquare* square = m_hub.GetSquare(trellId);
    if (item == nullptr || square == nullptr)
        return;
    const int type = int(square->TrellInfo().unitType);
    switch (state) {
    case tcQTcpClient::Closed:
    case tcQTcpClient::Connecting:
    case tcQTcpClient::ShutDown:
        item->setIcon(0, m_tree.trell_icon(type, false, false));
        m_devices.show_link_state(item, *square, false);
        // With the link down, the unit's signal lists count as not received and it holds neither
        // master role.
        square->SetSrcListReceived(false);
        square->SetDstListReceived(false);
        square->SetClockMasterFlag(false);
        if (square->RouteMasterFlag()) {
            square->SetRouteMasterFlag(false);
            m_tree.update_master_marks();
        }
        break;
    case tcQTcpClient::Connected:
        item->setIcon(0, m_tree.trell_icon(type, true, trellId == m_hub.ClockMasterId()));
        if (item->childCount() > 0)
            m_devices.show_link_state(item, *square, true);
        break;
    default:
        break;
    }
    m_host.check_trell_version(item);
    emit sig_update_alarm_dock();
    m_host.redraw_details();
}
