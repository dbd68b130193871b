#pragma once

#include "common/core/SettingsMessages.h"
#include "gui/settings/tcSysSettingsSection.h"

#include <memory>

namespace Ui {
class tcSysDisplaySectionClass;
}

// The "Trell Display Settings" section of the system information page: the brightness and dim
// brightness of the units' front-panel displays (0 to 15, 0 "Off") and the minutes before the
// screen saver and the dimming start (0 to 240, 0 "Disabled"), as the route master keeps them.
//
// The record behind sig_send_trell_disp_sett lives on the section's stack during the emission: its
// receiver must be connected directly. GUI thread only.
class tcSysDisplaySection : public tcSysSettingsSection
{
    Q_OBJECT

public:
    explicit tcSysDisplaySection(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysDisplaySection() override;

    void Fill() override;

signals:
    void sig_send_trell_disp_sett(const tcIddK7Gui::tcDispSettings* record);

public slots:
    void slot_dispSett_valueChanged(int value);
    void slot_pushButton_ApplyDispSett();
    void slot_pushButton_CancelDispSett();
    // The route master reported its display settings (message 61).
    void slot_square_update_disp_settings();

private:
    std::unique_ptr<Ui::tcSysDisplaySectionClass> m_ui;
};
