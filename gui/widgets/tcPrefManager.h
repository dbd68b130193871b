#pragma once

#include "common/platform/ArchivePrograms.h"
#include "gui/widgets/tcXpColorScheme.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSettings>
#include <QString>

#include <cstdint>
#include <functional>

// The units whose colours Save writes: the hub's started units.
using tfStartedTrells = std::function<QList<int>()>;

// Where the preferences find what lies outside the store.
struct tcPrefPlaces
{
    // The data folder, made with the folders under it when the preferences are read.
    QString dataFolder;
    // The absolute "trell_updates" folder of the application directory.
    QString trellUpdates;
    tfStartedTrells startedTrells;
};

// The operator's display and working preferences, read from the user's settings store when built
// and written back only by Save. The values are plain members the pages read and the preferences
// page edits. Every order, label and sort index and every colour and threshold read from the store
// is checked: a value the pages could not use takes the default. GUI thread only.
class tcPrefManager : public QObject
{
    Q_OBJECT

public:
    // Codes of the version checks: the unit is marked when its version is lower, higher,
    // different or equal; any other code turns the check off.
    enum teVersionCheck : uint8_t {
        kCheckOff = 0,
        kCheckLower = 1,
        kCheckHigher = 2,
        kCheckDifferent = 3,
        kCheckEqual = 4
    };

    // Rows of the crosspoint order table and of the grid label table, and the tree's sort orders.
    static constexpr int kOrderCount = 7;
    static constexpr int kGridLabelCount = 4;
    static constexpr int kDefaultGridLabel = 2;
    static constexpr int kTrellSortCount = 2;
    // Thresholds are stored 64 above the level; the cells' meter levels (4 x level - 1, as a byte)
    // stay unwrapped for stored values 1 to 64.
    static constexpr int kThresholdOffset = 64;
    static constexpr int kMinStoredThreshold = 1;
    static constexpr int kMaxStoredThreshold = 64;
    static constexpr int kHighlightAlpha = 40;
    static constexpr int kMaxTrellId = 255;

    // The crosspoint settings of one mode of the crosspoint dialog.
    struct tcXpSettings
    {
        int dstOrderBy = 0;
        int srcOrderBy = 0;
        int gridLabel = kDefaultGridLabel;
        QString filter = QStringLiteral("No View");
    };

    tcPrefManager(QSettings& store, tcPrefPlaces places, QObject* parent = nullptr);

    void Save();
    // Makes the path the data folder and recomputes, and makes, every folder under it.
    void SetDataFolder(const QString& path);
    void SetDefaultGridColors();
    void SetDefaultSalvoColors();

    void GetTrellVersionCheck(uint16_t& major, uint16_t& minor, uint16_t& release) const;
    // The comparison codes (teVersionCheck) of the two checks.
    uint8_t GetTrellVersionCheckOp() const { return m_trellVersionCheckOp; }
    uint8_t GetPCDrvVersionCheckOp() const { return m_pcDrvVersionCheckOp; }
    void GetPCDrvVersionCheck(uint16_t& major, uint16_t& minor, uint16_t& release) const;
    void SetTrellVersionCheck(int16_t major, int16_t minor, int16_t release);
    void SetPCDrvVersionCheck(int16_t major, int16_t minor, int16_t release);

    // Emits sig_use_dotted; the application, connected first, takes the setting before the pages.
    void SetUseDotSigId(bool dotted);

