#pragma once

#include "gui/widgets/tcK7Page.h"
#include "gui/widgets/tcK7TabDialog.h"
#include "gui/widgets/tcPageContext.h"
#include "gui/widgets/tcPrefManager.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace Ui {
class tcSysPrefsDlgClass;
}
class QComboBox;

// The Preferences page of the System tab set: the logger's settings and the network card, which
// go to the ini file at once, and the operator's preferences, which the page changes in memory at
// once and the preferences manager writes when the program shuts down. The main crosspoint's four
// default settings are edited as a working copy that is written whole on every change. A hidden
// key (Ctrl+Shift+S) picks the system id of the next start.
//
// Boxes and dialogs go through the asker. Built once by the page factory; GUI thread only.
class tcSysPrefsDlg : public tcK7TabDialog, public tcK7Page
{
    Q_OBJECT

public:
    // Hands a folder to the desktop's file browser; false when none took it.
    using tfOpenUrl = std::function<bool(const QUrl& url)>;

    explicit tcSysPrefsDlg(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysPrefsDlg() override;

    // The desktop's file browser by default; tests without a desktop put their own.
    void SetUrlOpener(tfOpenUrl opener) { m_openUrl = std::move(opener); }

    // tcK7Page: the window reloads the page each time it becomes the shown one.
    void Reload() override { slotRefresh(); }

signals:
    void sig_sys_pref_color_changed();
    void sig_sys_pref_hideOffSurf_changed(int trellId);
    void sig_sys_pref_tlr_sortby_changed();
    // The operator chose the system id of the next start; the window keeps it and saves it when
    // it shuts down.
    void sig_system_id_chosen(int systemId);

public slots:
    void slotRefresh();
    // A view was renamed in the views editor: the default view follows it.
    void slot_rename_view(const QString& oldName, const QString& newName);
    void slot_set_sysId();
    void slot_FilterComboBox_currentIndexChanged(const QString& text);
    void slot_GridLabelsComboBox_currentIndexChanged(int index);
    void slot_trell_sortby_changed(int index);
    void slot_SrcSortComboBox_currentIndexChanged(int index);
    void slot_DestSortComboBox_currentIndexChanged(int index);
    void slot_UseDotSigID_clicked();
    void slot_UseStyleSheet_clicked();
    void slot_Use24HrTime_clicked();
    void slot_UseCtrlClickConn_clicked();
    void slot_EnableAdvancedControls_clicked();
    void slot_mpGridHiliteColor_clicked();
    void slot_mpGridHiliteAssocColor_clicked();
    void slot_mpGridLIOConnColor_clicked();
    void slot_mpGridLogoImage_currentIndexChanged(int index);
    void slot_mpGridBgImage_currentIndexChanged(int index);
    void slot_mpGridConnColor_clicked();
    void slot_mpGridConnColorNo_clicked();
    void slot_mpGridConnColorHi_clicked();
    void slot_mpSpinNoAudio_valueChanged(int level);
    void slot_mpSpinHiAudio_valueChanged(int level);
    void slot_useThreshold_clicked();
    void slot_pushButton_RevertGrid_clicked();
    void slot_mpSalvoHiliteColor_clicked();
    void slot_mpSalvoHiliteAssocColor_clicked();
    void slot_mpSalvoConnColor_clicked();
    void slot_mpSalvoLIOConnColor_clicked();
    void slot_mpSalvoLogoImage_currentIndexChanged(int index);
    void slot_mpSalvoBgImage_currentIndexChanged(int index);
    void slot_pushButton_RevertSalvo_clicked();
    void slot_pushButton_setLogger_clicked();
    void slot_pushButton_openLoggerFolder_clicked();
    void slot_pushButton_SetNIC_clicked();
    // Column 0 only: the unit's colour.
    void slot_trellPref_cellDoubleClicked(int row, int column);
    // From a unit's hide-offline-surface box, which carries the unit id as "trid".
    void slot_hideOffSurf_stateChanged(int state);

private:
    using tpScheme = tcXpColorScheme tcPrefManager::*;
    using tpColour = QColor tcXpColorScheme::*;
    using tpImage = QString tcXpColorScheme::*;

    void FillViewList();
    // The colours, images and thresholds of both schemes and the unit table, from the preferences.
    void RefreshAppearance();
    void FillTrellTable();
    void ShowThresholdSwitch(bool on);
    // The image index of the image combos (0 "None", 1 "Default", 2 "<custom>") as a path: empty
    // for none, or when a custom choice is cancelled while no image was set.
    QString ChooseImage(const QString& current, const QString& title, const QString& defaultPath,
                        int index);
    // A colour of a scheme from the colour dialog; highlights are drawn over the grid, so they
    // are stored translucent.
    void ChooseSchemeColour(tpScheme scheme, tpColour colour, bool highlight);
    void ChooseSchemeImage(tpScheme scheme, tpImage image, const char* title,
                           const char* defaultFile, int index);
    // The colour the operator picked starting from `current`; invalid when cancelled.
    QColor AskColour(const QColor& current);
    void ShowLoggerSettings();
    // The ini file may be written: the file itself, or while it does not exist the nearest of its
    // folders that does. Only looks; nothing is created here.
    bool IniWritable() const;
    void DisableIniSettings();
    // Writes the working copy of the main crosspoint's settings, all four together.
    void WriteMainXp();
    static void SelectByData(QComboBox& combo, int data);

    std::unique_ptr<Ui::tcSysPrefsDlgClass> m_ui;
    const tcPageContext m_context;
    tcPrefManager& m_prefs;
    tcPrefManager::tcXpSettings m_mainXp;
    // Set while the appearance controls are filled: the image combos' slots then do nothing.
    bool m_refreshing = false;
    // The id of the next start, as the window last took it.
    int m_systemId = 0;
    tfOpenUrl m_openUrl;
};
