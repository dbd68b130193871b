/*
 * Drives a run as a chain of callbacks: staging copy, tar, gzip, move. m_stage names the step
 * under way, with kDone meaning idle; m_process holds the one program at work and is null between
 * programs. The start slot opens the chain, and each later step begins in the slot that hears the
 * former one finish. A run ends through EndRun, which reports and restores the window, or through
 * StopRun when the dialog is destroyed.
 */
#include "gui/monitoring/tcSysLogZipDlg.h"

#include "common/core/LogFolders.h"
#include "common/platform/ArchivePrograms.h"
#include "gui/monitoring/tcLogZipSelection.h"
#include "gui/monitoring/tcLogZipStaging.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSysLogZipDlg.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSignalBlocker>

namespace {

Q_LOGGING_CATEGORY(lcLogZip, "k7.monitoring.zip")

constexpr int kDefaultDays = 7;
constexpr int kRuleLength = 86;

} // namespace

tcSysLogZipDlg::tcSysLogZipDlg(const tcPageContext& context, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcSysLogZipDlgClass>()), m_context(context),
      m_staging(std::make_unique<tcLogZipStaging>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_systemFolder = LoggerFolder() + QLatin1Char('/') + QLatin1String(kSystemLogFolder);
    // The pane starts open and the button text has to agree with it, since
    // slot_pushButton_showDetails reads its state from that text.
    m_ui->plainTextEdit_details->setVisible(true);
    m_ui->pushButton_showDetails->setText(QStringLiteral("Hide Details"));
    adjustSize();

    using Dlg = tcSysLogZipDlg;
    connect(m_ui->spinBox_days, qOverload<int>(&QSpinBox::valueChanged), this,
            &Dlg::slot_spinBox_days);
    connect(m_ui->pushButton_zipToFolder, &QPushButton::clicked, this,
            &Dlg::slot_pushButton_zipToFolder);
    connect(m_ui->pushButton_start, &QPushButton::clicked, this, &Dlg::slot_pushButton_start);
    connect(m_ui->pushButton_showDetails, &QPushButton::clicked, this,
            &Dlg::slot_pushButton_showDetails);
    connect(m_ui->pushButton_close, &QPushButton::clicked, this, &Dlg::reject);
    connect(m_staging.get(), &tcLogZipStaging::sig_staged, this, &Dlg::slot_staged);
}

tcSysLogZipDlg::~tcSysLogZipDlg()
{
    // Called in the destructor body, while the widgets and the staging object still exist.
    StopRun();
}

QString tcSysLogZipDlg::LoggerFolder() const
{
    return m_context.LoggerFolder();
}

void tcSysLogZipDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A run owns the labels until it ends.
    if (m_stage != kDone)
        return;
    // Each showing begins with the stored preference again, so a folder chosen without preferences
    // lasts only until the next showing.
    const QString preferred = m_context.prefs ? m_context.prefs->m_loggerZipFolder : QString();
    m_zipFolder = preferred.isEmpty() ? LoggerFolder() : preferred;
    m_ui->label_zipToFolder->setText(m_zipFolder);
    // The files change while the window is hidden: chosen again even when the days stay 7.
    {
        // setValue would call slot_spinBox_days itself whenever the box does not already hold 7;
        // with the signal blocked the files are selected once, by the explicit call below.
        const QSignalBlocker quiet(m_ui->spinBox_days);
        m_ui->spinBox_days->setValue(kDefaultDays);
    }
    slot_spinBox_days(kDefaultDays);
    m_ui->label_zipToFile->clear();
}

void tcSysLogZipDlg::closeEvent(QCloseEvent* event)
{
    emit sig_close_zipDlg();
    QDialog::closeEvent(event);
}

