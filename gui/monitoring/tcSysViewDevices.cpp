/*
 * Lists the devices of all known units in one table that can be filtered by kind. The base page
 * drives the refresh: Clear() empties the model, Fill() appends rows unit by unit, and AfterFill()
 * renews the count line. The filter controls act on the proxy alone, so hiding a kind never drops
 * rows from the model. Whatever changes the number of shown rows has to call UpdateCountLine()
 * afterwards.
 */
#include "gui/monitoring/tcSysViewDevices.h"

#include "ui_tcSysViewDevices.h"

#include "gui/comm/tcHubReader.h"
#include "gui/details/tcDetailsHtml.h"
#include "gui/monitoring/tcDeviceModel.h"
#include "gui/monitoring/tcSysViewStatusDelegates.h"
#include "gui/monitoring/tcSysViewTable.h"

#include <QCheckBox>
#include <QItemSelectionModel>

tcSysViewDevices::tcSysViewDevices(const tcPageContext& context, QWidget* parent)
    : tcSysViewPage(context, parent), m_ui(std::make_unique<Ui::tcSysViewDevicesClass>()),
      m_model(new tcDeviceModel(context.units, context.prefs, this)),
      m_proxy(new tcDeviceSortFilterProxyModel(this))
{
    m_ui->setupUi(this);
    tcSysViewTable& table = *m_ui->tableView;
    table.setItemDelegateForColumn(
        tcDeviceModel::kColStatus,
        new tcDeviceStatusViewDelegate(table, tcDeviceModel::kColType, tcDeviceModel::kRoleType));
    // No sort column: the rows keep the order of the units and their device lists until the
    // operator clicks a header.
    SetupTable(table, *m_model, *m_proxy, QStringLiteral("devices"),
               {tcDetailsHtml::kTrell, tcDeviceModel::kRoleHost, 0});
    // Refresh() does nothing before SetupTable() has set the table. It can reach this class's
    // Clear(), Fill() and AfterFill() because this constructor's body is running; called from the
    // base constructor, it would not.
    Refresh();

    // The boxes get their first state before the signals are connected, so no filter slot runs
    // during setup.
    m_ui->groupBox_filterDev->setChecked(false);
    for (QCheckBox* box : KindBoxes())
        box->setChecked(true);
    m_proxy->SetFilterOn(false);

    connect(table.selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &tcSysViewDevices::slot_selectionChanged);
    connect(m_ui->groupBox_filterDev, &QGroupBox::toggled, this,
            &tcSysViewDevices::slot_groupBox_filterDevices);
    // clicked() is not emitted by setChecked(), so code can set the boxes without running the
    // filter once per box.
    for (QCheckBox* box : KindBoxes())
        connect(box, &QCheckBox::clicked, this, &tcSysViewDevices::slot_filter_device);
    connect(m_ui->pushButton_filterDevClearAll, &QPushButton::clicked, this,
            &tcSysViewDevices::slot_filter_device_clearAll);
    connect(m_ui->pushButton_filterDevSelectAll, &QPushButton::clicked, this,
            &tcSysViewDevices::slot_filter_device_selectAll);

    UpdateCountLine();
    m_ui->label_statusSelected->clear();
}

tcSysViewDevices::~tcSysViewDevices() = default;

QList<QCheckBox*> tcSysViewDevices::KindBoxes() const
{
    // The position in this list is the device type number that slot_filter_device() passes to the
    // proxy, so a new kind has to go in at its type's place.
    return {m_ui->checkBox_filterSurf, m_ui->checkBox_filter3P, m_ui->checkBox_filterAES67,
            m_ui->checkBox_filterORQ, m_ui->checkBox_filterRQX};
}

void tcSysViewDevices::Clear()
{
    m_model->RemoveAllRows();
}

void tcSysViewDevices::Fill()
{
    // A copy: the hub's list is its own.
    const QList<int> ids = m_context.units.SquareIds();
    for (const int id : ids) {
        const tcSquare* unit = m_context.units.GetSquare(id);
        if (unit == nullptr)
            continue;
        for (const tcDeviceRow& row : UnitDeviceRows(*unit))
            m_model->AppendRow(row);
    }
}

void tcSysViewDevices::AfterFill()
{
    UpdateCountLine();
}

void tcSysViewDevices::slot_selectionChanged(const QItemSelection&, const QItemSelection&)
{
    // The signal's arguments hold just the change, so the total is taken from the selection model.
    // One selected row leaves the label empty; three give "3 devices selected".
    const int selected = Table().selectionModel()->selectedRows().size();
    if (selected < 2)
        m_ui->label_statusSelected->clear();
    else
        m_ui->label_statusSelected->setText(QStringLiteral("%1 devices selected").arg(selected));
}

void tcSysViewDevices::slot_groupBox_filterDevices(bool on)
{
    m_proxy->SetFilterOn(on);
    UpdateCountLine();
}

void tcSysViewDevices::slot_filter_device()
{
    // The list is rebuilt from all boxes on each call: with just AES67 and RQX unticked it is {2,
    // 4}.
    QList<int> excluded;
    const QList<QCheckBox*> boxes = KindBoxes();
    for (int type = 0; type < boxes.size(); ++type) {
        if (!boxes[type]->isChecked())
            excluded << type;
    }
    m_proxy->SetExcludedTypes(excluded);
    UpdateCountLine();
}

void tcSysViewDevices::slot_filter_device_clearAll()
{
    CheckAllKinds(false);
}

void tcSysViewDevices::slot_filter_device_selectAll()
{
    CheckAllKinds(true);
}

void tcSysViewDevices::CheckAllKinds(bool checked)
{
    for (QCheckBox* box : m_ui->groupBox_filterDev->findChildren<QCheckBox*>())
        box->setChecked(checked);
    // Setting the boxes in code does not trigger the slot, so the filter is applied here, once for
    // all of them.
    slot_filter_device();
}

void tcSysViewDevices::UpdateCountLine()
{
    // The proxy counts the rows left by the filter and the model counts all: 12 devices with 5
    // hidden read "Showing 7 of 12 devices".
    m_ui->label_statusCount->setText(QStringLiteral("Showing %1 of %2 devices")
                                         .arg(m_proxy->rowCount())
                                         .arg(m_model->rowCount()));
}
