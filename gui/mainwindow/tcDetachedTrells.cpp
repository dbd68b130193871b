/*
 * Keeps the tree's group of detached units in step with what the locator reports. A report names a
 * record by address and crc; the slots fetch it, decide whether its unit is detached and replace
 * the entry. The state lies in the tree items, in m_keys, which leads from address and crc to a
 * MAC text, and in m_records, which is keyed by that text. An entry leaves all three together in
 * RemoveSquareFromDetachedList, which also hides the group once it is empty.
 */
#include "gui/mainwindow/tcDetachedTrells.h"

#include "common/core/TextHelpers.h"
#include "gui/appbase/TrellTypeNames.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/mainwindow/tcSysTreeWidget.h"
#include "gui/mainwindow/tcSystemTree.h"
#include "gui/widgets/tcIconManager.h"

#include <QDebug>
#include <QTreeWidgetItem>

#include <cstdlib>
#include <vector>

namespace {

const tcString kTrellIdDetail("TrellID");
const tcString kAnnounceStateDetail("AnncState");
const tcString kConfiguredDetail("Configured");

QString AddressText(uint32_t address)
{
    return QString::fromStdString(Ipv4ToStr(address));
}

int TrellIdOf(const IddTlnxLocator::tcDevInfo& record)
{
    // A detail that does not start with a number gives 0.
    return std::atoi(record.GetDetail(kTrellIdDetail).c_str());
}

bool AnnouncedConnected(const IddTlnxLocator::tcDevInfo& record)
{
    return record.GetDetail(kAnnounceStateDetail).toQString() == QLatin1String("Connected");
}

} // namespace

tcDetachedTrells::tcDetachedTrells(tcSystemTree& tree, tcSquareManager& hub,
                                   tcK7LocatorClient& locator, QObject* parent)
    : QObject(parent), m_tree(tree), m_hub(hub), m_locator(locator)
{}

bool tcDetachedTrells::is_detached_trell(const IddTlnxLocator::tcDevInfo& record) const
{
    if (record.GetVendor().toQString() != QLatin1String("Quillfaire") ||
        record.GetComponent().toQString() != QLatin1String("Play") ||
        !record.HasDetail(kTrellIdDetail))
        return false;
    // A unit not announced as connected counts as detached whatever the hub knows. A connected one
    // counts only if the hub has no unit of that id or holds the id with a different MAC, as when
    // two units share an id.
    if (!AnnouncedConnected(record))
        return true;
    const tcSquare* square = m_hub.GetSquare(TrellIdOf(record));
    return square == nullptr || square->State().macText != record.GetMacText().toQString();
}

void tcDetachedTrells::add_detached_item(const IddTlnxLocator::tcDevInfo& record)
{
    QTreeWidgetItem* group = m_tree.find_top_item(DetachedGroup);
    if (group == nullptr)
        return;
    group->setHidden(false);
    group->setExpanded(true);
    const int id = TrellIdOf(record);
    const QString product = record.GetProduct().toQString();
    const QString macText = record.GetMacText().toQString();
    tcSysTreeItemData data;
    data.name = QStringLiteral("%1 / %2").arg(product, macText);
    if (!record.GetName().toQString().isEmpty())
        data.name += QStringLiteral(" / %1").arg(record.GetName().toQString());
    if (tcIconManager* icons = m_tree.icons())
        data.icon = icons->GetTrellConfigIcon(
            trell_type_from_model_name(product), AnnouncedConnected(record),
            record.GetDetail(kConfiguredDetail).toQString() == QLatin1String("yes"));
    data.colour = m_tree.unit_colour(id);
    data.id = id;
    data.kind = DetachedTrellItem;
    data.subId = id;
    data.macText = macText;
    set_tree_item(new QTreeWidgetItem(group), data);
    m_tree.sort_tree_item(DetachedGroup);
    m_tree.widget().setColumnWidth(0, tcSystemTree::kNameColumnWidth);
}

