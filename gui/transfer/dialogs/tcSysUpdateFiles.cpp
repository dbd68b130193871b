/*
 * Runs the update of a set of units on several worker threads and shows how it goes. Start creates
 * the workers and gives each a first unit; from then on each finished report moves that unit's row
 * to the results and pulls the next unit out of m_waiting, until the finished count reaches the
 * unit count and ShowSummary gives the verdict. Cancel and Abort reach the summary early and empty
 * m_waiting first. m_summaryShown latches the verdict: later reports change neither the results
 * nor the reason.
 */
#include "gui/transfer/dialogs/tcSysUpdateFiles.h"

#include "gui/appbase/LogCategories.h"
#include "gui/comm/tcSquare.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/transfer/dialogs/tcTableUpdateProgress.h"
#include "gui/transfer/tcSysUpdateFileWorker.h"
#include "gui/transfer/tcSysUpdateWorkerThread.h"
#include "ui_tcSysUpdateFiles.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace {

const QString kUserAbortText = QStringLiteral("User Abort");

} // namespace

// Each unit gets its row before a worker exists, so that the first report can already find it. For
// the thread count, 5 units with 0 threads asked for give min(5, max(0, 1)) = 1 worker, 2 units
// with 8 threads give 2, and no units give 0.
tcSysUpdateFiles::tcSysUpdateFiles(QWidget* parent, tcSquareManager& hub,
                                   const QMap<int, QString>& units, int threads,
                                   const QString& firstDetails)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcSysUpdateFilesClass>()), m_hub(hub),
      m_waiting(units), m_unitCount(units.size()),
      // At least one worker, or the units would wait forever behind a dialog that cannot close.
      m_threadCount(qMin(units.size(), qMax(threads, 1)))
{
    m_ui->setupUi(this);
    // The form's own minimum width is narrower than the two tables side by side: the layout's
    // minimum wins, so that no column is cut.
    layout()->setSizeConstraint(QLayout::SetMinimumSize);
    // No system menu, close button or help button: the dialog ends through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QApplication::windowIcon());

    QTableWidget& results = *m_ui->tableWidget_results;
    results.setColumnCount(3);
    results.setColumnWidth(0, 80);
    results.setColumnWidth(1, 80);
    results.setColumnWidth(2, 120);
    results.setMinimumWidth(300);
    results.horizontalHeader()->hide();
    results.verticalHeader()->hide();
    results.horizontalHeader()->setStretchLastSection(true);
    results.horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    results.setShowGrid(false);
    results.setSelectionMode(QAbstractItemView::NoSelection);
    results.setFocusPolicy(Qt::NoFocus);
    results.setEditTriggers(QAbstractItemView::NoEditTriggers);

    for (auto unit = units.cbegin(); unit != units.cend(); ++unit) {
        const tcSquare* square = m_hub.GetSquare(unit.key());
        QString name = square != nullptr ? square->GetName() : QString();
        // A unit without a name would drop out of the failure list.
        if (name.isEmpty())
            name = QStringLiteral("Trell %1").arg(unit.key());
        Pending().AddUnit(unit.key(), unit.value(), name);
    }
    // Each unit counts for 100 steps of the overall bar: 3 units give 0..300.
    m_ui->progressBar_total->setRange(0, m_unitCount * 100);
    m_ui->progressBar_total->setValue(0);
    m_ui->label_msgTrells->setText(QStringLiteral("Trell 1 of %1").arg(m_unitCount));

    // The signal feeds the dialog's own details box as well as the owner's log, so one emit serves
    // both.
    connect(this, &tcSysUpdateFiles::sig_update_msg, this, &tcSysUpdateFiles::slot_update_msg);
    connect(m_ui->yesButton, &QPushButton::clicked, this, &tcSysUpdateFiles::slot_yesButton);
    connect(m_ui->noButton, &QPushButton::clicked, this, &tcSysUpdateFiles::slot_noButton);
    connect(m_ui->closeButton, &QPushButton::clicked, this, &tcSysUpdateFiles::slot_closeButton);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &tcSysUpdateFiles::slot_cancelButton);
    connect(m_ui->detailsButton, &QPushButton::clicked, this,
            &tcSysUpdateFiles::slot_detailsButton);

    // Goes straight to the box and not through the signal: this text comes from the owner's log
    // and need not return there.
    slot_update_msg(firstDetails);
    adjustSize();
}