// Reads the system folder anew on every call, which is why showEvent and the start slot use it as
// a refresh. m_selected feeds both the copy and the argument list of tar, so it must not change
// between the two.
void tcSysLogZipDlg::slot_spinBox_days(int days)
{
    const tcLogZipSelection selection =
        tcLogZipSelection::Select(m_systemFolder, days, QDate::currentDate());
    m_selected = selection.names;
    for (const QString& name : m_selected)
        qCDebug(lcLogZip, "Log file: %s", qUtf8Printable(name));
    m_ui->label_sizeLog->setText(tcLogZipSelection::SizeText(selection.totalBytes));
}

void tcSysLogZipDlg::slot_pushButton_zipToFolder()
{
    const QString folder =
        Asker().File(tcAsker::teFile::Folder, this,
                     QStringLiteral("Choose a destination for the zip file"), m_zipFolder, {});
    // An empty answer leaves the former folder and the preference as they were.
    if (folder.isEmpty())
        return;
    // MoveArchive reads this when the archive is ready, not when the run starts.
    m_zipFolder = folder;
    m_ui->label_zipToFolder->setText(m_zipFolder);
    if (m_context.prefs)
        m_context.prefs->m_loggerZipFolder = m_zipFolder;
}

void tcSysLogZipDlg::slot_pushButton_showDetails()
{
    // The button text is the only record of the state: a reworded label has to be changed here, in
    // both texts below and in the constructor.
    const bool show = m_ui->pushButton_showDetails->text() == QLatin1String("Show Details");
    m_ui->plainTextEdit_details->setVisible(show);
    m_ui->pushButton_showDetails->setText(show ? QStringLiteral("Hide Details")
                                               : QStringLiteral("Show Details"));
    adjustSize();
}

void tcSysLogZipDlg::slot_pushButton_start()
{
    if (m_stage != kDone)
        return;
    // The logger may have removed or begun files since the days were chosen.
    slot_spinBox_days(m_ui->spinBox_days->value());
    // Read before the wait cursor replaces it; EndRun puts it back.
    m_savedCursor = cursor();
    setCursor(Qt::WaitCursor);
    m_ui->label_status->setText(QStringLiteral("Processing ... Please wait!"));
    m_ui->groupBox->setEnabled(false);
    m_ui->pushButton_start->setEnabled(false);
    m_ui->plainTextEdit_details->clear();
    AddDetail(QStringLiteral("Begin Zip process..."));

    m_stage = kTar;
    // Taken once for the run, so a preference changed midway cannot make tar and gzip come from
    // different folders.
    const QString tool = m_context.prefs ? m_context.prefs->m_loggerZipToolFolder : QString();
    m_toolFolder = tool.isEmpty() ? QString::fromLatin1(kSystemToolFolder) : tool;
    // The name is exact to the second: a run begun at 14:07:09 gets a name ending in
    // "T14_07_09_system". A second run within that second would meet the same folder name, and
    // mkdir would then fail.
    const QString stageName =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy_MM_ddThh_mm_ss")) +
        QStringLiteral("_system");
    m_tarName = stageName + QStringLiteral(".tar");
    m_ui->label_zipToFile->setText(m_tarName);

    const QString stagePath = QDir(m_systemFolder).absoluteFilePath(stageName);
    // A folder of that name that is already there is not this run's to fill or remove.
    if (!QDir().mkdir(stagePath)) {
        EndRun(QStringLiteral("could not make the staging folder %1").arg(stagePath));
        return;
    }
    // Set only once mkdir has succeeded, because RemoveLeftovers deletes whatever folder
    // m_stagePath names, with all its contents.
    m_stagePath = stagePath;
    m_staging->Start(m_systemFolder, m_stagePath, m_selected);
}

void tcSysLogZipDlg::slot_staged(const QString& failure)
{
    // The stage is kTar from the start of the run, through the copy and until tar has ended, so a
    // report outside that span is dropped.
    if (m_stage != kTar)
        return;
    if (!failure.isEmpty()) {
        EndRun(failure);
        return;
    }
    // In the arguments below, "f" takes the next one as the archive name and "v" makes tar print
    // each file it packs, which then appears in the details.
    AddBlock(QStringLiteral("-- Creating tar file..."),
             QStringLiteral("--   %1/*.*").arg(m_systemFolder));
    // The tar file goes into the logger's folder, two up from the staging folder; a relative name
    // has no colon that tar could take for a remote host.
    StartProgram(QStringList{QStringLiteral("cfv"), QStringLiteral("../../") + m_tarName,
                             QStringLiteral("--")} +
                     m_selected,
                 m_stagePath);
}

