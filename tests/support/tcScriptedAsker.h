#pragma once

#include "gui/widgets/tcAsker.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <map>

// The asker of the widget tests, installed while it lives: it records every box and dialog and
// answers them as the test said, so nothing waits for a person. A box is answered by the next of
// the queued buttons, else by its default button, else by OK. A dialog is run by the handler given
// for its object name, which may fill and click it; one without a handler is rejected and
// recorded as unanswered. Header only, as the test support library has no widgets.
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

    QString File(teFile, QWidget*, const QString& caption, const QString&, const QString&) override
    {
        m_fileCaptions.append(caption);
        return m_files.isEmpty() ? QString() : m_files.takeFirst();
    }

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

    QList<tcBoxCall> m_boxes;
    QStringList m_dialogsRun;
    QStringList m_unanswered;
    QStringList m_fileCaptions;
};
