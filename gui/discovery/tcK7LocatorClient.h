#pragma once

#include "common/core/tcDevInfo.h"
#include "common/core/tcDynArray.h"
#include "common/core/tcLocatorFrame.h"
#include "common/core/tcString.h"
#include "common/os/tcMutex.h"
#include "gui/discovery/tcK7LocatorDevList.h"
#include "gui/discovery/tcTlnxLocatorClient.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// The program's locator service: binds the locator transport to the chosen network card, lists
// the records that units report (keyed by their address and the record's CRC), answers look-ups
// on that list, sends pings and set messages, and tells the user interface of every change.
//
// Threads: the reports arrive on the transport's receive threads, which update the list and emit
// the signals there, under the list lock; receivers on other threads connect queued and fetch the
// record by look-up, since a signal carries only address and CRC. Everything else runs on the GUI
// thread. The list lock is recursive and held while a signal is emitted, so a receiver connected
// directly may call the look-ups.
class tcK7LocatorClient : public QObject, public tcTlnxLocatorClientHandler
{
    Q_OBJECT

public:
    // Takes the lines of one log entry; they are freed when it returns.
    using LogHook = void (*)(const tcDynArray<tcString>& lines);

    // The program's one service, created on the first call (GUI thread) and bound by start-up once
    // the network card is settled; it lives until the program ends.
    static tcK7LocatorClient* instance();

    // A service that is not bound yet; instance() builds one, tests build their own. `port` is the
    // locator port. A `bindAttempts` of 0 or more replaces the sockets' number of bind attempts.
    explicit tcK7LocatorClient(uint16_t port = IddTlnxLocator::kLocatorPort, int bindAttempts = -1);
    ~tcK7LocatorClient() override;

    // Creates the transport with this service as its handler and binds it to the card with the
    // IPv4 address `cardAddress` (empty: no card chosen). Once: a card chosen later in the run is
    // not followed.
    void init(const QString& cardAddress);
    // Binding failed; the service stays usable, only sends do not go out.
    [[nodiscard]] bool bind_failed() const { return m_bindFailed; }

    // Pings every unit (no record) after emitting sig_send_ping, or the one unit whose MAC the
    // record holds. False when the datagram did not go out.
    bool send_ping(const IddTlnxLocator::tcDevInfo* record = nullptr);
    // Broadcasts a set message for the listed record `oldCrc` at `address`; `record` holds only
    // what is to change. Logged through the log hook first.
    bool send_ip(uint32_t address, uint32_t oldCrc, const IddTlnxLocator::tcDevInfo& record);

    // Look-ups return a copy of the record, or the empty record and false in `found`.
    // `macText` compares exactly: upper-case hexadecimal with colons.
    [[nodiscard]] IddTlnxLocator::tcDevInfo get_dev_info_by_mac(const tcString& macText,
                                                                bool* found = nullptr) const;
    // The first record from `address` whose component equals `component`, case included.
    [[nodiscard]] IddTlnxLocator::tcDevInfo
    get_dev_info_by_ip_component(uint32_t address, const tcString& component,
                                 bool* found = nullptr) const;
    [[nodiscard]] IddTlnxLocator::tcDevInfo get_dev_info_by_ip_crc(uint32_t address, uint32_t crc,
                                                                   bool* found = nullptr) const;
    // Address and CRC of every listed record, in order of arrival.
    [[nodiscard]] std::vector<tcLocatorDevKey> get_dev_list() const;
    // Emits sig_del_dev_info for every record in list order, then empties the list.
    void clear_dev_list();

    // Null removes the hook.
    void set_log_hook(LogHook hook);

    // From the transport's receive threads.
    void OnDevInfo(uint32_t sender, const IddTlnxLocator::tcDevInfo& record,
                   uint32_t oldCrc) override;
    void OnDevRemoved(uint32_t sender, uint32_t crc) override;

signals:
    void sig_add_dev_info(quint32 address, quint32 crc);
    void sig_del_dev_info(quint32 address, quint32 crc);
    void sig_rep_dev_info(quint32 address, quint32 oldCrc, quint32 newCrc);
    void sig_nochange_dev_info(quint32 address);
    // Comes before the ping to every unit leaves, so views can empty before the answers arrive.
    void sig_send_ping();
    void sig_bind_failed();

private:
    // Emits sig_del_dev_info for a record about to leave the list.
    [[nodiscard]] tcK7LocatorDevList::tfLeaving Leaving();
    [[nodiscard]] IddTlnxLocator::tcDevInfo CopyOf(const IddTlnxLocator::tcDevInfo* record,
                                                   bool* found) const;
    void LogSet(uint32_t address, uint32_t oldCrc, const IddTlnxLocator::tcDevInfo& record);

    const uint16_t m_port;
    const int m_bindAttempts;
    bool m_bindFailed = false;
    mutable tcMutex m_listLock; // guards the list and the log hook
    tcK7LocatorDevList m_devList;
    LogHook m_logHook = nullptr;
    // Last, so that its receive threads stop before the list goes.
    std::unique_ptr<tcTlnxLocatorClient> m_transport;
};
