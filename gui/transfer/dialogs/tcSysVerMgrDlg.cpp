/*
 * Lists the units in three tables and installs a release archive on the ticked ones. The
 * installation is a chain of steps: slot_pushButton_update collects the units and starts the
 * unpacker, whose sig_step_done brings each result to slot_process_finished, which starts the next
 * step, up to the update dialog in HandOver. Once started, the ways out lead through
 * EndInstallation, which resets the page. m_installing marks a run and m_stopping a stop asked
 * for. Boxes and dialogs run event loops of their own, so m_stopping can change during them and is
 * read again after the questions.
 */
#include "gui/transfer/dialogs/tcSysVerMgrDlg.h"

#include "common/core/tcTrellInfo.h"
#include "common/platform/PlainFile.h"
#include "gui/appbase/LogCategories.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/transfer/dialogs/tcSysUpdateFiles.h"
#include "gui/transfer/dialogs/tcUpdateResultsDlg.h"
#include "gui/transfer/tcReleaseSearch.h"
#include "gui/transfer/tcReleaseUnpacker.h"
#include "gui/transfer/tcTrellCriteriaProps.h"
#include "gui/widgets/DrawHelpers.h"
#include "gui/widgets/TrellForeground.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"

#include "ui_tcSysVerMgrDlg.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QLayout>
#include <QTableWidget>
#include <QTextCursor>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Column 0 carries the unit id under this role.
constexpr int kRoleVerMgrId = Qt::UserRole;
constexpr int kVerMgrColumns = 3;
// The "not available" tables show this many rows before they scroll.
constexpr int kVerMgrShownRows = 5;
constexpr int kVerMgrThreadsMax = 100;
// Offered when the platform gives no usable processor count.
constexpr int kVerMgrThreadsWithoutCount = 2;
// The backup CPU state that puts a unit among those that cannot be ticked.
constexpr uint8_t kSpareNotOn = 0;
// Hyphens in each of the two lines around a log title.
constexpr int kVerMgrLongBanner = 65;
constexpr int kVerMgrBeginBanner = 62;
const char* const kVerMgrTitle = "Update Trells";

// -1 stands for a row without a first cell; ShowCurrentDetails tests for it.
int IdOfRow(const QTableWidget& table, int row)
{
    const QTableWidgetItem* item = table.item(row, 0);
    return item != nullptr ? item->data(kRoleVerMgrId).toInt() : -1;
}

// An existing item is reused, so that its unit id, tick and colour outlive a change of text.
// Sorting must be off meanwhile: a changed text could move the row, and the next column would then
// be written to another unit.
void SetCell(QTableWidget& table, int row, int column, const QString& text)
{
    QTableWidgetItem* item = table.item(row, column);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        // The table owns the item from here on.
        table.setItem(row, column, item);
    }
    item->setText(text);
    item->setToolTip(plain_tool_tip(text));
}

// The three cells of a unit: its name, software version and FPGA version.
QStringList RowTexts(const tcSquare& square)
{
    return {square.GetName(), QString::fromStdString(square.State().swVersionText),
            QString::fromStdString(square.State().hwVersionText)};
}

// Rows move while a sorted table is filled: the table sorts only once the row is whole.
class tcSortPause
{
public:
    explicit tcSortPause(QTableWidget& table) : m_table(table), m_sorted(table.isSortingEnabled())
    {
        m_table.setSortingEnabled(false);
    }
    // Turning sorting on again sorts the table at once. Where it was off before, as during
    // RefreshTrells, it stays off.
    ~tcSortPause() { m_table.setSortingEnabled(m_sorted); }
    tcSortPause(const tcSortPause&) = delete;
    tcSortPause& operator=(const tcSortPause&) = delete;

private:
    QTableWidget& m_table;
    const bool m_sorted;
};

} // namespace

