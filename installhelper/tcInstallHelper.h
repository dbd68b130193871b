#pragma once

#include "common/platform/NetworkAdapters.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Makes sure the ini file of Helmsview exists and names the network card, because the logger reads
// its card and port from there. Every step is reported on standard error and in a log file beside
// the ini file. Runs once at installation, on one thread.
class tcInstallHelper
{
public:
    using tcAdapterLister = std::function<std::vector<tcNetworkAdapter>()>;

    // `commonAppDataFolder`: the folder under which "Quillfaire/Helmsview" holds the ini file; an
    // empty path means the current working folder. `standardLocation`: the folder that may hold a
    // prepared ini file, empty when there is none. `listAdapters` is asked anew for every search;
    // an empty list counts as a failed query.
    tcInstallHelper(const QString& commonAppDataFolder, const QString& standardLocation,
                    tcAdapterLister listAdapters);

    // The last generic data location of this machine followed by "/Quillfaire/Helmsview", or empty
    // when the system lists no such location.
    static QString standardLocationOfThisMachine();

    QString programFolder() const { return m_programFolder; }
    QString iniFilePath() const;
    QString logFilePath() const;

    // The whole search: keep an existing ini file, else copy a prepared one, else write the
    // "Network" group from the system registry settings, else from the user's. False, after the
    // log says why, when the ini file could not be made: something other than a regular file is
    // at its name (a FIFO, a folder, a dangling link), or the copy or the write failed. Finding no
    // valid settings is no failure: Helmsview sets the network up.
    [[nodiscard]] bool locateIniFile();

    // Checks the pair against the adapters and completes it: a MAC (six parts, no more) that names
    // an adapter sets the address to the adapter's current one; otherwise an address that names an
    // adapter sets the MAC text to the adapter's hardware address. True when the pair names an
    // adapter.
    [[nodiscard]] bool validateNetwork(std::string& nicAddress, std::string& macText);
    // With several matching adapters the one listed last wins. An all-zero MAC stands for "no
    // hardware address" and matches no adapter.
    [[nodiscard]] bool findNicAddressForMac(const std::array<uint8_t, 6>& mac,
                                            std::string& nicAddress);
    // The address must equal the adapter's address text exactly.
    [[nodiscard]] bool findMacForNicAddress(const std::string& nicAddress,
                                            std::array<uint8_t, 6>& mac);
    // Sets the card in the group "Network" and the logger port unless it is 0; other groups and
    // keys of the file stay. False when the file could not be written.
    [[nodiscard]] bool writeNetworkSettings(const QString& iniPath, const std::string& nicAddress,
                                            const std::string& macText, uint16_t loggerPort);
    // Writes `text` unchanged to standard error and as one line to the log file; a log file that
    // cannot be opened loses the line.
    void logLine(const QString& text);

private:
    enum class teRegistryScope {
        System,
        User
    };

    // What a source of the ini file gave: nothing to take, the ini file, or a failed write.
    enum class teStep {
        NotFound,
        Done,
        Failed
    };

    void writeHeader();
    // Done when the standard location held a regular ini file and it was copied.
    teStep copyFromStandardLocation();
    // Done when the registry settings of `scope` named an adapter and were written to the ini
    // file. Registry files that are not regular are not read.
    teStep takeFromRegistry(teRegistryScope scope);
    // Walks the adapter list, logging each, and calls `match` for every adapter with a usable
    // address; true when any call matched.
    bool walkAdapters(const std::function<bool(const tcNetworkAdapter&)>& match);

    QString m_programFolder;
    QString m_standardLocation;
    tcAdapterLister m_listAdapters;
};
