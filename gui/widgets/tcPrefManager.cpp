/*
 * Keeps the program's preferences in memory and moves them between their fields and a QSettings
 * store. The constructor loads everything, with a fallback for each missing value, and the fields
 * then serve as the working copy until Save writes them back and syncs. Loading and saving are
 * mirror images that share key names, the colour table and the threshold offset, so a change to
 * one side needs the same change on the other. Colours and scheme images get their built-in values
 * first, because the reading code uses the current field as the fallback.
 */
#include "gui/widgets/tcPrefManager.h"

#include "common/core/AppBrand.h"
#include "common/core/SharedHelpers.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace {

const QString kResources = QStringLiteral(":/Resources");

// One colour of the two schemes with its keys; an empty key is not stored.
struct tcSchemeColor
{
    // A pointer to member lets one table row address the same colour in both the grid and the
    // salvo scheme.
    QColor tcXpColorScheme::*field;
    const char* gridKey;
    const char* salvoKey;
};

// LoadSchemes and SaveSchemes both walk this table, so a colour added here is loaded and saved at
// once. A colour with an empty key keeps its built-in value in that scheme: horzLine is never read
// for the grid, nor connectedNoAudio for the salvo.
const tcSchemeColor kSchemeColors[] = {
    {&tcXpColorScheme::hilite, "GridHiliteColor", "SalvoHiliteColor"},
    {&tcXpColorScheme::hiliteAssoc, "GridHiliteAssocColor", "SalvoHiliteAssocColor"},
    {&tcXpColorScheme::pending, "GridPendingColor", "SalvoPendingColor"},
    {&tcXpColorScheme::connected, "GridConnectedColor", "SalvoConnectedColor"},
    {&tcXpColorScheme::connectedNoAudio, "GridConnectedNoAudioColor", ""},
    {&tcXpColorScheme::connectedHiAudio, "GridConnectedHiAudioColor", ""},
    {&tcXpColorScheme::connectedLio, "GridConnectedLIOColor", "SalvoConnectedLIOColor"},
    {&tcXpColorScheme::lockLine, "GridLockLineColor", "SalvoLockLineColor"},
    {&tcXpColorScheme::vertLine, "GridVertLineColor", "SalvoVertLineColor"},
    {&tcXpColorScheme::horzLine, "", "SalvoHorzLineColor"},
};

// The seven colours of units 1 to 7, repeated for every higher id.
const QColor kTrellColors[] = {QColor(128, 0, 0),   QColor(0, 128, 0),   QColor(0, 0, 128),
                               QColor(0, 128, 128), QColor(128, 0, 128), QColor(128, 128, 0),
                               QColor(0, 0, 0)};
// Must equal the number of entries in kTrellColors, since Load takes the index modulo this count:
// id 8 gives (8 - 1) % 7 = 0, the colour of unit 1.
constexpr int kTrellColorCount = 7;

const QString kMainXp = QStringLiteral("SettingsMainXP_");
const QString kFloatXp = QStringLiteral("SettingsFloatXP_");
const QString kSalvoXp = QStringLiteral("SettingsSalvoXP_");

// Creates the folder with any missing parents and hands the path back, so that it can be assigned
// in one step. The path is returned even when the folder could not be made.
QString MadeFolder(const QString& path)
{
    static_cast<void>(QDir().mkpath(path));
    return path;
}

QColor WithHighlightAlpha(QColor color)
{
    color.setAlpha(tcPrefManager::kHighlightAlpha);
    return color;
}

} // namespace

// The store is held by reference and must outlive this object. The places are set before Load
// runs, which needs the data folder from them.
tcPrefManager::tcPrefManager(QSettings& store, tcPrefPlaces places, QObject* parent)
    : QObject(parent), m_store(store), m_places(std::move(places))
{
    Load();
}

// The id is padded with zeros to three digits, so unit 7 has the key "Square007Color". Stored
// colours are found by this exact form, and another padding would lose them.
QString tcPrefManager::TrellColorKey(int trellId)
{
    return QStringLiteral("Square%1Color").arg(trellId, 3, 10, QLatin1Char('0'));
}

