#include "gui/mainwindow/tcXpSignalActions.h"

#include "common/core/SignalId.h"
#include "common/core/SignalRecords.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/crosspoint/tcXPDlg.h"
#include "gui/crosspoint/tcXpContextMenu.h"
#include "gui/crosspoint/tcXpSalvoEditor.h"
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

void tcXpSignalActions::Wire(tcXPDlg& dialog)
{
    tcXpContextMenu* menu = dialog.ContextMenu();
    connect(menu, &tcXpContextMenu::sig_modify_signal, this,
            &tcXpSignalActions::slot_modify_signal);
    connect(menu, &tcXpContextMenu::sig_show_sdp, this, &tcXpSignalActions::slot_show_sdp);
    connect(menu, &tcXpContextMenu::sig_copy_signal, this, &tcXpSignalActions::slot_copy_signal);
    // The renamed record lives only during the emission: the hub encodes it at once.
    connect(menu, &tcXpContextMenu::sig_send_tcp_signal, &m_hub.Senders(),
            &tcCommandSenders::slot_send_tcp_signal, Qt::DirectConnection);
    if (tcXpSalvoEditor* salvos = dialog.SalvoEditor()) {
        connect(&dialog, &tcXPDlg::sig_send_salvo_data, &m_hub.Senders(),
                &tcCommandSenders::slot_send_salvo_data);
        connect(&m_hub, &tcSquareManager::sig_square_salvo_data, salvos,
                &tcXpSalvoEditor::slot_recv_salvo_data);
    }
}

void tcXpSignalActions::slot_modify_signal(quint32 id, int direction)
{
    tcWizardRunners& wizards = m_hub.Wizards();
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
    if (payload != nullptr)
        QApplication::clipboard()->setMimeData(payload);
}
