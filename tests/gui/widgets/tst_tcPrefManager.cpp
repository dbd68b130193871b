/*
 * Puts keys into an ini store, builds a preference manager from it, and compares the manager's
 * fields or the keys that Save writes back. Stored values are picked up while the manager is
 * built, so a test sets its keys before calling Load; folders are looked up again by
 * SetDataFolder. Every test and every data row starts with a new folder and an empty store, so no
 * key passes from one to the next. The brand is a switch outside the manager and has to be put
 * back separately.
 */
#include "gui/widgets/tcPrefManager.h"

#include "common/core/AppBrand.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The preferences over a store of their own in a temporary folder: the defaults of an empty store,
// stored values, values the pages could not use, and what Save writes back.
class tst_tcPrefManager : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void emptyStoreDefaults();
    void trellColorsRepeat_data();
    void trellColorsRepeat();
    void storedValuesLoad();
    void unusableValuesTakeTheDefault_data();
    void unusableValuesTakeTheDefault();
    void thresholdsConvert_data();
    void thresholdsConvert();
    void advancedControlsFollowTheOlderKey();
    void highlightsGetTheirAlphaBack();
    void foldersAreMadeAndChecked();
    void secondBrandUsesItsImageKeys();
    void saveWritesStartedTrellsAndHiddenSurfaces();
    void versionChecks();
    void dottedIdsAreAnnounced();

private:
    // Builds a new manager over the same store, so a second call in a test acts like a restart of
    // the program. The manager works on m_store by reference and must be gone before cleanup; the
    // tests hold it in a local for that reason. The lambda reads m_started when it is called, not
    // when the manager is built.
    std::unique_ptr<tcPrefManager> Load()
    {
        return std::make_unique<tcPrefManager>(
            *m_store, tcPrefPlaces{DataFolder(), m_dir->path() + "/trell_updates",
                                   [this] { return m_started; }});
    }
    // Not created by init: the manager makes this folder and those below it.
    QString DataFolder() const { return m_dir->path() + "/data/Helmsview"; }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_store;
    // The ids reported to the manager as started; Save writes a colour key for these.
    QList<int> m_started;
};

void tst_tcPrefManager::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // Must exist beforehand, as the manager falls back to it when the stored update folder is
    // gone.
    QVERIFY(QDir(m_dir->path()).mkpath("trell_updates"));
    // A file path of its own keeps the test away from the settings of the user who runs it.
    m_store = std::make_unique<QSettings>(m_dir->path() + "/K7.conf", QSettings::IniFormat);
    m_started.clear();
}

// Runs after a failed test as well, so the second brand cannot leak into the next one and change
// the image keys it reads. The store goes before the folder because QSettings writes pending
// changes to its file when destroyed.
void tst_tcPrefManager::cleanup()
{
    SetSecondBrand(false);
    m_store.reset();
    m_dir.reset();
}

void tst_tcPrefManager::emptyStoreDefaults()
{
    const auto prefs = Load();
    QCOMPARE(prefs->m_dockSysState, 1);
    QCOMPARE(prefs->m_sysLogNumLines, 1000);
    QVERIFY(prefs->m_24HourTime);
    QVERIFY(!prefs->m_advancedControls);
    QVERIFY(prefs->m_sysCfgXpRestoreBtn);
    for (const tcPrefManager::tcXpSettings* xp :
         {&prefs->m_mainXp, &prefs->m_floatXp, &prefs->m_salvoXp}) {
        QCOMPARE(xp->dstOrderBy, 0);
        QCOMPARE(xp->srcOrderBy, 0);
        QCOMPARE(xp->gridLabel, 2);
        QCOMPARE(xp->filter, QString("No View"));
    }
    QCOMPARE(prefs->m_gridColors.hilite, QColor(170, 85, 255, 40));
    QCOMPARE(prefs->m_gridColors.connected, QColor(0, 255, 0));
    QCOMPARE(prefs->m_gridColors.connectedNoAudio, QColor(0, 0, 255));
    QCOMPARE(prefs->m_gridColors.horzLine, QColor(160, 160, 164));
    QCOMPARE(prefs->m_gridColors.bgImage, QString(":/Resources/xp_background.png"));
    QCOMPARE(prefs->m_gridColors.logoImage, QString(":/Resources/GridTopLeft.png"));
    QCOMPARE(prefs->m_salvoColors.hiliteAssoc, QColor(0, 170, 255, 40));
    QCOMPARE(prefs->m_salvoColors.lockLine, QColor(17, 205, 238));
    // Not stored for salvos: the record's own defaults.
    QCOMPARE(prefs->m_salvoColors.connectedNoAudio, QColor(Qt::blue));
    QCOMPARE(prefs->m_salvoColors.connectedHiAudio, QColor(Qt::red));
    QCOMPARE(prefs->m_salvoColors.bgImage, QString(":/Resources/salvo_background.png"));
    QCOMPARE(prefs->m_audioThresholdNo, -40);
    QCOMPARE(prefs->m_audioThresholdHi, -14);
    QVERIFY(prefs->m_useThresholdColors);
    QCOMPARE(prefs->m_trellsSortBy, 0);
    QCOMPARE(prefs->m_trellVersionCheckOp, uint8_t(tcPrefManager::kCheckLower));
    // The starting values differ from the expected 3.0.0 in every part, so an output that is left
    // unwritten shows up.
    uint16_t major = 0, minor = 9, release = 9;
    prefs->GetPCDrvVersionCheck(major, minor, release);
    QCOMPARE(major, uint16_t(3));
    QCOMPARE(minor, uint16_t(0));
    QCOMPARE(release, uint16_t(0));
    // A surface that was never stored counts as not hidden.
    QVERIFY(!prefs->GetHideOffSurf(4));
    // Default colours stop at id 255; from 256 on a lookup gives an invalid colour.
    QVERIFY(!prefs->m_trellColors.value(256).isValid());
}

