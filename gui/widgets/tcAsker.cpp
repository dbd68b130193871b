/*
 * Answers the program's dialogs through one replaceable object. Callers go through Asker(), which
 * gives the asker set by SetAsker or, without one, a screen asker that passes each request to the
 * matching Qt call and returns its result. The installed pointer is shared by the whole program
 * and not owned.
 */
#include "gui/widgets/tcAsker.h"

#include <QDialog>
#include <QFileDialog>
#include <QMenu>

namespace {

tcAsker* g_installed = nullptr;

} // namespace

QMessageBox::StandardButton tcWidgetAsker::Box(teBox kind, QWidget* parent, const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    switch (kind) {
    case teBox::Information:
        return QMessageBox::information(parent, title, text, buttons, defaultButton);
    case teBox::Warning:
        return QMessageBox::warning(parent, title, text, buttons, defaultButton);
    case teBox::Critical:
        return QMessageBox::critical(parent, title, text, buttons, defaultButton);
    case teBox::Question:
        return QMessageBox::question(parent, title, text, buttons, defaultButton);
    }
    // Reached only by a value outside the enumeration; the switch has no default, so a compiler
    // can warn when a new kind is left out.
    return QMessageBox::NoButton;
}

QAction* tcWidgetAsker::Menu(QMenu& menu, const QPoint& globalPosition)
{
    return menu.exec(globalPosition);
}

int tcWidgetAsker::Exec(QDialog& dialog)
{
    return dialog.exec();
}

QString tcWidgetAsker::File(teFile kind, QWidget* parent, const QString& caption,
                            const QString& folder, const QString& filter)
{
    switch (kind) {
    case teFile::Open:
        return QFileDialog::getOpenFileName(parent, caption, folder, filter);
    case teFile::Save:
        return QFileDialog::getSaveFileName(parent, caption, folder, filter);
    case teFile::Folder:
        return QFileDialog::getExistingDirectory(parent, caption, folder);
    }
    return QString();
}

QStringList tcWidgetAsker::Files(QWidget* parent, const QString& caption, const QString& folder,
                                 const QString& filter)
{
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

void tcWidgetAsker::Progress(QProgressDialog& dialog)
{
    // Nothing to do: a progress dialog shows and closes itself, and this asker gives no answer in
    // the operator's place.
    static_cast<void>(dialog);
}

tcAsker& Asker()
{
    static tcWidgetAsker screen;
    // Looked up on each call, so a reference kept across SetAsker would still name the previous
    // asker.
    return g_installed != nullptr ? *g_installed : screen;
}

void SetAsker(tcAsker* asker)
{
    g_installed = asker;
}
