/*
 * Runs the logger as a service: it works out which network card to listen on, builds the file
 * managers, their writer and the receivers that feed them, and drives the writer on a thread of
 * its own. Console commands reach the same objects through the pointers published in
 * tcLoggerObjects. Start and stop both hold m_lifecycle, while m_stop is set outside it so that a
 * stop can cut short a start still searching for its card. Teardown removes users before what they
 * use: thread, writer, published pointers, receivers, managers.
 */
#include "logger/tcK7LoggerService.h"

#include "common/core/SharedHelpers.h"
#include "common/core/TextHelpers.h"
#include "common/core/tcScopedLock.h"
#include "common/os/OsTime.h"
#include "logger/tcCommLogger.h"
#include "logger/tcConsole.h"
#include "logger/tcK7LoggerSettings.h"
#include "logger/tcLogFileManager.h"
#include "logger/tcLogFileWriter.h"
#include "logger/tcLoggerObjects.h"
#include "logger/tcShellSettings.h"
#include "logger/tcTShell.h"
#include "logger/tcTelnetd.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kIpNone = 0xFFFFFFFF;
constexpr size_t kMacBytes = 6;
// The size of the caller's buffer in GetAdapterMacByIp, two bytes more than the MAC copied into
// it.
constexpr size_t kHardwareAddressBytes = 8;

// The line a card gives when the cards are listed; false for a card without a usable address.
bool describe_adapter(const tcNetworkAdapter& adapter, std::string& line)
{
    const bool usable =
        ParseIpv4Str(adapter.ipAddress) != kIpNone && adapter.ipAddress != "0.0.0.0";
    line = (usable ? "Found [" + adapter.ipAddress + "] - "
                   : "Adapter has No/Invalid IP Address [" + adapter.ipAddress + "]- ") +
           adapter.description + "\n";
    return usable;
}

// Cards without a hardware address (loopback, tunnels) read as the zero MAC.
bool IsZeroMac(const uint8_t* mac)
{
    return std::all_of(mac, mac + kMacBytes, [](uint8_t byte) { return byte == 0; });
}

} // namespace

// Leaves `ip` as it was when no card matches. The list is fetched anew on each call, which lets
// the retries in find_interface notice a card that comes up late.
bool GetAdapterIpByMac(const uint8_t* mac, std::string& ip, const tfListAdapters& listAdapters)
{
    const std::vector<tcNetworkAdapter> adapters = listAdapters();
    if (adapters.empty())
        LogError("No Adapters Found\n");
    bool found = false;
    for (const tcNetworkAdapter& adapter : adapters) {
        std::string line;
        // Worked out even outside console mode, because the match below needs the result and not
        // just the printed line.
        const bool usable = describe_adapter(adapter, line);
        if (CXService::IsConsoleMode())
            LogError("%s", line.c_str());
        if (usable && std::equal(adapter.mac.begin(), adapter.mac.end(), mac)) {
            ip = adapter.ipAddress;
            found = true;
        }
    }
    if (found)
        LogError("Address found for MAC: %s\n", ip.c_str());
    else
        LogError("No Address found for MAC!\n");
    return found;
}

bool GetAdapterMacByIp(const std::string& ip, uint8_t* mac, const tfListAdapters& listAdapters)
{
    // Cleared before the search, so a failed search leaves zeros and the two bytes after the
    // copied MAC are zero on success too.
    std::fill_n(mac, kHardwareAddressBytes, uint8_t{0});
    const std::vector<tcNetworkAdapter> adapters = listAdapters();
    if (adapters.empty())
        std::printf("No Adapters Found\n");
    bool found = false;
    for (const tcNetworkAdapter& adapter : adapters) {
        std::string line;
        const bool usable = describe_adapter(adapter, line);
        if (CXService::IsConsoleMode())
            std::printf("%s", line.c_str());
        if (usable && adapter.ipAddress == ip) {
            std::copy_n(adapter.mac.begin(), kMacBytes, mac);
            found = true;
        }
    }
    std::fflush(stdout);
    return found;
}

tcK7LoggerServiceThrd::tcK7LoggerServiceThrd(tcK7LoggerService& service)
    : tcThread("SERVICE", tcThread::AboveNormal, kStackSize), m_service(service)
{}

// The writer's loop runs inside this call and ends once either the service or this thread is asked
// to stop. m_filesWriter must therefore exist before the thread starts and outlive its run.
void tcK7LoggerServiceThrd::run()
{
    m_service.m_filesWriter->run([this] { return m_service.is_stopping() || stop_requested(); });
}

tcK7LoggerService::tcK7LoggerService(const std::string& name, const tcK7LoggerOptions& options,
                                     tfListAdapters listAdapters, tfEndProcess endProcess)
    : CXService(name), m_dbgSvc(tcConsoleBase::add_dbg_flag_table("svc")), m_options(options),
      m_listAdapters(std::move(listAdapters)), m_endProcess(std::move(endProcess))
{}