// Keeps the image choices of the two brands apart in one store: "GridBgImage" becomes
// "VXQGridBgImage" for the second brand. Only the image keys pass through here; the scheme colours
// are shared.
QString tcPrefManager::ImageKey(const QString& key)
{
    return IsSecondBrand() ? QStringLiteral("VXQ") + key : key;
}

void tcPrefManager::Load()
{
    // These built-in colours must be in place before LoadTrellColors, which falls back on them for
    // units without a stored colour.
    for (int id = 1; id <= kMaxTrellId; ++id)
        m_trellColors[id] = kTrellColors[(id - 1) % kTrellColorCount];

    m_advancedControls = m_store.value(QStringLiteral("EnableAdvancedControls"), 0).toInt() != 0;
    m_dockSysState = m_store.value(QStringLiteral("DockSysState"), 1).toInt();
    m_dockAlarmState = m_store.value(QStringLiteral("DockAlarmState"), 1).toInt();
    m_dockDetailsState = m_store.value(QStringLiteral("DockDetailsState"), 1).toInt();
    m_sysLogNumLines = m_store.value(QStringLiteral("SysLogNumLines"), 1000).toInt();
    m_24HourTime = m_store.value(QStringLiteral("24HourTime"), true).toBool();
    // Read last, so the older key decides.
    m_advancedControls = m_store.value(QStringLiteral("ManualMasterPref"), false).toBool();
    m_sysCfgXpSaveBtn = m_store.value(QStringLiteral("SysCfgXpSaveBtn"), false).toBool();
    m_sysCfgXpRestoreBtn = m_store.value(QStringLiteral("SysCfgXpRestoreBtn"), true).toBool();
    m_xpMonitorVolume = m_store.value(QStringLiteral("XpMonitorVolume"), 0).toInt();
    m_xpMonitorDevice = m_store.value(QStringLiteral("XpMonitorDevice"), QString()).toString();
    ReadXpSettings(kMainXp, m_mainXp);
    ReadXpSettings(kFloatXp, m_floatXp);
    ReadXpSettings(kSalvoXp, m_salvoXp);
    m_useStyleSheet = m_store.value(QStringLiteral("UseStyleSheet"), true).toBool();
    m_useCtrlClickConn = m_store.value(QStringLiteral("UseCtrlClickConn"), false).toBool();

    // The data folder comes from the places given at construction, not from the store; only the
    // config and updates folders can be overridden by stored paths.
    SetDataFolder(m_places.dataFolder);

    LoadTrellColors();
    LoadHideOffSurf();
    LoadSchemes();
    LoadVersionChecks();
    // The default 50 and the limits are on the stored scale, and the offset comes off only after
    // the check. A missing key therefore gives 50 - kThresholdOffset, and Save adds the offset
    // again.
    m_audioThresholdHi = ReadInRange(QStringLiteral("AudioThresholdHi"), 50, kMinStoredThreshold,
                                     kMaxStoredThreshold) -
                         kThresholdOffset;
    m_audioThresholdNo = ReadInRange(QStringLiteral("AudioThresholdNo"), 24, kMinStoredThreshold,
                                     kMaxStoredThreshold) -
                         kThresholdOffset;
    m_useThresholdColors = m_store.value(QStringLiteral("UseThresholdColors"), true).toBool();
    m_trellsSortBy = ReadInRange(QStringLiteral("TrellsSortBy"), 0, 0, kTrellSortCount - 1);
    m_loggerZipFolder = m_store.value(QStringLiteral("LoggerZipFolder"), QString()).toString();
    // The fallback is the field's own present value, so a missing key leaves the folder unchanged.
    m_loggerZipToolFolder =
        m_store.value(QStringLiteral("LoggerZipToolFolder"), m_loggerZipToolFolder).toString();
    m_showIdOnSignalsPage = m_store.value(QStringLiteral("ShowIdOnSignalsPage"), false).toBool();
}

void tcPrefManager::LoadTrellColors()
{
    // Unit 0 has no colour of its own; the name of an invalid colour reads as black.
    for (int id = 0; id <= kMaxTrellId; ++id)
        m_trellColors[id] = ReadColor(TrellColorKey(id), QColor(m_trellColors.value(id).name()));
}