void tst_tcPrefManager::trellColorsRepeat_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QColor>("color");
    // The default colours repeat every seven ids, so the remainder of id / 7 picks the colour. 1,
    // 8 and 15 leave 1 and share one colour; 255 = 36 * 7 + 3 leaves 3; 7 and 14 leave 0 and are
    // black like id 0. An invalid QColor does not equal black, so id 0 must have a real entry.
    QTest::newRow("1") << 1 << QColor(128, 0, 0);
    QTest::newRow("8") << 8 << QColor(128, 0, 0);
    QTest::newRow("15") << 15 << QColor(128, 0, 0);
    QTest::newRow("4") << 4 << QColor(0, 128, 128);
    QTest::newRow("7") << 7 << QColor(0, 0, 0);
    QTest::newRow("14") << 14 << QColor(0, 0, 0);
    QTest::newRow("255") << 255 << QColor(0, 0, 128);
    QTest::newRow("0") << 0 << QColor(0, 0, 0);
}

void tst_tcPrefManager::trellColorsRepeat()
{
    QFETCH(int, id);
    QFETCH(QColor, color);
    QCOMPARE(Load()->m_trellColors.value(id), color);
}

void tst_tcPrefManager::storedValuesLoad()
{
    // The id is padded to three digits in the key. Units 8 and 15 have the same default, and only
    // 8 may change.
    m_store->setValue("Square008Color", "#123456");
    m_store->setValue("DockAlarmState", 3);
    m_store->setValue("24HourTime", false);
    m_store->setValue("SettingsFloatXP_DstOrderBy", 6);
    m_store->setValue("SettingsSalvoXP_GridLabel", 0);
    m_store->setValue("SettingsMainXP_Filter", "Studio A");
    m_store->setValue("GridConnectedColor", "#010203");
    m_store->setValue("SalvoHorzLineColor", "#a0b0c0");
    m_store->setValue("GridBgImage", "/tmp/bg.png");
    m_store->setValue("TrellsSortBy", 1);
    m_store->setValue("LoggerZipFolder", "/srv/zips");
    // The keys are surface ids as text. "x" is not a number and is dropped, while "6" is kept with
    // its false value, hence the size of 2 below.
    m_store->setValue("HideOffSurf", QVariantMap{{"5", true}, {"6", false}, {"x", true}});

    const auto prefs = Load();
    QCOMPARE(prefs->m_trellColors.value(8), QColor(0x12, 0x34, 0x56));
    QCOMPARE(prefs->m_trellColors.value(15), QColor(128, 0, 0));
    QCOMPARE(prefs->m_dockAlarmState, 3);
    QVERIFY(!prefs->m_24HourTime);
    QCOMPARE(prefs->m_floatXp.dstOrderBy, 6);
    QCOMPARE(prefs->m_salvoXp.gridLabel, 0);
    QCOMPARE(prefs->m_mainXp.filter, QString("Studio A"));
    QCOMPARE(prefs->m_gridColors.connected, QColor(1, 2, 3));
    QCOMPARE(prefs->m_salvoColors.horzLine, QColor(0xa0, 0xb0, 0xc0));
    QCOMPARE(prefs->m_gridColors.bgImage, QString("/tmp/bg.png"));
    QCOMPARE(prefs->m_trellsSortBy, 1);
    QCOMPARE(prefs->m_loggerZipFolder, QString("/srv/zips"));
    QVERIFY(prefs->GetHideOffSurf(5));
    QVERIFY(!prefs->GetHideOffSurf(6));
    QCOMPARE(prefs->m_hideOffSurf.size(), 2);
}