// Follows m_stage, so the stage must be set before StartProgram, and a message naming the program
// must be built before EndRun sets kDone.
QString tcSysLogZipDlg::StageProgram() const
{
    return m_stage == kTar ? QStringLiteral("tar") : QStringLiteral("gzip");
}

// Needs m_process to be null on entry. The signals are connected before start() because a failed
// start can be reported from within that call; slot_process_error then ends the run and clears
// m_process, hence the null check afterwards.
void tcSysLogZipDlg::StartProgram(const QStringList& arguments, const QString& folder)
{
    m_process = new QProcess(this);
    m_process->setWorkingDirectory(folder);
    using Dlg = tcSysLogZipDlg;
    connect(m_process, &QProcess::readyReadStandardOutput, this, &Dlg::slot_process_printOutput);
    connect(m_process, &QProcess::readyReadStandardError, this, &Dlg::slot_process_printError);
    connect(m_process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &Dlg::slot_process_finished);
    connect(m_process, &QProcess::errorOccurred, this, &Dlg::slot_process_error);
    m_process->start(m_toolFolder + QLatin1Char('/') + StageProgram(), arguments);
    // The programs read no input: an end of file at once instead of a wait.
    if (m_process != nullptr)
        m_process->closeWriteChannel();
}

void tcSysLogZipDlg::slot_process_printOutput()
{
    // Output arrives in chunks as the pipe delivers it. Each append begins a new paragraph, so the
    // chunk's own last newline is trimmed to avoid a blank line.
    if (m_process != nullptr)
        AddDetail(QString::fromLocal8Bit(m_process->readAllStandardOutput()).trimmed());
}

void tcSysLogZipDlg::slot_process_printError()
{
    if (m_process != nullptr)
        AddDetail(QString::fromLocal8Bit(m_process->readAllStandardError()).trimmed());
}

void tcSysLogZipDlg::slot_process_error(QProcess::ProcessError error)
{
    // A crash is told by the finish that follows; a program that never started has none.
    if (error != QProcess::FailedToStart || m_process == nullptr)
        return;
    // Built first, because DisposeProcess clears m_process and the text needs its path and error.
    const QString reason = QStringLiteral("%1 could not be started (%2)")
                               .arg(m_process->program(), m_process->errorString());
    DisposeProcess();
    EndRun(reason);
}

void tcSysLogZipDlg::slot_process_finished(int exitCode, QProcess::ExitStatus exitStatus)
{
    if (m_stage == kDone || m_process == nullptr)
        return;
    const bool normal = exitStatus == QProcess::NormalExit;
    AddDetail((normal ? QStringLiteral("Process exit status is normal. Exit Code = %1")
                      : QStringLiteral("Process exit status is crash! Exit Code = %1"))
                  .arg(exitCode));
    // Let go before the next step, as the start of gzip stores a new process in m_process.
    DisposeProcess();
    if (!normal) {
        EndRun(QStringLiteral("%1 crashed").arg(StageProgram()));
        return;
    }
    if (exitCode != 0) {
        EndRun(QStringLiteral("%1 ended with exit code %2").arg(StageProgram()).arg(exitCode));
        return;
    }
    if (m_stage == kTar) {
        // Changed before StartProgram, which would otherwise run tar a second time.
        m_stage = kGzip;
        AddBlock(QStringLiteral("-- Creating zip file..."),
                 QStringLiteral("--   %1.gz").arg(m_tarName));
        // From the system folder the tar file is one level up. On success gzip replaces the .tar
        // file with the .tar.gz file.
        StartProgram({QStringLiteral("--"), QStringLiteral("../") + m_tarName}, m_systemFolder);
        return;
    }
    MoveArchive();
}

