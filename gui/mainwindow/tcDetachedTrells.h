#pragma once

#include "common/core/tcDevInfo.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <utility>

class tcK7LocatorClient;
class tcSquareManager;
class tcSystemTree;

// The units that the locator finds on the network but that this program does not manage, listed
// under "Detached Trells": added and removed as the locator reports and forgets records, all
// forgotten when the locator pings every unit again, and dropped when a unit gets its proxy.
// Everything the records say comes from the network and is shown as plain text.
//
// GUI thread only; the locator's signals reach it queued, and it looks the records up by address
// and CRC. The tree, hub and locator outlive it.
class tcDetachedTrells : public QObject
{
    Q_OBJECT

public:
    tcDetachedTrells(tcSystemTree& tree, tcSquareManager& hub, tcK7LocatorClient& locator,
                     QObject* parent = nullptr);

    // A unit of ours (vendor "Quillfaire", component "Play", a "TrellID" detail) that is not
    // attached: not announced as connected, or not the managed unit of that id and MAC.
    [[nodiscard]] bool is_detached_trell(const IddTlnxLocator::tcDevInfo& record) const;
    void add_detached_item(const IddTlnxLocator::tcDevInfo& record);
    void RemoveSquareFromDetachedList(const QString& macText);

public slots:
    void slot_loc_add_dev_info(uint ip, uint crc);
    void slot_loc_del_dev_info(uint ip, uint crc);
    void slot_loc_rep_dev_info(uint ip, uint oldCrc, uint newCrc);
    void slot_loc_send_ping();

signals:
    // Every record fetched for a report of the locator, detached unit or not.
    void sig_record_fetched(uint ip, const IddTlnxLocator::tcDevInfo& record);

private:
    using tcKey = std::pair<uint32_t, uint32_t>; // address, CRC

    void remove_detached_entry(const tcKey& key);

    tcSystemTree& m_tree;
    tcSquareManager& m_hub;
    tcK7LocatorClient& m_locator;
    std::map<tcKey, QString> m_keys;
    std::map<QString, IddTlnxLocator::tcDevInfo> m_records;
};