void tst_tcPrefManager::unusableValuesTakeTheDefault_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("saved");
    // The order values run from 0 to 6: 7 is the first one refused, and 6 loads in
    // storedValuesLoad.
    for (const char* mode : {"Main", "Float", "Salvo"}) {
        for (const char* order : {"DstOrderBy", "SrcOrderBy"}) {
            const QString key = QString("Settings%1XP_%2").arg(mode, order);
            QTest::addRow("%s 255", qPrintable(key)) << key << QVariant(255) << QVariant(0);
            QTest::addRow("%s -1", qPrintable(key)) << key << QVariant(-1) << QVariant(0);
            QTest::addRow("%s 7", qPrintable(key)) << key << QVariant(7) << QVariant(0);
        }
        const QString label = QString("Settings%1XP_GridLabel").arg(mode);
        QTest::addRow("%s 99", qPrintable(label)) << label << QVariant(99) << QVariant(2);
        QTest::addRow("%s 4", qPrintable(label)) << label << QVariant(4) << QVariant(2);
        QTest::addRow("%s -1", qPrintable(label)) << label << QVariant(-1) << QVariant(2);
        // toInt() turns "two" into 0, which is a valid label. Expecting 2 makes sure that a failed
        // conversion is noticed and not taken for 0.
        QTest::addRow("%s text", qPrintable(label)) << label << QVariant("two") << QVariant(2);
    }
    QTest::newRow("sort 2") << "TrellsSortBy" << QVariant(2) << QVariant(0);
    QTest::newRow("sort -1") << "TrellsSortBy" << QVariant(-1) << QVariant(0);
    // Stored thresholds run from 1 to 64, so 0 and 65 are the nearest values outside.
    QTest::newRow("no audio 0") << "AudioThresholdNo" << QVariant(0) << QVariant(24);
    QTest::newRow("no audio 65") << "AudioThresholdNo" << QVariant(65) << QVariant(24);
    QTest::newRow("high -3") << "AudioThresholdHi" << QVariant(-3) << QVariant(50);
    QTest::newRow("high 300") << "AudioThresholdHi" << QVariant(300) << QVariant(50);
    // The range has to be checked before narrowing: 256 cut to eight bits would be 0, which means
    // the check is off, and 70000 cut to sixteen bits would be 4464.
    QTest::newRow("check op 256") << "TrellVersion3CheckOperation" << QVariant(256) << QVariant(1);
    QTest::newRow("major 70000") << "PCDrvVersion3CheckMajor" << QVariant(70000) << QVariant(3);
    // Text that cannot be read as a colour, empty text included, gives way to the default, which
    // is saved as #rrggbb.
    QTest::newRow("colour #zzz") << "GridConnectedColor" << QVariant("#zzz") << QVariant("#00ff00");
    QTest::newRow("colour empty") << "SalvoLockLineColor" << QVariant("") << QVariant("#11cdee");
}

void tst_tcPrefManager::unusableValuesTakeTheDefault()
{
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, saved);
    m_store->setValue(key, stored);
    // Save writes the default over the unusable value under the same key, so the store is repaired
    // by one load and save.
    Load()->Save();
    // Compared as text, since the store may hand back a number or a string for the same value.
    QCOMPARE(m_store->value(key).toString(), saved.toString());
}

void tst_tcPrefManager::thresholdsConvert_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("level");
    // The level is the stored number less 64: 24 - 64 = -40 and 64 - 64 = 0. Both thresholds use
    // the same rule.
    QTest::newRow("24") << 24 << -40;
    QTest::newRow("50") << 50 << -14;
    QTest::newRow("1") << 1 << -63;
    QTest::newRow("64") << 64 << 0;
}

