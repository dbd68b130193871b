/*
 * Builds and holds the program-wide objects and settings. The constructor settles the folders, the
 * stores and the network card; create_managers must follow before the hub and the managers exist,
 * and the destructor unhooks them from the database controller and the signal rules. The chosen
 * card lives in m_nic, in the settings and in helmsview.ini; store_nic brings the three into line
 * and restarts the logger when the ini pair changed. Start-up messages go to the splash while it
 * is visible, then to the progress dialog over the main window.
 */
#include "gui/app/tcAppGlobal.h"

#include "common/core/SharedHelpers.h"
#include "common/core/tcSigCap.h"
#include "common/platform/AppDataFolder.h"
#include "common/platform/ArchivePrograms.h"
#include "gui/app/NicValidation.h"
#include "gui/appbase/LogCategories.h"
#include "gui/appbase/tcNicChoice.h"
#include "gui/comm/tcSigCapHubLookup.h"
#include "gui/config/dialogs/tcConfigManagerDialogs.h"
#include "gui/config/tcConfigManager.h"
#include "gui/db/tcDbController.h"
#include "gui/discovery/tcK7LocatorClient.h"
#include "gui/meters/tcMeterHubUnits.h"
#include "gui/meters/tcMeterMgr.h"
#include "gui/signals/tcSigUserInfo.h"
#include "gui/signals/tcSigUserInfoListener.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcIconManager.h"
#include "gui/widgets/tcPrefManager.h"

#include <QApplication>
#include <QProgressDialog>
#include <QSettings>
#include <QSplashScreen>

#include <pwd.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

// The program's one application object while it lives; see get_app.
tcAppGlobal* g_app = nullptr;

const QString kNetworkGroup = QStringLiteral("Network");
// The two card keys name the values in helmsview.ini and in both the system and the user registry,
// so renaming one loses the stored card in all three places.
const QString kIniNicAddressKey = QStringLiteral("NIC Address");
const QString kIniNicMacKey = QStringLiteral("NIC MAC Address");
const QString kLoggerPortKey = QStringLiteral("Logger UDP port");
const QString kLoggerMaxFilesSysKey = QStringLiteral("LoggerMaxFilesSys");
const QString kLoggerMaxFilesizeSysKey = QStringLiteral("LoggerMaxFilesizeSys");
const QString kLoggerMaxFilesLioKey = QStringLiteral("LoggerMaxFilesLio");
const QString kLoggerMaxFilesizeLioKey = QStringLiteral("LoggerMaxFilesizeLio");

// Runs on the locator client's receive thread, under its lock.
void LocatorLogCallback(const tcDynArray<tcString>& lines)
{
    // get_app() is null once the application object is gone; lines that arrive then are dropped.
    if (tcAppGlobal* app = get_app())
        app->log_lines().send_locator_log(lines);
}

QString GlobalIniPath(const tcAppDirectories& dirs)
{
    return dirs.globalData.absoluteFilePath(QLatin1String(tcSettingsStores::kGlobalIniName));
}

// The folder `name` in `app`, made when missing; `app` itself when it cannot be made.
QDir ProgramFolder(const QDir& app, const QString& name)
{
    QDir dir(app);
    // exists() is also true for a plain file of that name; cd() then fails and the caller gets
    // `app`, which stayed untouched because only the copy moves.
    if ((dir.exists(name) || dir.mkdir(name)) && dir.cd(name))
        return dir;
    return app;
}

// The data folder `name` (icons, styles) of an installed program, in "share/helmsview" beside the
// program's folder (/usr/share/helmsview for a program in /usr/bin); else the one in `app`, which
// is the build tree when the program runs from it. Not the current folder, which a desktop start
// often makes the home folder.
QDir DataFolder(const QDir& app, const QString& name)
{
    const QDir installed(
        QDir::cleanPath(app.absoluteFilePath(QStringLiteral("../share/helmsview/") + name)));
    // The installed folder is used only when it is already there; making a missing one is left to
    // the fallback beside the program.
    return installed.exists() ? installed : ProgramFolder(app, name);
}

