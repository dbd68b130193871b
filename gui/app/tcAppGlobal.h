#pragma once

#include "gui/app/tcAppDirectories.h"
#include "gui/app/tcSettingsStores.h"
#include "gui/app/tcStartOptions.h"
#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/appbase/tcLoggerSettings.h"
#include "gui/appbase/tcNicChoice.h"
#include "gui/appbase/tcProductTemplates.h"
#include "gui/appbase/tcSystemLogLines.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcTrellFtp.h"
#include "gui/config/tcConfigManagerHost.h"
#include "gui/widgets/NicAdapters.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class QProgressDialog;
class QSplashScreen;
class tcConfigManager;
class tcDbController;
class tcIconManager;
class tcMeterMgr;
class tcMeterUnits;
class tcPrefManager;
class tcSigCapHubLookup;
class tcSigUserInfo;
class tcSigUserInfoListener;
class tcStoredNicChoice;

// An address and MAC pair of a network card as text.
using tcNicPair = std::pair<QString, QString>;

// Restarts the logger service; true when it was stopped and started again.
using tfRestartLogger = std::function<bool()>;

// What the application object takes from outside; tests replace each.
struct tcAppSeams
{
    tfListAdapters listAdapters = MachineAdapters();
    // Empty: the logger service of this machine.
    tfRestartLogger restartLogger;
    tcHubTimings hubTimings;
};

// The application object of Helmsview: the base's services, the folders and settings stores,
// the logger's settings in the ini file shared with it, the network card, and the managers every
// window uses.
// Built by `main` right after the application object, deleted last. GUI thread only, apart from
// the settings stores' own locking.
class tcAppGlobal : public tcAppGlobalBase, public tcLoggerSettings
{
    Q_OBJECT

public:
    // Resolves the folders, opens the stores and reads the settings; the network card is
    // repaired when the stored address now has another MAC.
    explicit tcAppGlobal(const QStringList& arguments, tcAppSeams seams = {});
    ~tcAppGlobal() override;

    // Creates the hub over `system`, which outlives this object; the preferences (under the
    // "-data" folder when given) and the icons, and installs the capability rules' look-up over
    // the hub and the database; then the meter manager, which clears the AES input error of every
    // source a unit deletes; then the operators' per-signal texts, loaded at once and served to the
    // system database; then the configuration manager.
    void create_managers(tcSystemState& system);
    // Each manager is null before create_managers.
    tcSquareManager* hub() const { return m_hub.get(); }
    tcPrefManager* pref_manager() const { return m_prefs.get(); }
    tcIconManager* icon_manager() const { return m_icons.get(); }
    tcMeterMgr* meter_mgr() const { return m_meterMgr.get(); }
    tcSigUserInfo* sig_user_info() const { return m_sigUserInfo.get(); }
    tcConfigManager* config_manager() const { return m_configManager.get(); }
    // The program's folder "styles" of data files it ships (the time zone list).
    QString styles_folder() const { return m_stylesDir.path(); }
    // The operator preferences the hub reads, 0 and false until the managers are created.
    // 0 orders units by id, 1 by name, any other value leaves the order alone.
    int trells_sort_by() const;
    // The route-master, clock-master and slave-mode texts of the unit status table are shown.
    bool manual_master_pref() const;
    int sig_label_style() const override;

    // The network card of the audio network. A choice is also saved, written to the ini file,
    // and the logger restarted when the ini file held another pair; a failed restart is told in
    // a warning box.
    tcNicChoice& nic();
    // Through the MAC of the card with that address or name; nothing when no card has it.
    void set_nic_by_address(const QString& address);
    // Through the seam; the restart of the machine's service by default, each step told as a
    // debug line and in sig_write_to_log.
    [[nodiscard]] bool restart_logger_service() override;

    // The logger's settings in the ini file's group "Network": each returns true when the value
    // changed and was written; the caller restarts the logger when any did.
    [[nodiscard]] bool set_logger_udp_port(uint16_t port) override;
    [[nodiscard]] bool set_logger_max_files_sys(uint32_t count) override;
    [[nodiscard]] bool set_logger_max_filesize_sys(uint32_t size) override;
    [[nodiscard]] bool set_logger_max_files_lio(uint32_t count) override;
    [[nodiscard]] bool set_logger_max_filesize_lio(uint32_t size) override;

    // The splash of the start-up, which shows the progress while it is visible; it may go first.
    void set_splash(QSplashScreen* splash);
    // Makes `mpProgressDlg`, "Waiting for trells..." over the main window, and hands it to the
    // asker. It shows nothing until progress reaches it once the splash has closed, and closes
    // when the progress reaches 100.
    void connect_splash_progress(QWidget& mainWindow) override;
    // Null before connect_splash_progress and once the main window has gone.
    QProgressDialog* progress_dialog() const;

    // The program's own lines for the logger's system log.
    tcSystemLogLines& log_lines() { return m_logLines; }
    // The locator client's log blocks go to the system log, one line each ("loc: 0", ...). The
    // main window removes the hook before its announce channel goes.
    void install_locator_callback();
    void remove_locator_callback() override;

    [[nodiscard]] QVariant read_setting(int id, const QVariant& defaultValue)
    {
        return m_stores.read_setting(id, defaultValue);
    }
    void save_setting(int id, const QVariant& value) { m_stores.save_setting(id, value); }
    tcSettingsStores& stores() { return m_stores; }
    const tcAppDirectories& directories() const { return m_dirs; }
    const tfListAdapters& adapter_lister() const { return m_seams.listAdapters; }