tcSysUpdateFiles::~tcSysUpdateFiles()
{
    // Ends the threads while the dialog's members are still whole. Plain destruction of m_workers
    // would end them one by one, without asking all of them first.
    StopWorkers();
}

tcTableUpdateProgress& tcSysUpdateFiles::Pending() const
{
    return *m_ui->tableWidget_progress;
}

// Each part is taken from the remainder of the larger one. 3725400 ms give 1 hour, 2 minutes and 5
// seconds, "01:02:05 hours"; 65500 ms give 1 minute and 5 + 1 seconds, "01:06 minutes"; 7200 ms
// give "07 seconds".
QString tcSysUpdateFiles::ElapsedText(qint64 ms)
{
    const qint64 hours = ms / 3600000;
    const qint64 minutes = (ms % 3600000) / 60000;
    const qint64 seconds = (ms % 60000) / 1000 + (ms % 1000 >= 500 ? 1 : 0);
    const auto two = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QChar('0'));
    };
    if (hours >= 1)
        return QStringLiteral("%1:%2:%3 hours").arg(two(hours), two(minutes), two(seconds));
    if (minutes < 1)
        return QStringLiteral("%1 seconds").arg(two(seconds));
    return QStringLiteral("%1:%2 minutes").arg(two(minutes), two(seconds));
}

int tcSysUpdateFiles::exec()
{
    // The workers may report before the modal loop runs: their signals are queued and wait for it.
    // Without units the summary is already up when the loop begins.
    Start();
    return QDialog::exec();
}

void tcSysUpdateFiles::Start()
{
    // A second run would replace the running workers in m_workers and destroy them.
    if (m_started)
        return;
    m_started = true;
    m_unitProgress.clear();
    m_ui->progressBar_total->setMaximum(m_unitCount * 100);
    m_ui->label_msgTrells->setText(QStringLiteral("Updating %1 Trell%2...")
                                       .arg(m_unitCount)
                                       .arg(m_unitCount == 1 ? QString() : QStringLiteral("s")));
    if (m_unitCount == 0) {
        // Nothing to run: the operator must still be able to close the dialog.
        m_failed = true;
        m_reason = QStringLiteral("No Trells to update");
        ShowSummary(false, false);
        return;
    }
    // A worker is connected before its unit is handed out. The other way round the signal would
    // find no taker, while the unit had already left m_waiting.
    for (int index = 0; index < m_threadCount && !m_waiting.isEmpty(); ++index) {
        StartWorker(index);
        HandOut(index);
    }
}

void tcSysUpdateFiles::SetTransferTimings(int tickMs, int pollMs, int ticks)
{
    m_timings = tcTimings{tickMs, pollMs, ticks};
}

// Timings and account are set before the thread starts, so that the worker does not run while they
// are being written. Values that were not given leave the worker's defaults in place.
void tcSysUpdateFiles::StartWorker(int index)
{
    auto thread = std::make_unique<tcSysUpdateWorkerThread>(index, m_hub);
    tcSysUpdateFileWorker* worker = thread->Worker();
    if (m_timings) {
        worker->SetTimerIntervals(m_timings->tickMs, m_timings->pollMs);
        worker->SetTicks(m_timings->ticks);
    }
    if (m_ftpAccount)
        worker->SetFtpAccount(*m_ftpAccount);
    // The worker lives in its own thread, so each of these is queued.
    connect(worker, &tcSysUpdateFileWorker::sig_update_progress, this,
            &tcSysUpdateFiles::slot_update_progress);
    connect(worker, &tcSysUpdateFileWorker::sig_update_details, this,
            &tcSysUpdateFiles::slot_update_details);
    connect(worker, &tcSysUpdateFileWorker::sig_update_message, this,
            &tcSysUpdateFiles::slot_update_message);
    connect(worker, &tcSysUpdateFileWorker::sig_update_finished, this,
            &tcSysUpdateFiles::slot_update_finished);
    connect(this, &tcSysUpdateFiles::sig_startUpdate, worker,
            &tcSysUpdateFileWorker::slot_startUpdate);
    thread->Start();
    m_workers[index] = std::move(thread);
}

