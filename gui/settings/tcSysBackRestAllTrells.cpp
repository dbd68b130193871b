/*
 * Works through a map of units one at a time, backing up or restoring each one's configuration
 * file and listing the outcome. exec starts the first transfer; hub records are passed to it by
 * the ack and data slots, and its own signals come back queued to the slot_filex_ slots. A final
 * status adds a result line, then starts the next unit or ends the run. The shared m_transfer is
 * set only while a unit is in work, and the slots and reject test it to know whether a run is
 * active.
 */
#include "gui/settings/tcSysBackRestAllTrells.h"

#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquareManager.h"
#include "gui/config/tcConfigManager.h"
#include "gui/config/tcPartialFile.h"
#include "gui/transfer/tcFileX.h"
#include "gui/transfer/tcFileXUnitLink.h"
#include "ui_tcSysBackRestAllTrells.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// A heading with the other lines as its children, expanded; none for no lines.
QTreeWidgetItem* AddBranch(QTreeWidget& tree, const QStringList& lines)
{
    if (lines.isEmpty())
        return nullptr;
    // Parents own these items: the tree deletes the heading and the heading its children. The
    // returned pointer is therefore good only until the tree is cleared or destroyed.
    auto* item = new QTreeWidgetItem(&tree, QStringList{lines.first()});
    for (int i = 1; i < lines.size(); ++i)
        new QTreeWidgetItem(item, QStringList{lines.at(i)});
    item->setExpanded(true);
    return item;
}

} // namespace

// Members initialise in the order the class declares them, so m_unitCount must stay declared
// before m_units: it reads the size of `units` before the map is moved away. The count then stays
// fixed while m_units shrinks.
tcSysBackRestAllTrells::tcSysBackRestAllTrells(QWidget* parent, const tcPageContext& context,
                                               std::map<int, QString> units,
                                               QStringList systemLines, QStringList unitLines,
                                               int mode)
    : QDialog(parent), m_ui(std::make_unique<Ui::tcSysBackRestAllTrellsClass>()),
      m_context(context), m_unitCount(int(units.size())), m_units(std::move(units)), m_mode(mode),
      m_word(mode == kRestore ? QStringLiteral("Restore") : QStringLiteral("Backup")),
      m_unitLines(std::move(unitLines))
{
    m_ui->setupUi(this);
    // No close button, no help button, no system menu.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QApplication::windowIcon());

    if (m_unitCount > 0) {
        // Each unit is worth 100 steps. With 3 units the bar runs from 0 to 300, and 150 means the
        // second unit is half done.
        m_ui->progressBar_total->setRange(0, m_unitCount * 100);
        m_ui->progressBar_total->setValue(0);
        m_ui->label_msgTrells->setText(QStringLiteral("Trell 1 of %1").arg(m_unitCount));
    } else {
        m_ui->progressBar_total->setRange(0, 100);
        m_ui->progressBar_total->setValue(100);
        m_ui->label_msgTrells->setText(QStringLiteral("No Trells selected"));
    }
    m_ui->label_msgUpdate->setText(m_mode == kRestore ? QStringLiteral("Restoring...")
                                                      : QStringLiteral("Backing up..."));
    m_ui->label_status->setText(m_word + QStringLiteral(" Status"));
    setWindowTitle(m_word + QStringLiteral(" progress"));

    if (m_context.hub != nullptr) {
        // The copies of the records, so that no pointer outlives its delivery.
        connect(m_context.hub, &tcSquareManager::sig_square_file_x_ack_class, this,
                &tcSysBackRestAllTrells::slot_square_file_x_ack);
        connect(m_context.hub, &tcSquareManager::sig_square_file_x_data_class, this,
                &tcSysBackRestAllTrells::slot_square_file_x_data);
    }
    connect(m_ui->cancelButton, &QPushButton::clicked, this,
            &tcSysBackRestAllTrells::slot_on_cancel);
    connect(m_ui->pushButton_Ok, &QPushButton::clicked, this, &QDialog::accept);
    // OK stays off until Finish enables it, so the dialog cannot be accepted in the middle of a
    // run.
    m_ui->pushButton_Ok->setEnabled(false);

    m_ui->treeWidget_results->clear();
    AddBranch(*m_ui->treeWidget_results, systemLines);
    m_unitResults = AddBranch(*m_ui->treeWidget_results, m_unitLines);
    m_ui->label_result_extra_text->clear();
}

tcSysBackRestAllTrells::~tcSysBackRestAllTrells()
{
    DropTransfer();
}

int tcSysBackRestAllTrells::exec()
{
    // StartNextTrell only prepares a transfer; the caller has to start it. If no unit can be
    // taken, the dialog still opens in its finished state so that the operator can read the
    // failure lines.
    if (StartNextTrell())
        m_transfer->start();
    else
        Finish(m_word + QStringLiteral(" Complete"), false);
    return QDialog::exec();
}