void tcPrefManager::LoadHideOffSurf()
{
    // Emptied first, so that units no longer in the store do not survive a second load.
    m_hideOffSurf.clear();
    const QVariantMap stored = m_store.value(QStringLiteral("HideOffSurf")).toMap();
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        bool isNumber = false;
        // The map's keys are unit ids written as text, as Save makes them; an entry whose key is
        // not a number is skipped.
        const int id = it.key().toInt(&isNumber);
        if (isNumber)
            m_hideOffSurf[id] = it.value().toBool();
    }
}

void tcPrefManager::LoadSchemes()
{
    // Both schemes are reset before any key is read, because each read below passes the current
    // field as its fallback. Without this, a missing key would keep an earlier colour instead of
    // the built-in one.
    SetDefaultGridColors();
    SetDefaultSalvoColors();
    for (const tcSchemeColor& color : kSchemeColors) {
        if (*color.gridKey != '\0')
            m_gridColors.*color.field =
                ReadColor(QLatin1String(color.gridKey), m_gridColors.*color.field);
        if (*color.salvoKey != '\0')
            m_salvoColors.*color.field =
                ReadColor(QLatin1String(color.salvoKey), m_salvoColors.*color.field);
    }
    // The store keeps no alpha.
    m_gridColors.hilite.setAlpha(kHighlightAlpha);
    m_gridColors.hiliteAssoc.setAlpha(kHighlightAlpha);
    m_salvoColors.hilite.setAlpha(kHighlightAlpha);
    m_salvoColors.hiliteAssoc.setAlpha(kHighlightAlpha);

    m_gridColors.bgImage =
        m_store.value(ImageKey(QStringLiteral("GridBgImage")), m_gridColors.bgImage).toString();
    m_gridColors.logoImage =
        m_store.value(ImageKey(QStringLiteral("GridLogoImage")), m_gridColors.logoImage).toString();
    m_salvoColors.bgImage =
        m_store.value(ImageKey(QStringLiteral("SalvoBgImage")), m_salvoColors.bgImage).toString();
    m_salvoColors.logoImage =
        m_store.value(ImageKey(QStringLiteral("SalvoLogoImage")), m_salvoColors.logoImage)
            .toString();
}

void tcPrefManager::LoadVersionChecks()
{
    // Each part is checked by itself and falls back by itself, so one bad key does not discard the
    // rest: a stored Major of 4 with a Minor of 70000 gives 4.0. With no keys at all the check is
    // kCheckLower against 3.0.0. The limits match the field types, so the casts cut nothing off.
    const auto readVersion = [this](const QString& prefix, uint8_t& op, tcVersion& version) {
        op = static_cast<uint8_t>(
            ReadInRange(prefix + QStringLiteral("Operation"), kCheckLower, 0, UINT8_MAX));
        version.major =
            static_cast<uint16_t>(ReadInRange(prefix + QStringLiteral("Major"), 3, 0, UINT16_MAX));
        version.minor =
            static_cast<uint16_t>(ReadInRange(prefix + QStringLiteral("Minor"), 0, 0, UINT16_MAX));
        version.release = static_cast<uint16_t>(
            ReadInRange(prefix + QStringLiteral("Release"), 0, 0, UINT16_MAX));
    };
    readVersion(QStringLiteral("TrellVersion3Check"), m_trellVersionCheckOp, m_trellVersion);
    readVersion(QStringLiteral("PCDrvVersion3Check"), m_pcDrvVersionCheckOp, m_pcDrvVersion);
}

// The prefix separates the three sets, as in "SettingsMainXP_DstOrderBy". Fallbacks come from a
// fresh tcXpSettings, not from the values now in settings, so a missing or out-of-range number
// resets that field to its default. The filter is taken as any text.
void tcPrefManager::ReadXpSettings(const QString& prefix, tcXpSettings& settings)
{
    const tcXpSettings defaults;
    settings.dstOrderBy =
        ReadInRange(prefix + QStringLiteral("DstOrderBy"), defaults.dstOrderBy, 0, kOrderCount - 1);
    settings.srcOrderBy =
        ReadInRange(prefix + QStringLiteral("SrcOrderBy"), defaults.srcOrderBy, 0, kOrderCount - 1);
    settings.gridLabel = ReadInRange(prefix + QStringLiteral("GridLabel"), defaults.gridLabel, 0,
                                     kGridLabelCount - 1);
    settings.filter = m_store.value(prefix + QStringLiteral("Filter"), defaults.filter).toString();
}

