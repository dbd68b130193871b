/*
 * Lists the units as live rows and lets the operator switch groups of columns. Fill hands the
 * model ids only; the cells are read from the units later, when the view asks. Each "Show" box
 * carries its group number as a property, which slot_checkBoxShow_stateChanged reads back and
 * passes to ShowGroup. The two buttons merely set the boxes, so their effect on the columns takes
 * the same path.
 */
#include "gui/monitoring/tcSysViewTrells.h"

#include "ui_tcSysViewTrells.h"

#include "gui/comm/tcHubReader.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/monitoring/tcSysViewStatusDelegates.h"
#include "gui/monitoring/tcTrellModel.h"
#include "gui/monitoring/tcTrellSortFilterProxyModels.h"

namespace {

const char* const kColumnGroupProperty = "colGrp";

} // namespace

tcSysViewTrells::tcSysViewTrells(const tcPageContext& context, QWidget* parent)
    : tcSysViewPage(context, parent), m_ui(std::make_unique<Ui::tcSysViewTrellsClass>()),
      m_model(new tcTrellModel(context, this)), m_proxy(new tcTrellSortFilterProxyModel(this))
{
    m_ui->setupUi(this);
    m_ui->tableView->setItemDelegateForColumn(tcTrellModel::kColStatus,
                                              new tcTrellStatusViewDelegate(*m_ui->tableView));
    SetupTable(*m_ui->tableView, *m_model, *m_proxy, QStringLiteral("trells"),
               {tcDetailsHtml::kTrell, tcTrellModel::kRoleId, 0});
    Refresh();
    m_ui->tableView->sortByColumn(tcTrellModel::kColId, Qt::AscendingOrder);

    const std::pair<QCheckBox*, int> groups[] = {
        {m_ui->checkBox_network, 1}, {m_ui->checkBox_general, 2}, {m_ui->checkBox_version, 3},
        {m_ui->checkBox_signals, 4}, {m_ui->checkBox_devices, 5}, {m_ui->checkBox_proxy, 6}};
    for (const auto& [box, group] : groups) {
        box->setProperty(kColumnGroupProperty, group);
        // GroupColour is asked by column, so the first column found in the group serves for all of
        // it, as a group has one colour: group 2 finds column 8 and its box turns dark cyan.
        int column = 0;
        for (const tcTrellModel::tcColumnGroup& entry : tcTrellModel::kColumnGroups) {
            if (entry.group == group) {
                column = entry.column;
                break;
            }
        }
        box->setStyleSheet(QStringLiteral("QCheckBox { color: %1 }")
                               .arg(tcTrellModel::GroupColour(column).name()));
        // Before the boxes are connected: every column starts shown.
        box->setChecked(true);
    }

    for (QCheckBox* box : GroupBoxes())
        connect(box, &QCheckBox::stateChanged, this,
                &tcSysViewTrells::slot_checkBoxShow_stateChanged);
    connect(m_ui->pushButton_selectAll, &QPushButton::clicked, this,
            &tcSysViewTrells::slot_pushButton_selectAll);
    connect(m_ui->pushButton_clearAll, &QPushButton::clicked, this,
            &tcSysViewTrells::slot_pushButton_clearAll);
}

tcSysViewTrells::~tcSysViewTrells() = default;

QList<QCheckBox*> tcSysViewTrells::GroupBoxes() const
{
    return {m_ui->checkBox_general, m_ui->checkBox_network, m_ui->checkBox_signals,
            m_ui->checkBox_devices, m_ui->checkBox_version, m_ui->checkBox_proxy};
}

void tcSysViewTrells::Clear()
{
    m_model->Clear();
}

void tcSysViewTrells::Fill()
{
    QList<int> ids;
    const QList<int> listed = m_context.units.SquareIds();
    for (const int id : listed) {
        // An id without a unit would otherwise become a row of empty cells, since the model
        // returns nothing for it.
        if (m_context.units.GetSquare(id) != nullptr)
            ids << id;
    }
    m_model->SetIds(ids);
}

void tcSysViewTrells::slot_checkBoxShow_stateChanged(int state)
{
    // sender() is null when the slot is called directly instead of by a signal; the group is then
    // unknown and nothing changes.
    const QObject* box = sender();
    if (box == nullptr)
        return;
    ShowGroup(box->property(kColumnGroupProperty).toInt(), state == Qt::Checked);
}

void tcSysViewTrells::slot_pushButton_selectAll()
{
    CheckAll(true);
}

void tcSysViewTrells::slot_pushButton_clearAll()
{
    CheckAll(false);
}

void tcSysViewTrells::ShowGroup(int group, bool shown)
{
    // Read on each call, so a change of this setting shows in the columns the next time their
    // group is switched.
    const bool advanced = m_context.AdvancedControls();
    for (const tcTrellModel::tcColumnGroup& entry : tcTrellModel::kColumnGroups) {
        // The closing entry's column, 255, is not a column of the table.
        if (entry.group == tcTrellModel::kEndOfGroups)
            break;
        if (entry.group != group)
            continue;
        const bool masterColumn = entry.column == tcTrellModel::kColRouteMaster ||
                                  entry.column == tcTrellModel::kColClockMaster;
        // With the advanced controls off, switching group 2 on leaves columns 8 and 9 hidden and
        // shows 10 to 17.
        m_ui->tableView->setColumnHidden(entry.column, !shown || (masterColumn && !advanced));
    }
}

void tcSysViewTrells::CheckAll(bool checked)
{
    // A box emits stateChanged only if its state really changes, so groups whose box already
    // stands right are not touched.
    for (QCheckBox* box : GroupBoxes())
        box->setChecked(checked);
}
