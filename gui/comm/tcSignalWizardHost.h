#pragma once

#include "common/core/AudioMessages.h"
#include "common/core/DeviceMessages.h"
#include "common/core/SignalRecords.h"
#include "gui/comm/tcAes67DeviceChoice.h"

#include <QString>

// What the hub's signal wizard runners ask of the main window: the two modal wizard dialogs, the
// warning boxes and (through the base) the AES67 device its AES67 tab set shows. The main window
// implements it and the application installs it with tcWizardRunners::SetHost. Called on the GUI
// thread; the dialog calls block in the dialog's event loop until the user closes it.
class tcSignalWizardHost : public tcAes67DeviceChoice
{
public:
    // Runs the signal wizard of a unit's signal modally on the main window. It edits `record` in
    // place: a tcSrcSignal for direction 1, a tcDstSignal for direction 0. Returns 1 when the user
    // accepted; `silence` then holds the silence detection settings entered (threshold × 100).
    virtual int ExecSignalWizard(int direction, tcSignal& record, bool isNew,
                                 tcIddK7Gui::tcSilenceEntry& silence) = 0;
    // The same for a signal of an AES67 device hosted by a unit; it has no silence settings.
    virtual int ExecAES67SigWizard(int direction, tcSignal& record, bool isNew) = 0;
    // A warning box on the main window with only an OK button.
    virtual void ShowWarning(const QString& title, const QString& text) = 0;
};