tcSysVerMgrDlg::tcSysVerMgrDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysVerMgrDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    // A child of the page, which deletes it.
    m_unpacker = new tcReleaseUnpacker(context.archiveToolFolder, this);
    const int threads = QThread::idealThreadCount();
    // The range comes first, as the spin box cuts a value to the range it has at that moment.
    m_ui->spinBox_numThreads->setRange(1, kVerMgrThreadsMax);
    m_ui->spinBox_numThreads->setValue(threads > 0 ? threads : kVerMgrThreadsWithoutCount);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);

    for (QTableWidget* table : {m_ui->tableWidget_trells, m_ui->tableWidget_trellsUnavail_cpuNotOn,
                                m_ui->tableWidget_trellsUnavail}) {
        table->setSortingEnabled(true);
        table->setRowCount(0);
        // The columns must exist before their labels: names for columns beyond the count are
        // dropped.
        table->setColumnCount(kVerMgrColumns);
        table->setHorizontalHeaderLabels({QStringLiteral("Update"),
                                          QStringLiteral("Software Version"),
                                          QStringLiteral("FPGA Version")});
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->horizontalHeader()->setStretchLastSection(true);
        table->verticalHeader()->setDefaultSectionSize(table_row_height(*table));
        table->verticalHeader()->hide();
    }

    connect(m_ui->pushButton_selectAll, &QPushButton::clicked, this,
            &tcSysVerMgrDlg::slot_pushButtonSelectAll);
    connect(m_ui->pushButton_clearAll, &QPushButton::clicked, this,
            &tcSysVerMgrDlg::slot_pushButtonClearAll);
    connect(m_ui->tableWidget_trells, &QTableWidget::itemClicked, this,
            &tcSysVerMgrDlg::slot_tableWidget_trells_itemClicked);
    connect(m_ui->tableWidget_trellsUnavail_cpuNotOn, &QTableWidget::itemClicked, this,
            &tcSysVerMgrDlg::slot_tableWidget_unavail_cpuNotOn_itemClicked);
    connect(m_ui->tableWidget_trellsUnavail, &QTableWidget::itemClicked, this,
            &tcSysVerMgrDlg::slot_tableWidget_unavail_itemClicked);
    connect(m_ui->pushButton_update, &QPushButton::clicked, this,
            &tcSysVerMgrDlg::slot_pushButton_update);
    // The unpacker reports back through these two: text for the log, and the end of a step, which
    // moves the installation on.
    connect(m_unpacker, &tcReleaseUnpacker::sig_log, this,
            &tcSysVerMgrDlg::slot_process_printOutput);
    connect(m_unpacker, &tcReleaseUnpacker::sig_step_done, this,
            &tcSysVerMgrDlg::slot_process_finished);
    // The log is collected in a hidden editor, whose text the update dialog and the results dialog
    // are given.
    m_ui->textEdit_log->hide();
}

tcSysVerMgrDlg::~tcSysVerMgrDlg() = default;

// Marks a page method as still running while it may sit in the event loop of a box or dialog. The
// page must not be taken as stopped before such a call has returned.
tcSysVerMgrDlg::tcCallScope::tcCallScope(tcSysVerMgrDlg& page) : m_page(page)
{
    ++m_page.m_calls;
}

tcSysVerMgrDlg::tcCallScope::~tcCallScope()
{
    // Lowered before the check, so that this call no longer counts when ReportStopped looks.
    --m_page.m_calls;
    m_page.ReportStopped();
}

// Picks the one table a unit belongs to. The backup CPU is tested first, so a unit of the streams
// or special type whose backup CPU is not on lands in the CPU table and not in the general one.
QTableWidget& tcSysVerMgrDlg::TableOf(const tcSquare& square) const
{
    if (square.HasBackupCpu() && square.GetBackupCpuState() == kSpareNotOn)
        return *m_ui->tableWidget_trellsUnavail_cpuNotOn;
    const uint32_t type = square.TrellInfo().unitType;
    if (type == kTrellTypeStreams || type == kTrellTypeSpecial)
        return *m_ui->tableWidget_trellsUnavail;
    return *m_ui->tableWidget_trells;
}

