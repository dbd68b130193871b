#pragma once

#include <QString>

#include <cstdint>

class tcSquareManager;

// The receive handlers of what the units report about themselves (versions, network settings,
// CPU redundancy, proxy links, alarms, buffering, update paths) and about the whole system (clock,
// time, route master, SNMP, display and front-panel settings). Per-unit state goes into the
// proxy, system state into the hub, whichever unit sent it; the pages hear of it through the
// hub's signals, most of them only while the page that shows the value is up. A unit without a
// proxy still changes the system state. GUI thread; the payload belongs to the hub.
class tcStateHandlers
{
public:
    // Installs the sixteen handlers in the hub's dispatch table.
    explicit tcStateHandlers(tcSquareManager& hub);

    void process_Version(int trellId, const uint8_t* payload, int length);
    void process_NetInfo(int trellId, const uint8_t* payload, int length);
    void process_ClockInfo(int trellId, const uint8_t* payload, int length);
    void process_TimeStamp(int trellId, const uint8_t* payload, int length);
    void process_FpPasscode(int trellId, const uint8_t* payload, int length);
    void process_SnmpInfo(int trellId, const uint8_t* payload, int length);
    void process_DispSettings(int trellId, const uint8_t* payload, int length);
    void process_RouteMasterInfo(int trellId, const uint8_t* payload, int length);
    void process_CpuActive(int trellId, const uint8_t* payload, int length);
    void process_CpuSpare(int trellId, const uint8_t* payload, int length);
    void process_ClockMasterStatus(int trellId, const uint8_t* payload, int length);
    void process_ProxyServerInfo(int trellId, const uint8_t* payload, int length);
    void process_ProxyClientInfo(int trellId, const uint8_t* payload, int length);
    void process_UpdatePaths(int trellId, const uint8_t* payload, int length);
    void process_AlarmStatus(int trellId, const uint8_t* payload, int length);
    void process_RxBuffering(int trellId, const uint8_t* payload, int length);

private:
    // The system Info page shows every piece of system state but the route master's.
    void UpdateSystemInfoPage(void (tcSquareManager::*signal)());
    // The Trell Info page shows the network settings, the CPU state and the buffering.
    void UpdateTrellInfoPage(void (tcSquareManager::*signal)());
    void Log(int trellId, const QString& text);

    tcSquareManager& m_hub;
};
