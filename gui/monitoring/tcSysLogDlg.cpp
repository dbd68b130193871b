/*
 * Shows the program's log as a table that a timer fills. AddLogEntry stamps each line and queues
 * it in m_pending; slot_update_timer trims the oldest rows, appends the queue to tcLogModel and
 * has the view scroll if it stood at its end. A filter proxy sits between model and table, so work
 * on a selection uses proxy rows, while the whole log is read from the model. The filter choices
 * are loaded in the constructor, changed by the dialog, the check box and the context menu, put
 * into effect by apply_filter_all and stored in the destructor.
 */
#include "gui/monitoring/tcSysLogDlg.h"

#include "common/platform/PlainFile.h"
#include "gui/comm/tcHubReader.h"
#include "gui/comm/tcSquare.h"
#include "gui/monitoring/tcLogCsv.h"
#include "gui/monitoring/tcLogModel.h"
#include "gui/monitoring/tcSysLogFilterDlg.h"
#include "gui/monitoring/tcSysLogZipDlg.h"
#include "gui/monitoring/tcTridSortFilterProxyModel.h"
#include "gui/widgets/ChosenSaveFile.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcPrefManager.h"
#include "gui/widgets/tcSideBySideColumns.h"

#include "ui_tcSysLogDlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QVariantList>

namespace {

const QString kTimeFormat = QStringLiteral("MM/dd/yyyy hh:mm:ss.zzz");
// Runs from year down to second, so that saved files sort by time, and has no colons, which
// Windows does not allow in file names.
const QString kFileTimeFormat = QStringLiteral("yyyy_MM_ddThh_mm_ss");
const QString kLogFilter = QStringLiteral("Log Files (*.log)");
const char* const kUseFiltersKey = "SysLogUseFilters";
const char* const kShowColsKey = "SysLogShowColsList";
const char* const kShowWhosKey = "SysLogShowWhosList";
const char* const kExclTridsKey = "SysLogExclTridsList";
// Least widths in pixels of columns 0 to 4. The last column needs none, as setup_table lets it
// stretch.
constexpr int kColumnWidths[] = {40, 150, 70, 40, 80};
constexpr int kLimitStep = 1000;

QList<int> ReadIntList(const QSettings& store, const char* key, const QList<int>& fallback)
{
    // A missing key and a stored empty list differ: the first gives the fallback, the second stays
    // empty, so a list the operator emptied is not refilled at the next start.
    if (!store.contains(QLatin1String(key)))
        return fallback;
    QList<int> values;
    // Entries that are not numbers are dropped rather than read as 0, which is a valid column and
    // source: a stored "1", "x", "3" gives 1 and 3.
    for (const QVariant& value : store.value(QLatin1String(key)).toList()) {
        bool ok = false;
        const int number = value.toInt(&ok);
        if (ok)
            values << number;
    }
    return values;
}

QVariantList ToVariantList(const QList<int>& values)
{
    // QSettings stores variants, so the numbers are wrapped one by one; ReadIntList unwraps them
    // with toList().
    QVariantList list;
    for (int value : values)
        list << value;
    return list;
}

QList<int> AllColumns()
{
    QList<int> columns;
    for (int column = 0; column < tcLogModel::kColumnCount; ++column)
        columns << column;
    return columns;
}

} // namespace

