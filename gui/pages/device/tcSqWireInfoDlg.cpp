/*
 * Fills a source and a destination wire table from the hub's current unit, turns a clicked row
 * into a request for the Details pane and writes the tables out as CSV. Refresh fills both tables,
 * while a unit's report refills one through its own update slot. Clicks and saves work on whatever
 * the tables hold at that moment. The page keeps no unit number of its own and asks the hub reader
 * each time one is needed.
 */
#include "gui/pages/device/tcSqWireInfoDlg.h"

#include "common/platform/PlainFile.h"
#include "gui/comm/tcHubReader.h"
#include "gui/widgets/tcAsker.h"
#include "gui/widgets/tcModelWireInfo.h"
#include "gui/widgets/tcPrefManager.h"
#include "gui/widgets/tcWireInfoTableView.h"

#include "ui_tcSqWireInfoDlg.h"

#include <QFile>
#include <QPushButton>

#include <vector>

namespace {

// Kinds of the Details pane.
constexpr int kSourceDetails = 0;
constexpr int kDestinationDetails = 1;
// Sent with a unit number as the id, where the other two kinds carry a signal id.
constexpr int kUnitDetails = 2;

} // namespace

tcSqWireInfoDlg::tcSqWireInfoDlg(const tcPageContext& context, QWidget* parent)
    : tcK7TabDialog(parent), m_ui(std::make_unique<Ui::tcSqWireInfoDlgClass>()), m_context(context)
{
    m_ui->setupUi(this);
    m_ui->tableView_src->SetDirection(context, tcModelWireInfo::kSources);
    m_ui->tableView_dst->SetDirection(context, tcModelWireInfo::kDestinations);
    connect(m_ui->tableView_src, &QTableView::clicked, this,
            &tcSqWireInfoDlg::slot_tableView_src_clicked);
    connect(m_ui->tableView_dst, &QTableView::clicked, this,
            &tcSqWireInfoDlg::slot_tableView_dst_clicked);
    // The three buttons share one slot that asks sender() which was pressed, so it has to be
    // reached through these connections.
    for (QPushButton* button :
         {m_ui->pushButton_saveSrc, m_ui->pushButton_saveDst, m_ui->pushButton_saveBoth})
        connect(button, &QPushButton::clicked, this, &tcSqWireInfoDlg::slot_save);
}

tcSqWireInfoDlg::~tcSqWireInfoDlg() = default;

void tcSqWireInfoDlg::Refresh()
{
    m_ui->tableView_src->Fill();
    m_ui->tableView_dst->Fill();
}

void tcSqWireInfoDlg::slot_update_wire_info_gui_src(int trellId)
{
    if (trellId == m_context.units.CurrentSquareId())
        m_ui->tableView_src->Fill();
}

void tcSqWireInfoDlg::slot_update_wire_info_gui_dst(int trellId)
{
    if (trellId == m_context.units.CurrentSquareId())
        m_ui->tableView_dst->Fill();
}

void tcSqWireInfoDlg::slot_tableView_src_clicked(const QModelIndex& index)
{
    show_row(*m_ui->tableView_src, index, kSourceDetails);
}

void tcSqWireInfoDlg::slot_tableView_dst_clicked(const QModelIndex& index)
{
    show_row(*m_ui->tableView_dst, index, kDestinationDetails);
}

void tcSqWireInfoDlg::show_row(const tcWireInfoTableView& view, const QModelIndex& index, int kind)
{
    // An invalid index has row -1 and shows nothing.
    if (index.row() < 0)
        return;
    // The id is read from column 0, so a click in any column of a row finds the same signal.
    const uint32_t sigId =
        view.model()->index(index.row(), 0).data(tcModelWireInfo::kRoleSigId).toUInt();
    // A free wire has no signal to show, so the kind passed in is dropped and the unit's number
    // takes the id's place.
    if (sigId == tcWireInfoRow::kFree)
        emit sig_show_details(kUnitDetails, quint32(m_context.units.CurrentSquareId()));
    else
        emit sig_show_details(kind, sigId);
}

void tcSqWireInfoDlg::slot_save()
{
    const QObject* button = sender();
    const QString folder =
        m_context.prefs != nullptr ? m_context.prefs->GetDataFolder() : QString();
    QString proposed;
    // The source table is the starting choice, so the first branch sets only the file name and the
    // other two replace the list.
    std::vector<const tcWireInfoTableView*> tables = {m_ui->tableView_src};
    if (button == m_ui->pushButton_saveSrc) {
        proposed = folder + QStringLiteral("/wireInfoSrc.csv");
    } else if (button == m_ui->pushButton_saveDst) {
        proposed = folder + QStringLiteral("/wireInfoDst.csv");
        tables = {m_ui->tableView_dst};
    } else if (button == m_ui->pushButton_saveBoth) {
        proposed = folder + QStringLiteral("/wireInfo.csv");
        // The order matters: save gives the header line to the front table, so the sources come
        // first.
        tables = {m_ui->tableView_src, m_ui->tableView_dst};
    } else {
        return;
    }
    const QString path = Asker().File(tcAsker::teFile::Save, this, QStringLiteral("Save As..."),
                                      proposed, QStringLiteral("CSV files (*.csv)"));
    // An empty path means that no file was chosen, and nothing is opened.
    if (!path.isEmpty())
        save(path, tables);
}

void tcSqWireInfoDlg::save(const QString& path,
                           const std::vector<const tcWireInfoTableView*>& tables)
{
    const int trellId = m_context.units.CurrentSquareId();
    const QString name = QString::fromStdString(m_context.units.GetSquareNameStd(trellId));
    QFile file;
    const tcPlainFile::teOpen opened =
        OpenPlainFile(file, path, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    bool written = opened == tcPlainFile::teOpen::kOpened;
    // After a failed open or a failed table the && skips the remaining WriteCsv calls.
    for (const tcWireInfoTableView* table : tables)
        written = written && table->WriteCsv(file, table == tables.front(), trellId, name);
    // QFile buffers what is written, so an error such as a full disk may show up only at the
    // flush.
    if (!written || !file.flush()) {
        static_cast<void>(Asker().Box(tcAsker::teBox::Warning, this, QStringLiteral("Save As..."),
                                      opened == tcPlainFile::teOpen::kNotPlain
                                          ? NotPlainSaveText(path)
                                          : QStringLiteral("Could not write %1.").arg(path)));
    }
}