bool tcSysUpdateFiles::HandOut(int index)
{
    if (m_waiting.isEmpty())
        return false;
    // The map is sorted by key, so begin is the lowest unit id waiting. Key and file are copied
    // because erase invalidates the iterator.
    const auto first = m_waiting.begin();
    const int unitId = first.key();
    const QString releaseFile = first.value();
    m_waiting.erase(first);
    // The worker never reads the proxy, which the hub may change or remove while it runs.
    emit sig_startUpdate(index, unitId, releaseFile, tcSysUpdateUnit::FromHub(m_hub, unitId));
    return true;
}

void tcSysUpdateFiles::StopWorkers()
{
    // All are asked first, so that they wind down together and each wait is for its own end.
    for (auto& [index, worker] : m_workers)
        worker->RequestStop();
    // The waiting happens here, as each thread object is destroyed.
    m_workers.clear();
}

// The overall bar shows the sum of the last percent known of each unit: three units at 100, 40 and
// 0 give 140 of 300. Kept by unit id, a repeated report replaces the old figure and is not added
// to it.
void tcSysUpdateFiles::slot_update_progress(int, int unitId, int percent)
{
    m_unitProgress[unitId] = percent;
    int total = 0;
    for (const int unitPercent : qAsConst(m_unitProgress))
        total += unitPercent;
    // QProgressBar ignores a value above its maximum, so a larger sum is cut to the maximum.
    m_ui->progressBar_total->setValue(qMin(total, m_ui->progressBar_total->maximum()));
    // A finished unit leaves its row at once; its last step's bar stays as it was.
    if (percent != 100)
        Pending().SetUnitProgress(unitId, percent);
}

void tcSysUpdateFiles::slot_update_details(int index, QString text)
{
    // The worker's index in front tells the lines of parallel workers apart: "done" from worker 2
    // becomes "2 done".
    emit sig_update_msg(QStringLiteral("%1 %2").arg(index).arg(text));
}

void tcSysUpdateFiles::slot_update_msg(QString text)
{
    QTextEdit& details = *m_ui->textEdit_details;
    // insertPlainText writes at the cursor, which a click in the box may have moved.
    details.moveCursor(QTextCursor::End);
    details.insertPlainText(text);
    details.verticalScrollBar()->setValue(details.verticalScrollBar()->maximum());
}

void tcSysUpdateFiles::slot_update_message(int, int unitId, QString text)
{
    Pending().SetUnitText(unitId, tcTableUpdateProgress::kColumnStatus, text);
}

void tcSysUpdateFiles::slot_update_finished(int index, int unitId, bool success, QString text,
                                            int elapsedMs)
{
    // Counted before the summary check, so that the log line is right for units that end after
    // Cancel too.
    ++m_finishedCount;
    qCDebug(lcApp).nospace() << "Update finished trell: " << unitId << " success " << success
                             << " finished " << m_finishedCount << " of " << m_unitCount;
    // After Cancel the units still running end in the background: the summary has listed them
    // already, and its verdict and reason stand.
    if (m_summaryShown)
        return;
    QString status = QStringLiteral("Success");
    if (!success) {
        m_failed = true;
        status = text.isEmpty() ? QStringLiteral("Failed") : text;
        // The last failure wins: with several failed units the reason is that of the one reported
        // last. A failure does not keep the waiting units from being handed out.
        m_reason = status;
    }
    // TakeRow removes the row and gives back the unit's name; a unit without a row adds no result.
    const int row = Pending().FindUnitRow(unitId);
    if (row >= 0)
        AddResult(Pending().TakeRow(row), status, ElapsedText(elapsedMs));
    // An empty queue does not mean the end, as other workers may still be busy. With 5 units on 2
    // workers the fourth report finds nothing to hand out, but 4 of 5 are finished, so the verdict
    // waits for the fifth.
    if (HandOut(index))
        return;
    adjustSize();
    if (m_finishedCount >= m_unitCount)
        ShowSummary(!m_failed, false);
}

void tcSysUpdateFiles::AddResult(const QString& name, const QString& status, const QString& time)
{
    QTableWidget& results = *m_ui->tableWidget_results;
    const int row = results.rowCount();
    results.insertRow(row);
    results.setRowHeight(row, 20);
    results.setItem(row, 0, new QTableWidgetItem(name));
    results.setItem(row, 1, new QTableWidgetItem(status));
    results.setItem(row, 2, new QTableWidgetItem(time));
    results.scrollToBottom();
}

