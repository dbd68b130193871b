#pragma once

#include "gui/settings/tcSysSettingsSection.h"

#include <memory>

namespace Ui {
class tcSysPasscodeSectionClass;
}

// The "Front Panel Passcode" section of the system information page: two new passcodes (0 to 255)
// for the units' front panels, sent to the route master. It never shows the stored passcodes: each
// fill puts both boxes back on "*" (no value), and a box that has left "*" cannot return to it
// until the next fill. Set Passcode sends once both hold a value, after asking when both are 0,
// which unlocks the front panels. It has no Cancel.
//
// The passcodes are secret: nothing here writes them to the log or the debug output. GUI thread
// only.
class tcSysPasscodeSection : public tcSysSettingsSection
{
    Q_OBJECT

public:
    explicit tcSysPasscodeSection(const tcPageContext& context, QWidget* parent = nullptr);
    ~tcSysPasscodeSection() override;

    // Both boxes on "*", Set Passcode disabled.
    void Fill() override;

signals:
    void sig_send_fp_passcode(int first, int second);

public slots:
    void slot_fp_spin_valueChanged(int value);
    void onButtonSetPasscode();
    // The route master reported its passcodes (message 20).
    void slot_square_update_fp_passcode();

private:
    std::unique_ptr<Ui::tcSysPasscodeSectionClass> m_ui;
};
