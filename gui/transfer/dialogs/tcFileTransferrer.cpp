/*
 * Ties one transfer to a modal progress window. exec starts the transfer, the acks and data handed
 * in are forwarded to it, and its signals come back through the event loop to move the bar, change
 * the message line or close the dialog. A time-out is turned into an error status, so
 * slot_filex_status handles every ending the transfer reports, while reject handles the user's and
 * cancels first. Without a transfer the window still opens and can only be dismissed.
 */
#include "gui/transfer/dialogs/tcFileTransferrer.h"

#include "gui/transfer/tcFileX.h"
#include "gui/widgets/tcAsker.h"
#include "ui_tcFileTransferrer.h"

#include <QApplication>

// Takes ownership of the transfer, so the caller must not delete it. The captions are picked once
// from its mode; a null transfer gives mode -1 and with it empty captions.
tcFileTransferrer::tcFileTransferrer(QWidget* parent, tcFileX* transfer, bool showMessageBox,
                                     const QString& unitName, bool install)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcFileTransferrerClass>()), m_transfer(transfer),
      m_showMessageBox(showMessageBox), m_install(install), m_unitName(unitName),
      m_captions(CaptionsOf(transfer != nullptr ? transfer->mode() : -1))
{
    m_ui->setupUi(this);
    // No system menu and no help button: the window has no close button of its own.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QApplication::windowIcon());
    m_ui->progressBar->setValue(0);
    // The install flag replaces only the running text and the title; the texts shown at the end
    // still follow the transfer's mode.
    if (m_install) {
        m_ui->labelMsg->setText(QStringLiteral("Installing...  %1").arg(unitName));
        setWindowTitle(QStringLiteral("Install progress"));
    } else {
        m_ui->labelMsg->setText(m_captions.running.arg(unitName));
        setWindowTitle(m_captions.title);
    }
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &tcFileTransferrer::reject);
    if (m_transfer) {
        // Queued, so the slots run after the transfer's own call has returned. A transfer that
        // ends inside start() would otherwise close the dialog before its modal loop begins, and
        // the loop would then have nothing left to end it.
        connect(m_transfer.get(), &tcFileX::sig_filex_timeout, this,
                &tcFileTransferrer::slot_filex_timeout, Qt::QueuedConnection);
        connect(m_transfer.get(), &tcFileX::sig_filex_status, this,
                &tcFileTransferrer::slot_filex_status, Qt::QueuedConnection);
        connect(m_transfer.get(), &tcFileX::sig_filex_progress, this,
                &tcFileTransferrer::slot_filex_progress, Qt::QueuedConnection);
    }
}

// Defined here, where the form class and tcFileX are complete types, as the unique_ptr members
// need for deletion.
tcFileTransferrer::~tcFileTransferrer() = default;

// The texts stand in the order of the tcCaptions fields. %1 is the unit name in the running and
// time-out texts, but the file in the backup's success text.
tcFileTransferrer::tcCaptions tcFileTransferrer::CaptionsOf(int mode)
{
    switch (mode) {
    case tcFileX::kModeTransfer:
        return {QStringLiteral("Transferring...  %1"), QStringLiteral("Transfer Progress"),
                QStringLiteral("Transfer Success"),    QStringLiteral("Transfer Complete"),
                QStringLiteral("Transfer Error"),      QStringLiteral("Transfer Timed Out - %1")};
    case tcFileX::kModeRestore:
        return {QStringLiteral("Restoring...  %1"),
                QStringLiteral("Restore progress"),
                QStringLiteral("Restore Success"),
                QStringLiteral("Restore Complete\n\nPlease reboot the box for the changes to take "
                               "effect."),
                QStringLiteral("Restore Error"),
                QStringLiteral("Restore Timed Out - %1")};
    case tcFileX::kModeBackup:
        return {QStringLiteral("Backing up...  %1"), QStringLiteral("Backup progress"),
                QStringLiteral("Backup Success"),    QStringLiteral("Backup Complete: %1"),
                QStringLiteral("Backup Error"),      QStringLiteral("Backup Timed Out - %1")};
    case tcFileX::kModeDelete:
        return {QStringLiteral("Deleting...  %1"), QStringLiteral("Delete progress"),
                QStringLiteral("Delete Success"),  QStringLiteral("Delete Complete"),
                QStringLiteral("Delete Error"),    QStringLiteral("Delete Timed Out - %1")};
    default:
        // Mode 4 is shown with the install captions and ends without texts.
        return {};
    }
}

int tcFileTransferrer::OnFileXAck(const tcIddK7Gui::tcFileXAck* ack)
{
    // A null record also gives -1; otherwise the transfer's own answer is passed on.
    return m_transfer && ack != nullptr ? m_transfer->on_ack(*ack) : -1;
}

int tcFileTransferrer::OnFileXData(const tcIddK7Gui::tcFileXData* data)
{
    return m_transfer && data != nullptr ? m_transfer->on_data(*data) : -1;
}

int tcFileTransferrer::exec()
{
    if (m_transfer)
        m_transfer->start();
    return QDialog::exec();
}

void tcFileTransferrer::reject()
{
    // Cancel, Escape and the window system's close all come here; a transfer still running is
    // ended and its unit told, so that neither side is left mid-file.
    if (m_transfer && !m_transfer->finished())
        m_transfer->cancel();
    QDialog::reject();
}

void tcFileTransferrer::slot_filex_progress(int value, int maximum)
{
    // Scales to percent in 64 bits: 30,000,000 of 60,000,000 passes through 3,000,000,000, too
    // large for an int, before it becomes 50. A maximum of 0 shows an empty bar instead of
    // dividing by zero.
    m_ui->progressBar->setValue(maximum == 0 ? 0 : int(qint64(value) * 100 / maximum));
}

void tcFileTransferrer::slot_filex_status(int code, QString text)
{
    switch (code) {
    case tcFileX::kStatusDone: {
        // Disabled before the message box, so a transfer already done cannot be given up with
        // Cancel while the box is up.
        m_ui->cancelButton->setEnabled(false);
        if (m_showMessageBox) {
            // Only the backup text has a place marker, so only there is a file filled in: the one
            // the owner set, else the transfer's local file.
            const QString success =
                m_transfer && m_transfer->mode() == tcFileX::kModeBackup
                    ? m_captions.successText.arg(m_shownFile.isEmpty() ? m_transfer->local_file()
                                                                       : m_shownFile)
                    : m_captions.successText;
            static_cast<void>(
                Asker().Box(tcAsker::teBox::Information, this, m_captions.successTitle, success));
        }
        accept();
        return;
    }
    case tcFileX::kStatusInfo:
        m_ui->labelMsg->setText(text);
        return;
    case tcFileX::kStatusError:
        m_ui->cancelButton->setEnabled(false);
        if (m_showMessageBox)
            static_cast<void>(Asker().Box(tcAsker::teBox::Critical, this, m_captions.errorTitle,
                                          QStringLiteral("Error: ") + text));
        // Calls the base directly, so an ending by error or time-out does not pass through the
        // cancel in this class's reject.
        QDialog::reject();
        return;
    default:
        return;
    }
}

void tcFileTransferrer::slot_filex_timeout()
{
    // Goes through the error branch, which adds its prefix: for a unit named Studio 1 the box
    // reads "Error: Transfer Timed Out - Studio 1".
    slot_filex_status(tcFileX::kStatusError, m_captions.timeoutText.arg(m_unitName));
}