tcSysLogDlg::tcSysLogDlg(const tcPageContext& context, QWidget* parent, int tickMs)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSysLogDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    m_ui->scrollArea->setFrameShape(QFrame::NoFrame);
    m_ui->scrollAreaWidgetContents->layout()->setContentsMargins(0, 0, 0, 0);

    // Without preferences the save folder stays empty and the line limit keeps the default of its
    // member.
    if (context.prefs != nullptr) {
        m_saveFolder =
            QDir(context.prefs->GetDataFolder() + QStringLiteral("/logs")).absolutePath();
        // Creates missing parent folders too, so that the save dialog can open in this folder.
        QDir().mkpath(m_saveFolder);
        m_lineLimit = context.prefs->m_sysLogNumLines;
    }
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    show_line_limit();
    m_ui->label_status->clear();
    // Room for a rate of four digits, so that the controls do not move as the rate changes.
    m_ui->label_status->setMinimumWidth(
        m_ui->label_status->fontMetrics().horizontalAdvance(rate_text(9999)));
    // In a narrow window the filter controls go below the others, rather than out of view.
    new tcSideBySideColumns(*m_ui->scrollArea, *m_ui->layout_controls, *m_ui->layout_controlsLeft,
                            *m_ui->layout_controlsRight);
    m_ui->copyToClipboard->setToolTip(
        QStringLiteral("Copy entire log to clipboard including filtered entries"));
    m_ui->pushButtonZip->setToolTip(
        QStringLiteral("Zip all logger files (%1/system)").arg(context.LoggerFolder()));

    m_model = new tcLogModel(context.prefs, this);
    m_proxy = new tcTridSortFilterProxyModel(this);
    m_proxy->setSourceModel(m_model);
    // The model must be set before setup_table runs, because the header ignores widths for columns
    // it does not have yet.
    m_ui->tableView->setModel(m_proxy);
    setup_table();

    // The settings are put into the controls before any signal is connected, so setting the check
    // box does not run slot_useFilter_stateChanged; apply_filter_all is therefore called by hand.
    read_settings();
    m_ui->checkBox_useFilters->setChecked(m_useFilters);
    m_ui->pushButton_filters->setEnabled(m_useFilters);
    apply_filter_all();

    using Dlg = tcSysLogDlg;
    connect(m_ui->pushButtonZip, &QPushButton::clicked, this, &Dlg::onButtonZip);
    connect(m_ui->pushButtonClear, &QPushButton::clicked, this, &Dlg::onButtonClear);
    connect(m_ui->copyToClipboard, &QPushButton::clicked, this, &Dlg::onCopyToClipboard);
    // QOverload<> picks the version without arguments, which asks the operator for a number; the
    // one taking an int sets the limit directly.
    connect(m_ui->pushButton_setMaxLines, &QPushButton::clicked, this,
            QOverload<>::of(&Dlg::onSetMaxLines));
    connect(m_ui->pushButton_float, &QPushButton::clicked, this, &Dlg::onFloat);
    connect(m_ui->checkBox_useFilters, &QCheckBox::stateChanged, this,
            &Dlg::slot_useFilter_stateChanged);
    connect(m_ui->pushButton_filters, &QPushButton::clicked, this, &Dlg::slot_show_filters);
    connect(m_ui->tableView, &QWidget::customContextMenuRequested, this, &Dlg::customMenuRequested);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &Dlg::slot_rowsInserted);

    m_ui->pushButton_sendMark->hide();
    // Asked once, when the page is made: a later change of this setting neither shows nor hides
    // the button.
    if (context.AdvancedControls()) {
        m_ui->pushButton_sendMark->show();
        connect(m_ui->pushButton_sendMark, &QPushButton::clicked, this,
                &Dlg::slot_send_toSysLogger);
    }

    connect(&m_timer, &QTimer::timeout, this, &Dlg::slot_update_timer);
    m_timer.start(tickMs);
}

tcSysLogDlg::~tcSysLogDlg()
{
    // The preferences must still exist at this point, as the settings store is reached through
    // them.
    write_settings();
}

