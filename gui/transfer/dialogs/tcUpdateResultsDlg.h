#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class tcUpdateResultsDlgClass;
}

// The outcome of a release installation: a status line, and the installation log behind
// "Show Details..." with a button that copies it to the clipboard. Mode 0 asks (Yes accepts, No
// rejects); any other mode reports (OK rejects). Closing the window rejects in both modes. Run it
// through the asker.
class tcUpdateResultsDlg : public QDialog
{
    Q_OBJECT

public:
    // Question mode; the installation reports with kReportMode.
    static constexpr int kQuestionMode = 0;
    static constexpr int kReportMode = -1;

    tcUpdateResultsDlg(int mode, const QString& status, const QString& details,
                       QWidget* parent = nullptr);
    ~tcUpdateResultsDlg() override;
    tcUpdateResultsDlg(const tcUpdateResultsDlg&) = delete;
    tcUpdateResultsDlg& operator=(const tcUpdateResultsDlg&) = delete;

public slots:
    void slot_pushButton_details();
    void slot_pushButton_copy();
    void slot_pushButton_ok();
    void slot_pushButton_no();
    void slot_pushButton_yes();

private:
    std::unique_ptr<Ui::tcUpdateResultsDlgClass> m_ui;
};