// Rebuilds the three tables from the units known now. The rows are made anew, so ticks are lost.
void tcSysVerMgrDlg::RefreshTrells()
{
    QTableWidget* const tables[] = {m_ui->tableWidget_trells,
                                    m_ui->tableWidget_trellsUnavail_cpuNotOn,
                                    m_ui->tableWidget_trellsUnavail};
    for (QTableWidget* table : tables) {
        table->setRowCount(0);
        // Sorting stays off during the whole fill: a table then sorts once at the end and not
        // after each row.
        table->setSortingEnabled(false);
    }
    for (const int id : m_context.units.SquareIds()) {
        if (const tcSquare* square = m_context.units.GetSquare(id))
            AddTrellRow(TableOf(*square), *square);
    }
    QTableWidget& trells = *m_ui->tableWidget_trells;
    trells.resizeColumnsToContents();
    trells.horizontalHeader()->setStretchLastSection(true);
    trells.setSortingEnabled(true);
    FitUnavailable(*m_ui->tableWidget_trellsUnavail_cpuNotOn);
    FitUnavailable(*m_ui->tableWidget_trellsUnavail);
}

// Sizes a "not available" table to its rows and its group box to the table; the group is hidden
// while the table is empty. The table must sit directly in the group, whose layout is read here.
void tcSysVerMgrDlg::FitUnavailable(QTableWidget& table)
{
    QWidget& group = *table.parentWidget();
    if (table.rowCount() == 0) {
        group.hide();
        return;
    }
    group.show();
    table.resizeColumnsToContents();
    table.horizontalHeader()->setStretchLastSection(true);
    table.setSortingEnabled(true);
    // The header's height before it was ever laid out is its size hint.
    const QHeaderView& header = *table.horizontalHeader();
    const int headerHeight =
        header.isVisible() ? header.geometry().height() : header.sizeHint().height();
    // With rows of 24 pixels and a header of 25, 2 rows give 2 * 24 + 25 - 1 + 13 = 85, while 8
    // rows are counted as 5 and give 157; the rest is reached by scrolling.
    const int height = std::min(table.rowCount(), kVerMgrShownRows) *
                           table.verticalHeader()->defaultSectionSize() +
                       headerHeight - 1 + 13;
    table.setFixedHeight(height);
    // The group box's own margins hold its title: without them the table's last rows are cut.
    const QLayout& layout = *group.layout();
    const QMargins margins = layout.contentsMargins() + group.contentsMargins();
    group.setFixedHeight(height + margins.top() + margins.bottom() + 2 * layout.spacing());
}

// The id is stored in column 0 because rows move when sorted, so a row number says nothing about
// the unit.
void tcSysVerMgrDlg::AddTrellRow(QTableWidget& table, const tcSquare& square)
{
    const tcSortPause pause(table);
    const int row = table.rowCount();
    table.insertRow(row);
    const QStringList texts = RowTexts(square);
    const QVariant colour = TrellForeground(m_context.prefs, square.TrellId());
    for (int column = 0; column < kVerMgrColumns; ++column) {
        SetCell(table, row, column, texts.at(column));
        table.item(row, column)->setData(Qt::ForegroundRole, colour);
    }
    QTableWidgetItem& first = *table.item(row, 0);
    first.setData(kRoleVerMgrId, square.TrellId());
    // A table item shows a check box only once it has a check state, so units in the other two
    // tables cannot be selected for an update.
    if (&table == m_ui->tableWidget_trells)
        first.setCheckState(Qt::Unchecked);
}

// Brings a unit's row up to date when its data arrives. The row is searched by id, and only the
// texts change, so a tick set by the operator stays. A unit not in the table yet gets a new row,
// and an id without a unit is ignored.
void tcSysVerMgrDlg::slot_square_configured(int trellId)
{
    const tcSquare* square = m_context.units.GetSquare(trellId);
    if (square == nullptr)
        return;
    QTableWidget& table = TableOf(*square);
    for (int row = 0; row < table.rowCount(); ++row) {
        if (IdOfRow(table, row) != trellId)
            continue;
        const tcSortPause pause(table);
        const QStringList texts = RowTexts(*square);
        for (int column = 0; column < kVerMgrColumns; ++column)
            SetCell(table, row, column, texts.at(column));
        table.resizeColumnsToContents();
        // The pause ends with this return and may sort the row elsewhere, so the row number must
        // not be used any longer.
        return;
    }
    AddTrellRow(table, *square);
    // While the page is shown the units' reports come only here, never through a refresh: the
    // names would stay cut to the width of an empty table.
    table.resizeColumnsToContents();
}

