/*
 * Runs the operator login and the change of its password as two dialogs that end Accepted or
 * Rejected. Both work on the settings store passed in, which must outlive them: a tcPasswordStore
 * is built over it for each OK, so a password set from the login counts at the next OK there. A
 * refused entry shows a box and leaves its dialog open for another try.
 */
#include "gui/app/tcK7LoginDlg.h"

#include "gui/app/tcPasswordStore.h"
#include "gui/widgets/tcAsker.h"

#include "ui_tcK7LoginDlg.h"
#include "ui_tcK7PasswordDlg.h"

#include <QPushButton>

namespace {

void Refuse(QWidget* parent, const QString& text)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Information, parent, QStringLiteral("Error"), text));
}

} // namespace

tcK7LoginDlg::tcK7LoginDlg(QSettings& store, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcK7LoginDlgClass>()), m_store(store)
{
    m_ui->setupUi(this);
    connect(m_ui->pushButton_Ok, &QPushButton::clicked, this, &tcK7LoginDlg::slot_pushButton_Ok);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcK7LoginDlg::slot_pushButton_Cancel);
    connect(m_ui->pushButton_SetPassword, &QPushButton::clicked, this,
            &tcK7LoginDlg::slot_pushButton_SetPassword);
}

// Defined here, where the Ui class is complete: the header only declares it, and the unique_ptr
// needs the full type to delete it.
tcK7LoginDlg::~tcK7LoginDlg() = default;

void tcK7LoginDlg::slot_pushButton_Ok()
{
    if (tcPasswordStore(m_store).Check(m_ui->lineEdit_Password->text()))
        done(QDialog::Accepted);
    else
        Refuse(this, QStringLiteral("Invalid password."));
}

void tcK7LoginDlg::slot_pushButton_Cancel()
{
    done(QDialog::Rejected);
}

void tcK7LoginDlg::slot_pushButton_SetPassword()
{
    tcK7PasswordDlg dialog(m_store, this);
    // The result is not needed: an accepted change is already in the store, and the user must
    // still enter the password here.
    static_cast<void>(Asker().Exec(dialog));
    m_ui->lineEdit_Password->setFocus();
}

tcK7PasswordDlg::tcK7PasswordDlg(QSettings& store, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcK7PasswordDlgClass>()), m_store(store)
{
    m_ui->setupUi(this);
    connect(m_ui->pushButton_Ok, &QPushButton::clicked, this, &tcK7PasswordDlg::slot_pushButton_Ok);
    connect(m_ui->pushButton_Cancel, &QPushButton::clicked, this,
            &tcK7PasswordDlg::slot_pushButton_Cancel);
}

tcK7PasswordDlg::~tcK7PasswordDlg() = default;

void tcK7PasswordDlg::slot_pushButton_Ok()
{
    tcPasswordStore password(m_store);
    // A matching legacy value becomes a digest at this point, even when the new entries are then
    // refused.
    if (!password.Check(m_ui->lineEdit_PWOld->text())) {
        Refuse(this, QStringLiteral("Invalid old password."));
        return;
    }
    if (m_ui->lineEdit_PWNew1->text() != m_ui->lineEdit_PWNew2->text()) {
        Refuse(this, QStringLiteral("Passwords do not match."));
        return;
    }
    // Two empty new entries match each other and so remove the password.
    password.Set(m_ui->lineEdit_PWNew1->text());
    done(QDialog::Accepted);
}

void tcK7PasswordDlg::slot_pushButton_Cancel()
{
    done(QDialog::Rejected);
}
