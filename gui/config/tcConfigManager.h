#pragma once

#include "common/core/ConfigFileIdentity.h"
#include "common/core/FileTransferMessages.h"
#include "gui/config/tcConfigManagerHost.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QWidget;
class tcAppGlobalBase;
class tcFileX;
class tcFileXUnitLink;
class tcSquareManager;
struct tcSystemConfig;

// The parts of a whole-system configuration a restore sends, in the order they are sent after
// the LIO properties and salvos.
struct tcSystemRestoreParts
{
    bool lioProperties = false;
    bool salvos = false;
    bool clockMaster = false;
    bool dateTime = false;
    bool assocConnections = false;
    bool snmp = false;
    bool unitDisplays = false;
    bool frontPanelPasscode = false;
};

// Backs up and restores the configuration of single units (their "full_config.dat", moved by the
// in-band transfer with a modal progress) and of the whole system (the settings the system master
// keeps, in "full_system_config.dat"), checks unit configuration files before a restore, and
// renames and removes backup folders and files for the backup pages.
//
// Backups may hold the front-panel passcode and the SNMP settings: files are written with mode
// 0600, folders the manager makes with mode 0700. A unit backup is fetched into a temporary file
// beside the target and renamed over it only when the transfer succeeded, and the whole-system
// file is replaced only when written whole, so a failure never costs the previous backup.
//
// GUI thread. One transfer at a time; the unit's acks and data blocks reach it through the two
// slots, which the manager connects to the hub itself.
class tcConfigManager : public QObject
{
    Q_OBJECT

public:
    // Transfers fail after this many one-second ticks without progress.
    static constexpr int kTransferTicks = 30;
    // Unit configuration files longer than this are not ours: not read, not fetched.
    static constexpr qint64 kMaxUnitConfigSize = qint64(64) << 20;
    // The unit's file and the directory token that names its configuration directory.
    static constexpr const char* kUnitConfigFolder = kConfigFileUnitFolder;
    static constexpr const char* kUnitConfigName = kConfigFileUnitName;

    tcConfigManager(tcSquareManager& hub, tcAppGlobalBase& app, tcConfigManagerHost& host,
                    QObject* parent = nullptr);
    ~tcConfigManager() override;

    // Fetches the unit's configuration into `localFile`; true when the transfer succeeded.
    [[nodiscard]] bool BackupSquare(QWidget* parent, int trellId, const QString& localFile,
                                    bool showResult);
    // Sends `localFile` as the unit's configuration, which it applies after a reboot.
    [[nodiscard]] bool RestoreSquare(QWidget* parent, int trellId, const QString& localFile,
                                     bool showResult);

    // The transfers of a unit's configuration file through `link`, which must outlive them: a
    // fetch into `localFile` that refuses a file past the size cap, and a send of `localFile`
    // that tells the unit when cancelled. The caller starts them and hands them the unit's
    // records.
    [[nodiscard]] static std::unique_ptr<tcFileX> UnitConfigFetch(tcFileXUnitLink& link,
                                                                  const QString& localFile);
    [[nodiscard]] static std::unique_ptr<tcFileX> UnitConfigSend(tcFileXUnitLink& link,
                                                                 const QString& localFile);

    // Unit configuration files are read only when they are plain files (tcPlainFile), so that a
    // FIFO among them cannot hold the window. The unit id a unit configuration file records, or -1
    // when it cannot be read, is not a valid file, or records another id than `expectedId` (-1
    // takes any).
    [[nodiscard]] static int GetConfigFileTrellId(const QString& path, int expectedId);
    // The unit type a unit configuration file records, or -1 when it cannot be read or is not
    // valid.
    [[nodiscard]] static int CheckRestoreTarget(const QString& path);

    // Housekeeping with the operator's confirmation. A folder or file name with "/" or "..", or
    // starting with ".", is refused, so the result always stays inside its parent folder.
    [[nodiscard]] bool RenameFolder(const QString& folder);
    [[nodiscard]] bool RemoveFile(const QString& path);
    [[nodiscard]] bool RemoveFolder(const QString& folder);

    // "cfg_<date>_<time>_TR" for a unit backup, "..._SYS" for a system backup, the local date as
    // "yyyy-MM-dd" and the time as "hh-mm-ss".
    [[nodiscard]] static QString BackupFolderName(const QDateTime& when, bool system);
    // "/full_trell_config_0007.dat", appended to a backup folder's path.
    [[nodiscard]] static QString UnitFileSuffix(int trellId);
    // Makes the folder, and its missing parents, with mode 0700; an existing folder is kept as it
    // is. False when it cannot be made.
    [[nodiscard]] static bool MakeBackupFolder(const QString& folder);

    // Writes the whole-system file; false, with any previous file kept, when it cannot be written
    // whole. Salvos a unit cannot take (more than 128 connections) cannot be saved: they are
    // warned about and their numbers appended to `leftOutSalvos` when given.
    [[nodiscard]] bool SaveSystemConfig(const QString& path,
                                        std::vector<uint16_t>* leftOutSalvos = nullptr);
    // Reads the whole file first; when it reads whole, sends the chosen parts it holds to the
    // system master and returns true. A file that cannot be read as a plain file, is too large,
    // has another magic, no records or a damaged record sends nothing and returns false; a chosen
    // part the file has no record of is skipped.
    [[nodiscard]] bool RestoreSystemConfig(const QString& path, const tcSystemRestoreParts& parts);

    // The watchdog period of the transfers; tests shorten it.
    void SetTransferTickMs(int ms) { m_tickMs = ms; }

public slots:
    // Handed to the running transfer when they come from its unit; nothing without one.
    void slot_square_file_x_ack(int trellId, const tcIddK7Gui::tcFileXAck& record);
    void slot_square_file_x_data(int trellId, const tcIddK7Gui::tcFileXData& record);

private:
    // Runs one transfer with the unit, the manager holding it while the host shows its progress.
    bool Run(QWidget* parent, int trellId, std::unique_ptr<tcFileX> transfer, bool showResult,
             const QString& shownFile);
    void SendRestoredParts(int master, const tcSystemConfig& config,
                           const tcSystemRestoreParts& parts);

    tcSquareManager& m_hub;
    tcAppGlobalBase& m_app;
    tcConfigManagerHost& m_host;
    // The link and the engine of the transfer in progress; both null when none runs. The engine
    // belongs to the host's progress while it runs.
    std::unique_ptr<tcFileXUnitLink> m_link;
    tcFileX* m_running = nullptr;
    int m_runningTrellId = 0;
    int m_tickMs = 0;
};