void tcSysLogDlg::setup_table()
{
    QTableView& table = *m_ui->tableView;
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    table.setSelectionBehavior(QAbstractItemView::SelectRows);
    table.setSelectionMode(QAbstractItemView::ExtendedSelection);
    table.setContextMenuPolicy(Qt::CustomContextMenu);
    table.horizontalHeader()->setHighlightSections(false);
    table.horizontalHeader()->setStretchLastSection(true);
    table.setShowGrid(false);
    table.setSortingEnabled(false);
    // The widths fit the usual font; a larger one widens the time and source columns so that
    // their texts are not cut.
    const QFontMetrics metrics(table.font());
    const int padding = 2 * metrics.averageCharWidth();
    // Widest expected texts of the time and source columns; 0 marks columns that keep their usual
    // width. If the time text measures 170 pixels and the padding is 16, the time column becomes
    // 186 wide instead of 150.
    const int fitted[] = {0, metrics.horizontalAdvance(QStringLiteral("00/00/0000 00:00:00.000")),
                          metrics.horizontalAdvance(QStringLiteral("Announcer")), 0, 0};
    // Both arrays are indexed by the same column, so a width added to kColumnWidths needs an entry
    // in `fitted` as well.
    for (int column = 0; column < int(std::size(kColumnWidths)); ++column)
        table.setColumnWidth(column, std::max(kColumnWidths[column], fitted[column] + padding));
    // Fixed row heights: no row is measured, however many arrive.
    const int rowHeight = metrics.ascent() + metrics.descent() + 2;
    QHeaderView& rows = *table.verticalHeader();
    rows.hide();
    rows.setSectionResizeMode(QHeaderView::Fixed);
    // The minimum is lowered first because the header bounds its default section size by it;
    // otherwise a style with a larger minimum would keep the rows taller.
    rows.setMinimumSectionSize(rowHeight);
    rows.setDefaultSectionSize(rowHeight);
}

void tcSysLogDlg::read_settings()
{
    // These defaults serve twice: they stand when there are no preferences, and they are the
    // fallback for each list whose key has not been stored yet.
    m_shownCols = AllColumns();
    m_shownWhos = {0, 1, 2, 3, 4};
    if (m_context.prefs == nullptr)
        return;
    const QSettings& store = m_context.prefs->UserStore();
    m_useFilters = store.value(QLatin1String(kUseFiltersKey), true).toBool();
    m_shownCols = ReadIntList(store, kShowColsKey, m_shownCols);
    m_shownWhos = ReadIntList(store, kShowWhosKey, m_shownWhos);
    m_excludedTrids = ReadIntList(store, kExclTridsKey, {});
}

void tcSysLogDlg::write_settings() const
{
    if (m_context.prefs == nullptr)
        return;
    QSettings& store = m_context.prefs->UserStore();
    store.setValue(QLatin1String(kUseFiltersKey), m_useFilters);
    store.setValue(QLatin1String(kShowColsKey), ToVariantList(m_shownCols));
    store.setValue(QLatin1String(kShowWhosKey), ToVariantList(m_shownWhos));
    store.setValue(QLatin1String(kExclTridsKey), ToVariantList(m_excludedTrids));
}

void tcSysLogDlg::AddLogEntry(int source, uint16_t unitId, const QString& text)
{
    tcLogEntry entry;
    // The number runs on for the life of the page. Neither clearing nor trimming resets it, so a
    // number is not given to a second line.
    entry.number = m_nextNumber++;
    // Time and unit name are taken on arrival, not at the tick, so the wait in the queue does not
    // shift the time and a later renaming leaves old lines as they were. A unit the hub does not
    // know leaves the name unset.
    entry.time = QDateTime::currentDateTime().toString(kTimeFormat);
    entry.who = source;
    entry.trid = unitId;
    if (const tcSquare* square = m_context.units.GetSquare(unitId))
        entry.name = square->GetName();
    // Turns line breaks, tabs and runs of spaces into single spaces, so that each entry fits the
    // fixed height of one row.
    entry.text = text.simplified();
    m_pending.push_back(std::move(entry));
}

QString tcSysLogDlg::rate_text(int count)
{
    return QStringLiteral("Logging %1 messages per second").arg(count);
}