void tst_tcPrefManager::thresholdsConvert()
{
    QFETCH(int, stored);
    QFETCH(int, level);
    m_store->setValue("AudioThresholdNo", stored);
    m_store->setValue("AudioThresholdHi", stored);
    auto prefs = Load();
    QCOMPARE(prefs->m_audioThresholdNo, level);
    QCOMPARE(prefs->m_audioThresholdHi, level);
    // Emptied so that the checks below can only see what Save wrote, not the values set above.
    m_store->clear();
    prefs->Save();
    QCOMPARE(m_store->value("AudioThresholdNo").toInt(), stored);
    QCOMPARE(m_store->value("AudioThresholdHi").toInt(), stored);
}

void tst_tcPrefManager::advancedControlsFollowTheOlderKey()
{
    m_store->setValue("EnableAdvancedControls", 1);
    // The two keys disagree on purpose: ManualMasterPref wins on load. Save then writes the same
    // value to both, which keeps them in step.
    m_store->setValue("ManualMasterPref", false);
    auto prefs = Load();
    QVERIFY(!prefs->m_advancedControls);
    prefs->m_advancedControls = true;
    prefs->Save();
    QCOMPARE(m_store->value("EnableAdvancedControls").toBool(), true);
    QCOMPARE(m_store->value("ManualMasterPref").toBool(), true);
}

void tst_tcPrefManager::highlightsGetTheirAlphaBack()
{
    m_store->setValue("GridHiliteColor", "#112233");
    // Qt reads eight digits as #AARRGGBB, so this colour arrives with alpha 128. It is replaced by
    // 40, just as a colour stored without alpha gets 40.
    m_store->setValue("SalvoHiliteAssocColor", "#80112233");
    auto prefs = Load();
    QCOMPARE(prefs->m_gridColors.hilite, QColor(0x11, 0x22, 0x33, 40));
    QCOMPARE(prefs->m_salvoColors.hiliteAssoc.alpha(), 40);
    QCOMPARE(prefs->m_gridColors.hiliteAssoc.alpha(), 40);
    prefs->Save();
    // The saved form has no alpha, which is why loading has to add it each time.
    QCOMPARE(m_store->value("GridHiliteColor").toString(), QString("#112233"));
    QCOMPARE(m_store->value("GridHiliteAssocColor").toString(), QString("#ffff00"));
}

void tst_tcPrefManager::foldersAreMadeAndChecked()
{
    // Neither folder exists, so both getters must return their defaults and not the stored paths.
    m_store->setValue("FolderConfig", m_dir->path() + "/deleted");
    m_store->setValue("FolderTrellUpdates", m_dir->path() + "/gone");
    auto prefs = Load();
    QCOMPARE(prefs->GetDataFolder(), DataFolder());
    QCOMPARE(prefs->GetConfigFolder(), DataFolder() + "/cfg");
    QCOMPARE(prefs->GetDefaultConfigFolder(), DataFolder() + "/cfg");
    QCOMPARE(prefs->GetTrellUpdatesFolder(), m_dir->path() + "/trell_updates");
    QCOMPARE(prefs->GetViewsFolder(), DataFolder() + "/views");
    QCOMPARE(prefs->GetXpSaveDir(), DataFolder() + "/connections");
    for (const char* folder :
         {"cfg", "views", "updates", "connections", "userinfo", "sysmeterinfo"})
        QVERIFY2(QFileInfo(DataFolder() + "/" + folder).isDir(), folder);
    // The system database lives in memory: no folder of its own.
    QVERIFY(!QFileInfo::exists(DataFolder() + "/database"));

    // A folder that exists is kept; "-data" moves every folder under it.
    QVERIFY(QDir(m_dir->path()).mkpath("mycfg"));
    // Written to the store after loading; SetDataFolder reads the key again, and this time the
    // folder is there.
    m_store->setValue("FolderConfig", m_dir->path() + "/mycfg");
    prefs->SetDataFolder(m_dir->path() + "/given");
    // The chosen folder stays while the default one moves with the data folder.
    QCOMPARE(prefs->GetConfigFolder(), m_dir->path() + "/mycfg");
    QCOMPARE(prefs->GetDefaultConfigFolder(), m_dir->path() + "/given/cfg");
    QCOMPARE(prefs->GetViewsFolder(), m_dir->path() + "/given/views");
    QVERIFY(QFileInfo(m_dir->path() + "/given/sysmeterinfo").isDir());
}

