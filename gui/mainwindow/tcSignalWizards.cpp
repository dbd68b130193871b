/*
 * Runs the signal wizards as modal dialogs for the hub's runners and finds the AES67 device such a
 * wizard starts from. The object is the hub's wizard host from its construction to its
 * destruction, so the hub has to outlive it. Both Exec methods hand back the dialog's result code.
 */
#include "gui/mainwindow/tcSignalWizards.h"

#include "common/core/SignalId.h"
#include "gui/aes67/tcAES67SigWizard.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/comm/tcWizardRunners.h"
#include "gui/monitoring/tcSysTabAES67Dev.h"
#include "gui/signals/widgets/tcSignalWizard.h"
#include "gui/widgets/tcAsker.h"

#include <QTabWidget>
#include <QVariant>

#include <cstdint>

tcSignalWizards::tcSignalWizards(QWidget& window, const QTabWidget& aes67Set,
                                 const tcSysTabAES67Dev* aes67Devices, tcSquareManager& hub,
                                 const tcPageContext& context)
    : m_window(window), m_aes67Set(aes67Set), m_aes67Devices(aes67Devices), m_hub(hub),
      m_context(context)
{
    m_hub.Wizards().SetHost(this);
}

tcSignalWizards::~tcSignalWizards()
{
    // Without this the hub would keep a pointer to a host that is gone.
    m_hub.Wizards().SetHost(nullptr);
}

int tcSignalWizards::ExecSignalWizard(int direction, tcSignal& record, bool isNew,
                                      tcIddK7Gui::tcSilenceEntry& silence)
{
    tcSignalWizard wizard(direction, &record, isNew, &m_window, &m_context);
    const int result = Asker().Exec(wizard);
    // Only an accepted wizard writes `silence`; after a cancel the caller's entry keeps what it
    // held.
    if (result == QDialog::Accepted)
        silence = wizard.GetSilenceConfig();
    return result;
}

int tcSignalWizards::ExecAES67SigWizard(int direction, tcSignal& record, bool isNew)
{
    int hostTrell = static_cast<int>(SigIdUnit(record.id));
    tcIddK7Gui::tcAES67Info device;
    // A new signal goes on the device the tab set shows, whose unit replaces the one taken from
    // the record's id. An existing signal is looked up by the unit and set in its own id.
    if (isNew)
        current_aes67_device(hostTrell, device);
    else
        get_aes67_device(hostTrell, static_cast<int>(SigIdSet(record.id)), device);
    tcAES67SigWizard wizard(direction, record, isNew, hostTrell, device, &m_window, &m_context);
    return Asker().Exec(wizard);
}

void tcSignalWizards::ShowWarning(const QString& title, const QString& text)
{
    static_cast<void>(Asker().Box(tcAsker::teBox::Warning, &m_window, title, text));
}

void tcSignalWizards::current_aes67_device(int& trellId, tcIddK7Gui::tcAES67Info& device) const
{
    // A property that is not set reads as 0.
    trellId = m_aes67Set.property("aes67_trid").toInt();
    get_aes67_device(trellId, m_aes67Set.property("aes67_devid").toInt(), device);
}

void tcSignalWizards::get_aes67_device(int trellId, int deviceId,
                                       tcIddK7Gui::tcAES67Info& device) const
{
    if (m_aes67Devices != nullptr)
        m_aes67Devices->GetDevice(trellId, deviceId, device);
}