void tcSysLogDlg::slot_update_timer()
{
    ++m_ticks;
    // Counted before the early return below, so that the shown rate drops to 0 when no lines
    // arrive.
    m_secondCount += int(m_pending.size());
    // The rate is measured in ticks, not by a clock: four ticks of 250 ms make a second. If they
    // bring 10, 0, 5 and 7 lines, the label shows 22 and the count starts again from 0.
    if (m_ticks >= kTicksPerSecond) {
        m_ui->label_status->setText(rate_text(m_secondCount));
        m_ticks = 0;
        m_secondCount = 0;
    }
    if (m_pending.empty())
        return;
    QTableView& table = *m_ui->tableView;
    // Holds back repainting until the removal and the insertion are both done. A return added
    // between here and the matching call at the end would leave the table frozen.
    table.setUpdatesEnabled(false);
    QScrollBar& bar = *table.verticalScrollBar();
    const int value = bar.value();
    // Must be read before rows are trimmed or added, since both change the bar's maximum.
    // slot_rowsInserted uses the result when AppendBatch makes the model report the new rows.
    m_atBottom = value == bar.maximum();
    if (m_lineLimit > 0) {
        // With 990 rows, 30 lines waiting and a limit of 1000 the excess is 20, so 20 old rows go
        // and the table ends at 1000. The sum is made in 64 bits so that it cannot overflow an
        // int. The removal is capped at the rows present, as waiting lines are never dropped.
        const qint64 excess = qint64(m_model->rowCount()) + qint64(m_pending.size()) - m_lineLimit;
        if (excess > 0) {
            const int removed = trim_oldest(int(std::min<qint64>(excess, m_model->rowCount())));
            // The rows in view stay in view.
            if (value > removed)
                bar.setValue(value - removed);
        }
    }
    m_model->AppendBatch(std::move(m_pending));
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before
    // AddLogEntry fills it again.
    m_pending.clear();
    refresh_count_text();
    table.setUpdatesEnabled(true);
}

int tcSysLogDlg::trim_oldest(int count)
{
    const int removed = std::min(count, m_model->rowCount());
    if (removed <= 0)
        return 0;
    QTableView& table = *m_ui->tableView;
    // The former state is restored instead of simply switching updates on, because
    // slot_update_timer calls this with updates already off and still has rows to append.
    const bool updates = table.updatesEnabled();
    table.setUpdatesEnabled(false);
    static_cast<void>(m_model->removeRows(0, removed));
    table.setUpdatesEnabled(updates);
    return removed;
}

void tcSysLogDlg::slot_rowsInserted(const QModelIndex& parent, int first, int last)
{
    static_cast<void>(parent);
    static_cast<void>(first);
    static_cast<void>(last);
    // The scroll is put off to the next pass of the event loop, when the proxy and the table have
    // taken in the new rows; scrolling at once could stop at the old end.
    if (m_atBottom)
        QTimer::singleShot(0, this, &tcSysLogDlg::slot_scrollToBottom);
}

void tcSysLogDlg::slot_scrollToBottom()
{
    m_ui->tableView->scrollToBottom();
}

void tcSysLogDlg::refresh_count_text()
{
    // The first number counts the rows the filter lets through, the second all rows of the model,
    // so the two are equal when nothing is filtered out.
    m_ui->label_showStatus->setText(QStringLiteral("Showing %1 of %2 messages")
                                        .arg(m_proxy->rowCount())
                                        .arg(m_model->rowCount()));
}

void tcSysLogDlg::show_line_limit()
{
    // A limit of 0 means no limit, which is why the trimming code acts only on limits above 0.
    m_ui->label_maxLines->setText(m_lineLimit == 0 ? QStringLiteral("Disabled")
                                                   : QString::number(m_lineLimit));
}

void tcSysLogDlg::onSetMaxLines(int lines)
{
    m_lineLimit = lines;
    if (m_context.prefs != nullptr)
        m_context.prefs->m_sysLogNumLines = lines;
    // A lower limit takes effect at once instead of at the next tick: with 5000 rows and a new
    // limit of 1000, the oldest 4000 go. Raising it brings no trimmed rows back.
    if (lines > 0 && m_model->rowCount() > lines)
        static_cast<void>(trim_oldest(m_model->rowCount() - lines));
    show_line_limit();
}

