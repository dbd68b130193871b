#include "gui/app/tcK7LoginDlg.h"

#include "gui/app/tcPasswordStore.h"
#include "gui/widgets/tcAsker.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit* PasswordField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setEchoMode(QLineEdit::Password);
    return field;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumWidth(75);
    return button;
}

void Refuse(QWidget* parent, const QString& text)
{
    static_cast<void>(
        Asker().Box(tcAsker::teBox::Information, parent, QStringLiteral("Error"), text));
}

} // namespace

tcK7LoginDlg::tcK7LoginDlg(QSettings& store, QWidget* parent) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("tcK7LoginDlgClass"));
    resize(276, 129);
    setWindowTitle(tr("Login"));
    m_password = PasswordField(this, "lineEdit_Password");
    QPushButton* ok = Button(this, "pushButton_Ok", tr("OK"));
    QPushButton* cancel = Button(this, "pushButton_Cancel", tr("Cancel"));
    QPushButton* setPassword = Button(this, "pushButton_SetPassword", tr("Set Password..."));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Enter Password:"), this), 0, 0, 1, 3);
    grid->addWidget(m_password, 1, 0, 1, 3);
    grid->addWidget(setPassword, 2, 0);
    grid->addWidget(ok, 2, 1);
    grid->addWidget(cancel, 2, 2);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &tcK7LoginDlg::slot_pushButton_Ok);
    connect(cancel, &QPushButton::clicked, this, &tcK7LoginDlg::slot_pushButton_Cancel);
    connect(setPassword, &QPushButton::clicked, this, &tcK7LoginDlg::slot_pushButton_SetPassword);
}

void tcK7LoginDlg::slot_pushButton_Ok()
{
    if (tcPasswordStore(m_store).Check(m_password->text()))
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
    static_cast<void>(Asker().Exec(dialog));
    m_password->setFocus();
}

tcK7PasswordDlg::tcK7PasswordDlg(QSettings& store, QWidget* parent)
    : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("tcK7PasswordDlgClass"));
    resize(294, 149);
    setWindowTitle(tr("Password"));
    m_old = PasswordField(this, "lineEdit_PWOld");
    m_new1 = PasswordField(this, "lineEdit_PWNew1");
    m_new2 = PasswordField(this, "lineEdit_PWNew2");
    QPushButton* ok = Button(this, "pushButton_Ok", tr("OK"));
    QPushButton* cancel = Button(this, "pushButton_Cancel", tr("Cancel"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Old Password:"), this), 0, 0);
    grid->addWidget(m_old, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("New Password:"), this), 1, 0);
    grid->addWidget(m_new1, 1, 1, 1, 2);
    grid->addWidget(new QLabel(tr("Retype Password:"), this), 2, 0);
    grid->addWidget(m_new2, 2, 1, 1, 2);
    grid->addWidget(ok, 3, 1);
    grid->addWidget(cancel, 3, 2);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &tcK7PasswordDlg::slot_pushButton_Ok);
    connect(cancel, &QPushButton::clicked, this, &tcK7PasswordDlg::slot_pushButton_Cancel);
}

void tcK7PasswordDlg::slot_pushButton_Ok()
{
    tcPasswordStore password(m_store);
    if (!password.Check(m_old->text())) {
        Refuse(this, QStringLiteral("Invalid old password."));
        return;
    }
    if (m_new1->text() != m_new2->text()) {
        Refuse(this, QStringLiteral("Passwords do not match."));
        return;
    }
    password.Set(m_new1->text());
    done(QDialog::Accepted);
}

void tcK7PasswordDlg::slot_pushButton_Cancel()
{
    done(QDialog::Rejected);
}
