#pragma once

#include "gui/widgets/tcAsker.h"

#include <QDialog>
#include <QEvent>
#include <QList>
#include <QMenu>
#include <QProgressDialog>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <map>

// The asker of the widget tests, installed while it lives: it records every box and dialog and
// answers them as the test said, so nothing waits for a person. A box is answered by the next of
// the queued buttons, else by its default button, else by OK. A dialog is run by the handler given
// for its object name, which may fill and click it; one without a handler is rejected and
// recorded as unanswered. A progress dialog is watched from the moment it is handed over: each of
// its showings is recorded by the label it shows, and the progress handler given for its object
// name answers it once control is back in the event loop, as a person would. Header only, as the
// test support library has no widgets.
class tcScriptedAsker : public tcAsker
{
public:
    struct tcBoxCall
    {
        teBox kind;
        QString title;
        QString text;
    };
    using tfDialogHandler = std::function<int(QDialog&)>;
    using tfProgressHandler = std::function<void(QProgressDialog&)>;

    tcScriptedAsker() { SetAsker(this); }
    ~tcScriptedAsker() override { SetAsker(nullptr); }
    tcScriptedAsker(const tcScriptedAsker&) = delete;
    tcScriptedAsker& operator=(const tcScriptedAsker&) = delete;

    QMessageBox::StandardButton Box(teBox kind, QWidget*, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton defaultButton) override
    {
        m_boxes.append({kind, title, text});
        if (!m_boxAnswers.isEmpty())
            return m_boxAnswers.takeFirst();
        return defaultButton != QMessageBox::NoButton ? defaultButton : QMessageBox::Ok;
    }

    int Exec(QDialog& dialog) override
    {
        const QString name = dialog.objectName();
        m_dialogsRun.append(name);
        const auto handler = m_dialogs.find(name);
        if (handler == m_dialogs.end()) {
            m_unanswered.append(name);
            return QDialog::Rejected;
        }
        return handler->second(dialog);
    }

    QString File(teFile, QWidget*, const QString& caption, const QString& folder,
                 const QString& filter) override
    {
        m_fileCaptions.append(caption);
        m_fileFolders.append(folder);
        m_fileFilters.append(filter);
        return m_files.isEmpty() ? QString() : m_files.takeFirst();
    }

    QStringList Files(QWidget*, const QString& caption, const QString& folder,
                      const QString& filter) override
    {
        m_fileCaptions.append(caption);
        m_fileFolders.append(folder);
        m_fileFilters.append(filter);
        return m_fileLists.isEmpty() ? QStringList() : m_fileLists.takeFirst();
    }

    // Chooses the action labelled as the next queued choice; none queued or none so labelled
    // closes the menu without a choice.
    QAction* Menu(QMenu& menu, const QPoint&) override
    {
        QStringList labels;
        for (const QAction* action : menu.actions())
            labels << action->text();
        m_menus.append(labels);
        const QString choice = m_menuChoices.isEmpty() ? QString() : m_menuChoices.takeFirst();
        for (QAction* action : menu.actions()) {
            if (!choice.isEmpty() && action->text() == choice)
                return action;
        }
        return nullptr;
    }

    void Progress(QProgressDialog& dialog) override { dialog.installEventFilter(&m_showWatch); }

    // The texts of the recorded boxes, in order.
    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const tcBoxCall& box : m_boxes)
            texts << box.text;
        return texts;
    }

    // The last recorded box. When none was shown its title and text say so and its kind is none
    // of the kinds, so that a test comparing them fails there instead of crashing on an empty
    // list and losing the tests after it.
    tcBoxCall LastBox() const
    {
        if (m_boxes.isEmpty()) {
            const QString none = QStringLiteral("(no box was shown)");
            return {static_cast<teBox>(-1), none, none};
        }
        return m_boxes.last();
    }

    QList<QMessageBox::StandardButton> m_boxAnswers;
    std::map<QString, tfDialogHandler> m_dialogs;
    QStringList m_files;
    // The answers to the questions for several files.
    QList<QStringList> m_fileLists;
    std::map<QString, tfProgressHandler> m_progressAnswers;
    // The labels to choose in the menus, in order.
    QStringList m_menuChoices;

    QList<tcBoxCall> m_boxes;
    QStringList m_dialogsRun;
    QStringList m_unanswered;
    QStringList m_fileCaptions;
    // The folder or proposed file, and the filter, of each file question.
    QStringList m_fileFolders;
    QStringList m_fileFilters;
    // The label of each showing of a progress dialog, in order.
    QStringList m_progressShown;
    // The labels of each menu shown, in order.
    QList<QStringList> m_menus;

private:
    // Sees the showings of the progress dialogs handed over; Qt drops it from the dialogs that
    // outlive the asker.
    class tcShowWatch : public QObject
    {
    public:
        explicit tcShowWatch(tcScriptedAsker& asker) : m_asker(asker) {}

        bool eventFilter(QObject* watched, QEvent* event) override
        {
            auto* dialog = qobject_cast<QProgressDialog*>(watched);
            if (event->type() == QEvent::Show && dialog != nullptr)
                m_asker.Shown(*dialog);
            return false;
        }

    private:
        tcScriptedAsker& m_asker;
    };

    // The answer waits for the event loop: the dialog is still in the middle of showing.
    void Shown(QProgressDialog& dialog)
    {
        m_progressShown.append(dialog.labelText());
        const auto handler = m_progressAnswers.find(dialog.objectName());
        if (handler == m_progressAnswers.end())
            return;
        // Dropped with the dialog when it goes first.
        QTimer::singleShot(0, &dialog, [answer = handler->second, &dialog] { answer(dialog); });
    }

    tcShowWatch m_showWatch{*this};
};
