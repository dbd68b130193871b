/*
 * Keeps the list of devices the locator has heard from and announces its changes as signals. init
 * opens the transport, whose receive threads report into OnDevInfo and OnDevRemoved; these change
 * the list under m_listLock and emit while still holding it, so a directly connected slot runs
 * under the lock. Look-ups take the same lock and return copies. Before init, both send methods
 * return false.
 */
#include "gui/discovery/tcK7LocatorClient.h"

#include "common/core/tcScopedLock.h"

using IddTlnxLocator::tcDevInfo;

tcK7LocatorClient* tcK7LocatorClient::instance()
{
    // Never destroyed: pages and the hub may reach it until the program ends.
    static tcK7LocatorClient* const service = new tcK7LocatorClient;
    return service;
}

tcK7LocatorClient::tcK7LocatorClient(uint16_t port, int bindAttempts)
    : m_port(port), m_bindAttempts(bindAttempts)
{}

tcK7LocatorClient::~tcK7LocatorClient()
{
    // Stops the receive threads while the whole object still stands: they report into the list
    // and emit this object's signals.
    m_transport.reset();
}

void tcK7LocatorClient::init(const QString& cardAddress)
{
    // Later calls do nothing, even with another card address or after a failed bind, because the
    // transport stays set.
    if (m_transport)
        return;
    m_transport = std::make_unique<tcTlnxLocatorClient>("Tlnx Locator Client", true);
    // Handler and bind attempts are set before Open, so they are in place when packets start to
    // arrive. A negative m_bindAttempts keeps the transport's own setting.
    m_transport->SetHandler(this);
    if (m_bindAttempts >= 0)
        m_transport->SetBindAttempts(m_bindAttempts);
    const uint32_t card = IpStrToU32(tcString(cardAddress));
    // Other failures are reported by the sockets themselves.
    m_bindFailed = m_transport->Open(card, m_port) == -3;
    if (m_bindFailed)
        emit sig_bind_failed();
}

bool tcK7LocatorClient::send_ping(const tcDevInfo* record)
{
    // Only a ping without a record is announced, and the signal goes out whether or not the
    // sending succeeds.
    if (record == nullptr)
        emit sig_send_ping();
    return m_transport && m_transport->SendPing(record);
}

bool tcK7LocatorClient::send_ip(uint32_t address, uint32_t oldCrc, const tcDevInfo& record)
{
    // Logged before the attempt, so the log also shows requests that could not be sent.
    LogSet(address, oldCrc, record);
    return m_transport && m_transport->SendSet(address, oldCrc, record);
}

void tcK7LocatorClient::LogSet(uint32_t address, uint32_t oldCrc, const tcDevInfo& record)
{
    tcScopedLock lock(m_listLock);
    // Tested before the dump is built, so no text is formatted when nobody listens. The lock is
    // held until the hook returns, which makes set_log_hook on another thread wait.
    if (m_logHook == nullptr)
        return;
    const tcDynArray<tcString> dump = IddTlnxLocator::DumpLocatorDevInfo(record);
    tcDynArray<tcString> lines;
    tcString dotted;
    dotted.FromIpv4(address);
    lines.Append(tcString().Format("send_ip: %s, old_crc=0x%08X", dotted.c_str(), oldCrc));
    for (int32_t i = 0; i < dump.count; ++i)
        lines.Append(dump.data[i]);
    m_logHook(lines);
}

tcDevInfo tcK7LocatorClient::get_dev_info_by_mac(const tcString& macText, bool* found) const
{
    tcScopedLock lock(m_listLock);
    return CopyOf(m_devList.FindByMac(macText), found);
}

tcDevInfo tcK7LocatorClient::get_dev_info_by_ip_component(uint32_t address,
                                                          const tcString& component,
                                                          bool* found) const
{
    tcScopedLock lock(m_listLock);
    return CopyOf(m_devList.FindByComponent(address, component), found);
}

tcDevInfo tcK7LocatorClient::get_dev_info_by_ip_crc(uint32_t address, uint32_t crc,
                                                    bool* found) const
{
    tcScopedLock lock(m_listLock);
    return CopyOf(m_devList.Find({address, crc}), found);
}

// The record pointer leads into the list, so callers must hold m_listLock until the copy is made.
// A miss gives a default record; found is what tells it from a real one.
tcDevInfo tcK7LocatorClient::CopyOf(const tcDevInfo* record, bool* found) const
{
    if (found != nullptr)
        *found = record != nullptr;
    return record != nullptr ? *record : tcDevInfo();
}

std::vector<tcLocatorDevKey> tcK7LocatorClient::get_dev_list() const
{
    tcScopedLock lock(m_listLock);
    return m_devList.Keys();
}

void tcK7LocatorClient::clear_dev_list()
{
    tcScopedLock lock(m_listLock);
    m_devList.Clear(Leaving());
}

void tcK7LocatorClient::set_log_hook(LogHook hook)
{
    tcScopedLock lock(m_listLock);
    m_logHook = hook;
}

void tcK7LocatorClient::OnDevInfo(uint32_t sender, const tcDevInfo& record, uint32_t oldCrc)
{
    tcScopedLock lock(m_listLock);
    // A record that is removed was announced through Leaving already.
    switch (m_devList.Report(sender, record, oldCrc, Leaving())) {
    case tcK7LocatorDevList::teReport::Added:
        emit sig_add_dev_info(sender, record.GetCrc());
        break;
    case tcK7LocatorDevList::teReport::NoChange:
        emit sig_nochange_dev_info(sender);
        break;
    case tcK7LocatorDevList::teReport::Replaced:
        // Address and CRC together form the list key, so listeners get both CRCs to find the old
        // entry and rename it.
        emit sig_rep_dev_info(sender, oldCrc, record.GetCrc());
        break;
    case tcK7LocatorDevList::teReport::Removed:
        break;
    }
}

void tcK7LocatorClient::OnDevRemoved(uint32_t sender, uint32_t crc)
{
    tcScopedLock lock(m_listLock);
    m_devList.Remove({sender, crc}, Leaving());
}

// The callback emits on behalf of the list, and the methods that pass it on hold m_listLock
// meanwhile.
tcK7LocatorDevList::tfLeaving tcK7LocatorClient::Leaving()
{
    return [this](uint32_t address, uint32_t crc) { emit sig_del_dev_info(address, crc); };
}
