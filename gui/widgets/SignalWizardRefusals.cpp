/*
 * Builds the two refusal boxes and shows them through the asker. The texts name the context
 * "tcSignalWizard" because free functions have no tr() of their own; another context would miss
 * the translations.
 */
#include "gui/widgets/SignalWizardRefusals.h"

#include "gui/comm/SystemChecks.h"
#include "gui/widgets/tcAsker.h"

#include <QCoreApplication>

void RefuseLatencySupport(QWidget* parent, const tcHubReader& units, uint16_t wantedSamples)
{
    // The box only informs, so its answer is dropped.
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Information, parent,
                    QCoreApplication::translate("tcSignalWizard", "AES67 Latency Support"),
                    Aes67LatencyResourcesText(LatencyUnits(units), wantedSamples)));
}

void RefuseNoFreeNumber(QWidget* parent, const QString& title)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Warning, parent, title,
                    QCoreApplication::translate(
                        "tcSignalWizard", "The maximum number of signals has been reached.")));
}