    QString GetDataFolder() const { return m_dataFolder; }
    QString GetConfigFolder() const { return m_configFolder; }
    QString GetDefaultConfigFolder() const { return m_defaultConfigFolder; }
    // The folder the backup pages start in; Save writes it as "FolderConfig".
    void SetConfigFolder(const QString& path) { m_configFolder = path; }
    QString GetViewsFolder() const { return m_viewsFolder; }
    QString GetXpSaveDir() const { return m_connectionsFolder; }
    QString GetTrellUpdatesFolder() const { return m_trellUpdatesFolder; }
    // The folder the release installation starts in; Save writes it as "FolderTrellUpdates".
    void SetTrellUpdatesFolder(const QString& path) { m_trellUpdatesFolder = path; }
    QString GetUpdatesFolder() const { return m_updatesFolder; }
    QString GetUserInfoFolder() const { return m_userInfoFolder; }
    QString GetSysMeterInfoFolder() const { return m_sysMeterInfoFolder; }
    // The store the preferences are read from, which also holds the pages' own settings.
    QSettings& UserStore() const { return m_store; }

    // False for a unit without entry.
    bool GetHideOffSurf(int trellId) const { return m_hideOffSurf.value(trellId, false); }

    // "Square001Color" for unit 1.
    static QString TrellColorKey(int trellId);

    // An invalid colour for a unit without entry.
    QMap<int, QColor> m_trellColors;
    QMap<int, bool> m_hideOffSurf;
    int m_dockSysState = 1;
    int m_dockAlarmState = 1;
    int m_dockDetailsState = 1;
    int m_sysLogNumLines = 1000;
    bool m_24HourTime = true;
    bool m_sysCfgXpSaveBtn = false;
    bool m_sysCfgXpRestoreBtn = true;
    bool m_useStyleSheet = true;
    bool m_useCtrlClickConn = false;
    bool m_advancedControls = false;
    int m_xpMonitorVolume = 0;
    QString m_xpMonitorDevice;
    tcXpColorScheme m_gridColors;
    tcXpColorScheme m_salvoColors;
    tcXpSettings m_mainXp;
    tcXpSettings m_floatXp;
    tcXpSettings m_salvoXp;
    QString m_loggerZipFolder;
    // Where the log archive's tar and gzip programs are.
    QString m_loggerZipToolFolder = QString::fromLatin1(kSystemToolFolder);
    uint8_t m_trellVersionCheckOp = kCheckLower;
    uint8_t m_pcDrvVersionCheckOp = kCheckLower;
    bool m_useThresholdColors = true;
    // Levels: the stored values minus 64.
    int m_audioThresholdNo = 24 - kThresholdOffset;
    int m_audioThresholdHi = 50 - kThresholdOffset;
    int m_trellsSortBy = 0;
    bool m_showIdOnSignalsPage = false;

signals:
    void sig_use_dotted(bool dotted);
    void sig_use_style(bool useStyle);

private:
    struct tcVersion
    {
        uint16_t major = 3;
        uint16_t minor = 0;
        uint16_t release = 0;
    };

    void Load();
    void LoadTrellColors();
    void LoadHideOffSurf();
    void LoadSchemes();
    void LoadVersionChecks();
    void SaveSchemes();
    void SaveVersionChecks();
    void ReadXpSettings(const QString& prefix, tcXpSettings& settings);
    void WriteXpSettings(const QString& prefix, const tcXpSettings& settings);
    // The stored colour, or `fallback` when missing or not a colour.
    QColor ReadColor(const QString& key, const QColor& fallback) const;
    // The stored integer, or `fallback` when missing, not a number or outside [low, high].
    int ReadInRange(const QString& key, int fallback, int low, int high) const;
    // The folder stored under the key when it exists, else `fallback`.
    QString ReadFolder(const QString& key, const QString& fallback) const;
    // The image keys carry "VXQ" in the second brand.
    static QString ImageKey(const QString& key);

    QSettings& m_store;
    tcPrefPlaces m_places;
    tcVersion m_trellVersion;
    tcVersion m_pcDrvVersion;
    QString m_dataFolder;
    QString m_configFolder;
    QString m_defaultConfigFolder;
    QString m_trellUpdatesFolder;
    QString m_viewsFolder;
    QString m_updatesFolder;
    QString m_connectionsFolder;
    QString m_userInfoFolder;
    QString m_sysMeterInfoFolder;
};