uint32_t ReadU32(const QSettings& settings, const QString& key, uint32_t defaultValue)
{
    // The default serves a missing key only: a value that is there but is no number reads as 0.
    return settings.value(key, defaultValue).toUInt();
}

} // namespace

tcAppGlobal* get_app()
{
    return g_app;
}

// Parses the options before delegating, because the other constructor needs the data folder while
// it initialises m_dirs.
tcAppGlobal::tcAppGlobal(const QStringList& arguments, tcAppSeams seams)
    : tcAppGlobal(arguments, tcStartOptions::Parse(arguments), std::move(seams))
{}

// The program's choice of card: a new choice is also stored as nic() describes.
class tcStoredNicChoice final : public tcNicChoice
{
public:
    explicit tcStoredNicChoice(tcAppGlobal& app) : m_app(app) {}

    void set_nic(const QString& address, const QString& mac) override
    {
        // store_nic comes back through hold(), whose qualified call runs the base set_nic
        // directly. A plain set_nic there would enter this override again without end.
        m_app.store_nic(address, mac);
    }
    std::vector<tcNetworkAdapter> list_adapters() const override
    {
        // The first call fetches the lister, the second runs it, so each request gets a fresh list
        // of cards.
        return m_app.adapter_lister()();
    }
    // Takes the pair as the current one without storing it.
    void hold(const QString& address, const QString& mac) { tcNicChoice::set_nic(address, mac); }

private:
    tcAppGlobal& m_app;
};

// m_stores is built from m_dirs, so the class must declare m_dirs first: members initialise in
// declaration order, whatever the order of this list.
tcAppGlobal::tcAppGlobal(const QStringList& arguments, const tcStartOptions& options,
                         tcAppSeams seams)
    : m_seams(std::move(seams)), m_dirs(tcAppDirectories::Resolve(arguments, options.dataFolder)),
      m_stores(GlobalIniPath(m_dirs))
{
    // One application object at a time: get_app() can name only one.
    Q_ASSERT(g_app == nullptr);
    g_app = this;
    set_engineering_mode(options.engineering);
    // A restarter given by the caller is kept. The default one captures this and reports each line
    // twice: to the debug trace and, through the signal, to the log.
    if (!m_seams.restartLogger)
        m_seams.restartLogger = [this] {
            return RestartMachineService([this](const QString& text) {
                DebugTrace(text);
                emit sig_write_to_log(0, 0, text);
            });
        };
    // Must exist before init_settings, which puts the stored card into it.
    m_nic = std::make_unique<tcStoredNicChoice>(*this);
    determine_user_name();
    init_settings();
}

tcAppGlobal::~tcAppGlobal()
{
    // Null when create_managers never ran. The listener is taken off before the document is saved,
    // so the database controller no longer calls into objects about to be destroyed.
    if (m_sigUserInfo) {
        tcDbController::GetInstance().SetListener(nullptr);
        static_cast<void>(m_sigUserInfo->SaveDocument());
    }
    // The rules must not ask a hub that is gone.
    if (m_sigCapLookup)
        tcSigCapGui::SetLookup(nullptr);
    // Units still linked (the main window removes them when it closes) go before the hub.
    if (m_hub) {
        m_hub->RemoveAllSquares();
        m_hub->SetClosing();
    }
    // Clears the pointer only if it is still this object's, so a later object would stay
    // registered.
    if (g_app == this)
        g_app = nullptr;
}

