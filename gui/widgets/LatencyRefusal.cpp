/*
 * Shows an information box with the text that check_aes67_latency_resources gives for the wanted
 * sample count; the title is translated in the "tcSignalWizard" context.
 */
#include "gui/widgets/LatencyRefusal.h"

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