void tcSysLogDlg::onSetMaxLines()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("sysLogMaxLinesDialog"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setWindowTitle(QStringLiteral("System Log"));
    dialog.setLabelText(QStringLiteral("Max lines to view:"));
    dialog.setIntRange(0, kMaxLineLimit);
    dialog.setIntStep(kLimitStep);
    dialog.setIntValue(m_lineLimit);
    if (Asker().Exec(dialog) == QDialog::Accepted)
        onSetMaxLines(dialog.intValue());
}

void tcSysLogDlg::onButtonClear()
{
    trim_oldest(m_model->rowCount());
}

void tcSysLogDlg::slot_useFilter_stateChanged(int state)
{
    m_useFilters = state == Qt::Checked;
    m_ui->pushButton_filters->setEnabled(m_useFilters);
    apply_filter_all();
}

void tcSysLogDlg::apply_filter_all()
{
    // The lists themselves are left alone when filtering is off, so ticking the box again brings
    // back the same choices.
    if (m_useFilters) {
        m_proxy->SetFilters(m_excludedTrids, m_shownWhos);
    } else {
        m_proxy->SetFilters({}, {});
    }
    refresh_count_text();
    // With filtering off every column is shown, whatever m_shownCols holds.
    for (int column = 0; column < tcLogModel::kColumnCount; ++column)
        m_ui->tableView->setColumnHidden(column, m_useFilters && !m_shownCols.contains(column));
}

void tcSysLogDlg::SetFilterLists(const QList<int>& shownWhos, const QList<int>& shownCols,
                                 const QList<int>& excludedTrids)
{
    m_shownWhos = shownWhos;
    m_shownCols = shownCols;
    m_excludedTrids = excludedTrids;
    apply_filter_all();
}

void tcSysLogDlg::slot_show_filters()
{
    tcSysLogFilterDlg dialog(m_context, m_shownWhos, m_shownCols, m_excludedTrids, this);
    if (Asker().Exec(dialog) == QDialog::Accepted)
        SetFilterLists(dialog.shown_whos(), dialog.shown_cols(), dialog.excluded_trids());
}

QList<int> tcSysLogDlg::selected_rows() const
{
    QList<int> rows;
    // These rows count in the proxy's order, so they may be used with m_proxy but not with
    // m_model, where filtered-out lines shift the numbers.
    for (const QModelIndex& index : m_ui->tableView->selectionModel()->selectedRows())
        rows << index.row();
    return rows;
}

QList<int> tcSysLogDlg::selected_trids() const
{
    QList<int> ids;
    for (int row : selected_rows()) {
        const int id = m_proxy->index(row, tcLogModel::kColId).data(tcLogModel::kRoleTrid).toInt();
        if (id != 0 && !ids.contains(id))
            ids << id;
    }
    return ids;
}

void tcSysLogDlg::slot_show_only_selected_trids()
{
    const QList<int> shown = selected_trids();
    // A selection holding only lines without a unit id changes nothing; going on would exclude
    // every known unit.
    if (shown.isEmpty())
        return;
    // The choice is kept as its complement: with units 1, 2 and 3 known and 2 selected, 1 and 3
    // are excluded. Earlier exclusions are replaced, and a unit the hub learns of later is not in
    // the list.
    m_excludedTrids.clear();
    for (int id : m_context.units.SquareIds()) {
        if (!shown.contains(id))
            m_excludedTrids << id;
    }
    apply_filter_all();
}

void tcSysLogDlg::slot_hide_selected_trids()
{
    // Adds to the units already hidden, unlike slot_show_only_selected_trids, which starts the
    // list afresh.
    for (int id : selected_trids()) {
        if (!m_excludedTrids.contains(id))
            m_excludedTrids << id;
    }
    apply_filter_all();
}

