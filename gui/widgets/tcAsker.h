#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QAction;
class QDialog;
class QMenu;
class QProgressDialog;
class QPoint;
class QWidget;

// The one road of every message box, question, file dialog, modal dialog and progress dialog of
// the program, so that tests answer them and nothing blocks a run without a screen. The program
// uses the asker that shows the real boxes; a test installs its own with SetAsker. GUI thread only.
class tcAsker
{
public:
    enum class teBox {
        Information,
        Warning,
        Critical,
        Question
    };
    enum class teFile {
        Open,
        Save,
        Folder
    };

    virtual ~tcAsker() = default;

    // A modal box with `buttons`; the button that closed it (NoButton when it was dismissed).
    [[nodiscard]] virtual QMessageBox::StandardButton
    Box(teBox kind, QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) = 0;

    // Runs `dialog` modally; its result code (QDialog::Accepted, QDialog::Rejected or its own).
    [[nodiscard]] virtual int Exec(QDialog& dialog) = 0;

    // A file or folder the operator chose; empty when cancelled. `filter` is ignored for folders.
    [[nodiscard]] virtual QString File(teFile kind, QWidget* parent, const QString& caption,
                                       const QString& folder, const QString& filter) = 0;
    // Files to open, several at once, in the order chosen; empty when cancelled.
    [[nodiscard]] virtual QStringList Files(QWidget* parent, const QString& caption,
                                            const QString& folder, const QString& filter) = 0;

    // Opens `menu` at a screen position until the operator chooses; the chosen action, null when
    // none was.
    [[nodiscard]] virtual QAction* Menu(QMenu& menu, const QPoint& globalPosition) = 0;

    // Takes `dialog`, a progress that stays open beside the program's work, once it is made: it
    // shows itself (after its minimum duration, or when the program shows it) and closes when its
    // work is done or its button is pressed. Every showing is the asker's to see and answer.
    virtual void Progress(QProgressDialog& dialog) = 0;
};

// The asker that shows the boxes and dialogs on the screen.
class tcWidgetAsker : public tcAsker
{
public:
    [[nodiscard]] QMessageBox::StandardButton
    Box(teBox kind, QWidget* parent, const QString& title, const QString& text,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) override;
    [[nodiscard]] int Exec(QDialog& dialog) override;
    [[nodiscard]] QString File(teFile kind, QWidget* parent, const QString& caption,
                               const QString& folder, const QString& filter) override;
    [[nodiscard]] QStringList Files(QWidget* parent, const QString& caption, const QString& folder,
                                    const QString& filter) override;
    [[nodiscard]] QAction* Menu(QMenu& menu, const QPoint& globalPosition) override;
    // The operator answers it on the screen.
    void Progress(QProgressDialog& dialog) override;
};

// The installed asker, the screen's one when none is installed.
tcAsker& Asker();
// Installs `asker`, which must outlive its installation; null puts the screen's one back.
void SetAsker(tcAsker* asker);