void tst_tcPrefManager::secondBrandUsesItsImageKeys()
{
    // Both keys are filled so that the result shows which one was read.
    m_store->setValue("GridBgImage", "first.png");
    m_store->setValue("VXQGridBgImage", "second.png");
    // Has to come before Load, which picks the image keys and the built-in images by brand. It
    // stays on through Save, until cleanup.
    SetSecondBrand(true);
    auto prefs = Load();
    QCOMPARE(prefs->m_gridColors.bgImage, QString("second.png"));
    QCOMPARE(prefs->m_salvoColors.logoImage, QString(":/Resources/VXQ/SalvoTopLeft.png"));
    prefs->m_gridColors.bgImage = "changed.png";
    prefs->Save();
    QCOMPARE(m_store->value("VXQGridBgImage").toString(), QString("changed.png"));
    // The first brand's image is left alone, so both brands can share one store.
    QCOMPARE(m_store->value("GridBgImage").toString(), QString("first.png"));
    QVERIFY(!m_store->contains("SalvoLogoImage"));
    QVERIFY(m_store->contains("VXQSalvoLogoImage"));
}

void tst_tcPrefManager::saveWritesStartedTrellsAndHiddenSurfaces()
{
    m_started = {3, 300};
    auto prefs = Load();
    prefs->m_trellColors[3] = QColor(9, 8, 7);
    prefs->m_hideOffSurf[12] = true;
    prefs->Save();
    QCOMPARE(m_store->value("Square003Color").toString(), QString("#090807"));
    // Unit 300 is started but has no colour. It is written all the same, as the name of an invalid
    // colour, which is #000000.
    QCOMPARE(m_store->value("Square300Color").toString(), QColor().name());
    // Unit 1 has a default colour but is not started, so no key is written for it.
    QVERIFY(!m_store->contains("Square001Color"));
    QCOMPARE(m_store->value("HideOffSurf").toMap(), (QVariantMap{{"12", true}}));

    // A second manager shows that what was saved can be read back, the surface id going from
    // number to text and back to 12.
    const auto reloaded = Load();
    QCOMPARE(reloaded->m_trellColors.value(3), QColor(9, 8, 7));
    QVERIFY(reloaded->GetHideOffSurf(12));
}

void tst_tcPrefManager::versionChecks()
{
    // 4 is the stored form of kCheckEqual, and 0 that of kCheckOff further down.
    m_store->setValue("TrellVersion3CheckOperation", 4);
    m_store->setValue("TrellVersion3CheckMajor", 3);
    m_store->setValue("TrellVersion3CheckMinor", 8);
    m_store->setValue("TrellVersion3CheckRelease", 26);
    auto prefs = Load();
    QCOMPARE(prefs->m_trellVersionCheckOp, uint8_t(tcPrefManager::kCheckEqual));
    uint16_t major = 0, minor = 0, release = 0;
    prefs->GetTrellVersionCheck(major, minor, release);
    QCOMPARE(QString("%1.%2.%3").arg(major).arg(minor).arg(release), QString("3.8.26"));

    // Changes only the manager; the store follows at Save. A release of 700 does not fit in eight
    // bits, so it also shows that the part keeps its full width.
    prefs->SetPCDrvVersionCheck(4, 1, 700);
    prefs->m_pcDrvVersionCheckOp = tcPrefManager::kCheckOff;
    prefs->Save();
    QCOMPARE(m_store->value("PCDrvVersion3CheckOperation").toInt(), 0);
    QCOMPARE(m_store->value("PCDrvVersion3CheckRelease").toInt(), 700);
    // The driver and trell versions have separate keys: setting one leaves the other at 8.
    QCOMPARE(m_store->value("TrellVersion3CheckMinor").toInt(), 8);
    // The manager lives only for this statement, which is enough as the parts are copied out into
    // the three variables.
    Load()->GetPCDrvVersionCheck(major, minor, release);
    QCOMPARE(major, uint16_t(4));
    QCOMPARE(minor, uint16_t(1));
    QCOMPARE(release, uint16_t(700));
}

// The application listens (tst_tcAppGlobal::dottedIdsReachTheApplication).
void tst_tcPrefManager::dottedIdsAreAnnounced()
{
    auto prefs = Load();
    // Must be attached before the call below, because a spy records only what is emitted after it
    // exists.
    QSignalSpy used(prefs.get(), &tcPrefManager::sig_use_dotted);
    prefs->SetUseDotSigId(true);
    QCOMPARE(used.count(), 1);
    QCOMPARE(used.at(0).at(0).toBool(), true);
}

// No GUI application is needed: QColor is a plain value type, and no widget is created here.
QTEST_GUILESS_MAIN(tst_tcPrefManager)
#include "tst_tcPrefManager.moc"