void tcSysLogDlg::slot_show_all_trids()
{
    m_excludedTrids.clear();
    apply_filter_all();
}

void tcSysLogDlg::slot_select_all()
{
    m_ui->tableView->selectAll();
}

QList<int> tcSysLogDlg::shown_columns() const
{
    QList<int> columns;
    for (int column : AllColumns()) {
        if (!m_ui->tableView->isColumnHidden(column))
            columns << column;
    }
    return columns;
}

QString tcSysLogDlg::all_text(bool forFile) const
{
    QList<int> rows;
    for (int row = 0; row < m_model->rowCount(); ++row)
        rows << row;
    // Reads the source model with all columns, so filters and hidden columns have no effect on the
    // result.
    return tcLogCsv::Text(*m_model, rows, AllColumns(), true,
                          forFile ? tcLogCsv::teTarget::File : tcLogCsv::teTarget::Clipboard);
}

QString tcSysLogDlg::selected_text(bool forFile) const
{
    // Takes the proxy and the visible columns, so the text matches what the operator sees
    // selected, in the order of selection.
    return tcLogCsv::Text(*m_proxy, selected_rows(), shown_columns(), forFile,
                          forFile ? tcLogCsv::teTarget::File : tcLogCsv::teTarget::Clipboard);
}

void tcSysLogDlg::onCopyToClipboard()
{
    QApplication::clipboard()->setText(all_text(false));
}

void tcSysLogDlg::slot_copy_selected_to_clipboard()
{
    QApplication::clipboard()->setText(selected_text(false));
}

void tcSysLogDlg::slot_save_to_file()
{
    // The text is built before the save dialog opens, so lines that arrive while the operator
    // picks a name are not in the file.
    save_text(QStringLiteral("Save log as text file"), QStringLiteral("_helmsview.log"),
              all_text(true));
}

void tcSysLogDlg::slot_save_selected_to_file()
{
    save_text(QStringLiteral("Save selection as text file"),
              QStringLiteral("_helmsview_selected.log"), selected_text(true));
}

void tcSysLogDlg::save_text(const QString& caption, const QString& suffix, const QString& text)
{
    // Without preferences the folder part is empty and the proposed path starts with the slash.
    const QString proposed = m_saveFolder + QLatin1Char('/') +
                             QDateTime::currentDateTime().toString(kFileTimeFormat) + suffix;
    const QString path = Asker().File(tcAsker::teFile::Save, this, caption, proposed, kLogFilter);
    if (path.isEmpty())
        return;
    QFile file;
    // A file that cannot be opened is skipped without a word, as the operator chose it.
    if (OpenChosenSaveFile(this, caption, file, path) != tcPlainFile::teOpen::kOpened)
        return;
    file.write(text.toUtf8());
}