void tcSysVerMgrDlg::SetAllTicked(bool ticked)
{
    QTableWidget& table = *m_ui->tableWidget_trells;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (QTableWidgetItem* item = table.item(row, 0))
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

void tcSysVerMgrDlg::slot_pushButtonSelectAll()
{
    SetAllTicked(true);
}

void tcSysVerMgrDlg::slot_pushButtonClearAll()
{
    SetAllTicked(false);
}

// Works from the table's current row, which the click has just set, and not from the clicked item.
// An id of -1 must not get through, since as quint32 it would turn into a huge unit number.
void tcSysVerMgrDlg::ShowCurrentDetails(const QTableWidget& table)
{
    const int row = table.currentRow();
    if (row < 0)
        return;
    const int id = IdOfRow(table, row);
    if (id >= 0)
        emit sig_show_details(2, quint32(id));
}

void tcSysVerMgrDlg::slot_tableWidget_trells_itemClicked(QTableWidgetItem* item)
{
    static_cast<void>(item);
    ShowCurrentDetails(*m_ui->tableWidget_trells);
}

void tcSysVerMgrDlg::slot_tableWidget_unavail_cpuNotOn_itemClicked(QTableWidgetItem* item)
{
    static_cast<void>(item);
    ShowCurrentDetails(*m_ui->tableWidget_trellsUnavail_cpuNotOn);
}

void tcSysVerMgrDlg::slot_tableWidget_unavail_itemClicked(QTableWidgetItem* item)
{
    static_cast<void>(item);
    ShowCurrentDetails(*m_ui->tableWidget_trellsUnavail);
}

void tcSysVerMgrDlg::SetStepTimeoutMs(int ms)
{
    m_unpacker->SetTimeoutMs(ms);
}

// A null unit gives an empty text, which lets FindReleaseFile log a unit that has gone.
QString tcSysVerMgrDlg::GetTrellCriteria(const tcSquare* square) const
{
    return square != nullptr ? tcTrellCriteriaProps::Of(*square).Describe() : QString();
}

// Writes through a cursor of its own, so that the editor's cursor and selection stay where they
// are.
void tcSysVerMgrDlg::AppendLog(const QString& text)
{
    QTextCursor end(m_ui->textEdit_log->document());
    end.movePosition(QTextCursor::End);
    end.insertText(text);
}

// The reason is used only for a failure. A failed step "Criteria" with the reason "no criteria
// matches" gives "--> Criteria Failed! Reason: no criteria matches"; without a reason the line
// ends after "Failed!".
void tcSysVerMgrDlg::LogStepResult(bool failed, const QString& step, const QString& reason)
{
    QString outcome = QStringLiteral("Success!");
    if (failed) {
        outcome = QStringLiteral("Failed!");
        if (!reason.isEmpty())
            outcome += QStringLiteral(" Reason: %1").arg(reason);
    }
    AppendLog(QStringLiteral("--> %1 %2\n").arg(step, outcome));
}

// The title must bring its own line break, or the closing hyphens follow it on the same line.
void tcSysVerMgrDlg::LogBanner(int hyphens, const QString& title)
{
    const QString line = QString(hyphens, QLatin1Char('-')) + QLatin1Char('\n');
    AppendLog(line + title + line);
}

QString tcSysVerMgrDlg::TrellName(int trellId) const
{
    const tcSquare* square = m_context.units.GetSquare(trellId);
    return square != nullptr ? square->GetName() : QStringLiteral("<unknown>");
}

// Tells whether closing has to wait. False means the page is idle and can close now; true means
// that the operator chose to go on or that a stop is under way, whose end sig_stopped reports. A
// second call during the stop asks nothing and just keeps waiting.
bool tcSysVerMgrDlg::HoldClose()
{
    if (!IsBusy())
        return false;
    if (m_stopping)
        return true;
    // Only a running installation is worth a question. Busy without one, as while the file is
    // still being chosen, the page is stopped without asking.
    if (m_installing) {
        if (Asker().Box(tcAsker::teBox::Question, this, QLatin1String(kVerMgrTitle),
                        QStringLiteral("A release installation is running.\n\nStop it and close?"),
                        QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
            return true;
        // It may have ended while the operator was asked.
        if (!IsBusy())
            return false;
    }
    StopInstallation();
    return true;
}

// Asks for the end and does not wait for it. The calls still open unwind on their own, and the
// last of them brings sig_stopped through ReportStopped.
void tcSysVerMgrDlg::StopInstallation()
{
    // Set before the dialog and the unpacker are stopped, because the code that runs as they end
    // reads it to leave out boxes and reboots.
    m_stopping = true;
    if (m_updateDialog != nullptr)
        m_updateDialog->Abort();
    m_unpacker->Stop();
}

// Called whenever a page call ends, but it emits just once per stop: the flag is cleared before
// the signal, so a slot that calls back in finds no stop pending.
void tcSysVerMgrDlg::ReportStopped()
{
    if (!m_stopping || IsBusy())
        return;
    m_stopping = false;
    emit sig_stopped();
}

// Goes from the file choice to the first unpacker step. Until m_installing is set each refusal
// simply returns; after that the installation has to end through EndInstallation.
void tcSysVerMgrDlg::slot_pushButton_update()
{
    // The work folder lies in the preferences' updates folder: without preferences there is none.
    if (m_installing || m_context.prefs == nullptr)
        return;
    // Covers the boxes below: if the page is asked to close while one is open, sig_stopped comes
    // only after this method has returned.
    const tcCallScope call(*this);
    tcPrefManager& prefs = *m_context.prefs;
    const QString file =
        Asker().File(tcAsker::teFile::Open, this, QStringLiteral("Select file for updating trells"),
                     prefs.GetTrellUpdatesFolder(), QString());
    // The page may have been stopped while the file was being chosen, even if a name came back.
    if (file.isEmpty() || m_stopping)
        return;
    // Read from here on as opened now, so that nothing can take the chosen name's place.
    tcPlainFile archive;
    if (archive.Open(file) == tcPlainFile::teOpen::kNotPlain) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, this, QLatin1String(kVerMgrTitle),
                                      NotPlainFileText(file)));
        return;
    }
    // Leftovers of an earlier run are cleared here; the release plan in particular is kept after
    // an installation ends.
    m_rebootList.clear();
    m_releasePlan.clear();
    m_planVersions.clear();
    m_pendingTrells.clear();
    const QTableWidget& table = *m_ui->tableWidget_trells;
    for (int row = 0; row < table.rowCount(); ++row) {
        if (table.item(row, 0)->checkState() != Qt::Checked)
            continue;
        // Two lists with the same ids: MatchCriteria empties the first as it searches, while the
        // second stays whole for the reboot after the update.
        m_pendingTrells.append(IdOfRow(table, row));
        m_rebootList.append(IdOfRow(table, row));
    }
    const QString title = QLatin1String(kVerMgrTitle);
    if (m_pendingTrells.isEmpty()) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Information, this, title,
                                      QStringLiteral("Please select trells to update.")));
        return;
    }
    const QString question =
        m_pendingTrells.size() == 1
            ? QStringLiteral(
                  "Are you sure you wish to install this file to %2 selected trell:\n\n%1")
            : QStringLiteral(
                  "Are you sure you wish to install this file to %2 selected trells:\n\n%1");
    // No is the default button, and a stop during the question counts as No.
    if (Asker().Box(tcAsker::teBox::Question, this, title,
                    question.arg(file).arg(m_pendingTrells.size()),
                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes ||
        m_stopping) {
        m_pendingTrells.clear();
        m_rebootList.clear();
        return;
    }
    // From here on step results are acted upon; slot_process_finished ignores them while this is
    // false.
    m_installing = true;
    m_ui->pushButton_update->setEnabled(false);
    // The next file choice starts in the folder of this archive.
    prefs.SetTrellUpdatesFolder(QFileInfo(file).absolutePath());
    m_ui->textEdit_log->clear();
    LogBanner(kVerMgrBeginBanner, QStringLiteral("----- Begin Installation Process \n"));
    // An archive that could not be opened or copied is not reported here: it shows as the missing
    // archive when decompressing. A work folder that still holds an earlier archive's variants
    // stops the installation, since the search could pick one of them.
    m_unpacker->Prepare(prefs.GetUpdatesFolder(), std::move(archive));
}

