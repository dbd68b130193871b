#pragma once

#include "gui/comm/tcSignalWizardHost.h"
#include "gui/widgets/tcPageContext.h"

class QTabWidget;
class QWidget;
class tcSquareManager;
class tcSysTabAES67Dev;

// The main window's side of the hub's signal wizard runners: it runs the two wizard dialogs
// modally over the window, shows the runners' warnings and names the AES67 device that the AES67
// tab set shows. The window owns it and installs it in the hub while both live; the wizards get the
// window's context. GUI thread only.
class tcSignalWizards : public tcSignalWizardHost
{
public:
    // `aes67Set` carries the device it shows as its properties "aes67_trid" and "aes67_devid";
    // `aes67Devices`, the Devices set's AES67 page, holds the devices' records (null: none known).
    tcSignalWizards(QWidget& window, const QTabWidget& aes67Set,
                    const tcSysTabAES67Dev* aes67Devices, tcSquareManager& hub,
                    const tcPageContext& context);
    ~tcSignalWizards() override;
    tcSignalWizards(const tcSignalWizards&) = delete;
    tcSignalWizards& operator=(const tcSignalWizards&) = delete;

    int ExecSignalWizard(int direction, tcSignal& record, bool isNew,
                         tcIddK7Gui::tcSilenceEntry& silence) override;
    int ExecAES67SigWizard(int direction, tcSignal& record, bool isNew) override;
    void ShowWarning(const QString& title, const QString& text) override;
    void current_aes67_device(int& trellId, tcIddK7Gui::tcAES67Info& device) const override;
    // The record of the unit's AES67 device as the AES67 devices page lists it; `device` is left
    // as it was when the page has no row for it.
    void get_aes67_device(int trellId, int deviceId, tcIddK7Gui::tcAES67Info& device) const;

private:
    QWidget& m_window;
    const QTabWidget& m_aes67Set;
    const tcSysTabAES67Dev* m_aes67Devices;
    tcSquareManager& m_hub;
    const tcPageContext m_context;
};