void tcSysBackRestAllTrells::reject()
{
    // Escape and the window's close: a transfer is never dropped midway, which would leave a
    // unit with part of a restore; Cancel ends the run between units instead.
    if (m_transfer)
        return;
    QDialog::reject();
}

void tcSysBackRestAllTrells::DropTransfer()
{
    // The transfer was built on the link and, in a backup, on the partial file's path, so it must
    // be destroyed before both. The declaration order of the members gives the same sequence on
    // destruction. Afterwards the null m_transfer makes late queued calls return early and lets
    // reject close the dialog.
    if (m_transfer)
        m_transfer->disconnect(this);
    m_transfer.reset();
    m_partial.reset();
    m_link.reset();
}

QString tcSysBackRestAllTrells::UnitName(int unit) const
{
    return m_context.units.GetSquareName(unit);
}

bool tcSysBackRestAllTrells::Connected(int unit) const
{
    // Without a hub no unit counts as connected, so each one gets a failed line and
    // CreateTransfer, which dereferences the hub, is not reached.
    return m_context.hub != nullptr && m_context.units.IsSquareConnected(unit);
}

QString tcSysBackRestAllTrells::CheckFailure(int unit, const QString& localFile) const
{
    if (m_mode == kBackup)
        return Connected(unit) ? QString() : QStringLiteral("trell not connected");
    // A restore looks at the file before the connection: a disconnected unit that also has no
    // backup is reported as "backup does not exist". A backup needs only the connection, since its
    // local file may not exist yet.
    if (!QFileInfo::exists(localFile))
        return QStringLiteral("backup does not exist");
    if (!Connected(unit))
        return QStringLiteral("trell not connected");
    if (tcConfigManager::GetConfigFileTrellId(localFile, unit) == -1)
        return QStringLiteral("not valid restore file");
    return QString();
}

QString tcSysBackRestAllTrells::FailedLine(const QString& why) const
{
    return QStringLiteral("%1: %2 Failed - %3").arg(UnitName(m_currentUnit), m_word, why);
}

bool tcSysBackRestAllTrells::StartNextTrell()
{
    DropTransfer();
    while (!m_units.empty()) {
        const auto next = m_units.begin();
        // Id and path are copied out before erase invalidates the iterator. Erasing before the
        // checks makes failed units count as taken: with units 4, 7 and 9, if 4 fails and 7 is
        // taken, one is left, so UnitsTaken gives 3 - 1 = 2 and the label reads "Trell 2 of 3".
        m_currentUnit = next->first;
        m_localFile = next->second;
        m_units.erase(next);
        const QString failure = CheckFailure(m_currentUnit, m_localFile);
        if (!failure.isEmpty()) {
            AddResult(FailedLine(failure));
            continue;
        }
        if (CreateTransfer())
            return true;
        AddResult(FailedLine(QStringLiteral("error during transfer")));
    }
    return false;
}

bool tcSysBackRestAllTrells::CreateTransfer()
{
    m_ui->label_msgTrells->setText(
        QStringLiteral("Trell %1 of %2").arg(UnitsTaken()).arg(m_unitCount));
    const QString name = UnitName(m_currentUnit);
    m_link = std::make_unique<tcFileXUnitLink>(*m_context.hub, m_currentUnit);
    if (m_mode == kBackup) {
        m_ui->label_msgUpdate->setText(QStringLiteral("Backing up...  %1").arg(name));
        // The blocks arrive beside the unit's file, which the whole and checked file replaces.
        m_partial = std::make_unique<tcPartialFile>(m_localFile);
        // Returns before m_transfer is set, so it stays null and StartNextTrell records the
        // failure and goes on to the next unit.
        if (!m_partial->Open())
            return false;
        m_transfer = tcConfigManager::UnitConfigFetch(*m_link, m_partial->Path());
    } else {
        m_ui->label_msgUpdate->setText(QStringLiteral("Restoring...  %1").arg(name));
        m_transfer = tcConfigManager::UnitConfigSend(*m_link, m_localFile);
    }
    // Zero means no period was set, and the transfer keeps its own intervals.
    if (m_tickMs > 0)
        m_transfer->SetTimerIntervals(m_tickMs, m_tickMs);
    // Queued because the status and timeout slots can end in DropTransfer, which deletes the
    // transfer; a direct call would destroy it while it is still emitting.
    connect(m_transfer.get(), &tcFileX::sig_filex_timeout, this,
            &tcSysBackRestAllTrells::slot_filex_timeout, Qt::QueuedConnection);
    connect(m_transfer.get(), &tcFileX::sig_filex_status, this,
            &tcSysBackRestAllTrells::slot_filex_status, Qt::QueuedConnection);
    connect(m_transfer.get(), &tcFileX::sig_filex_progress, this,
            &tcSysBackRestAllTrells::slot_filex_progress, Qt::QueuedConnection);
    return true;
}

