/*
 * Implements the logger's own console commands and the table that publishes them. Each handler
 * gets the terminal that asked and the parsed arguments, writes its answer to that terminal and
 * returns CmdDone or CmdError. Handlers that need the running logger reach its file managers and
 * receivers through a tcLoggerObjectsHold and test the pointers for null before use. The system id
 * is the one value kept here between commands.
 */
#include "logger/tcCommandApp.h"

#include "common/core/TextHelpers.h"
#include "logger/LoggerVersion.h"
#include "logger/tcCommLogger.h"
#include "logger/tcConsole.h"
#include "logger/tcK7LoggerService.h"
#include "logger/tcLogFileManager.h"
#include "logger/tcLoggerObjects.h"
#include "logger/tcTerminal.h"

#include <QFile>

#include <atomic>
#include <cstdlib>

namespace {

// Shown and changed by "sysid" only; commands of several terminals may run at once.
std::atomic<int> s_systemId{0};

const char* const kVerHelp = "\"ver\"|\"v\" shows the software version info.\r\n"
                             "SYNTAX:  ver\r\n";
const char* const kWriteLogHelp =
    "\"writelog\"|\"wl\" write the log file if there is something in the buffer.\r\n"
    "SYNTAX:  wl\r\n";
const char* const kLogFpHelp = "\"logfp\" Prints log file path.\r\n"
                               "SYNTAX:  logfp\r\n";
const char* const kPurgeHelp = "\"purge\" Purges old logs from the log directory.\r\n"
                               "SYNTAX:  purge\r\n";
const char* const kSysIdHelp = "\"sysid\" Prints or changes the system id.\r\n"
                               "SYNTAX:  sysid\r\n"
                               "         sysid [new sys id]\r\n";
const char* const kNicHelp = "\"nic\" Information about the network card.\r\n"
                             "SYNTAX:  nic\r\n";

// A path as 8-bit text, as the file system spells it.
const char* path_text(const QString& path, QByteArray& storage)
{
    // The returned pointer refers to the caller's `storage`, so it holds only until that array is
    // assigned again or destroyed. Callers may reuse one array for two paths because each is
    // printed before the next is encoded.
    storage = QFile::encodeName(path);
    return storage.constData();
}

int ver_command(tcTerminal& terminal, const tcDynArray<tcString>&)
{
    tcConsoleBase::term_printf(terminal, "\nTelvinet IP Trell System Logger Version %d.%d.%d\n",
                               kLoggerVersionMajor, kLoggerVersionMinor, kLoggerVersionBuild);
    return CmdDone;
}

// "Wrote log files." when lines were waiting and all of them were written; "Buffers are empty..."
// when none were waiting. A file that cannot be written is an error: its lines stay buffered.
int writelog_command(tcTerminal& terminal, const tcDynArray<tcString>&)
{
    // Declared first so that it outlives every use of the pointers read through it; keep no such
    // pointer beyond the function.
    const tcLoggerObjectsHold hold;
    tcLogFileManager* sys = hold.get().sysFiles;
    tcLogFileManager* lio = hold.get().lioFiles;
    if (sys == nullptr || lio == nullptr) {
        terminal.write("tcLogFileManager is NULL.\n");
        return CmdError;
    }
    // Counted before the flushes, since written lines leave the buffers and the answer below
    // depends on whether there were some.
    const bool waiting = sys->buffered_lines() > 0 || lio->buffered_lines() > 0;
    // Both flushes run before either result is tested, so a failure of the system log does not
    // keep the LIO log from being written.
    const bool sysWritten = sys->flush(false);
    const bool lioWritten = lio->flush(false);
    if (!sysWritten || !lioWritten)
        return CmdError;
    terminal.write(waiting ? "Wrote log files.\n"
                           : "Buffers are empty and no log files are written.\n");
    return CmdDone;
}

int logfp_command(tcTerminal& terminal, const tcDynArray<tcString>&)
{
    const tcLoggerObjectsHold hold;
    QByteArray storage;
    // Each manager is tested alone, so one path is still shown when the other manager is absent;
    // with neither, the command prints nothing and still succeeds.
    if (tcLogFileManager* sys = hold.get().sysFiles)
        tcConsoleBase::term_printf(terminal, "Sys Log file path: %s\n",
                                   path_text(sys->get_file_path(), storage));
    if (tcLogFileManager* lio = hold.get().lioFiles)
        tcConsoleBase::term_printf(terminal, "Lio Log file path: %s\n",
                                   path_text(lio->get_file_path(), storage));
    return CmdDone;
}

int purgelogs_command(tcTerminal& terminal, const tcDynArray<tcString>&)
{
    const tcLoggerObjectsHold hold;
    QByteArray storage;
    if (tcLogFileManager* sys = hold.get().sysFiles) {
        sys->purge();
        tcConsoleBase::term_printf(terminal, "Purged old sys logs from path: %s\n",
                                   path_text(sys->get_log_dir(), storage));
    }
    if (tcLogFileManager* lio = hold.get().lioFiles) {
        lio->purge();
        tcConsoleBase::term_printf(terminal, "Purged old lio logs from path: %s\n",
                                   path_text(lio->get_log_dir(), storage));
    }
    return CmdDone;
}

int sysid_command(tcTerminal& terminal, const tcDynArray<tcString>& args)
{
    // Only exactly one argument changes the id; none, or two and more, just show it.
    if (args.count != 1) {
        tcConsoleBase::term_printf(terminal, "System ID: %d\n", s_systemId.load());
        return CmdDone;
    }
    // atoi gives 0 for text that does not begin with a number, so "sysid abc" sets the id to 0.
    const int newId = std::atoi(args.data[0].c_str());
    // The exchange reads the old id and stores the new one in a single step, so terminals changing
    // it at once each show the value they replaced. With id 0, "sysid 12" prints old 0, then new
    // 12.
    tcConsoleBase::term_printf(terminal, "Old System ID: %d\n", s_systemId.exchange(newId));
    tcConsoleBase::term_printf(terminal, "New System ID: %d\n", newId);
    return CmdDone;
}

int nic_command(tcTerminal& terminal, const tcDynArray<tcString>&)
{
    const tcLoggerObjectsHold hold;
    // Both receivers must exist, though the address shown comes from the system one alone. Their
    // absence is reported as an answer, not as CmdError.
    if (hold.get().sysComm == nullptr || hold.get().lioComm == nullptr) {
        terminal.write("Logger comms aren't setup.\n");
        return CmdDone;
    }
    const std::string address = Ipv4ToStr(hold.get().sysComm->get_interface());
    // All zero when no card has the address.
    uint8_t mac[8] = {};
    static_cast<void>(GetAdapterMacByIp(address, mac));
    tcConsoleBase::term_printf(terminal, "\nCurrently using IP Address: %s MAC: %s\n",
                               address.c_str(), MacToStr(mac).c_str());
    return CmdDone;
}

// A null second name means the command has no short form. The row of nulls must stay last: the
// table is handed out as a bare pointer without a count.
const tcCommandEntry kAppCommands[] = {
    {"ver", "v", ver_command, 7, kVerHelp},
    {"writelog", "wl", writelog_command, 7, kWriteLogHelp},
    {"logfp", nullptr, logfp_command, 7, kLogFpHelp},
    {"purgelogs", "purge", purgelogs_command, 7, kPurgeHelp},
    {"sysid", nullptr, sysid_command, 7, kSysIdHelp},
    {"nic", nullptr, nic_command, 7, kNicHelp},
    {nullptr, nullptr, nullptr, 0, nullptr},
};

} // namespace

const tcCommandEntry* app_command_table()
{
    return kAppCommands;
}
