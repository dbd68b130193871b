#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The logger service's settings, kept in the ini file shared with the logger (group "Network"),
// and its restart. Each setter writes its value only when it differs and returns true when it did;
// the caller restarts the logger when any did. Here there is no ini file: nothing is stored and
// the defaults stand. GUI thread only.
class tcLoggerSettings
{
public:
    static constexpr uint16_t kDefaultLoggerPort = 52100;
    static constexpr uint32_t kDefaultLoggerMaxFiles = 30;
    static constexpr uint32_t kDefaultLoggerMaxFilesize = 500;
    static constexpr const char* kLoggerServiceName = "Telvinet IP Logger";

    virtual ~tcLoggerSettings();

    // Where the logger relays the system log to the main window on this host.
    virtual uint16_t logger_udp_port() const { return kDefaultLoggerPort; }
    virtual uint32_t logger_max_files_sys() const { return kDefaultLoggerMaxFiles; }
    virtual uint32_t logger_max_filesize_sys() const { return kDefaultLoggerMaxFilesize; }
    virtual uint32_t logger_max_files_lio() const { return kDefaultLoggerMaxFiles; }
    virtual uint32_t logger_max_filesize_lio() const { return kDefaultLoggerMaxFilesize; }
    [[nodiscard]] virtual bool set_logger_udp_port(uint16_t /*port*/) { return false; }
    [[nodiscard]] virtual bool set_logger_max_files_sys(uint32_t /*count*/) { return false; }
    [[nodiscard]] virtual bool set_logger_max_filesize_sys(uint32_t /*size*/) { return false; }
    [[nodiscard]] virtual bool set_logger_max_files_lio(uint32_t /*count*/) { return false; }
    [[nodiscard]] virtual bool set_logger_max_filesize_lio(uint32_t /*size*/) { return false; }
    // The ini file shared with the logger; empty where there is none.
    virtual QString get_ini_path() const { return {}; }
    // The folder the logger writes its files to; empty where it is not known.
    virtual QString GetLoggerFolder() const { return {}; }

    // Stops the logger service, then starts it (also when the stop failed); true when both
    // succeeded.
    [[nodiscard]] virtual bool restart_logger_service() = 0;

    // The restart of this machine's logger service, each step told to `tell` as a sentence.
    [[nodiscard]] static bool
    RestartMachineService(const std::function<void(const QString&)>& tell);
};