// A completed OnStop has reset m_thread, so the teardown is not repeated after a stop control.
// After a start whose thread failed, m_thread is still set and the objects already built go
// through OnStop here.
tcK7LoggerService::~tcK7LoggerService()
{
    UnregisterControlHandler();
    if (m_thread)
        OnStop();
    m_shell.reset();
}

// Flushes the C streams by hand, since _Exit does not promise to do it and the last messages could
// be lost.
void tcK7LoggerService::EndProcess(int exitCode)
{
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

// Sleeps in slices of kSleepMs, so a stop is noticed after about 100 ms at most; 250 ms becomes
// slices of 100, 100 and 50. The final check catches a stop that came during the last slice.
bool tcK7LoggerService::sleep_unless_stopping(uint32_t ms) const
{
    for (uint32_t slept = 0; slept < ms; slept += tcK7LoggerServiceThrd::kSleepMs) {
        if (is_stopping())
            return false;
        os_sleep(std::min(tcK7LoggerServiceThrd::kSleepMs, ms - slept));
    }
    return !is_stopping();
}

void tcK7LoggerService::start_console()
{
    const tcShellSettings shell = tcShellSettings::read();
    // The same connection count goes to the telnet server and to the shell. m_shell is kept even
    // when its start fails, and the destructor releases it.
    m_shell = std::make_unique<tcTShell>(
        std::make_unique<tcTelnetd>(kTelnetConnections, m_options.telnetPort, shell.address,
                                    shell.limits),
        kTelnetConnections, std::make_shared<tcConsole>(), shell.accounts);
    // The logger runs on without its telnet console.
    if (m_shell->start() != 0)
        LogError(
            "tcK7LoggerService::XServiceInitialization() could not start the telnet console\n");
}

uint32_t tcK7LoggerService::find_interface(const tcK7LoggerSettings& settings)
{
    const std::string& macText = settings.mac;
    uint8_t mac[kMacBytes] = {};
    // Cards without a hardware address (loopback, tunnels) all read as zero, so neither a text
    // that is no MAC nor a zero MAC may pick one of them by it: a zero MAC names such a card only
    // together with the card's address.
    const bool parsed = TryParseMac(macText, mac);
    // A card chosen without a hardware address is looked up just once, without the retries below.
    if (!parsed || IsZeroMac(mac)) {
        const uint32_t address = parsed ? card_without_hardware_address(settings.address) : 0;
        if (address != 0) {
            LogError("NIC Address: %s (a card without a hardware address)\n",
                     Ipv4ToStr(address).c_str());
            return address;
        }
        LogError("NIC MAC Address \"%s\" is not the MAC address of a card, using ANY (may fail "
                 "if multiple interfaces are present)!\n",
                 macText.c_str());
        return 0;
    }
    LogError("Parsed MAC Addr: %02X:%02X:%02X:%02X:%02X:%02X\n", mac[0], mac[1], mac[2], mac[3],
             mac[4], mac[5]);
    // With the defaults, 20 attempts one second apart give a card about 19 seconds to appear.
    // There is no wait after the last attempt. A stop during a wait returns 0, the same as "any
    // card", so the caller must check is_stopping() before it uses the result.
    for (int attempt = 1; attempt <= m_options.nicAttempts; ++attempt) {
        std::string ip;
        if (GetAdapterIpByMac(mac, ip, m_listAdapters)) {
            const uint32_t address = ParseIpv4Str(ip);
            LogError("NIC Address: %s\n", Ipv4ToStr(address).c_str());
            return address;
        }
        LogError("Network interface not found, %d retries remain...\n",
                 m_options.nicAttempts - attempt + 1);
        if (attempt < m_options.nicAttempts && !sleep_unless_stopping(m_options.nicRetryMs))
            return 0;
    }
    if (!is_stopping())
        LogError("Failed to get IP address associated with MAC, using ANY (may fail if multiple "
                 "interfaces are present)!\n");
    return 0;
}

uint32_t tcK7LoggerService::card_without_hardware_address(const std::string& address) const
{
    // An empty text would otherwise equal the address of a card that has none.
    if (address.empty())
        return 0;
    for (const tcNetworkAdapter& adapter : m_listAdapters()) {
        if (adapter.ipAddress == address && IsZeroMac(adapter.mac.data()))
            return ParseIpv4Str(address);
    }
    return 0;
}

// Holds m_lifecycle for the whole start, so OnStop finds either nothing built or everything this
// call built.
int tcK7LoggerService::XServiceInitialization(int, char**)
{
    tcScopedLock lock(m_lifecycle);
    LogPrint(&m_dbgSvc, 0, "\ntcK7LoggerService::XServiceInitialization()\n");
    const tcK7LoggerSettings settings = tcK7LoggerSettings::Load(tcK7LoggerSettings::IniPath());
    // With no MAC set, the search and its retries are skipped and 0 stands for any card.
    const uint32_t interface = settings.mac.empty() ? 0 : find_interface(settings);
    // A stop during the search counts as a clean start with nothing built. A stop that comes after
    // this check waits for the lock and then tears down the finished start.
    if (is_stopping())
        return 0;

    start_console();
    m_systemFiles = std::make_unique<tcLogFileManager>(settings.maxFilesSys, settings.maxBytesSys);
    m_lioFiles = std::make_unique<tcLioLogFileManager>(settings.maxFilesLio, settings.maxBytesLio);
    // Finds the highest file number already used today, so the first lines continue that file
    // instead of starting again at 1.
    m_systemFiles->init_sequence();
    m_lioFiles->init_sequence();
    // Before the receivers: the managers take the writer's wake before their first line.
    m_filesWriter = std::make_unique<tcLogFileWriter>(
        std::vector<tcLogFileManager*>{m_systemFiles.get(), m_lioFiles.get()}, m_options.tickMs);

    // Each receiver is given a reference to its manager, so the managers must be built before the
    // receivers and deleted after them.
    m_systemComm = std::make_unique<tcCommLogger>(interface, LogDatagram::kSystemPort, true,
                                                  settings.loggerPort, *m_systemFiles);
    m_lioComm = std::make_unique<tcCommLioLogger>(interface, LogDatagram::kLioPort, *m_lioFiles);

    // Plain pointers without ownership: OnStop has to withdraw them before it deletes what they
    // point to.
    tcLoggerObjects objects;
    objects.sysFiles = m_systemFiles.get();
    objects.lioFiles = m_lioFiles.get();
    objects.sysComm = m_systemComm.get();
    objects.lioComm = m_lioComm.get();
    tcLoggerObjects::Publish(objects);

    // Started last, because its run() uses m_filesWriter at once.
    m_thread = std::make_unique<tcK7LoggerServiceThrd>(*this);
    if (m_thread->start() != 0) {
        LogError("tcK7LoggerService::XServiceInitialization() could not start the timer thread\n");
        // What was built stays in place, and since m_thread is set the destructor still tears it
        // down through OnStop.
        return -1;
    }
    return 0;
}

void tcK7LoggerService::OnControl(int code)
{
    switch (code) {
    case kControlStop:
        // Reported before the stop, which can wait up to threadStopMs (10 seconds by default) for
        // the thread.
        SetState(kStateStopPending);
        OnStop();
        SetState(kStateStopped);
        break;
    case kControlShutdown:
        OnStop();
        break;
    default:
        break;
    }
}

// May be called again: each part is checked before it is stopped, so a second call finds nothing
// left and just sets the flag.
void tcK7LoggerService::OnStop()
{
    LogError("tcK7LoggerService::OnStop()\n");
    // Set before the lock is taken, so a start still looking for the card gives up at once.
    m_stop.store(true);
    tcScopedLock lock(m_lifecycle);

    if (m_thread) {
        LogError("tcK7LoggerService::OnStop() shutting down timer thread\n");
        m_thread->stop();
        if (!m_thread->wait_finished_for(static_cast<int>(m_options.threadStopMs))) {
            LogError("tcK7LoggerService::OnStop() could not stop thread after %u seconds, shutdown "
                     "anyway.\n",
                     m_options.threadStopMs / 1000);
            // The thread may be inside a file manager, so nothing can be deleted safely; the
            // failure must show in the exit code.
            m_endProcess(EXIT_FAILURE);
            // Reached only when a replaced end-process function returns. Nothing has been freed
            // then and m_thread stays set, so a later OnStop waits for the thread again.
            return;
        }
        m_thread.reset();
    }
    // Follows the thread, whose loop runs inside the writer, and precedes the managers, to which
    // the writer was given plain pointers.
    m_filesWriter.reset();

    // Waits until no console command holds the objects any more.
    tcLoggerObjects::Withdraw();
    // Both receivers go before the managers, which must still be there for any line a receiver
    // hands over.
    if (m_systemComm) {
        LogError("tcK7LoggerService::OnStop() shutting down the_logger_comms\n");
        m_systemComm.reset();
    }
    if (m_lioComm) {
        LogError("tcK7LoggerService::OnStop() shutting down the_lio_logger_comms\n");
        m_lioComm.reset();
    }
    // Each manager writes out what is still buffered as it is deleted.
    if (m_systemFiles) {
        LogError("tcK7LoggerService::OnStop() shutting down the_log_file_mgr\n");
        m_systemFiles.reset();
    }
    if (m_lioFiles) {
        LogError("tcK7LoggerService::OnStop() shutting down the_lio_log_file_mgr\n");
        m_lioFiles.reset();
    }
    // Set last and still under the lock, once everything above has been released.
    SetStopped(true);
}