QByteArray tcSysLogDlg::MarkLine(const QString& text)
{
    // The time is filled in before `text` is appended, so a "%1" typed by the operator is sent as
    // it is and not taken for a placeholder.
    const QString line = QStringLiteral("000 \"GUI     \":%1: Logger  : [MARK] ")
                             .arg(QDateTime::currentDateTime().toString(kTimeFormat)) +
                         text;
    QByteArray bytes = line.toUtf8();
    if (bytes.size() <= kMaxMarkBytes)
        return bytes;
    // Cut one byte short of the datagram's limit, backing off to the start of a character so
    // that the logger never receives half of one.
    int end = kMaxMarkBytes - 1;
    // Bytes of the form 10xxxxxx continue a UTF-8 character. If a three-byte character fills
    // positions 1397 to 1399, `end` moves from 1399 back to 1397 and the whole character is left
    // out.
    while (end > 0 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

void tcSysLogDlg::slot_send_toSysLogger()
{
    QInputDialog dialog(this);
    dialog.setObjectName(QStringLiteral("sysLogSendMarkDialog"));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QStringLiteral("Send Mark"));
    dialog.setLabelText(QStringLiteral("Send Mark to System Logger:"));
    dialog.setTextValue(QString());
    if (Asker().Exec(dialog) != QDialog::Accepted)
        return;
    const QString text = dialog.textValue();
    // An empty mark or a missing sender ends the matter silently. Nothing is added to the table
    // here either, so the mark shows only if the system log passes it back.
    if (text.isEmpty() || !m_markSender)
        return;
    // A closed channel sends nothing; the line then never comes back.
    static_cast<void>(m_markSender(MarkLine(text)));
}

void tcSysLogDlg::onFloat()
{
    // The flag changes before the signal goes out, so a receiver that asks IsFloating() gets the
    // new state. The button names the next step, not the present one.
    m_floating = !m_floating;
    m_ui->pushButton_float->setText(m_floating ? QStringLiteral("Unfloat")
                                               : QStringLiteral("Float"));
    emit sig_set_floating(m_floating);
}

void tcSysLogDlg::customMenuRequested(const QPoint& pos)
{
    QMenu menu(this);
    const auto add = [&menu, this](const QString& text, const QString& tip, auto slot) {
        QAction* action = menu.addAction(text, this, slot);
        action->setToolTip(tip);
    };
    add(QStringLiteral("Save all..."), QStringLiteral("Save to a file"),
        &tcSysLogDlg::slot_save_to_file);
    add(QStringLiteral("Save selected..."), QStringLiteral("Save selection to a file"),
        &tcSysLogDlg::slot_save_selected_to_file);
    add(QStringLiteral("Copy selected"), QStringLiteral("Copy selection to clipboard"),
        &tcSysLogDlg::slot_copy_selected_to_clipboard);
    add(QStringLiteral("Select All"), QString(), &tcSysLogDlg::slot_select_all);
    menu.addSeparator();
    add(QStringLiteral("Filters..."), QString(), &tcSysLogDlg::slot_show_filters);
    add(QStringLiteral("Show only selected trells"), QString(),
        &tcSysLogDlg::slot_show_only_selected_trids);
    add(QStringLiteral("Hide selected trells"), QString(), &tcSysLogDlg::slot_hide_selected_trids);
    add(QStringLiteral("Show all trells"), QString(), &tcSysLogDlg::slot_show_all_trids);
    // The position comes in the coordinates of the table's viewport, not of the whole table with
    // its header, so the viewport must do the mapping.
    menu.exec(m_ui->tableView->viewport()->mapToGlobal(pos));
}

void tcSysLogDlg::onButtonZip()
{
    // The zip window is made on first use and reused while it is open; raise() brings one that is
    // hidden behind others to the front.
    if (m_zipDlg == nullptr) {
        m_zipDlg = new tcSysLogZipDlg(m_context, this);
        connect(m_zipDlg, &tcSysLogZipDlg::sig_close_zipDlg, this, &tcSysLogDlg::slot_close_zipDlg);
    }
    m_zipDlg->show();
    m_zipDlg->raise();
}

void tcSysLogDlg::slot_close_zipDlg()
{
    if (m_zipDlg == nullptr)
        return;
    tcSysLogZipDlg* zip = m_zipDlg;
    // The pointer is cleared before close(), so if closing emits sig_close_zipDlg again, the
    // nested call finds nullptr and returns.
    m_zipDlg = nullptr;
    zip->close();
    // Deletion waits for the event loop because this slot can be running from the zip window's own
    // signal, and deleting the sender at once would pull it away under the code still executing in
    // it.
    zip->deleteLater();
}

void tcSysLogDlg::closeEvent(QCloseEvent* event)
{
    slot_close_zipDlg();
    if (!m_floating) {
        tcK7TabDialog::closeEvent(event);
        return;
    }
    // A floating page refuses the close and leaves the floating state instead; onFloat flips the
    // flag to false and tells the listener.
    event->ignore();
    onFloat();
}
