#pragma once

#include <QDialog>

class QLineEdit;
class QSettings;

// The login at start: accepted when the entry is the operator password (tcPasswordStore of
// `store`), which "Set Password..." changes. Result 1 accepted, 0 rejected.
class tcK7LoginDlg : public QDialog
{
    Q_OBJECT

public:
    explicit tcK7LoginDlg(QSettings& store, QWidget* parent = nullptr);

public slots:
    void slot_pushButton_Ok();
    void slot_pushButton_Cancel();
    void slot_pushButton_SetPassword();

private:
    QSettings& m_store;
    QLineEdit* m_password = nullptr;
};

// The change of the operator password: the old one, then the new one twice.
class tcK7PasswordDlg : public QDialog
{
    Q_OBJECT

public:
    tcK7PasswordDlg(QSettings& store, QWidget* parent = nullptr);

public slots:
    void slot_pushButton_Ok();
    void slot_pushButton_Cancel();

private:
    QSettings& m_store;
    QLineEdit* m_old = nullptr;
    QLineEdit* m_new1 = nullptr;
    QLineEdit* m_new2 = nullptr;
};