void tcSysVerMgrDlg::Decompress()
{
    m_unpacker->Decompress();
}

void tcSysVerMgrDlg::Extract()
{
    m_unpacker->Extract();
}

void tcSysVerMgrDlg::slot_process_printOutput(const QString& text)
{
    AppendLog(text);
}

// Moves the installation on by one step. A success leads from prepare to decompress, extract, read
// criteria, matching with the operator's consent, check of the releases and at last the update
// dialog. A failure or a requested stop ends the run at whatever step it has reached.
void tcSysVerMgrDlg::slot_process_finished(int step, bool failed, const QString& reason)
{
    if (!m_installing)
        return;
    // Matching and handing over open boxes and the update dialog from within this call, so it can
    // last as long as the whole update.
    const tcCallScope call(*this);
    // Preparing the work folder and reading the criteria files are the page's own doing, which
    // the log names only when they fail.
    const bool silent = !failed && (step == tcReleaseUnpacker::kStepPrepare ||
                                    step == tcReleaseUnpacker::kStepReadCriteria);
    if (!silent)
        LogStepResult(failed, tcReleaseUnpacker::StepName(step), reason);
    // A stop asked for while the step ran ends the installation here, whatever its outcome.
    if (failed || m_stopping) {
        if (step == tcReleaseUnpacker::kStepPrepare && !m_stopping) {
            static_cast<void>(Asker().Box(
                tcAsker::teBox::Warning, this, QLatin1String(kVerMgrTitle),
                QStringLiteral(
                    "The work folder could not be prepared, update cancelled!\nReason: %1")
                    .arg(reason)));
        }
        EndInstallation(-1);
        return;
    }
    switch (step) {
    case tcReleaseUnpacker::kStepPrepare:
        Decompress();
        break;
    case tcReleaseUnpacker::kStepDecompress:
        Extract();
        break;
    case tcReleaseUnpacker::kStepExtract:
        // The criteria files are read off the window's thread; the units are matched after.
        m_unpacker->ReadCriteria();
        break;
    case tcReleaseUnpacker::kStepReadCriteria:
        // Dereferenced without a test: this relies on the criteria step having just succeeded.
        MatchCriteria(*m_unpacker->Search());
        break;
    case tcReleaseUnpacker::kStepCheckReleases:
        HandOver();
        break;
    default:
        break;
    }
}