// Builds the hub first and then what is handed a reference or pointer to it. The order matters:
// the steps below dereference objects made by the steps above. `system` must outlive this object,
// as the hub writes to it.
void tcAppGlobal::create_managers(tcSystemState& system)
{
    m_hub = std::make_unique<tcSquareManager>(system, tcDbController::GetInstance(),
                                              m_seams.hubTimings);
    m_hub->SetLocator(tcK7LocatorClient::instance());
    // The hub gets functions, not values, because m_prefs is built further down. Until it is, the
    // first two answer 0 and false, and a preference changed later is seen at the next call.
    m_hub->SetPrefs({[this] { return trells_sort_by(); }, [this] { return manual_master_pref(); },
                     [this] { return unit_ftp_login(); }});
    // Units added and configured are the rest of the start-up's progress.
    connect(m_hub.get(), &tcSquareManager::sig_splash_message, this,
            &tcAppGlobal::slot_ShowProgressMsg);
    m_sigCapLookup = std::make_unique<tcSigCapHubLookup>(*m_hub, tcDbController::GetInstance());
    // The rules keep this pointer outside the object, which is why the destructor sets it back to
    // null.
    tcSigCapGui::SetLookup(m_sigCapLookup.get());
    m_prefs = std::make_unique<tcPrefManager>(m_stores.registry(),
                                              tcPrefPlaces{m_dirs.userData.absolutePath(),
                                                           m_trellUpdatesDir.absolutePath(),
                                                           [this] { return m_hub->SquareIds(); }});
    // Connected before any page, so the pages told of the change see the new identifiers.
    connect(m_prefs.get(), &tcPrefManager::sig_use_dotted, this, &tcAppGlobalBase::set_sig_dotted);
    m_icons = std::make_unique<tcIconManager>(m_iconsDir, m_surfaceIconsDir);
    // Made before the meter manager, which is handed a bare pointer to it.
    m_meterUnits = std::make_unique<tcMeterHubUnits>(*m_hub, tcDbController::GetInstance());
    // The system id is the main window's to set, once it has read it.
    m_meterMgr = std::make_unique<tcMeterMgr>(0, m_meterUnits.get());
    // A direct connection runs ClearSrcAesError in the thread that emits the signal, before the
    // emit returns.
    connect(m_hub.get(), &tcSquareManager::sig_clear_src_aes_error, m_meterMgr.get(),
            &tcMeterMgr::ClearSrcAesError, Qt::DirectConnection);
    // The callback uses m_prefs without a check, so the preferences must be built by now.
    m_sigUserInfo =
        std::make_unique<tcSigUserInfo>([this] { return m_prefs->GetUserInfoFolder(); });
    // A missing file is a first start; a broken one is kept aside by the load.
    static_cast<void>(m_sigUserInfo->Load());
    m_sigUserInfoListener = std::make_unique<tcSigUserInfoListener>(*m_sigUserInfo);
    // Set after the load, so the database controller's calls meet a document that already has its
    // stored content.
    tcDbController::GetInstance().SetListener(m_sigUserInfoListener.get());
    // Made before the configuration manager, which takes it by reference.
    m_configDialogs = std::make_unique<tcConfigManagerDialogs>();
    m_configManager = std::make_unique<tcConfigManager>(*m_hub, *this, *m_configDialogs);
}

void tcAppGlobal::set_splash(QSplashScreen* splash)
{
    // Not owned: RunHelmsview holds the splash and frees it.
    m_splash = splash;
}

QProgressDialog* tcAppGlobal::progress_dialog() const
{
    return mpProgressDlg;
}