void tcSysUpdateFiles::ShowSummary(bool success, bool userAbort)
{
    // The first verdict stands; Abort relies on this when it calls here after the end.
    if (m_summaryShown)
        return;
    m_summaryShown = true;
    // From here on it tells the verdict shown.
    m_failed = !success;
    m_ui->progressBar_total->hide();
    m_ui->label_msgTrells->hide();
    m_ui->label_progress->hide();
    m_ui->tableWidget_progress->hide();
    m_ui->yesButton->hide();
    m_ui->noButton->hide();
    m_ui->closeButton->hide();
    m_ui->cancelButton->hide();
    m_ui->buttonLabel->show();
    if (success) {
        m_ui->yesButton->show();
        m_ui->noButton->show();
        m_ui->buttonLabel->setText(
            QStringLiteral("Trell Update Success!\n\nDo you wish to reboot %1 trell%2 now?")
                .arg(m_unitCount)
                .arg(m_unitCount == 1 ? QString() : QStringLiteral("s")));
    } else {
        if (userAbort)
            m_reason = kUserAbortText;
        // Each pass takes the top row out, named or not, so the loop ends with an empty table.
        while (Pending().rowCount() > 0) {
            const QString name = Pending().TakeRow(0);
            if (!name.isEmpty())
                AddResult(name, userAbort ? kUserAbortText : m_reason, QString());
        }
        m_ui->closeButton->show();
        m_ui->buttonLabel->setText(QStringLiteral("Trell Update Failed!"));
    }
    // The results also go out as plain lines, so that the owner's log keeps them after the dialog
    // is gone.
    QString lines;
    const QTableWidget& results = *m_ui->tableWidget_results;
    for (int row = 0; row < results.rowCount(); ++row) {
        const auto cell = [&results, row](int column) {
            const QTableWidgetItem* item = results.item(row, column);
            return item != nullptr ? item->text() : QString();
        };
        lines += QStringLiteral("%1  %2  %3\n").arg(cell(0), cell(1), cell(2));
    }
    emit sig_update_msg(lines);
    adjustSize();
}

// The queue is emptied before the workers stop, so that no late report can start another unit. If
// a verdict was already shown, ShowSummary changes nothing and m_failed still tells it: false
// after a success, which leads to No. Otherwise ShowSummary has just set m_failed, and the dialog
// is rejected.
void tcSysUpdateFiles::Abort()
{
    m_waiting.clear();
    StopWorkers();
    ShowSummary(false, true);
    if (!m_failed) {
        slot_noButton();
        return;
    }
    QDialog::reject();
}

void tcSysUpdateFiles::slot_yesButton()
{
    m_rebootAnswer = true;
    accept();
}

void tcSysUpdateFiles::slot_noButton()
{
    m_rebootAnswer = false;
    accept();
}

void tcSysUpdateFiles::slot_closeButton()
{
    QDialog::reject();
}

// Unlike Abort this leaves the workers running: a unit in progress goes on until it ends or the
// dialog is destroyed.
void tcSysUpdateFiles::slot_cancelButton()
{
    m_waiting.clear();
    ShowSummary(false, true);
}

void tcSysUpdateFiles::slot_detailsButton()
{
    QLabel& label = *m_ui->label_details;
    QTextEdit& details = *m_ui->textEdit_details;
    if (details.isHidden()) {
        label.show();
        details.show();
        m_ui->detailsButton->setText(QStringLiteral("Hide Details"));
        adjustSize();
        return;
    }
    // Measured before hiding, while both widgets still take up their height. A dialog 500 high
    // with a label of 20 and details of 200 shrinks to 500 - 20 - 200 - 6 = 274.
    const int height = this->height() - label.height() - details.height() - 6;
    m_ui->detailsButton->setText(QStringLiteral("Show Details"));
    label.hide();
    details.hide();
    // The layout's minimum still counts the details until it is told they are gone.
    layout()->activate();
    resize(width(), height);
}

// The Close button and Abort call QDialog::reject directly and so pass by this check.
void tcSysUpdateFiles::reject()
{
    if (m_summaryShown)
        QDialog::reject();
}

void tcSysUpdateFiles::closeEvent(QCloseEvent* event)
{
    if (!m_summaryShown) {
        event->ignore();
        return;
    }
    // QDialog's handler ends the dialog through reject, which lets it pass now that the summary
    // shows.
    QDialog::closeEvent(event);
}
