#pragma once

#include "gui/widgets/tcPageContext.h"

#include <QCursor>
#include <QDialog>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class tcSysLogZipDlgClass;
}
class tcLogZipStaging;

// The "Zip Log Files" window of the system log window: packs the logger's system log files of
// the last days into "<start time>_system.tar.gz" and moves it into the zip folder. A run copies
// the files into a staging folder inside the system folder (off the GUI thread), has the tar
// program from the tool folder preference pack the copies into a tar file in the logger's folder,
// has gzip compress it, and moves the archive. The programs are started with argument lists, the
// file names after "--", so a file named like an option stays a file.
//
// Any step that fails (a copy, a program that cannot start, ends with a code other than 0 or
// crashes, the move, removing the staging folder) ends the run with "Zip failed: <reason>"; every
// end of a run restores the window and removes the staging folder and the tar file. "Start" is
// off while a run lasts. Destroying the window stops a run: the copy after its current file, the
// program at once.
//
// The context gives the logger's folder (`app`) and the preferences (zip folder, tool folder);
// without preferences the archive stays in the logger's folder and the tools are in /usr/bin. GUI
// thread only.
class tcSysLogZipDlg : public QDialog
{
    Q_OBJECT

public:
    tcSysLogZipDlg(const tcPageContext& context, QWidget* parent);
    ~tcSysLogZipDlg() override;

signals:
    // The title bar's close button closed the window; "Close" only hides it.
    void sig_close_zipDlg();

public slots:
    void slot_process_printOutput();
    void slot_process_printError();
    void slot_process_finished(int exitCode, QProcess::ExitStatus exitStatus);
    void slot_spinBox_days(int days);
    void slot_pushButton_zipToFolder();
    void slot_pushButton_start();
    void slot_pushButton_showDetails();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    enum teStage {
        kTar = 0,
        kGzip = 1,
        kDone = 2
    };

    void slot_process_error(QProcess::ProcessError error);
    void slot_staged(const QString& failure);
    // "tar" or "gzip", the program of the stage.
    QString StageProgram() const;
    void StartProgram(const QStringList& arguments, const QString& folder);
    // Disconnects the finished program; it is deleted once its signal has been handled.
    void DisposeProcess();
    void MoveArchive();
    // Ends the run: success with an empty `failure`.
    void EndRun(const QString& failure);
    // The staging folder with everything in it and the tar file; false when the staging folder
    // stayed.
    bool RemoveLeftovers();
    void StopRun();
    // Four lines: a rule, the title, the item, a rule.
    void AddBlock(const QString& title, const QString& item);
    void AddDetail(const QString& text);
    QString LoggerFolder() const;

    std::unique_ptr<Ui::tcSysLogZipDlgClass> m_ui;
    const tcPageContext m_context;
    QString m_systemFolder;
    QString m_zipFolder;
    // The tool folder of the run, taken at its start.
    QString m_toolFolder;
    QStringList m_selected;
    // The absolute path of the run's staging folder; empty when it made none.
    QString m_stagePath;
    QString m_tarName;
    int m_stage = kDone;
    QProcess* m_process = nullptr;
    QCursor m_savedCursor;
    std::unique_ptr<tcLogZipStaging> m_staging;
};