// Makes the dialog that takes over from the splash. It is a child of the main window and is
// deleted with it; its range of 0 to 100 lets slot_ShowProgressMsg pass percentages straight in.
void tcAppGlobal::connect_splash_progress(QWidget& mainWindow)
{
    m_mainWindow = &mainWindow;
    mpProgressDlg = new QProgressDialog(tr("Waiting for trells..."), tr("OK"), 0, 100, &mainWindow);
    mpProgressDlg->setObjectName(QStringLiteral("mpProgressDlg"));
    m_progressComplete = false;
    mpProgressDlg->setWindowFlags(mpProgressDlg->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    mpProgressDlg->setWindowIcon(
        QIcon(ResourcePath(QStringLiteral("small_icon.png"), QStringLiteral(":/Resources"))));
    mpProgressDlg->setWindowTitle(QCoreApplication::applicationName());
    // Progress expected to end within 1.5 seconds does not bring the dialog up by itself; a
    // message with percent -1 shows it at once.
    mpProgressDlg->setMinimumDuration(1500);
    mpProgressDlg->setMinimumWidth(400);
    // A progress dialog starts its clock when it is made and shows itself once its time has
    // passed; the splash holds the progress until it closes, so the clock starts with the
    // dialog's first progress instead.
    mpProgressDlg->reset();
    Asker().Progress(*mpProgressDlg);
}

// Shows one step of the start-up. A percent of -1 opens the dialog at 0 and centres it over the
// main window; 40 sets the bar to 40 and repaints; 100 sets the last value, repaints once more and
// marks the progress complete, after which messages no longer force a repaint.
void tcAppGlobal::slot_ShowProgressMsg(const QString& text, int percent)
{
    qCDebug(lcApp).noquote() << QStringLiteral("tcK7AppWidget::slot_ShowProgressMsg(%1%2): %3")
                                    .arg(percent)
                                    .arg(QLatin1Char('%'))
                                    .arg(text);
    // While the splash is up it takes the text alone; the percentage is not used and the dialog's
    // clock stays stopped.
    if (m_splash && m_splash->isVisible()) {
        m_splash->showMessage(text, Qt::AlignRight, Qt::white);
        return;
    }
    // Before connect_splash_progress there is no dialog, and the message ends in the debug log.
    if (!mpProgressDlg) {
        qCDebug(lcApp) << "mpProgressDlg is NULL";
        return;
    }
    mpProgressDlg->setLabelText(text);
    const int value = percent == -1 ? 0 : percent;
    // Done before the dialog showed: given its last value, a dialog that has waited past its
    // minimum duration would show for the moment before it closes itself.
    if (value == mpProgressDlg->maximum() && !mpProgressDlg->isVisible())
        mpProgressDlg->reset();
    else
        mpProgressDlg->setValue(value);
    // The bar has its new value by now; what follows would only push the dialog in front of an
    // operator who is elsewhere. m_mainWindow is set together with the dialog, so it needs no
    // check of its own.
    if (m_mainWindow->isMinimized() || !m_applicationActive)
        return;
    if (percent == -1) {
        // Centred once shown: showing settles the dialog's size to its style.
        mpProgressDlg->show();
        QRect place = mpProgressDlg->geometry();
        place.moveCenter(m_mainWindow->geometry().center());
        // move() places the frame, which lies around the geometry.
        const QPoint frame = mpProgressDlg->geometry().topLeft() - mpProgressDlg->pos();
        // With a 30 pixel title bar and a 1 pixel border, `frame` is (1, 30). To put the content
        // at (500, 400) the dialog moves to (499, 370).
        mpProgressDlg->move(place.topLeft() - frame);
    }
    // Paints at once, since the start-up work may not return to the event loop before the next
    // message.
    if (!m_progressComplete)
        mpProgressDlg->repaint();
    if (percent == 100)
        m_progressComplete = true;
}

// Reads the settings anew at each call, so a changed login or port serves the next request without
// a restart.
tcFtpAccount tcAppGlobal::unit_ftp_login() const
{
    tcFtpAccount account = tcFtpAccount::WithLogin(
        m_stores.read_setting(kSettingUnitFtpUser, QString()).toString(),
        m_stores.read_setting(kSettingUnitFtpPassword, QString()).toString());
    // Units serve FTP on port 21; servers that stand in for their cards without root (the demo's)
    // listen elsewhere. A port that is no port keeps 21.
    bool number = false;
    // "2121" gives port 2121. An empty text or "ftp" leaves `number` false, while "0" and "70000"
    // fail the range check, which also keeps the cast to 16 bits from cutting the value.
    const uint port = m_stores.read_setting(kSettingUnitFtpPort, QString()).toUInt(&number);
    if (number && port > 0 && port <= 65535)
        account.port = quint16(port);
    return account;
}

QString tcAppGlobal::archive_tool_folder() const
{
    const QString folder = m_stores.read_setting(kSettingArchiveToolFolder, QString()).toString();
    // An empty stored folder counts as not set.
    return folder.isEmpty() ? QString::fromLatin1(kSystemToolFolder) : folder;
}

tcLaunchCredentials tcAppGlobal::launch_credentials() const
{
    // Supplies the defaults: each half falls back on its own, so a stored pass can go with the
    // built-in key.
    const tcLaunchCredentials builtIn;
    return {m_stores.read_setting(kSettingLaunchPass, builtIn.pass).toString(),
            m_stores.read_setting(kSettingLaunchKey, builtIn.key).toString()};
}

int tcAppGlobal::trells_sort_by() const
{
    // The hub may ask before create_managers has made the preferences; 0 is the answer until then.
    return m_prefs ? m_prefs->m_trellsSortBy : 0;
}

bool tcAppGlobal::manual_master_pref() const
{
    return m_prefs && m_prefs->m_advancedControls;
}

int tcAppGlobal::sig_label_style() const
{
    // Without preferences the base class decides the style.
    return m_prefs ? m_prefs->m_mainXp.gridLabel : tcAppGlobalBase::sig_label_style();
}

// Looks up the account of the real user id; m_userName stays as it was when there is none.
void tcAppGlobal::determine_user_name()
{
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes are taken then.
    std::vector<char> buffer(suggested > 0 ? size_t(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 also when the user has no entry, and only `found` tells the two apart.
    // The name lies in `buffer`, so it must be copied into the QString before this function ends.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
        m_userName = QString::fromLocal8Bit(found->pw_name);
}

void tcAppGlobal::init_settings()
{
    // The ini file and its pair are read before the stored card is checked: a repair of the card
    // compares with the ini pair and writes the ini file, which must both be known by then.
    read_ini_and_registry();
    read_app_settings();
    m_iconsDir = DataFolder(m_dirs.app, QStringLiteral("3picons"));
    m_surfaceIconsDir = DataFolder(m_dirs.app, QStringLiteral("surfaceicons"));
    m_stylesDir = DataFolder(m_dirs.app, QStringLiteral("styles"));
    // Not looked up in the installed share folder: updates go beside the program, in a folder made
    // when missing.
    m_trellUpdatesDir = ProgramFolder(m_dirs.app, QStringLiteral("trell_updates"));
    // Until this turns true, slot_ShowProgressMsg updates the bar but does not show or repaint the
    // dialog itself.
    m_applicationActive = false;
}

// Loads the logger settings and the three stored copies of the card: the ini file's, the system
// registry's and the user registry's. m_iniNic is the copy store_nic compares with to decide on a
// logger restart.
void tcAppGlobal::read_ini_and_registry()
{
    const QString common = CommonAppDataFolder();
    m_iniFilePath = common + QStringLiteral("/Quillfaire/Helmsview/helmsview.ini");
    QSettings ini(m_iniFilePath, QSettings::IniFormat);
    ini.beginGroup(kNetworkGroup);
    m_iniNic = {ini.value(kIniNicAddressKey).toString(), ini.value(kIniNicMacKey).toString()};
    m_loggerUdpPort = static_cast<uint16_t>(ini.value(kLoggerPortKey, kDefaultLoggerPort).toUInt());
    m_loggerMaxFilesSys = ReadU32(ini, kLoggerMaxFilesSysKey, kDefaultLoggerMaxFiles);
    m_loggerMaxFilesizeSys = ReadU32(ini, kLoggerMaxFilesizeSysKey, kDefaultLoggerMaxFilesize);
    m_loggerMaxFilesLio = ReadU32(ini, kLoggerMaxFilesLioKey, kDefaultLoggerMaxFiles);
    m_loggerMaxFilesizeLio = ReadU32(ini, kLoggerMaxFilesizeLioKey, kDefaultLoggerMaxFilesize);
    ini.endGroup();
    m_loggerFolder = QString(common + QStringLiteral("/Quillfaire/K7Logs")).replace('\\', '/');

    m_systemRegistryNic = {tcSettingsStores::system_value(kIniNicAddressKey, QString()).toString(),
                           tcSettingsStores::system_value(kIniNicMacKey, QString()).toString()};
    QSettings& user = m_stores.registry();
    m_userRegistryNic = {user.value(kIniNicAddressKey).toString(),
                         user.value(kIniNicMacKey).toString()};
}

// Takes over the stored settings and checks the stored card against the cards present. A repair
// goes through store_nic, which can end in a message box, so the QApplication must exist before
// this object is made.
void tcAppGlobal::read_app_settings()
{
    m_crcmsd = read_setting(kSettingCrcmsd, 0u).toUInt();
    QString address = read_setting(kSettingNicAddress, QString()).toString();
    const QString mac = read_setting(kSettingNicMac, QString()).toString();
    set_sig_dotted(read_setting(kSettingSigDotted, true).toBool());
    m_sampleRate = read_setting(kSettingSampleRate, 44100u).toUInt();
    // No card in the settings: the user registry's address is taken and saved, so the next start
    // finds it directly. With none there either, m_nic is left as built and no check is made.
    if (address.isEmpty()) {
        address = m_stores.registry().value(kIniNicAddressKey).toString();
        if (address.isEmpty())
            return;
        save_setting(kSettingNicAddress, address);
    }
    // hold(), not store_nic: the stored choice is only taken over here, and storing it could
    // rewrite the ini file and restart the logger at a plain start.
    m_nic->hold(address, mac);

    // No card with this address gives an empty result, and the stored pair is kept. If the address
    // now belongs to a card with another MAC, as after a card was replaced, the pair is stored
    // again with the new MAC.
    const auto found = MacForAddress(m_seams.listAdapters(), address);
    if (found && MacText(*found) != mac) {
        qCDebug(lcApp) << "tcAppGlobalBase::init_settings - Setting NIC MAC address to match "
                          "specified NIC card.";
        store_nic(address, MacText(*found));
    }
}

void tcAppGlobal::set_crcmsd(uint32_t value)
{
    // An unchanged value costs no write to the settings.
    if (value == m_crcmsd)
        return;
    m_crcmsd = value;
    save_setting(kSettingCrcmsd, value);
}

tcNicChoice& tcAppGlobal::nic()
{
    return *m_nic;
}

// Makes the pair the current card. The settings and the ini file are compared separately, because
// they can differ: a pair already current may still be missing from the ini file. Only a change of
// the ini pair leads to the logger restart.
void tcAppGlobal::store_nic(const QString& address, const QString& mac)
{
    if (address != m_nic->get_nic_address() || mac != m_nic->get_nic_mac()) {
        save_setting(kSettingNicAddress, address);
        save_setting(kSettingNicMac, mac);
        m_nic->hold(address, mac);
    }
    if (m_iniNic.first == address && m_iniNic.second == mac)
        return;

    // The texts quote the old pair, so they are built before m_iniNic is overwritten below.
    QString changeAddress;
    QString changeMac;
    if (m_iniNic.first != address)
        changeAddress =
            QStringLiteral("TelvinetIP Nic Address from %1 to %2").arg(m_iniNic.first, address);
    if (m_iniNic.second != mac)
        changeMac =
            QStringLiteral("TelvinetIP Nic Mac Address from %1 to %2").arg(m_iniNic.second, mac);
    m_iniNic = {address, mac};
    if (!m_iniFilePath.isEmpty()) {
        QSettings ini(m_iniFilePath, QSettings::IniFormat);
        ini.beginGroup(kNetworkGroup);
        ini.setValue(kIniNicAddressKey, address);
        ini.setValue(kIniNicMacKey, mac);
        ini.endGroup();
        // Writes the file now rather than at some later moment, so that status() tells the outcome
        // and the new pair is there before the logger restarts.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            qCWarning(lcApp).noquote() << "Cannot write the network card to" << m_iniFilePath;
        qCDebug(lcApp).noquote() << "NIC Address set to " << address;
        qCDebug(lcApp).noquote() << "NIC MAC Address set to " << mac;
    }

    // The operator is told of the change only when the restart failed.
    if (restart_logger_service())
        return;
    // At least one of the two texts is filled, as an equal pair returned above. With both, the
    // message reads "Changing the ... Address from A to B", then on a new line "and changing the
    // ... Mac Address from C to D"; a change of the MAC alone starts with "Changing the" itself.
    QString text;
    if (!changeAddress.isEmpty())
        text = QStringLiteral("Changing the %1").arg(changeAddress);
    if (!changeMac.isEmpty()) {
        text += text.isEmpty() ? QStringLiteral("Changing the %1").arg(changeMac)
                               : QStringLiteral("\nand changing the %1").arg(changeMac);
    }
    text += QStringLiteral(".\n\n");
    text += QStringLiteral(
        "The K7Logger service was not successfully restarted. This may\nbe a permissions problem. "
        "Please restart Helmsview as Administrator so\nthis information can be saved and the "
        "K7Logger can be restarted.\n");
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Warning, nullptr, QApplication::applicationName(), text));
}

// An address that no present card has changes nothing, and the caller is not told.
void tcAppGlobal::set_nic_by_address(const QString& address)
{
    const auto found = MacForAddress(m_seams.listAdapters(), address);
    if (found)
        store_nic(address, MacText(*found));
}

bool tcAppGlobal::restart_logger_service()
{
    // Needs no check for an empty function: the constructor filled in the default.
    return m_seams.restartLogger();
}

// Common part of the logger setters: changes the member and writes it to the ini file at once. The
// result tells whether the value differed, not whether the file took it; a failed write is only
// logged. Being defined here, the template can be used in this source file alone.
template <typename T>
bool tcAppGlobal::set_logger_value(T& member, T value, const QString& key, const char* debugText)
{
    if (value == member)
        return false;
    member = value;
    QSettings ini(m_iniFilePath, QSettings::IniFormat);
    ini.beginGroup(kNetworkGroup);
    // Widened so that 16 and 32 bit members are stored alike, as read_ini_and_registry reads them
    // back with toUInt().
    ini.setValue(key, static_cast<uint>(value));
    ini.endGroup();
    ini.sync();
    if (ini.status() != QSettings::NoError)
        qCWarning(lcApp).noquote() << "Cannot write" << key << "to" << m_iniFilePath;
    qCDebug(lcApp).noquote() << QLatin1String(debugText) + QString::number(value);
    return true;
}

// Like the four setters below, writes the ini file but does not restart the logger service, unlike
// store_nic.
bool tcAppGlobal::set_logger_udp_port(uint16_t port)
{
    return set_logger_value(m_loggerUdpPort, port, kLoggerPortKey, "Logger UDP port set to ");
}

bool tcAppGlobal::set_logger_max_files_sys(uint32_t count)
{
    return set_logger_value(m_loggerMaxFilesSys, count, kLoggerMaxFilesSysKey,
                            "Logger Max Files Sys");
}

bool tcAppGlobal::set_logger_max_filesize_sys(uint32_t size)
{
    return set_logger_value(m_loggerMaxFilesizeSys, size, kLoggerMaxFilesizeSysKey,
                            "Logger Max Filesize Sys ");
}

// The Lio limits have members and keys of their own, so changing them leaves the Sys limits alone.
bool tcAppGlobal::set_logger_max_files_lio(uint32_t count)
{
    return set_logger_value(m_loggerMaxFilesLio, count, kLoggerMaxFilesLioKey,
                            "Logger Max Files Lio");
}

bool tcAppGlobal::set_logger_max_filesize_lio(uint32_t size)
{
    return set_logger_value(m_loggerMaxFilesizeLio, size, kLoggerMaxFilesizeLioKey,
                            "Logger Max Filesize Lio ");
}

void tcAppGlobal::install_locator_callback()
{
    // The hook is a plain function that finds the object through get_app(), so it holds no pointer
    // to this object.
    tcK7LocatorClient::instance()->set_log_hook(LocatorLogCallback);
    m_locatorCallbackInstalled = true;
}

void tcAppGlobal::remove_locator_callback()
{
    // Without an installed hook there is nothing to take off, so a second call, or one after a
    // start that stopped early, does not touch the locator client.
    if (!m_locatorCallbackInstalled)
        return;
    tcK7LocatorClient::instance()->set_log_hook(nullptr);
    m_locatorCallbackInstalled = false;
}