    QString user_name() const { return m_userName; }
    uint32_t crcmsd() const { return m_crcmsd; }
    void set_crcmsd(uint32_t value);
    uint32_t sample_rate() const { return m_sampleRate; }
    bool application_active() const override { return m_applicationActive; }
    void set_application_active(bool active) { m_applicationActive = active; }

    // "<common application data>/Quillfaire/Helmsview/helmsview.ini".
    QString ini_file_path() const { return m_iniFilePath; }
    tcNicPair ini_nic() const { return m_iniNic; }
    tcNicPair system_registry_nic() const { return m_systemRegistryNic; }
    tcNicPair user_registry_nic() const { return m_userRegistryNic; }
    uint16_t logger_udp_port() const override { return m_loggerUdpPort; }
    // The units' FTP account with the login and port the settings hold; an empty part keeps the
    // units' default.
    tcFtpAccount unit_ftp_login() const;
    // The setting "ArchiveToolFolder" of the global store; the system's folder without it.
    QString archive_tool_folder() const;
    // The two texts appended to the command line of another maker's program; the built-in ones
    // until the settings name others.
    tcLaunchCredentials launch_credentials() const;
    uint32_t logger_max_files_sys() const override { return m_loggerMaxFilesSys; }
    uint32_t logger_max_filesize_sys() const override { return m_loggerMaxFilesizeSys; }
    uint32_t logger_max_files_lio() const override { return m_loggerMaxFilesLio; }
    uint32_t logger_max_filesize_lio() const override { return m_loggerMaxFilesizeLio; }
    QString get_ini_path() const override { return m_iniFilePath; }
    QString GetLoggerFolder() const override { return m_loggerFolder; }
    // "3picons" and "surfaceicons" in the installed data folder "../share/helmsview" of the
    // application folder when it has them, else in the application folder (the build tree when
    // run from it); "trell_updates" in the application folder.
    const QDir& icons_dir() const { return m_iconsDir; }
    const QDir& surface_icons_dir() const { return m_surfaceIconsDir; }
    const QDir& trell_updates_dir() const { return m_trellUpdatesDir; }

public slots:
    // On the splash while it is visible, else in the progress dialog: at -1 centred over the main
    // window and shown, unless the window is minimised or the program not the active one. The
    // dialog is repainted at once only until the progress has once reached 100.
    void slot_ShowProgressMsg(const QString& text, int percent) override;

private:
    tcAppGlobal(const QStringList& arguments, const tcStartOptions& options, tcAppSeams seams);

    void init_settings();
    void read_ini_and_registry();
    void read_app_settings();
    // The account's name from the password database; unchanged when it has none.
    void determine_user_name();
    friend class tcStoredNicChoice;
    // The choice of the card as nic() describes it.
    void store_nic(const QString& address, const QString& mac);
    // Stores and writes one logger setting; false when it is unchanged.
    template <typename T>
    [[nodiscard]] bool set_logger_value(T& member, T value, const QString& key,
                                        const char* debugText);

    tcAppSeams m_seams;
    QString m_userName;
    tcAppDirectories m_dirs;
    // Reading a setting takes the stores' lock and group, which const readers may do too.
    mutable tcSettingsStores m_stores;
    uint32_t m_crcmsd = 0;
    uint32_t m_sampleRate = 44100;
    bool m_applicationActive = false;
    bool m_locatorCallbackInstalled = false;
    tcSystemLogLines m_logLines;

    QDir m_iconsDir;
    QDir m_surfaceIconsDir;
    QDir m_trellUpdatesDir;
    QDir m_stylesDir;
    QString m_iniFilePath;
    tcNicPair m_iniNic;
    uint16_t m_loggerUdpPort = kDefaultLoggerPort;
    tcNicPair m_systemRegistryNic;
    tcNicPair m_userRegistryNic;
    uint32_t m_loggerMaxFilesSys = kDefaultLoggerMaxFiles;
    uint32_t m_loggerMaxFilesizeSys = kDefaultLoggerMaxFilesize;
    uint32_t m_loggerMaxFilesLio = kDefaultLoggerMaxFiles;
    uint32_t m_loggerMaxFilesizeLio = kDefaultLoggerMaxFilesize;
    QString m_loggerFolder;

    // Guarded: the splash and the main window, the dialog's parent, go before this object.
    QPointer<QSplashScreen> m_splash;
    QPointer<QWidget> m_mainWindow;
    QPointer<QProgressDialog> mpProgressDlg;
    bool m_progressComplete = false;

    std::unique_ptr<tcStoredNicChoice> m_nic;
    std::unique_ptr<tcSquareManager> m_hub;
    std::unique_ptr<tcSigCapHubLookup> m_sigCapLookup;
    std::unique_ptr<tcPrefManager> m_prefs;
    std::unique_ptr<tcIconManager> m_icons;
    // After the hub, so that the meter manager goes first.
    std::unique_ptr<tcMeterUnits> m_meterUnits;
    std::unique_ptr<tcMeterMgr> m_meterMgr;
    std::unique_ptr<tcSigUserInfo> m_sigUserInfo;
    std::unique_ptr<tcSigUserInfoListener> m_sigUserInfoListener;
    // Last, so that the manager goes before the hub it sends through.
    std::unique_ptr<tcConfigManagerHost> m_configDialogs;
    std::unique_ptr<tcConfigManager> m_configManager;
};

// The program's application object, for what only a plain function can reach (the locator's log
// hook, the desktop's activation); null before it is built and once it is destroyed. Only one may
// exist at a time. Everything else is handed the object or the services it needs.
tcAppGlobal* get_app();
