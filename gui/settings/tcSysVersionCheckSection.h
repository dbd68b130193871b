#pragma once

#include "gui/settings/tcSysSettingsSection.h"

#include <cstdint>

class QComboBox;
class QSpinBox;
class tcPrefManager;

// A version check of the system tree: the operator's comparison ("none", "less than", "greater
// than", "not equal to", "equal to") against a version major.minor.release that marks the units
// failing it. Two checks share this section: the "Trell Version Check" for the units and the "PC
// Driver Version Check" for PC audio drivers, each with its own form and object names, and its own
// preferences. They are the program's preferences, not the route master's: Apply changes them in
// memory at once (they are written when the main window shuts down) and asks the tree to mark the
// units again. Needs the context's preferences. GUI thread only.
class tcSysVersionCheckSection : public tcSysSettingsSection
{
    Q_OBJECT

public:
    enum class teCheck {
        Trell,
        PcDriver
    };

    tcSysVersionCheckSection(teCheck check, const tcPageContext& context,
                             QWidget* parent = nullptr);
    ~tcSysVersionCheckSection() override;

    // The stored comparison and version; a stored code outside the list shows "none", as the tree
    // treats it.
    void Fill() override;

signals:
    // The check changed: the system tree marks the units again.
    void sig_trell_version_check();

public slots:
    void slot_comboBox_VerChk(int index);
    void slot_spinBox_valueChanged_VerChk(int value);
    void slot_pushButton_ApplyVerChk();
    void slot_pushButton_CancelVerChk();

private:
    // Where one check keeps its preferences in tcPrefManager.
    struct tcCheckPrefs
    {
        uint8_t tcPrefManager::*operation;
        void (tcPrefManager::*get)(uint16_t&, uint16_t&, uint16_t&) const;
        void (tcPrefManager::*set)(int16_t, int16_t, int16_t);
    };
    static tcCheckPrefs PrefsOf(teCheck check);
    // Builds the check's form into the section and takes its widgets.
    void SetupForm(teCheck check);

    tcPrefManager& m_prefs;
    const tcCheckPrefs m_checkPrefs;
    QComboBox* m_operation = nullptr;
    QSpinBox* m_major = nullptr;
    QSpinBox* m_minor = nullptr;
    QSpinBox* m_release = nullptr;
};
