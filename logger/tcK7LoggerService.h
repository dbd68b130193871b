#pragma once

#include "common/os/tcMutex.h"
#include "common/os/tcThread.h"
#include "common/platform/NetworkAdapters.h"
#include "logger/CXService.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class tcCommLogger;
class tcCommLioLogger;
class tcK7LoggerService;
class tcLioLogFileManager;
class tcLogFileManager;
class tcLogFileWriter;
struct tcK7LoggerSettings;
class tcTShell;

using tfListAdapters = std::function<std::vector<tcNetworkAdapter>()>;

// Finds the card with the six-byte MAC address and gives its first IPv4 address as text; a later
// card with the same MAC wins. Cards without a usable address are passed over. In console mode
// every card is reported.
[[nodiscard]] bool GetAdapterIpByMac(const uint8_t* mac, std::string& ip,
                                     const tfListAdapters& listAdapters = ListNetworkAdapters);
// Finds the card whose first IPv4 address is exactly `ip` and gives its hardware address in the
// eight bytes at `mac`: the MAC, then two zero bytes; all zero when no card has the address.
[[nodiscard]] bool GetAdapterMacByIp(const std::string& ip, uint8_t* mac,
                                     const tfListAdapters& listAdapters = ListNetworkAdapters);

// Runs the writer of the two log file managers until the service stops: it ticks them every tick
// of the service's options (about once a second) and writes a buffer early when it passes its
// high-water mark.
class tcK7LoggerServiceThrd : public tcThread
{
public:
    static constexpr uint32_t kSleepMs = 100;
    static constexpr int kSleepsPerTick = 10;
    static constexpr size_t kStackSize = 0x8000;

    explicit tcK7LoggerServiceThrd(tcK7LoggerService& service);

protected:
    void run() override;

private:
    tcK7LoggerService& m_service;
};

// The waits of the logger service's start and stop, its tick and its telnet port. Tests shorten
// the waits and the tick (so that the files are written and purged within a second) and take a
// free port.
struct tcK7LoggerOptions
{
    static constexpr uint16_t kTelnetPort = 24000;
    static constexpr uint32_t kThreadStopMs = 10000;

    uint16_t telnetPort = kTelnetPort;
    uint32_t tickMs = tcK7LoggerServiceThrd::kSleepMs * tcK7LoggerServiceThrd::kSleepsPerTick;
    int nicAttempts = 20;
    uint32_t nicRetryMs = 1000;
    // How long the stop waits for the service thread before it ends the process.
    uint32_t threadStopMs = kThreadStopMs;
};

// The logger: reads the settings, finds the network card, then runs the telnet console, the log
// file managers, the multicast receivers and the thread that drives the managers, and tears them
// down again on the stop control.
//
// Threads: XServiceInitialization runs on the service main's thread (the main thread), OnControl
// and OnStop on the control handler's thread, the destructor on the main thread. Start and stop
// are serialised; a stop that comes during the start ends the search for the card at once, and
// the start then builds nothing.
class tcK7LoggerService : public CXService
{
public:
    static constexpr int kTelnetConnections = 4;

    // Ends the process at once with the exit code, skipping every destructor.
    using tfEndProcess = std::function<void(int exitCode)>;

    explicit tcK7LoggerService(const std::string& name,
                               const tcK7LoggerOptions& options = tcK7LoggerOptions(),
                               tfListAdapters listAdapters = ListNetworkAdapters,
                               tfEndProcess endProcess = EndProcess);
    ~tcK7LoggerService() override;

    // Reads the settings, waits for the card and starts everything. The arguments are not used.
    // 0, or -1 when the service thread could not be started.
    [[nodiscard]] int XServiceInitialization(int argc, char** argv) override;
    // Stop: reports stop-pending, stops and reports stopped. Shutdown: stops. Others: nothing.
    void OnControl(int code) override;
    // Stops the service thread, then deletes the receivers and the file managers once no console
    // command can reach them any more, and sets the stopped flag. A service thread that does not
    // end within its time makes the process end with a non-zero exit code.
    virtual void OnStop();

    // Polled by the service thread.
    bool is_stopping() const { return m_stop.load(); }

    static void EndProcess(int exitCode);

private:
    friend class tcK7LoggerServiceThrd;

    // The card's address in host order, 0 (any card) when none is chosen or found, or when the
    // text is no MAC, or the zero MAC of cards without a hardware address and the settings' address
    // is that of none of them.
    uint32_t find_interface(const tcK7LoggerSettings& settings);
    // The address of the card that has `address` and no hardware address; 0 when none has.
    uint32_t card_without_hardware_address(const std::string& address) const;
    // Sleeps `ms`, returning early with false once the stop is asked for.
    bool sleep_unless_stopping(uint32_t ms) const;
    void start_console();

    uint32_t m_dbgSvc;
    tcK7LoggerOptions m_options;
    tfListAdapters m_listAdapters;
    tfEndProcess m_endProcess;
    std::atomic<bool> m_stop{false};
    tcMutex m_lifecycle; // serialises start and stop
    // The telnet console outlives the stop, as the console does.
    std::unique_ptr<tcTShell> m_shell;
    // Declared so that destruction deletes the receivers before the managers they write to.
    std::unique_ptr<tcLogFileManager> m_systemFiles;
    std::unique_ptr<tcLioLogFileManager> m_lioFiles;
    std::unique_ptr<tcLogFileWriter> m_filesWriter; // used by the service thread alone
    std::unique_ptr<tcCommLogger> m_systemComm;
    std::unique_ptr<tcCommLioLogger> m_lioComm;
    std::unique_ptr<tcK7LoggerServiceThrd> m_thread;
};