void tcPrefManager::WriteXpSettings(const QString& prefix, const tcXpSettings& settings)
{
    m_store.setValue(prefix + QStringLiteral("DstOrderBy"), settings.dstOrderBy);
    m_store.setValue(prefix + QStringLiteral("SrcOrderBy"), settings.srcOrderBy);
    m_store.setValue(prefix + QStringLiteral("GridLabel"), settings.gridLabel);
    m_store.setValue(prefix + QStringLiteral("Filter"), settings.filter);
}

// Falls back both when the key is missing and when its text is not a colour QColor can read, so a
// damaged entry cannot put an invalid colour in a scheme.
QColor tcPrefManager::ReadColor(const QString& key, const QColor& fallback) const
{
    const QVariant stored = m_store.value(key);
    if (!stored.isValid())
        return fallback;
    const QColor color(stored.toString());
    return color.isValid() ? color : fallback;
}

// Both limits are allowed values. Anything missing, not a number or out of range gives the
// fallback; it is not clamped to the nearest limit.
int tcPrefManager::ReadInRange(const QString& key, int fallback, int low, int high) const
{
    const QVariant stored = m_store.value(key);
    if (!stored.isValid())
        return fallback;
    bool isNumber = false;
    // Read as 64 bits, so that a number too large for int fails the range check instead of
    // wrapping into it: 4294967297 is refused, where a cut to 32 bits would give 1.
    const qlonglong value = stored.toLongLong(&isNumber);
    return isNumber && value >= low && value <= high ? int(value) : fallback;
}

// A stored path counts only while it is an existing folder; a removed one, or a path to a file,
// gives the fallback, which is not checked itself. Since Save writes the folder in use, the
// fallback then replaces the stored path at the next Save.
QString tcPrefManager::ReadFolder(const QString& key, const QString& fallback) const
{
    const QString stored = m_store.value(key, fallback).toString();
    return QFileInfo(stored).isDir() ? stored : fallback;
}

// Derives the working folders from one root and creates those beneath it. The config and updates
// folders are read from the store again here, so a change to either that has not been saved is
// lost when this runs. The updates folder for units is not created.
void tcPrefManager::SetDataFolder(const QString& path)
{
    m_dataFolder = MadeFolder(path);
    // Made before the stored config path is read, since this folder is what that read falls back
    // on.
    m_defaultConfigFolder = MadeFolder(m_dataFolder + QStringLiteral("/cfg"));
    m_configFolder = ReadFolder(QStringLiteral("FolderConfig"), m_defaultConfigFolder);
    m_trellUpdatesFolder = ReadFolder(QStringLiteral("FolderTrellUpdates"), m_places.trellUpdates);
    m_viewsFolder = MadeFolder(m_dataFolder + QStringLiteral("/views"));
    m_updatesFolder = MadeFolder(m_dataFolder + QStringLiteral("/updates"));
    m_connectionsFolder = MadeFolder(m_dataFolder + QStringLiteral("/connections"));
    m_userInfoFolder = MadeFolder(m_dataFolder + QStringLiteral("/userinfo"));
    m_sysMeterInfoFolder = MadeFolder(m_dataFolder + QStringLiteral("/sysmeterinfo"));
}

// Sets the fields only and leaves the store alone, so stored colours stay there until the next
// Save overwrites them. LoadSchemes relies on each grid colour and image being set here.
void tcPrefManager::SetDefaultGridColors()
{
    m_gridColors.hilite = WithHighlightAlpha(QColor(170, 85, 255));
    m_gridColors.hiliteAssoc = WithHighlightAlpha(QColor(255, 255, 0));
    m_gridColors.pending = QColor(255, 255, 0);
    m_gridColors.connected = QColor(0, 255, 0);
    m_gridColors.connectedNoAudio = QColor(0, 0, 255);
    m_gridColors.connectedHiAudio = QColor(255, 0, 0);
    m_gridColors.connectedLio = QColor(0, 255, 0);
    m_gridColors.lockLine = QColor(255, 0, 0);
    m_gridColors.vertLine = QColor(160, 160, 164);
    m_gridColors.horzLine = QColor(160, 160, 164);
    m_gridColors.bgImage = ResourcePath(QStringLiteral("xp_background.png"), kResources);
    m_gridColors.logoImage = ResourcePath(QStringLiteral("GridTopLeft.png"), kResources);
}

