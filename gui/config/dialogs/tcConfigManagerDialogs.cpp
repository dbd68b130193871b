/*
 * Builds the dialog or box for each request of the configuration manager, runs it through the
 * asker and turns the outcome into a bool, or drops it for plain information.
 */
#include "gui/config/dialogs/tcConfigManagerDialogs.h"

#include "gui/transfer/dialogs/tcFileTransferrer.h"
#include "gui/transfer/tcFileX.h"
#include "gui/widgets/tcAsker.h"

#include <QInputDialog>

bool tcConfigManagerDialogs::RunTransfer(QWidget* parent, std::unique_ptr<tcFileX> transfer,
                                         bool showResult, const QString& unitName,
                                         const QString& shownFile)
{
    // The unique_ptr gives up the transfer here, so from now on its lifetime is up to the dialog.
    tcFileTransferrer dialog(parent, transfer.release(), showResult, unitName, false);
    dialog.SetShownFile(shownFile);
    return Asker().Exec(dialog) == QDialog::Accepted;
}

bool tcConfigManagerDialogs::AskText(const QString& title, const QString& label,
                                     const QString& preset, QString& text)
{
    QInputDialog dialog;
    dialog.setObjectName(QStringLiteral("RenameFolderDialog"));
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(preset);
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return false;
    // Written only on acceptance, so a cancelled input leaves the caller's text as it was.
    text = dialog.textValue();
    return true;
}

bool tcConfigManagerDialogs::AskYesNo(const QString& title, const QString& text)
{
    // No is passed as the default button, and an answer other than Yes counts as a refusal.
    return Asker().Box(tcAsker::teBox::Question, nullptr, title, text,
                       QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void tcConfigManagerDialogs::Inform(const QString& title, const QString& text)
{
    static_cast<void>(Asker().Box(tcAsker::teBox::Information, nullptr, title, text));
}