void tcSysVerMgrDlg::slot_update_msg(const QString& text)
{
    AppendLog(text);
}

// Finds a release file for each selected unit, all or none. With units 4, 7 and 9 and no match for
// 7, the entry of 4 is dropped, 9 is not searched any more, and the run ends with "no criteria
// matches". Only a complete plan goes on to Install.
void tcSysVerMgrDlg::MatchCriteria(const tcReleaseSearch& search)
{
    while (!m_pendingTrells.isEmpty()) {
        const int id = m_pendingTrells.takeFirst();
        QString version;
        const QString release = FindReleaseFile(search, id, version);
        if (release.isEmpty()) {
            m_releasePlan.clear();
            m_planVersions.clear();
            break;
        }
        m_releasePlan.insert(id, release);
        m_planVersions.insert(id, version);
        LogStepResult(false, QStringLiteral("Criteria"), QString());
    }
    if (m_releasePlan.isEmpty()) {
        LogStepResult(true, QStringLiteral("Criteria"), QStringLiteral("no criteria matches"));
        EndInstallation(-1);
        return;
    }
    Install();
}

// Searches the unpacked release for the variant that fits one unit and logs the search. An empty
// result means there is none, and version is then left as it was. Corrupt criteria also raise a
// warning box, but the caller treats them like a missing match.
QString tcSysVerMgrDlg::FindReleaseFile(const tcReleaseSearch& search, int trellId,
                                        QString& version)
{
    const tcSquare* square = m_context.units.GetSquare(trellId);
    AppendLog(QStringLiteral("\n"));
    LogBanner(kVerMgrLongBanner, QStringLiteral("----- Criteria search for Trell %1 (%2) \n")
                                     .arg(trellId)
                                     .arg(TrellName(trellId)));
    AppendLog(QStringLiteral("--> Trell Criteria: %1\n").arg(GetTrellCriteria(square)));
    AppendLog(QStringLiteral("--> Criteria ... %1\n").arg(m_unpacker->WorkFolder()));
    // Stays empty for a unit that has gone meanwhile; the search is then given a null pointer.
    std::optional<tcTrellCriteriaProps> unit;
    if (square != nullptr)
        unit = tcTrellCriteriaProps::Of(*square);
    const tcReleaseSearch::tsResult found = search.Find(unit ? &*unit : nullptr);
    AppendLog(found.log);
    switch (found.outcome) {
    case tcReleaseSearch::teOutcome::Matched:
        version = found.version;
        return found.releaseFile;
    case tcReleaseSearch::teOutcome::NoMatch:
        break;
    case tcReleaseSearch::teOutcome::Corrupt:
        LogStepResult(true, QStringLiteral("Criteria"), QStringLiteral("criteria data corrupt"));
        static_cast<void>(
            Asker().Box(tcAsker::teBox::Warning, this, QStringLiteral("Release file corrupt"),
                        QStringLiteral("Invalid data detected in release file, update "
                                       "cancelled! Please check file integrity.")));
        break;
    }
    return QString();
}

