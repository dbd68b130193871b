#pragma once

#include <QDialog>

#include <memory>

class QSettings;
namespace Ui {
class tcK7LoginDlgClass;
class tcK7PasswordDlgClass;
} // namespace Ui

// The login at start: accepted when the entry is the operator password (tcPasswordStore of
// `store`), which "Set Password..." changes. Result 1 accepted, 0 rejected.
class tcK7LoginDlg : public QDialog
{
    Q_OBJECT

public:
    explicit tcK7LoginDlg(QSettings& store, QWidget* parent = nullptr);
    ~tcK7LoginDlg() override;

public slots:
    void slot_pushButton_Ok();
    void slot_pushButton_Cancel();
    void slot_pushButton_SetPassword();

private:
    std::unique_ptr<Ui::tcK7LoginDlgClass> m_ui;
    QSettings& m_store;
};

// The change of the operator password: the old one, then the new one twice.
class tcK7PasswordDlg : public QDialog
{
    Q_OBJECT

public:
    tcK7PasswordDlg(QSettings& store, QWidget* parent = nullptr);
    ~tcK7PasswordDlg() override;

public slots:
    void slot_pushButton_Ok();
    void slot_pushButton_Cancel();

private:
    std::unique_ptr<Ui::tcK7PasswordDlgClass> m_ui;
    QSettings& m_store;
};
