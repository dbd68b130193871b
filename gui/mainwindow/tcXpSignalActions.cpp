/*
 * Turns a signal id from the crosspoint into a wizard run, a modal SDP viewer or clipboard data.
 * The slots keep no state between calls, and the results of the wizards and of the viewer are
 * dropped.
 */
#include "gui/mainwindow/tcXpSignalActions.h"

#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/db/tcDbController.h"
#include "gui/signals/tcMimeSignal.h"
#include "gui/signals/widgets/tcSigSDPDlg.h"
#include "gui/widgets/tcAsker.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

tcXpSignalActions::tcXpSignalActions(tcDbController& db, tcSquareManager& hub,
                                     const tcPageContext& context, QObject* parent)
    : QObject(parent), m_db(db), m_hub(hub), m_context(context)
{}

void tcXpSignalActions::slot_modify_signal(quint32 id, int direction)
{
    tcWizardRunners& wizards = m_hub.Wizards();
    // The device type is taken from the id itself, so no database lookup is needed to choose the
    // wizard.
    if (SigIdDeviceType(id) == kSigDevAes67)
        static_cast<void>(wizards.RunAES67SignalWizard(id, direction));
    else
        static_cast<void>(wizards.RunSignalWizard(id, direction));
}

void tcXpSignalActions::slot_show_sdp(quint32 id)
{
    tcSigSDPDlg dialog(m_context, id, QApplication::activeWindow());
    static_cast<void>(Asker().Exec(dialog));
}

void tcXpSignalActions::slot_copy_signal(quint32 id, int direction)
{
    // Stays null for an unknown signal or direction, and the clipboard then keeps what it had.
    QMimeData* payload = nullptr;
    if (direction == 1) {
        tcSrcSignal source;
        if (m_db.GetSignal(1, id, source))
            payload = tcMimeSignalSrc::CreateMimeData(&source);
    } else if (direction == 0) {
        tcDstSignal destination;
        if (m_db.GetSignal(0, id, destination))
            payload = tcMimeSignalDst::CreateMimeData(&destination);
    }
    // The clipboard takes ownership of the payload, so it must not be deleted here.
    if (payload != nullptr)
        QApplication::clipboard()->setMimeData(payload);
}