// The salvo counterpart of the grid defaults. It sets no connectedNoAudio or connectedHiAudio, the
// two colours that have no salvo key either.
void tcPrefManager::SetDefaultSalvoColors()
{
    m_salvoColors.hilite = WithHighlightAlpha(QColor(255, 170, 0));
    m_salvoColors.hiliteAssoc = WithHighlightAlpha(QColor(0, 170, 255));
    m_salvoColors.pending = QColor(255, 255, 0);
    m_salvoColors.connected = QColor(0, 0, 255);
    m_salvoColors.connectedLio = QColor(0, 0, 255);
    m_salvoColors.lockLine = QColor(17, 205, 238);
    m_salvoColors.vertLine = QColor(160, 160, 164);
    m_salvoColors.horzLine = QColor(160, 160, 164);
    m_salvoColors.bgImage = ResourcePath(QStringLiteral("salvo_background.png"), kResources);
    m_salvoColors.logoImage = ResourcePath(QStringLiteral("SalvoTopLeft.png"), kResources);
}

// Writes the present fields without checking them; limits are applied when they are read back. A
// new preference needs a line both here and in Load, or it lasts only until the program ends.
void tcPrefManager::Save()
{
    m_store.setValue(QStringLiteral("DockSysState"), m_dockSysState);
    m_store.setValue(QStringLiteral("DockAlarmState"), m_dockAlarmState);
    m_store.setValue(QStringLiteral("DockDetailsState"), m_dockDetailsState);
    m_store.setValue(QStringLiteral("SysLogNumLines"), m_sysLogNumLines);
    m_store.setValue(QStringLiteral("24HourTime"), m_24HourTime);
    // Load takes the flag from this key after reading EnableAdvancedControls, so both must be
    // written from the one field to stay in step.
    m_store.setValue(QStringLiteral("ManualMasterPref"), m_advancedControls);
    m_store.setValue(QStringLiteral("SysCfgXpSaveBtn"), m_sysCfgXpSaveBtn);
    m_store.setValue(QStringLiteral("SysCfgXpRestoreBtn"), m_sysCfgXpRestoreBtn);
    m_store.setValue(QStringLiteral("EnableAdvancedControls"), m_advancedControls);
    m_store.setValue(QStringLiteral("XpMonitorVolume"), m_xpMonitorVolume);
    m_store.setValue(QStringLiteral("XpMonitorDevice"), m_xpMonitorDevice);
    WriteXpSettings(kMainXp, m_mainXp);
    WriteXpSettings(kFloatXp, m_floatXp);
    WriteXpSettings(kSalvoXp, m_salvoXp);
    m_store.setValue(QStringLiteral("UseStyleSheet"), m_useStyleSheet);
    m_store.setValue(QStringLiteral("UseCtrlClickConn"), m_useCtrlClickConn);
    m_store.setValue(QStringLiteral("FolderConfig"), m_configFolder);
    m_store.setValue(QStringLiteral("FolderTrellUpdates"), m_trellUpdatesFolder);

    // Only the units reported as started have their colours written; entries of other units stay
    // in the store as they are. Without the callback no unit colour is saved.
    const QList<int> started = m_places.startedTrells ? m_places.startedTrells() : QList<int>();
    for (const int id : started)
        m_store.setValue(TrellColorKey(id), m_trellColors.value(id).name());
    // Built anew and stored as one value, so a unit dropped from m_hideOffSurf also disappears
    // from the store. QVariantMap needs text keys, hence 7 is written as "7" and parsed back by
    // LoadHideOffSurf.
    QVariantMap hidden;
    for (auto it = m_hideOffSurf.cbegin(); it != m_hideOffSurf.cend(); ++it)
        hidden.insert(QString::number(it.key()), it.value());
    m_store.setValue(QStringLiteral("HideOffSurf"), hidden);

    SaveSchemes();
    SaveVersionChecks();
    // Back to the stored scale. A sum outside kMinStoredThreshold to kMaxStoredThreshold is still
    // written, but the next Load replaces it with the default.
    m_store.setValue(QStringLiteral("AudioThresholdNo"), m_audioThresholdNo + kThresholdOffset);
    m_store.setValue(QStringLiteral("AudioThresholdHi"), m_audioThresholdHi + kThresholdOffset);
    m_store.setValue(QStringLiteral("UseThresholdColors"), m_useThresholdColors);
    m_store.setValue(QStringLiteral("TrellsSortBy"), m_trellsSortBy);
    m_store.setValue(QStringLiteral("LoggerZipFolder"), m_loggerZipFolder);
    m_store.setValue(QStringLiteral("LoggerZipToolFolder"), m_loggerZipToolFolder);
    m_store.setValue(QStringLiteral("ShowIdOnSignalsPage"), m_showIdOnSignalsPage);
    // Writes pending changes out now instead of leaving that to QSettings at some later time.
    m_store.sync();
}