// Lists each version once, in the order first met: "5.1", "5.1" and "5.2" give "5.1" and "5.2".
QStringList tcSysVerMgrDlg::PlannedVersions() const
{
    QStringList versions;
    for (const QString& version : m_planVersions) {
        if (!versions.contains(version))
            versions.append(version);
    }
    return versions;
}

// Asks for the operator's consent, makes sure that the units can be reached and then starts the
// check of the release files. Its result comes back as a step, which leads to HandOver.
void tcSysVerMgrDlg::Install()
{
    const int count = m_releasePlan.size();
    const QStringList planned = PlannedVersions();
    const QString versions = planned.join(QStringLiteral(", "));
    // Variants of different versions are all named, so that the engineer sees what goes where.
    const bool several = planned.size() > 1;
    const QString question =
        several ? QStringLiteral("Do you wish to install versions %1 to %2 selected trells?")
                      .arg(versions)
                      .arg(count)
                : QStringLiteral("Do you wish to install version %1 to %2 selected trell%3?")
                      .arg(versions)
                      .arg(count)
                      .arg(count == 1 ? QString() : QStringLiteral("s"));
    // A stop that arrives while the box is open cancels the installation even if the answer was
    // Yes.
    if (Asker().Box(tcAsker::teBox::Question, this, QLatin1String(kVerMgrTitle), question,
                    QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes ||
        m_stopping) {
        const QString abort = QStringLiteral("User aborts installation");
        AppendLog(abort + QLatin1Char('\n'));
        LogStepResult(true, QStringLiteral("Installation"), abort);
        EndInstallation(-1);
        return;
    }
    AppendLog(QStringLiteral("\n"));
    LogBanner(
        kVerMgrLongBanner,
        QStringLiteral("----- Installing version %1 to %2 trells\n").arg(versions).arg(count));
    // One unit that is not connected ends the installation for all, before anything was sent to
    // any of them.
    for (auto planned = m_releasePlan.cbegin(); planned != m_releasePlan.cend(); ++planned) {
        if (m_context.units.IsSquareConnected(planned.key()))
            continue;
        const QString text = QStringLiteral("Trell %1 (%2) is not connected\n")
                                 .arg(planned.key())
                                 .arg(TrellName(planned.key()));
        AppendLog(text);
        LogStepResult(true, QStringLiteral("Installation"), text);
        EndInstallation(-1);
        return;
    }
    // The release files reach the units with no check of their own: what was unpacked is at least
    // recorded and tested as an archive before it goes.
    m_unpacker->CheckReleases(m_releasePlan.values());
}

// Runs the update dialog over the finished plan and turns its result into an end code: 0 for
// success with reboot, 1 for success without, -2 for a failure or abort in the dialog. The steps
// before it use -1.
void tcSysVerMgrDlg::HandOver()
{
    if (m_context.hub == nullptr) {
        LogStepResult(true, QStringLiteral("Installation"), QStringLiteral("no unit hub"));
        EndInstallation(-1);
        return;
    }
    QElapsedTimer clock;
    clock.start();
    qCDebug(lcApp) << "Update time start:" << QDeadlineTimer::current().deadline();
    // The block ends the dialog's life, and with it the worker threads, before EndInstallation
    // cleans up and enables the button for another run.
    int endCode = -2;
    {
        tcSysUpdateFiles dialog(this, *m_context.hub, m_releasePlan,
                                m_ui->spinBox_numThreads->value(),
                                m_ui->textEdit_log->toPlainText());
        // Connected only after construction. The dialog already holds the log so far, and from
        // here on its messages are added to this log too.
        connect(&dialog, &tcSysUpdateFiles::sig_update_msg, this, &tcSysVerMgrDlg::slot_update_msg);
        // Set only while the dialog runs, so that StopInstallation cannot call Abort on one that
        // is gone.
        m_updateDialog = &dialog;
        const int result = Asker().Exec(dialog);
        m_updateDialog = nullptr;
        if (result == QDialog::Accepted) {
            LogStepResult(false, QStringLiteral("Installation"), QString());
            endCode = dialog.GetRebootAnswer() ? 0 : 1;
        } else {
            LogStepResult(true, QStringLiteral("Installation"), dialog.GetReason());
        }
        qCDebug(lcApp) << "Update time stop:" << QDeadlineTimer::current().deadline();
        qCDebug(lcApp).noquote() << "Update time:" << QStringLiteral("%1ms").arg(clock.elapsed());
        // After Cancel workers may still be busy when the dialog goes; cut off here, its last
        // messages no longer reach the log.
        dialog.disconnect();
    }
    EndInstallation(endCode);
}

// Closes the run whatever its outcome. Code -1 shows the results dialog with the log; -2 does not,
// as the update dialog has already shown that failure. Code 0 schedules the reboots, and 1 needs
// nothing more.
void tcSysVerMgrDlg::EndInstallation(int endCode)
{
    AppendLog(QStringLiteral("\n"));
    LogBanner(kVerMgrLongBanner, QStringLiteral("----- End Installation Process \n"));
    // Stopped as the window goes: no box, and no unit is rebooted.
    if (endCode == -1 && !m_stopping) {
        const QString status =
            QStringLiteral("Trell%1 updated: Failed!  Please refer to details.")
                .arg(m_releasePlan.size() == 1 ? QString() : QStringLiteral("s"));
        tcUpdateResultsDlg results(tcUpdateResultsDlg::kReportMode, status,
                                   m_ui->textEdit_log->toPlainText(), this);
        // The run still counts as installing while this dialog is open, so the update button stays
        // disabled.
        static_cast<void>(Asker().Exec(results));
    } else if (endCode == 0 && !m_stopping) {
        // The units restart a while after their update; the window stays live meanwhile.
        QTimer::singleShot(m_rebootDelayMs, this, [this, reboots = m_rebootList] {
            for (const int id : reboots)
                emit sig_send_tcp_reboot(id, 0);
        });
    }
    // A tar file that cannot be deleted is only logged; the installation's outcome stays as it is.
    if (!m_unpacker->RemoveTar())
        qCWarning(lcApp).noquote() << "Cannot delete" << m_unpacker->TarFile();
    m_pendingTrells.clear();
    m_rebootList.clear();
    // Another update starts with a fresh choice of units.
    SetAllTicked(false);
    // Lowered last, when the lists are empty and the dialogs closed, so that no new run can start
    // on the remains of this one.
    m_installing = false;
    m_ui->pushButton_update->setEnabled(true);
}
