#include "gui/widgets/SignalWizardRefusals.h"

#include "gui/appbase/tcAppGlobalBase.h"
#include "gui/widgets/tcAsker.h"

#include <QCoreApplication>

void RefuseLatencySupport(QWidget* parent, const tcAppGlobalBase& app, uint16_t wantedSamples)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Information, parent,
                    QCoreApplication::translate("tcSignalWizard", "AES67 Latency Support"),
                    app.check_aes67_latency_resources(wantedSamples)));
}

void RefuseNoFreeNumber(QWidget* parent, const QString& title)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Warning, parent, title,
                    QCoreApplication::translate(
                        "tcSignalWizard", "The maximum number of signals has been reached.")));
}