// name() gives "#rrggbb" without alpha, which is why LoadSchemes sets the highlight alpha again
// after reading.
void tcPrefManager::SaveSchemes()
{
    for (const tcSchemeColor& color : kSchemeColors) {
        if (*color.gridKey != '\0')
            m_store.setValue(QLatin1String(color.gridKey), (m_gridColors.*color.field).name());
    }
    for (const tcSchemeColor& color : kSchemeColors) {
        if (*color.salvoKey != '\0')
            m_store.setValue(QLatin1String(color.salvoKey), (m_salvoColors.*color.field).name());
    }
    m_store.setValue(ImageKey(QStringLiteral("GridBgImage")), m_gridColors.bgImage);
    m_store.setValue(ImageKey(QStringLiteral("GridLogoImage")), m_gridColors.logoImage);
    m_store.setValue(ImageKey(QStringLiteral("SalvoBgImage")), m_salvoColors.bgImage);
    m_store.setValue(ImageKey(QStringLiteral("SalvoLogoImage")), m_salvoColors.logoImage);
}

void tcPrefManager::SaveVersionChecks()
{
    // The key endings must match those in LoadVersionChecks; a key that differs would be read as
    // missing and give the default.
    const auto writeVersion = [this](const QString& prefix, uint8_t op, const tcVersion& version) {
        m_store.setValue(prefix + QStringLiteral("Operation"), int(op));
        m_store.setValue(prefix + QStringLiteral("Major"), int(version.major));
        m_store.setValue(prefix + QStringLiteral("Minor"), int(version.minor));
        m_store.setValue(prefix + QStringLiteral("Release"), int(version.release));
    };
    writeVersion(QStringLiteral("TrellVersion3Check"), m_trellVersionCheckOp, m_trellVersion);
    writeVersion(QStringLiteral("PCDrvVersion3Check"), m_pcDrvVersionCheckOp, m_pcDrvVersion);
}

// Returns the version alone; how to compare with it is kept apart in m_trellVersionCheckOp.
void tcPrefManager::GetTrellVersionCheck(uint16_t& major, uint16_t& minor, uint16_t& release) const
{
    major = m_trellVersion.major;
    minor = m_trellVersion.minor;
    release = m_trellVersion.release;
}

void tcPrefManager::GetPCDrvVersionCheck(uint16_t& major, uint16_t& minor, uint16_t& release) const
{
    major = m_pcDrvVersion.major;
    minor = m_pcDrvVersion.minor;
    release = m_pcDrvVersion.release;
}

// Changes the version in memory until Save and leaves the operation as it is. The casts wrap
// modulo 65536: -1 becomes 65535, and 40000, which arrives as -25536 in 16 signed bits, becomes
// 40000 again.
void tcPrefManager::SetTrellVersionCheck(int16_t major, int16_t minor, int16_t release)
{
    m_trellVersion = {uint16_t(major), uint16_t(minor), uint16_t(release)};
}

void tcPrefManager::SetPCDrvVersionCheck(int16_t major, int16_t minor, int16_t release)
{
    m_pcDrvVersion = {uint16_t(major), uint16_t(minor), uint16_t(release)};
}

// Only passes the choice on to whoever is connected; nothing is kept here or stored, so a later
// listener cannot ask for it.
void tcPrefManager::SetUseDotSigId(bool dotted)
{
    emit sig_use_dotted(dotted);
}