void tcDetachedTrells::RemoveSquareFromDetachedList(const QString& macText)
{
    QTreeWidgetItem* group = m_tree.find_top_item(DetachedGroup);
    QTreeWidgetItem* item = tcSystemTree::find_detached_by_mac(group, macText);
    if (item == nullptr)
        return;
    delete item;
    // The whole map is walked because several keys may lead to the same MAC, for instance a unit
    // reported from two addresses. erase() returns the following iterator, so the loop must not
    // advance again after it.
    for (auto it = m_keys.begin(); it != m_keys.end();)
        it = it->second == macText ? m_keys.erase(it) : std::next(it);
    m_records.erase(macText);
    qDebug("RemoveSquareFromDetachedList %s", qPrintable(macText));
    if (group->childCount() == 0)
        group->setHidden(true);
}

void tcDetachedTrells::remove_detached_entry(const tcKey& key)
{
    const auto found = m_keys.find(key);
    // The text is copied for the call because it is passed by reference: the callee erases the map
    // node that holds it and still reads the text afterwards.
    if (found != m_keys.end())
        RemoveSquareFromDetachedList(QString(found->second));
}

void tcDetachedTrells::slot_loc_add_dev_info(uint ip, uint crc)
{
    qDebug().noquote() << QStringLiteral("%1: ipaddr: %2 crc: %3")
                              .arg(QLatin1String("tcK7AppWidget::slot_loc_add_dev_info"),
                                   AddressText(ip))
                              .arg(crc);
    bool found = false;
    const IddTlnxLocator::tcDevInfo record = m_locator.get_dev_info_by_ip_crc(ip, crc, &found);
    if (!found)
        return;
    // Sent for each record found, detached or not, and before the group changes.
    emit sig_record_fetched(ip, record);
    if (!is_detached_trell(record))
        return;
    qDebug().noquote() << QStringLiteral("%1: detached ipaddr: %2")
                              .arg(QLatin1String("tcK7AppWidget::slot_loc_add_dev_info"),
                                   AddressText(ip));
    const tcKey key{ip, crc};
    // Both removals are needed: the key may have stood for another MAC, and this MAC may be listed
    // under another key. With either left out, a stale or second item could stay in the group.
    remove_detached_entry(key);
    const QString macText = record.GetMacText().toQString();
    RemoveSquareFromDetachedList(macText);
    add_detached_item(record);
    m_keys[key] = macText;
    m_records[macText] = record;
}

void tcDetachedTrells::slot_loc_del_dev_info(uint ip, uint crc)
{
    qDebug().noquote() << QStringLiteral("%1: ipaddr: %2 crc: %3")
                              .arg(QLatin1String("tcK7AppWidget::slot_loc_del_dev_info"),
                                   AddressText(ip))
                              .arg(crc);
    remove_detached_entry({ip, crc});
}

void tcDetachedTrells::slot_loc_rep_dev_info(uint ip, uint oldCrc, uint newCrc)
{
    qDebug().noquote() << QStringLiteral("%1: ipaddr: %2 old: %3 new: %4")
                              .arg(QLatin1String("tcK7AppWidget::slot_loc_rep_dev_info"),
                                   AddressText(ip))
                              .arg(oldCrc)
                              .arg(newCrc);
    // Removed separately because the add returns early when the new record is not found or no
    // longer detached; this is how a unit that has since connected leaves the group.
    remove_detached_entry({ip, oldCrc});
    slot_loc_add_dev_info(ip, newCrc);
}

void tcDetachedTrells::slot_loc_send_ping()
{
    // The texts are collected first because each removal erases from m_keys, which would
    // invalidate a loop running over it. A MAC collected twice does no harm, as its second removal
    // finds no item.
    std::vector<QString> macs;
    for (const auto& entry : m_keys)
        macs.push_back(entry.second);
    for (const QString& macText : macs)
        RemoveSquareFromDetachedList(macText);
    // A removal that finds no tree item returns before touching the maps, so leftovers are cleared
    // here.
    m_keys.clear();
    m_records.clear();
    QTreeWidgetItem* group = m_tree.find_top_item(DetachedGroup);
    if (group == nullptr)
        return;
    // Takes out the items that no key led to.
    qDeleteAll(group->takeChildren());
    group->setHidden(true);
}