void tcSysBackRestAllTrells::AddResult(const QString& line)
{
    m_unitLines << line;
    // There is no branch when the page passed no unit lines; the result is then kept only in
    // m_unitLines.
    if (m_unitResults != nullptr)
        new QTreeWidgetItem(m_unitResults, QStringList{line});
}

void tcSysBackRestAllTrells::Finish(const QString& state, bool rebootNote)
{
    m_ui->label_msgUpdate->setText(state);
    if (rebootNote)
        m_ui->label_result_extra_text->setText(QStringLiteral(
            "<font color='red'>Please reboot each trell for the changes to take effect.</font>"));
    // Callers get here with m_transfer already null, so Escape closes the dialog from now on too,
    // and Cancel has nothing left to stop.
    m_ui->pushButton_Ok->setEnabled(true);
    m_ui->cancelButton->setEnabled(false);
}

void tcSysBackRestAllTrells::Cancelled()
{
    DropTransfer();
    AddResult(m_word + QStringLiteral(" cancelled"));
    Finish(m_word + QStringLiteral(" Cancelled"), false);
}

bool tcSysBackRestAllTrells::KeepFetchedFile()
{
    // A unit may send anything under its file's name: only its own whole configuration counts.
    return m_partial &&
           tcConfigManager::GetConfigFileTrellId(m_partial->Path(), m_currentUnit) ==
               m_currentUnit &&
           m_partial->Commit();
}

void tcSysBackRestAllTrells::slot_filex_progress(int value, int maximum)
{
    if (!m_transfer)
        return;
    // Finished units give the base. For the second unit at 30 of 120, done is 100 and the share is
    // 30 * 100 / 120 = 25, so the bar shows 125. The product is 64-bit because an int would
    // overflow once value passes about 21 million; a maximum of 0 adds nothing rather than
    // dividing by zero.
    const int done = (UnitsTaken() - 1) * 100;
    m_ui->progressBar_total->setValue(done +
                                      (maximum == 0 ? 0 : int(qint64(value) * 100 / maximum)));
}

void tcSysBackRestAllTrells::slot_filex_status(int code, QString text)
{
    if (!m_transfer)
        return;
    if (code == tcFileX::kStatusInfo) {
        m_ui->label_msgUpdate->setText(text);
        return;
    }
    if (code != tcFileX::kStatusDone && code != tcFileX::kStatusError)
        return;
    // KeepFetchedFile runs only for a completed backup, and its refusal turns "done" into a
    // failure.
    const bool success = code == tcFileX::kStatusDone && (m_mode == kRestore || KeepFetchedFile());
    // A unit that fails after Cancel gets no failure line of its own, only the cancelled line. One
    // that succeeds is first recorded below as a success, and the run is cancelled after that.
    if (!success && m_cancel) {
        Cancelled();
        return;
    }
    if (success) {
        m_ui->progressBar_total->setValue(UnitsTaken() * 100);
        AddResult(QStringLiteral("%1: %2 Success").arg(UnitName(m_currentUnit), m_word));
    } else {
        AddResult(FailedLine(QStringLiteral("error during transfer")));
    }
    if (m_cancel) {
        Cancelled();
        return;
    }
    if (StartNextTrell()) {
        m_transfer->start();
        return;
    }
    Finish(m_word + QStringLiteral(" Complete"), m_mode == kRestore);
}

void tcSysBackRestAllTrells::slot_filex_timeout()
{
    // Handled like any other transfer error, so the run goes on with the next unit. The text is
    // not shown, because the error branch writes its own reason.
    slot_filex_status(tcFileX::kStatusError, QStringLiteral("Timed Out"));
}

void tcSysBackRestAllTrells::slot_square_file_x_ack(int unit, const tcIddK7Gui::tcFileXAck& record)
{
    // The return value is dropped because the outcome is taken from the transfer's signals.
    if (m_transfer && unit == m_currentUnit)
        static_cast<void>(m_transfer->on_ack(record));
}

void tcSysBackRestAllTrells::slot_square_file_x_data(int unit,
                                                     const tcIddK7Gui::tcFileXData& record)
{
    if (m_transfer && unit == m_currentUnit)
        static_cast<void>(m_transfer->on_data(record));
}

void tcSysBackRestAllTrells::slot_on_cancel()
{
    // Only a flag: slot_filex_status acts on it at the next done, error or timeout, so the unit in
    // work is completed first.
    m_cancel = true;
}
