#pragma once

#include "common/core/SettingsMessages.h"
#include "gui/pages/device/NetInfoEdits.h"
#include "gui/widgets/tcPageContext.h"

#include <QObject>

#include <array>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QSpinBox;
class tcSquare;
namespace Ui {
class tcSqNetInfoDlgClass;
}

// The Trell Info page's master preference editor: the current unit's route and clock master
// preferences (a value, High, Med, Low, off or the unit's default) and its slave mode. Apply sends
// a copy of the unit's Net Info record with them changed; the hub's sender stores it in the proxy.
// Apply and Cancel are enabled only while the shown values differ from the unit's. GUI thread.
class tcMasterPrefEditor : public QObject
{
    Q_OBJECT

public:
    tcMasterPrefEditor(Ui::tcSqNetInfoDlgClass& ui, const tcPageContext& context, QObject* parent);

    // Shows the unit's preferences and slave mode and the controls the unit has; disables Apply
    // and Cancel.
    void Update(const tcSquare& square);
    // Enables Apply and Cancel exactly while a shown value differs from the current unit's.
    void UpdateMasterButtons();

signals:
    void sig_send_tcp_net_info(int unit, const tcIddK7Gui::tcNetInfo& record);

public slots:
    // Clicked by the operator: checked, the unit's default; unchecked, off.
    void slot_groupBox_route_clicked();
    // High, Med or Low: the value it carries.
    void slot_pushButton_rm_clicked();
    void slot_checkBox_rmDefault_toggled(bool checked);
    void slot_groupBox_clock_clicked();
    void slot_pushButton_cm_clicked();
    void slot_checkBox_cmDefault_toggled(bool checked);
    void slot_spinBox_masterValue_changed(int value);
    // Slave mode turns both preferences off and locks them.
    void slot_checkBox_slave_toggled(bool checked);
    void slot_pushButton_masterApply_clicked();
    void slot_pushButton_masterCancel_clicked();

private:
    // The widgets of one preference group (route or clock) and the unit's default it offers.
    struct tcPrefGroup
    {
        QGroupBox& group;
        QSpinBox& value;
        std::array<QPushButton*, 3> levels;
        QCheckBox& useDefault;
        // As the last refresh read it.
        int unitDefault = 0;

        // Shows `stored`; a hidden group only takes the default.
        void Load(bool shown, uint8_t stored);
        void Clicked();
        void LevelClicked(QObject* button);
        void DefaultToggled(bool checked);
        // The value widgets take input only in a checked group without Default.
        void ShowEnabled();
        tcMasterPrefChoice Choice() const;
    };

    void Connect(tcPrefGroup& group);
    // The slave mode box's consequences on both groups.
    void ShowSlave(bool slave);
    bool SlaveChosen() const;

    Ui::tcSqNetInfoDlgClass& m_ui;
    const tcPageContext m_context;
    tcPrefGroup m_route;
    tcPrefGroup m_clock;
};
