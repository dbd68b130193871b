#pragma once

#include "common/core/AnnounceMessages.h"
#include "gui/details/tcDetailsHtml.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QTimer>

#include <map>

class tcDbController;
class tcDetachedTrells;
class tcSquare;
class tcSquareManager;
class tcSystemTree;
class tcSystemTreeHost;
class tcTreeDeviceItems;

// Follows the units as they come and go: their status announcements (a new unit gets its proxy and
// its tree item; a changed address, port flag or brand drops it), the ping calls of units without a
// proxy (listed as inactive with their fifth), delete announcements (removed after a quiet
// interval) and the link state of each managed unit. Announced ids and names are checked before
// anything is shown; a unit that fails is dropped with one trace.
//
// GUI thread only; the receivers' signals reach it queued through the main window, which owns it.
class tcUnitPresence : public QObject
{
    Q_OBJECT

public:
    // How long the last delete announcement waits before its units are removed.
    static constexpr int kRemoveDelayMs = 2000;
    // Ping calls of a unit without proxy counted before the next lists it as inactive.
    static constexpr int kPingCallsBeforeInactive = 3;

    tcUnitPresence(tcSystemTree& tree, tcTreeDeviceItems& devices, tcDetachedTrells& detached,
                   tcSquareManager& hub, tcDbController& db, tcSystemTreeHost& host,
                   tcDetailsHtml::tcInactiveMap& inactive, int removeDelayMs = kRemoveDelayMs,
                   QObject* parent = nullptr);

    void process_trell_announce(const uint8_t* data, int length);
    void process_trell_delete(const uint8_t* data, int length);
    // `unitId` is the calling unit the header names; the record is kept under it.
    void process_ping_call(const uint8_t* data, int length, uint16_t unitId);

    // Adds the unit's item and forgets it as inactive and as detached.
    void add_trell_item(const tcSquare& square);
    // Removes a unit whose address or port changed; it returns with its next announcement.
    void drop_trell(int trellId);
    void RemoveSquareFromOrphanList(int trellId);
    // Asks first; id -1 removes every inactive unit.
    void remove_inactive_trells(int trellId);

    // Every id in use: the ping-called ones in ascending order, then the hub's others.
    void export_trell_list(QList<int>& ids) const;
    // The ping-called ids in ascending order that have no proxy.
    void export_trell_map(QList<int>& ids) const;

signals:
    void sig_trell_alarms(int trellId);
    void sig_update_alarm_dock();
    void sig_send_remove_square(int trellId);
    // A newly announced unit got its proxy and item (the console gives it a page).
    void sig_trell_added(int trellId, QString name);
    // A unit's announcement told that PTP lock was lost (1) or is back (0), for all units together.
    void sig_ptp_lock_lost(int lost);

public slots:
    void slot_timeout_removeTrells();
    void slot_connection_status(int trellId, int state);

private:
    // False, with one trace per unit, when the announced unit cannot be shown.
    [[nodiscard]] bool accept(int unitId, const std::string& name);
    // The same for a ping call, whose name is never shown in the tree and may be missing.
    [[nodiscard]] bool accept_id(int unitId);
    // `accepted`, tracing the reason once per unit when it is false.
    [[nodiscard]] bool traced(int unitId, bool accepted, const QString& reason);
    void add_new_trell(const tcIddK7Gui::tcTrellAnnounce& announce);
    // False when the unit was dropped.
    [[nodiscard]] bool update_known_trell(tcSquare& square,
                                          const tcIddK7Gui::tcTrellAnnounce& announce);
    void follow_ptp_lock(tcSquare& square, const tcIddK7Gui::tcTrellAnnounce& announce);
    void store_gui_connections(tcSquare& square, const tcIddK7Gui::tcTrellAnnounce& announce);

    tcSystemTree& m_tree;
    tcTreeDeviceItems& m_devices;
    tcDetachedTrells& m_detached;
    tcSquareManager& m_hub;
    tcDbController& m_db;
    tcSystemTreeHost& m_host;
    tcDetailsHtml::tcInactiveMap& m_inactive;
    std::map<uint16_t, int> m_pingCallCount;
    QList<int> m_removalQueue;
    QTimer m_removalTimer;
    QSet<int> m_traced;
};