void tcSysLogZipDlg::DisposeProcess()
{
    // The caller has made sure that m_process is not null.
    m_process->disconnect(this);
    m_process->deleteLater();
    m_process = nullptr;
}

void tcSysLogZipDlg::MoveArchive()
{
    const QString archive = m_tarName + QStringLiteral(".gz");
    const QString destination = m_zipFolder + QLatin1Char('/') + archive;
    m_ui->label_zipToFile->setText(archive);
    AddBlock(QStringLiteral("-- Moving zip file..."), QStringLiteral("--   ") + destination);
    // With the logger's folder as the zip folder the archive is already in place.
    const QString here = QFileInfo(LoggerFolder()).canonicalFilePath();
    // Canonical paths resolve links, so two spellings of one folder compare equal. A folder that
    // does not exist gives an empty path; the first test keeps two of those from counting as the
    // same place.
    const bool inPlace = !here.isEmpty() && QFileInfo(m_zipFolder).canonicalFilePath() == here;
    // QFile::rename does not overwrite, so a file of that name in the zip folder makes the move
    // fail. The archive then survives the cleanup, which removes only the name without ".gz".
    if (!inPlace && !QFile::rename(LoggerFolder() + QLatin1Char('/') + archive, destination)) {
        EndRun(QStringLiteral("could not move the archive to %1; it stays in %2")
                   .arg(destination, LoggerFolder()));
        return;
    }
    EndRun({});
}

bool tcSysLogZipDlg::RemoveLeftovers()
{
    // After gzip has succeeded the tar file is already gone and this does nothing; it matters when
    // tar or gzip failed.
    if (!m_tarName.isEmpty())
        QFile::remove(LoggerFolder() + QLatin1Char('/') + m_tarName);
    if (m_stagePath.isEmpty())
        return true;
    const bool removed = QDir(m_stagePath).removeRecursively();
    // Cleared even if the removal failed, so a later run that makes no folder does not try to
    // delete this one.
    m_stagePath.clear();
    return removed;
}

void tcSysLogZipDlg::EndRun(const QString& failure)
{
    QString reason = failure;
    // Kept for the message, since RemoveLeftovers clears the member. An earlier failure takes
    // precedence: a folder that stays is reported only when everything else went well.
    const QString stagePath = m_stagePath;
    if (!RemoveLeftovers() && reason.isEmpty())
        reason = QStringLiteral("could not remove the staging folder %1").arg(stagePath);
    m_stage = kDone;
    if (reason.isEmpty()) {
        m_ui->label_status->setText(QStringLiteral("Zip complete: Success!"));
        AddDetail(QStringLiteral("Zip complete"));
    } else {
        const QString text = QStringLiteral("Zip failed: ") + reason;
        m_ui->label_status->setText(text);
        AddDetail(text);
    }
    m_ui->groupBox->setEnabled(true);
    m_ui->pushButton_start->setEnabled(true);
    setCursor(m_savedCursor);
}

void tcSysLogZipDlg::StopRun()
{
    // The copy first: it writes into the staging folder.
    m_staging.reset();
    if (m_process != nullptr) {
        // Disconnected before the kill, so that the finish it causes cannot call EndRun on a
        // dialog being destroyed. The wait lets the program end before its files are removed; the
        // object itself goes with its parent, the dialog.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished();
        m_process = nullptr;
    }
    if (m_stage != kDone)
        static_cast<void>(RemoveLeftovers());
}

void tcSysLogZipDlg::AddBlock(const QString& title, const QString& item)
{
    const QString rule(kRuleLength, QLatin1Char('-'));
    AddDetail(rule);
    AddDetail(title);
    AddDetail(item);
    AddDetail(rule);
}

void tcSysLogZipDlg::AddDetail(const QString& text)
{
    // Added as plain text, so characters such as "<" in file names or program messages show
    // literally.
    m_ui->plainTextEdit_details->appendPlainText(text);
}
